// The time-server switch on chrony: a private chronyd (the clock untouched) whose NTP access the switch
// opens and closes at run time through its command socket; what chronyd answers decides whether anything
// runs; without chronyd, one log line.

#include "chronylab.h"
#include "core/state/globa.h"
#include "logrecorder.h"
#include "platform/registry.h"
#include "testsupport.h"

#include <QFile>

#include <memory>

namespace {

const QString base = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\W32Time\\");
const QString ntpKey = base + QStringLiteral("TimeProviders\\NtpServer");

int recorded()
{
    return platform::Registry::value(ntpKey, QStringLiteral("Enabled"), -1).toInt();
}

} // namespace

class TestTimeServer : public QObject
{
    Q_OBJECT

    QString m_root;
    std::unique_ptr<vtest::ChronyLab> m_chrony;

private slots:
    // One chronyd serves every case; each case sets the state it starts from. tempRoot() points the data
    // folder back at the shared one, so it is asked once, here.
    void initTestCase()
    {
        m_root = vtest::tempRoot();
        m_chrony = std::make_unique<vtest::ChronyLab>(m_root + QStringLiteral("/chrony"));
        QVERIFY(m_chrony->start());
    }
    void cleanupTestCase() { m_chrony.reset(); }

    void init()
    {
        vtest::freshAppData();
        Globa::initPaths();
    }

    void switchesChronyd()
    {
        vtest::ChronyLab &chrony = *m_chrony;
        QVERIFY(!chrony.allows());
        const QByteArray config = vtest::fileHash(chrony.configFile());
        vtest::LogRecorder log(false);

        Globa::setTimeServer(true);
        for (const char *client : {"127.0.0.1", "10.1.2.3", "::1", "fd00::7"})
            QVERIFY2(chrony.allows(QString::fromLatin1(client)), client);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("time server on: chronyc allow all: 200 OK")});
        QCOMPARE(recorded(), 1);
        QCOMPARE(platform::Registry::value(base + QStringLiteral("Config"), QStringLiteral("AnnounceFlags")).toInt(),
                 5);
        QCOMPARE(platform::Registry::value(base + QStringLiteral("TimeProviders\\NtpClient"), QStringLiteral("enable"))
                     .toInt(),
                 0);
        QCOMPARE(platform::Registry::value(base + QStringLiteral("Parameters"), QStringLiteral("Type")).toString(),
                 QStringLiteral("NTP"));

        Globa::setTimeServer(false);
        for (const char *client : {"127.0.0.1", "10.1.2.3", "::1", "fd00::7"})
            QVERIFY2(!chrony.allows(QString::fromLatin1(client)), client);
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(log.lines().last(), QStringLiteral("time server off: chronyc deny all: 200 OK"));
        QCOMPARE(recorded(), 0);
        QCOMPARE(platform::Registry::value(base + QStringLiteral("Config"), QStringLiteral("AnnounceFlags")).toInt(),
                 10);
        QCOMPARE(platform::Registry::value(base + QStringLiteral("Parameters"), QStringLiteral("Type")).toString(),
                 QStringLiteral("NoSync"));

        // Switched at run time only: chrony's own files stay as they were.
        QCOMPARE(vtest::fileHash(chrony.configFile()), config);
    }

    // chronyd's answer, not the record, says whether anything runs: a chronyd that lost the run-time
    // switch (restarted since) is switched again, one already as asked is left alone.
    void chronydDecides_data()
    {
        QTest::addColumn<int>("recordedOn");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("runs");
        QTest::newRow("recorded on, chronyd restarted, on") << 1 << false << true << true;
        QTest::newRow("recorded off, allowed by hand, off") << 0 << true << false << true;
        QTest::newRow("nothing recorded, chronyd denies, on") << -1 << false << true << true;
        QTest::newRow("recorded on, chronyd allows, on") << 1 << true << true << false;
        QTest::newRow("recorded off, chronyd allows, on") << 0 << true << true << false;
        QTest::newRow("recorded on, chronyd denies, off") << 1 << false << false << false;
        QTest::newRow("nothing recorded, chronyd denies, off") << -1 << false << false << false;
    }
    void chronydDecides()
    {
        QFETCH(int, recordedOn);
        QFETCH(bool, allowed);
        QFETCH(bool, on);
        QFETCH(bool, runs);
        vtest::ChronyLab &chrony = *m_chrony;
        if (recordedOn >= 0)
            platform::Registry::setValue(ntpKey, QStringLiteral("Enabled"), recordedOn);
        QCOMPARE(chrony.chronyc({allowed ? QStringLiteral("allow") : QStringLiteral("deny"), QStringLiteral("all")}),
                 QStringLiteral("200 OK"));
        vtest::LogRecorder log(false);

        Globa::setTimeServer(on);
        QCOMPARE(chrony.allows(), on);
        QCOMPARE(log.matching(QStringLiteral("chronyc")).size(), runs ? 1 : 0);
        QCOMPARE(log.lines().size(), runs ? 1 : 0);
        QCOMPARE(recorded(), runs ? int(on) : recordedOn);
    }

    void noChronydOneLogLine_data()
    {
        QTest::addColumn<bool>("staleSocket");
        QTest::newRow("no command socket") << false;
        QTest::newRow("nothing answers on it") << true;
    }
    void noChronydOneLogLine()
    {
        QFETCH(bool, staleSocket);
        const QString socket = m_root + (staleSocket ? QStringLiteral("/stale.sock") : QStringLiteral("/none.sock"));
        if (staleSocket) {
            QFile stale(socket);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        const QByteArray previous = qgetenv("VARDELLO_CHRONY_SOCKET");
        qputenv("VARDELLO_CHRONY_SOCKET", QFile::encodeName(socket));
        vtest::LogRecorder log(false);

        Globa::setTimeServer(true);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("time server not switched on: no chronyd answers (")),
                 qPrintable(log.lines().first()));
        QVERIFY(log.lines().first().contains(socket) == !staleSocket);
        QCOMPARE(recorded(), 1);

        // Asked again, the record says it is on: nothing more.
        Globa::setTimeServer(true);
        QCOMPARE(log.lines().size(), 1);
        qputenv("VARDELLO_CHRONY_SOCKET", previous);
    }
};

VARDELLO_TEST_MAIN(TestTimeServer)
#include "tst_timeserver.moc"
