/*
 * Runs a throwaway chronyd whose files all sit in one folder and puts questions to it through the
 * chronyc command line. start() writes the configuration, launches the daemon, points
 * VARDELLO_CHRONY_SOCKET at its socket and polls with chronyc until it replies. The environment
 * variable is process-wide, so code that reads it while the daemon runs finds this socket.
 */
#include "chronylab.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace vtest {

ChronyLab::ChronyLab(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(m_folder);
    // mkpath() leaves an existing folder's mode alone, so it is set here; chronyd wants its
    // command socket's directory closed to other users.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ChronyLab::~ChronyLab()
{
    stop();
}

bool ChronyLab::start()
{
    const QString config = configFile();
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // "port 0": no NTP server socket, so runs never collide; the access table that "allow"/"deny" change
    // is there all the same. A source is needed, else chronyd ends with "Nothing to do"; it is never
    // reached (port 1 on loopback), and "-x" keeps the clock out of it anyway.
    file.write(QStringLiteral("bindcmdaddress %1/chronyd.sock\n"
                              "cmdport 0\n"
                              "port 0\n"
                              "pidfile %1/chronyd.pid\n"
                              "driftfile %1/chrony.drift\n"
                              "server 127.0.0.1 port 1\n")
                   .arg(m_folder)
                   .toUtf8());
    file.close();
    QFile::remove(socket());
    m_chronyd.setProcessChannelMode(QProcess::MergedChannels);
    m_chronyd.setStandardOutputFile(m_folder + QStringLiteral("/chronyd.log"));
    m_chronyd.start(QStringLiteral("chronyd"),
                    {QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("-f"), config, QStringLiteral("-u"),
                     QStringLiteral("root")});
    if (!m_chronyd.waitForStarted(10000))
        return false;
    m_previousSocket = qgetenv("VARDELLO_CHRONY_SOCKET");
    qputenv("VARDELLO_CHRONY_SOCKET", QFile::encodeName(socket()));
    // Any reply starting with "20" proves the daemon is listening: with no "allow" configured,
    // accheck gives "209 Access denied", which counts too. The wait also ends if chronyd exits,
    // hence the second running() check.
    return QTest::qWaitFor(
               [this] {
                   return !running()
                       || chronyc({QStringLiteral("accheck"), QStringLiteral("127.0.0.1")}).startsWith("20");
               },
               20000)
        && running();
}

void ChronyLab::stop()
{
    if (m_chronyd.state() == QProcess::NotRunning)
        return;
    stopProcess(m_chronyd, 10000);
    qputenv("VARDELLO_CHRONY_SOCKET", m_previousSocket);
}

// Errors are merged into the output, so a failure's message can be the line returned; an empty
// string means chronyc did not start or finish in time.
QString ChronyLab::chronyc(const QStringList &command) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("chronyc"), QStringList{QStringLiteral("-h"), socket()} + command);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAll()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// False covers a missing answer as well as a denial.
bool ChronyLab::allows(const QString &address) const
{
    return chronyc({QStringLiteral("accheck"), address}) == QStringLiteral("208 Access allowed");
}

} // namespace vtest
