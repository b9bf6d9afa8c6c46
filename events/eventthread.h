#pragma once
// Seed of the event thread: for now only the background removal of a device's stored events. The
// event intake, the writer and the alarm signals come with the full event thread.

#include <QRunnable>
#include <QString>
#include <QThread>
#include <QVariantList>

class EventThread : public QThread
{
    Q_OBJECT
public:
    explicit EventThread(QObject *parent = nullptr);
    ~EventThread() override;

public slots:
    // Deletes every Events row of the IP on the global thread pool; returns at once.
    void remove_selected_ip(QString ip);
};

// One statement on "eventlog.db", run once on the global thread pool, which deletes the object after.
class EventDBRunnable : public QRunnable
{
public:
    EventDBRunnable(const QString &sql, const QVariantList &binds);
    ~EventDBRunnable() override;
    void run() override;

private:
    QString sql;
    QVariantList binds;
};
