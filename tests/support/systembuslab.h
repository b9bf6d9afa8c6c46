#pragma once
// A private D-Bus system bus for tests: dbus-daemon with a configuration of its own in a folder of the
// test, and on it, when asked, the logind stand-in of tools/login1. While the bus runs,
// DBUS_SYSTEM_BUS_ADDRESS points at it (child processes inherit it); stop() points it back where it was.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

namespace vtest {

class SystemBusLab
{
public:
    explicit SystemBusLab(const QString &folder);
    ~SystemBusLab();
    SystemBusLab(const SystemBusLab &) = delete;
    SystemBusLab &operator=(const SystemBusLab &) = delete;

    // The bus; true once it prints its address.
    bool start();
    // The logind stand-in on it; true once it owns its name.
    bool startLogind();
    // Stand-in, then bus, each by its PID.
    void stop();

    QString address() const { return m_address; }

    // One logind inhibitor as ListInhibitors gives it.
    struct Inhibitor {
        QString what, who, why, mode;
        uint uid = 0;
        uint pid = 0;
    };
    // The stand-in's inhibitors whose descriptor is open right now (asked over the bus).
    QList<Inhibitor> inhibitors() const;

    // What the stand-in reported so far, in order ({"event": "inhibit", ...}, {"event": "released", ...}).
    QList<QJsonObject> events();
    QList<QJsonObject> events(const QString &kind);
    // Waits until the stand-in has reported `count` events of that kind.
    bool waitForEvents(const QString &kind, int count, int timeoutMs = 15000);

private:
    void readEvents();

    QString m_folder;
    QString m_address;
    QByteArray m_previousAddress;
    QProcess m_bus;
    QProcess m_logind;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
};

// Test data for the cases without logind, shared by the layer's and the main window's tests: columns
// "withBus" (a private bus without the stand-in, or no bus at all) and "reason", what the one log line of
// the refused no-sleep request says after "no-sleep request not made: ".
void addNoLogindRows();

} // namespace vtest
