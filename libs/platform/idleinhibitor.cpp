#include "platform/idleinhibitor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDebug>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// A connection of its own per request, closed after it: the inhibitor belongs to the descriptor, not to
// the connection. The bus address is read at each request; libdbus would read it once per process.
const QString kConnectionName = QStringLiteral("platform-idle-inhibit");
// logind answers at once; a bus that hangs must not hold up the start for long.
constexpr int kCallTimeoutMs = 10000;

int heldFd = -1;

QString systemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : address;
}

void logNotHeld(const QString &reason)
{
    qWarning().noquote()
        << QStringLiteral("no-sleep request not made: %1; the machine may sleep when idle").arg(reason);
}

} // namespace

bool inhibitIdle(const QString &who, const QString &why)
{
    if (heldFd >= 0)
        return true;
    QString failure;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(systemBusAddress(), kConnectionName);
        if (!bus.isConnected()) {
            failure = QStringLiteral("no D-Bus system bus (%1)").arg(bus.lastError().message());
        } else {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
            call << QStringLiteral("idle") << who << why << QStringLiteral("block");
            const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
            const QList<QVariant> args = reply.arguments();
            if (reply.type() != QDBusMessage::ReplyMessage)
                failure = QStringLiteral("logind did not answer (%1)").arg(reply.errorMessage());
            else if (args.size() != 1 || !args.first().canConvert<QDBusUnixFileDescriptor>())
                failure = QStringLiteral("logind answered without a file descriptor");
            else {
                const QDBusUnixFileDescriptor fd = args.first().value<QDBusUnixFileDescriptor>();
                // Our own duplicate: the reply's copies close with the reply, this one stays open.
                heldFd = fd.isValid() ? ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
                if (heldFd < 0)
                    failure = QStringLiteral("logind's file descriptor could not be kept");
            }
        }
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (heldFd < 0) {
        logNotHeld(failure);
        return false;
    }
    return true;
}

void releaseIdleInhibit()
{
    if (heldFd < 0)
        return;
    ::close(heldFd);
    heldFd = -1;
}

bool idleInhibitHeld()
{
    return heldFd >= 0;
}

} // namespace platform
