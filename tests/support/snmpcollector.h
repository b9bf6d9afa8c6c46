#pragma once
// Receives the SNMP plug-in's signals in a test's thread and finds reports, events and notices in them.

#include "zqface/zqface.h"

#include "zqpersist/entities.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QtTest>

#include <QPluginLoader>

#include <functional>
#include <memory>
#include <type_traits>

namespace snmptest {

template <typename T>
const T *entityOf(const PersistList &list, const QString &subDevId = QString())
{
    for (const PersistPtr &p : list) {
        const auto *e = dynamic_cast<const T *>(p->self());
        if (!e)
            continue;
        if constexpr (std::is_same_v<T, EMonitorHost>) {
            return e;
        } else {
            if (subDevId.isEmpty() || e->subDevId.value() == subDevId)
                return e;
        }
    }
    return nullptr;
}

inline QString deviceOf(const PersistList &list)
{
    if (const auto *h = entityOf<EMonitorHost>(list))
        return h->hostKey;
    return QString();
}

// Receives the plug-in's signals in the test thread.
class Collector : public QObject
{
    Q_OBJECT
public:
    QList<PersistList> reports;
    QList<PersistList> events;
    QList<QPair<QString, bool>> notices;

    // Index of the first report of `devId` at or after `from`, or -1.
    int findReport(const QString &devId, int from) const
    {
        for (int i = from; i < reports.size(); ++i)
            if (deviceOf(reports.at(i)) == devId)
                return i;
        return -1;
    }
    PersistList waitReport(const QString &devId, int from, int timeoutMs = 30000)
    {
        int i = -1;
        if (!QTest::qWaitFor([&] { return (i = findReport(devId, from)) >= 0; }, timeoutMs))
            return PersistList();
        return i >= 0 ? reports.at(i) : PersistList();
    }
    // The codes and states of the events of one sub-device received since `from`.
    QList<QPair<int, int>> eventsOf(const QString &subDevId, int from = 0) const
    {
        QList<QPair<int, int>> out;
        for (int i = from; i < events.size(); ++i)
            for (const PersistPtr &p : events.at(i))
                if (const auto *e = dynamic_cast<const PreEventLog *>(p->self()))
                    if (e->subDevId.value() == subDevId)
                        out << qMakePair(e->eventCode.value().toInt(), e->state.value());
        return out;
    }
    int noticeCount(const QString &ip, bool connected) const
    {
        int n = 0;
        for (const auto &p : notices)
            n += (p.first == ip && p.second == connected) ? 1 : 0;
        return n;
    }

public slots:
    void onPersist(PersistList list) { reports << list; }
    void onEvent(PersistList list) { events << list; }
    void onNotice(IDeviceUnitPtr unit, bool connected) { notices << qMakePair(unit->unitIp(), connected); }
};

// The plug-in loaded from the module folder, its poller running, and its signals collected.
class ModuleHarness
{
public:
    ModuleHarness() = default;
    ~ModuleHarness();
    // Loads and starts the plug-in (`beforeStart` configures its poller first); the reason in *error on
    // failure.
    bool start(QString *error, const std::function<void(IMonitorGuest *)> &beforeStart = {});
    void stop();
    IMonitorHolder *holder() const { return m_holder; }
    Collector &collector() { return m_collector; }

    // A host with the test agents' community, a 1 s time-out and one retry.
    PersistPtr makeHost(int version, const QString &ip, quint16 port);
    // Creates, registers and attaches the unit of one host.
    IDeviceUnitPtr attach(const PersistPtr &host);
    void detachAll();
    void setPeriod(int seconds);

private:
    QPluginLoader m_loader;
    IMonitorHolder *m_holder = nullptr;
    Collector m_collector;
    QList<IDeviceUnitPtr> m_units;
    int m_nextDev = 500;
};

} // namespace snmptest
