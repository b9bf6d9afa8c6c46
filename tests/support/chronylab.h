#pragma once
// A private chronyd for tests: `chronyd -d -x` (the clock is never touched) with its configuration,
// command socket, pid and drift files in a 0700 folder of the test and no NTP port of its own. While it
// runs VARDELLO_CHRONY_SOCKET names its command socket; stop() points the variable back where it was.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vtest {

class ChronyLab
{
public:
    explicit ChronyLab(const QString &folder);
    ~ChronyLab();
    ChronyLab(const ChronyLab &) = delete;
    ChronyLab &operator=(const ChronyLab &) = delete;

    // Starts chronyd; true once it answers on its command socket.
    bool start();
    // Stops it by its PID.
    void stop();
    bool running() const { return m_chronyd.state() == QProcess::Running; }

    QString socket() const { return m_folder + QStringLiteral("/chronyd.sock"); }
    QString configFile() const { return m_folder + QStringLiteral("/chrony.conf"); }
    // chronyc's first line of output for a command on this chronyd ("200 OK", "208 Access allowed").
    QString chronyc(const QStringList &command) const;
    // Whether chronyd lets an NTP client at that address in ("accheck").
    bool allows(const QString &address = QStringLiteral("127.0.0.1")) const;

private:
    QString m_folder;
    QByteArray m_previousSocket;
    QProcess m_chronyd;
};

} // namespace vtest
