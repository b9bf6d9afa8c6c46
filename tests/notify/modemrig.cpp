/*
 * Bridges a pseudo-terminal to a Python modem simulator through a child socat process, and reads
 * back what the simulator wrote to its event file. The constructor only makes the directory and
 * fixes the paths. start launches the process and polls for the link, and the destructor ends it
 * through hangUp. Each query reopens the event file and parses it from the top, so nothing is
 * cached between calls.
 */
#include "modemrig.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <atomic>

ModemRig::ModemRig(const QString &mode) : m_mode(mode)
{
    static std::atomic<int> serial{0};
    // The serial layer locks a port by its base name: every rig gets its own.
    const QString name = QStringLiteral("modem%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    m_dir = vtest::tempRoot() + QStringLiteral("/") + name;
    QDir().mkpath(m_dir);
    m_link = m_dir + QStringLiteral("/tty") + name;
    m_out = m_dir + QStringLiteral("/events.jsonl");
}

ModemRig::~ModemRig()
{
    hangUp();
}

bool ModemRig::start()
{
    const QString simulator = QStringLiteral(VARDELLO_SOURCE_DIR "/tools/modemsim/modemsim.py");
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("pty,raw,echo=0,link=") + m_link,
                   QStringLiteral("EXEC:/usr/bin/python3 %1 --out %2 --mode %3").arg(simulator, m_out, m_mode)});
    if (!m_socat.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    // waitForStarted only shows that socat was launched. The link appears later, so its existence
    // is the sign that the port can be opened.
    while (clock.elapsed() < 5000) {
        if (QFileInfo::exists(m_link))
            return true;
        QTest::qWait(20);
    }
    return false;
}

void ModemRig::hangUp()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(3000)) {
        m_socat.kill();
        m_socat.waitForFinished(3000);
    }
}

QList<QJsonObject> ModemRig::events(const QString &kind) const
{
    QList<QJsonObject> result;
    QFile file(m_out);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // A half-written last line parses to an empty object, which matches no non-empty kind; a later
    // call reads it whole.
    while (!file.atEnd()) {
        const QJsonObject event = QJsonDocument::fromJson(file.readLine()).object();
        if (event.value(QStringLiteral("event")).toString() == kind)
            result.append(event);
    }
    return result;
}

bool ModemRig::waitForEvents(const QString &kind, int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (events(kind).size() < count) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(100);
    }
    return true;
}
