#pragma once
// A GSM modem for tests: the simulator of tools/modemsim behind socat on a pseudo-terminal, started per
// case and stopped by its process id. What the simulator decoded is read back from its event file.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

class ModemRig
{
public:
    // mode: one of the simulator's --mode values.
    explicit ModemRig(const QString &mode = QStringLiteral("normal"));
    ~ModemRig();
    ModemRig(const ModemRig &) = delete;
    ModemRig &operator=(const ModemRig &) = delete;

    // Starts socat with the simulator; false when the pty did not appear.
    bool start();
    // Stops socat (and so the simulator) now; the pty goes away.
    void hangUp();
    // Path of the pty to open as the serial port.
    QString portPath() const { return m_link; }

    // The simulator's events of one kind ("sms", "command", "cmgs-refused", ...), in order.
    QList<QJsonObject> events(const QString &kind) const;
    // Waits (running the event loop) until at least `count` events of `kind` were recorded.
    bool waitForEvents(const QString &kind, int count, int timeoutMs) const;

private:
    QString m_mode;
    QString m_dir;
    QString m_link;
    QString m_out;
    QProcess m_socat;
};
