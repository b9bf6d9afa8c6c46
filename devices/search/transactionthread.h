#pragma once
// Parses the frames the captures report, in arrival order, on a thread of its own: search replies into
// the thirteen entries of a found card, set-IP and reset replies into their result texts. An empty frame
// marks the end of one capture.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class TransactionThread : public QThread
{
    Q_OBJECT
public:
    explicit TransactionThread(QObject *parent = nullptr);
    ~TransactionThread() override;

public slots:
    void addTransaction(QByteArray frame);

signals:
    void allTransactionsDone();
    void transactionDone(QStringList entries);
    void response(QString text);

protected:
    void run() override;

private:
    void parse(const QByteArray &frame);

    QList<QByteArray> m_queue;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_quit = false;
};
