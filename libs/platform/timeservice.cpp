#include "platform/timeservice.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace platform {

namespace {

// The waits of the Windows time-service command: at most 30 s to start and 30 s to finish.
constexpr int kStartWaitMs = 30000;
constexpr int kFinishWaitMs = 30000;

// Addresses of both families standing for "every client": documentation ranges, which no configuration
// singles out, so they are allowed only when all clients are.
const QStringList kProbeAddresses = {QStringLiteral("192.0.2.1"), QStringLiteral("2001:db8::1")};

struct ChronycResult {
    bool answered = false; // chronyd replied with a status line
    QString reply;         // that line, or why there is none
};

ChronycResult runChronyc(const QStringList &command)
{
    ChronycResult result;
    const QString socket = chronySocketPath();
    if (!QFileInfo(socket).exists()) {
        result.reply = QStringLiteral("no command socket %1").arg(socket);
        return result;
    }
    QProcess chronyc;
    chronyc.setProcessChannelMode(QProcess::MergedChannels);
    chronyc.start(QStringLiteral("chronyc"), QStringList{QStringLiteral("-h"), socket} + command);
    if (!chronyc.waitForStarted(kStartWaitMs)) {
        result.reply = QStringLiteral("chronyc did not start (%1)").arg(chronyc.errorString());
        return result;
    }
    if (!chronyc.waitForFinished(kFinishWaitMs)) {
        chronyc.kill();
        chronyc.waitForFinished();
        result.reply = QStringLiteral("chronyc did not finish within %1 s").arg(kFinishWaitMs / 1000);
        return result;
    }
    const QString out = QString::fromLocal8Bit(chronyc.readAll()).trimmed();
    // chronyd's replies are numbered ("200 OK", "208 Access allowed"); anything else is chronyc's own
    // complaint, such as "506 Cannot talk to daemon" without a number from the daemon.
    result.reply = out.isEmpty() ? QStringLiteral("no reply") : out.section(QLatin1Char('\n'), 0, 0);
    result.answered = chronyc.exitStatus() == QProcess::NormalExit && chronyc.exitCode() == 0 && out.size() >= 3
        && out.at(0).isDigit() && !out.startsWith(QLatin1String("50"));
    return result;
}

} // namespace

QString chronySocketPath()
{
    const QString path = qEnvironmentVariable("VARDELLO_CHRONY_SOCKET");
    return path.isEmpty() ? QStringLiteral("/run/chrony/chronyd.sock") : path;
}

NtpCheck checkNtpServing()
{
    NtpCheck check;
    for (const QString &address : kProbeAddresses) {
        const ChronycResult result = runChronyc({QStringLiteral("accheck"), address});
        if (!result.answered) {
            check.serving = NtpServing::Unknown;
            check.why = result.reply;
            return check;
        }
        if (!result.reply.startsWith(QLatin1String("208"))) {
            check.serving = NtpServing::Denied;
            return check;
        }
        check.serving = NtpServing::Allowed;
    }
    return check;
}

bool setNtpServing(bool on, const NtpCheck &check)
{
    const QString state = on ? QStringLiteral("on") : QStringLiteral("off");
    if (check.serving == NtpServing::Unknown) {
        qWarning().noquote()
            << QStringLiteral("time server not switched %1: no chronyd answers (%2)").arg(state, check.why);
        return false;
    }
    const QStringList command{on ? QStringLiteral("allow") : QStringLiteral("deny"), QStringLiteral("all")};
    const ChronycResult result = runChronyc(command);
    const bool done = result.answered && result.reply.startsWith(QLatin1String("200"));
    const QString what = QStringLiteral("chronyc %1: %2").arg(command.join(QLatin1Char(' ')), result.reply);
    if (done)
        qInfo().noquote() << QStringLiteral("time server %1: %2").arg(state, what);
    else
        qWarning().noquote() << QStringLiteral("time server not switched %1: %2").arg(state, what);
    return done;
}

} // namespace platform
