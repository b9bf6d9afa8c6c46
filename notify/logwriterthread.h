#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>

class MyDatabase;

// One bounded SQLite log written by its own thread. The owner only appends records (bound values of the
// insert); the worker writes every record waiting at one pass in one transaction, in order, and trims
// the table whenever its queue runs empty.
class LogWriterThread : public QThread
{
    Q_OBJECT
public:
    struct Table {
        QString dbPath;
        QString trimSql;
        QString insertSql; // "?" placeholders, one per value of a record
        bool reopenEachPass;
    };

    ~LogWriterThread() override;

protected:
    explicit LogWriterThread(const Table &table);
    // Appends one record and wakes the worker; returns at once.
    void enqueue(const QVariantList &values);

private:
    void run() override;
    void writeBatch(MyDatabase &db, const QList<QVariantList> &batch);

    const Table table;
    QList<QVariantList> queue;
    QWaitCondition waitCondition;
    QMutex mutex;
    bool stopFlag = false;
};

class SmsLogThread : public LogWriterThread
{
    Q_OBJECT
public:
    SmsLogThread();
public slots:
    void addTransaction(QString ip, QString name, QString phone, int eid, int status);
};

class SmtpLogThread : public LogWriterThread
{
    Q_OBJECT
public:
    SmtpLogThread();
public slots:
    void addTransaction(QString text);
};

class SnmpLogThread : public LogWriterThread
{
    Q_OBJECT
public:
    SnmpLogThread();
public slots:
    void addTransaction(QString event, QString ip, QString type);
};
