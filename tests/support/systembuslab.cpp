#include "systembuslab.h"

#include "testsupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace vtest {

SystemBusLab::SystemBusLab(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(m_folder);
}

// A second stop() after an explicit one does nothing, since neither process is running any more.
SystemBusLab::~SystemBusLab()
{
    stop();
}

bool SystemBusLab::start()
{
    const QString config = m_folder + QStringLiteral("/system-bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Everyone may own and call anything: the bus holds only what the test puts on it.
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_folder)
                   .toUtf8());
    file.close();
    // Standard output must carry the address line alone, so error output goes to a log file.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.setStandardErrorFile(m_folder + QStringLiteral("/dbus-daemon.log"));
    // With --nofork the daemon stays the direct child, so the state and PID of m_bus are its own.
    m_bus.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_bus.waitForStarted(10000))
        return false;
    // Waits in slices of 200 ms, so a daemon that exits at once, for example over its
    // configuration, ends the wait long before 15 s.
    QDeadlineTimer deadline(15000);
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(200);
    if (!m_bus.canReadLine())
        return false;
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    m_previousAddress = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty();
}

bool SystemBusLab::startLogind()
{
    m_logind.setProcessChannelMode(QProcess::SeparateChannels);
    m_logind.setStandardErrorFile(m_folder + QStringLiteral("/login1standin.log"));
    m_logind.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VARDELLO_SOURCE_DIR "/tools/login1/login1standin.py")});
    if (!m_logind.waitForStarted(10000))
        return false;
    return waitForEvents(QStringLiteral("ready"), 1);
}

void SystemBusLab::stop()
{
    stopProcess(m_logind);
    if (m_bus.state() != QProcess::NotRunning) {
        stopProcess(m_bus);
        // Restored only when a bus was running: an object that was not started has no saved
        // address to put back.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress);
    }
}

QList<SystemBusLab::Inhibitor> SystemBusLab::inhibitors() const
{
    QList<Inhibitor> list;
    const QString name = QStringLiteral("systembuslab-query");
    {
        // A named connection to m_address, since QDBusConnection::systemBus() is shared by the
        // process and may belong to another bus. The inner scope drops this copy before
        // disconnectFromBus(), so the connection really closes there.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
        const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
        // A failed call gives an empty list, just as a bus without inhibitors does.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
            array.beginArray();
            while (!array.atEnd()) {
                Inhibitor entry;
                array.beginStructure();
                // The order must follow the reply's structure: four strings, then two unsigned
                // numbers.
                array >> entry.what >> entry.who >> entry.why >> entry.mode >> entry.uid >> entry.pid;
                array.endStructure();
                list.append(entry);
            }
            array.endArray();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return list;
}

void SystemBusLab::readEvents()
{
    m_pending += m_logind.readAllStandardOutput();
    int end;
    // Output arrives in pieces of any size: half a line stays in m_pending until a later call
    // brings its newline.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QJsonDocument doc = QJsonDocument::fromJson(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (doc.isObject())
            m_events.append(doc.object());
    }
}

QList<QJsonObject> SystemBusLab::events()
{
    readEvents();
    return m_events;
}

QList<QJsonObject> SystemBusLab::events(const QString &kind)
{
    QList<QJsonObject> matching;
    for (const QJsonObject &event : events()) {
        if (event.value(QStringLiteral("event")).toString() == kind)
            matching.append(event);
    }
    return matching;
}

bool SystemBusLab::waitForEvents(const QString &kind, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return events(kind).size() >= count || m_logind.state() == QProcess::NotRunning; },
                           timeoutMs)
        && events(kind).size() >= count;
}

void addNoLogindRows()
{
    QTest::addColumn<bool>("withBus");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no system bus") << false << QStringLiteral("no D-Bus system bus");
    QTest::newRow("bus without logind") << true << QStringLiteral("logind did not answer");
}

} // namespace vtest
