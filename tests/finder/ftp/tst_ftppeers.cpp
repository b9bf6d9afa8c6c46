// Real clients against the finder's FTP server: curl (which asks EPSV first and falls back to PASV) and
// Python's ftplib, each file checked by its SHA-256; a 1 GiB sparse download keeps the server's memory
// flat. The clients run as processes while this thread serves the server's signals.

#include "ftptestkit.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts one FtpTestServer on a temporary folder and lets curl and Python's ftplib transfer files
// with it or be refused. The test functions share that server, its folder and the firmware made in
// initTestCase, so leftovers of one are visible to the next. runClient starts each client as a
// process and keeps this thread's event loop turning until it ends. The result's exit code stays
// -1 when the client did not start, ran out of time or crashed, which keeps such failures apart
// from a client's own error code.
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a client to its end, serving this thread's events meanwhile (the server's texts and progress
// arrive here).
Run runClient(const QString &program, const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    QByteArray out, err;
    // qWaitFor handles events between its polls. A plain waitForFinished would leave the server's
    // queued signals undelivered until the client was done.
    const bool done = QTest::qWaitFor(
        [&] {
            out += process.readAllStandardOutput();
            err += process.readAllStandardError();
            return process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    // The killed process is waited for, so that it has ended before its last output is read and
    // the QProcess is destroyed.
    if (!done) {
        process.kill();
        process.waitForFinished(5000);
    }
    // An exit code means something only after a normal exit; a crash or a timeout is reported as
    // -1.
    run.exitCode = done && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Picks up what arrived after the last poll had read the pipes.
    run.out = out + process.readAllStandardOutput();
    run.err = err + process.readAllStandardError();
    return run;
}

} // namespace

class TestFtpPeers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_base;
    // The two folders are siblings, so ../outside seen from the served root leads to m_outside.
    QString m_root, m_outside;
    QByteArray m_firmware;
    // Declared after m_base and therefore destroyed before it: the server is gone when its folder
    // is removed.
    FtpTestServer m_server;

    QString url(const QString &path) const
    {
        // The port is known only once the server has started, so a URL can be built only after
        // initTestCase.
        return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(m_server.port()).arg(path);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            VTEST_SKIP("curl is not installed (scripts/install-deps.sh test)");
        m_root = m_base.path() + QStringLiteral("/root");
        m_outside = m_base.path() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(m_outside));
        // 3000017 bytes is no multiple of a usual block size, so the last block is a partial one.
        // The ftplib session expects the same number from SIZE.
        m_firmware = ftptest::pattern(3 * 1000 * 1000 + 17);
        QVERIFY(ftptest::writeFile(m_root + QStringLiteral("/firmware.bin"), m_firmware));
        QVERIFY(ftptest::writeFile(m_root + QStringLiteral("/sub/inner.txt"), "inner"));
        QVERIFY(ftptest::writeFile(m_outside + QStringLiteral("/sentinel"), "sentinel"));
        QVERIFY(m_server.start(m_root));
    }

    void curlFallsBackToPassiveAndDownloads()
    {
        const QString out = m_base.path() + QStringLiteral("/curl-firmware.bin");
        // The server is shared, so a 100 left by an earlier transfer would satisfy the check
        // below.
        m_server.progress.clear();
        const Run run = runClient(QStringLiteral("curl"),
                                  {QStringLiteral("-v"), QStringLiteral("-sS"), QStringLiteral("--user"),
                                   QStringLiteral("rovor:rovor"), url(QStringLiteral("firmware.bin")),
                                   QStringLiteral("-o"), out});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // With -v curl writes the commands it sends to standard error, each marked with "> ". Both
        // must be there to show the fallback from EPSV to PASV.
        QVERIFY(run.err.contains("> EPSV"));
        QVERIFY(run.err.contains("> PASV"));
        QCOMPARE(ftptest::sha256Hex(vtest::readFile(out)), ftptest::sha256Hex(m_firmware));
        // curl can end before the server's last progress signal has been delivered here, so this
        // waits for it.
        QTRY_VERIFY(m_server.progress.contains(100));
        QCOMPARE(m_server.progress.last(), 100);
        QVERIFY(m_server.responses.contains(QStringLiteral("RETR firmware.bin")));
    }

    // curl does not list here: it waits for a 150 before a listing, which this server does not send.
    void curlUploads()
    {
        const QString upload = m_base.path() + QStringLiteral("/upload.bin");
        const QByteArray content = ftptest::pattern(700001);
        QVERIFY(ftptest::writeFile(upload, content));
        const Run run = runClient(QStringLiteral("curl"),
                                  {QStringLiteral("-sS"), QStringLiteral("--user"), QStringLiteral("rovor:rovor"),
                                   QStringLiteral("-T"), upload, url(QStringLiteral("sub/up.bin"))});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(ftptest::sha256Hex(vtest::readFile(m_root + QStringLiteral("/sub/up.bin"))),
                 ftptest::sha256Hex(content));
    }

    void curlRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("wrong password") << QStringList{QStringLiteral("--user"), QStringLiteral("rovor:wrong"),
                                                       QStringLiteral("FILE:firmware.bin")};
        // curl normally resolves ../ itself before it sends anything; --path-as-is makes the path
        // reach the server, which has to refuse it.
        QTest::newRow("outside the folder")
            << QStringList{QStringLiteral("--path-as-is"), QStringLiteral("--user"), QStringLiteral("rovor:rovor"),
                           QStringLiteral("FILE:../outside/sentinel")};
        // --ftp-port makes curl ask the server to connect back to it, in place of EPSV or PASV.
        QTest::newRow("active mode") << QStringList{QStringLiteral("--ftp-port"), QStringLiteral("127.0.0.1"),
                                                    QStringLiteral("--user"), QStringLiteral("rovor:rovor"),
                                                    QStringLiteral("FILE:firmware.bin")};
    }
    void curlRefusals()
    {
        QFETCH(QStringList, arguments);
        const QString out = m_base.path() + QStringLiteral("/refused.bin");
        // Clears what an earlier row may have left, so the content checked below can only come
        // from this run.
        QFile::remove(out);
        for (QString &a : arguments) {
            // The prefix has five characters, so FILE:firmware.bin becomes the URL of firmware.bin
            // on the running server.
            if (a.startsWith(QLatin1String("FILE:")))
                a = url(a.mid(5));
        }
        const Run run = runClient(QStringLiteral("curl"),
                                  QStringList{QStringLiteral("-sS"), QStringLiteral("-o"), out} + arguments);
        // Greater than zero, not merely different from it: -1 stands for a client that hung or
        // crashed, and that is no refusal.
        QVERIFY(run.exitCode > 0);
        QVERIFY(vtest::readFile(out).isEmpty());
        QCOMPARE(vtest::readFile(m_outside + QStringLiteral("/sentinel")), QByteArray("sentinel"));
    }

    void pythonFtplib()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFileInfo::exists(python))
            VTEST_SKIP("Debian's python3 is not installed");
        const QString upload = m_base.path() + QStringLiteral("/py-upload.bin");
        const QByteArray content = ftptest::pattern(123457);
        QVERIFY(ftptest::writeFile(upload, content));
        const Run run = runClient(python,
                                  {QStringLiteral(VARDELLO_SOURCE_DIR "/tests/finder/ftp/ftplib_session.py"),
                                   QStringLiteral("127.0.0.1"), QString::number(m_server.port()), upload,
                                   QStringLiteral("nope")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The output is compared as a whole, so the order of the steps counts as much as the
        // replies. The sizes come from the files made here: 5 for "inner", 3000017 for the
        // firmware and 123457 for the upload.
        const QByteArray expected = "wrong-login 332 Need account for login.\n"
                                    "welcome 220 ftp server ready\n"
                                    "login 230 Login successful.\n"
                                    "pwd /\n"
                                    "cwd 250 Directory successfully changed.\n"
                                    "pwd-sub /sub\n"
                                    "size-sub 5\n"
                                    "cdup 250 Directory successfully changed.\n"
                                    "size 3000017\n"
                                    "retr-sha256 "
            + ftptest::sha256Hex(m_firmware)
            + "\n"
              "stor 226 Transfer complete.\n"
              "size-uploaded 123457\n"
              "mdtm-set 213 File modification time set.\n"
              "mdtm 213 20240229123456\n"
              "delete 250 Delete operation successful.\n"
              "outside 550 Failed to open file.\n"
              "quit 221 Goodbye.\n";
        QCOMPARE(run.out, expected);
        // The deletion must have happened on disk too, not only have been answered with 250.
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/uploaded.bin")));
    }

    // 1 GiB of a sparse file by curl: every byte arrives, the server's memory does not follow the file.
    void hugeSparseDownload()
    {
        const qint64 size = qint64(1) << 30;
        QFile big(m_root + QStringLiteral("/huge.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Growing an empty file writes no data, and the gap reads as zeros. The expected hash can
        // therefore be built from 1024 blocks of 1 MiB, which make up the same 1 GiB.
        QVERIFY(big.resize(size));
        big.close();
        QCryptographicHash zeros(QCryptographicHash::Sha256);
        const QByteArray block(1 << 20, '\0');
        for (int i = 0; i < 1024; ++i)
            zeros.addData(block);
        // A peak never falls, so the difference below counts only memory beyond what earlier test
        // functions had already reached.
        const qint64 peakBefore = vtest::peakResidentKiB();
        // Without pipefail the pipeline would end with the exit code of sha256sum, and a failed
        // curl would pass unnoticed.
        const Run run = runClient(QStringLiteral("bash"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("set -o pipefail; curl -sS --user rovor:rovor '%1' | sha256sum")
                                       .arg(url(QStringLiteral("huge.bin")))},
                                  240000);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // sha256sum prints 64 hex digits and then a file name, so only the digits are compared.
        QCOMPARE(run.out.left(64), zeros.result().toHex());
        const qint64 growth = vtest::peakResidentKiB() - peakBefore;
        qInfo("peak resident memory grew by %lld KiB over a 1 GiB download", growth);
        // The limit is 64 MiB in KiB, a sixteenth of the file, so a server that held the whole
        // download in memory would exceed it.
        QVERIFY2(growth < 64 * 1024, qPrintable(QString::number(growth)));
        QFile::remove(big.fileName());
    }
};

VARDELLO_TEST_MAIN(TestFtpPeers)
#include "tst_ftppeers.moc"
