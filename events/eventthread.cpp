#include "events/eventthread.h"

#include "core/state/globa.h"
#include "core/state/mydatabase.h"

#include <QThreadPool>

EventThread::EventThread(QObject *parent)
    : QThread(parent)
{
}

EventThread::~EventThread() = default;

void EventThread::remove_selected_ip(QString ip)
{
    QThreadPool::globalInstance()->start(
        new EventDBRunnable(QStringLiteral("DELETE FROM Events WHERE ip = ?"), {ip}), 0);
}

EventDBRunnable::EventDBRunnable(const QString &sql, const QVariantList &binds)
    : sql(sql)
    , binds(binds)
{
}

EventDBRunnable::~EventDBRunnable() = default;

void EventDBRunnable::run()
{
    MyDatabase db(Globa::eventDbPath);
    db.exeSQL(sql, binds);
    db.close();
}
