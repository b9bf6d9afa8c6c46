// The finder's FTP server with scripted control connections: every reply byte for byte, the listings,
// downloads with their progress, uploads, the folder it must not leave, the ten slots, slow and
// hostile clients. Each test serves a fresh folder; a sentinel folder beside it must stay untouched.

#include "finder/ftp/myminiftpclient.h"
#include "finder/ftp/myminiftpserv.h"

#include "ftptestkit.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using Script = QList<QByteArray>;
// Data-driven tests pass Script values through QTest::addColumn and QFETCH, which store them as
// meta types, so the type has to be declared here, at global scope and ahead of the test class
// that uses it.
Q_DECLARE_METATYPE(Script)

namespace {

// The answer to the probe that ends a script after login. Since the text is fixed, a test can
// append it to the expected replies and notice a surplus reply, which would stand before it.
const QByteArray kNoopReply = "200 NOOP command successful.\r\n";

// Content that shows lost, doubled or swapped blocks. The product alone repeats after 256 bytes,
// so two 8192-byte blocks would look alike; the added i / 977 shifts the values a little further
// on. Byte 1 is 131, byte 2 is 262 & 255 = 6, and byte 977 is 244 where the product alone gives
// 243.
QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    // The product is computed in int, so sizes have to stay below about 16 million; the largest
    // used here is 300000.
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 131 + i / 977) & 0xff);
    return data;
}

// A QVERIFY in a helper leaves just the helper. When the write fails the test is marked as failed,
// but its body still runs on from the call.
void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(ftptest::writeFile(path, content));
}

// Folders too, which QFile cannot open.
void setModified(const QString &path, const QDateTime &time)
{
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time in whole seconds with the nanoseconds set to zero, so a listing has an
    // exact time to show.
    const timespec times[2] = {{0, UTIME_OMIT}, {time.toSecsSinceEpoch(), 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// What a folder outside the root holds, down to content and times: it must never change.
QByteArray outsideState(const QString &folder)
{
    QByteArray state;
    // System is in the filter so that dangling links are listed as well, and sorting by name gives
    // two snapshots the same order to be compared in. One level is read: a subfolder counts with
    // its name, size and time, and its time changes when an entry in it is added or removed.
    for (const QFileInfo &e : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        state += e.fileName().toUtf8() + ' ' + QByteArray::number(e.size()) + ' '
            + e.lastModified().toString(Qt::ISODateWithMs).toLatin1() + ' '
            + (e.isFile() ? vtest::fileHash(e.filePath()).toHex() : QByteArray()) + '\n';
    }
    return state;
}

// The progress values a download of `total` bytes reports: the value before each 8192-byte chunk as
// the formula truncates it, those above 0, then 100.
QVector<int> expectedProgress(qint64 total)
{
    QVector<int> values;
    // For 81920 bytes the ten chunks give 1, 3, 4, 5, 6, 7, 8, 9 and then 100. The second chunk
    // comes out just under 1 and is truncated to 0, the third just under 2 and gives 1.
    // Rearranging the expression would change this rounding and with it the expected list. A total
    // of 0 skips the loop and leaves 100 alone.
    for (qint64 remaining = total; remaining > 0; remaining -= qMin<qint64>(8192, remaining)) {
        const int value = int((1.0 - double(remaining) / double(total)) * 10.0);
        if (value > 0)
            values << value;
    }
    values << 100;
    return values;
}

} // namespace

// Runs a server in its own thread against a fresh folder for every test and data row, and talks to
// it over real sockets. The server's texts, errors and progress reach m_server's lists from that
// thread, so tests wait for them with the QTRY macros, while replies are read straight from the
// control connection.
class TestMyMiniFtp : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_base;
    // Sibling folders under m_base, so "../outside" seen from the served root leads to a place
    // that really exists. A refusal then shows that the name was held back, not that there was
    // nothing to find.
    QString m_root, m_outside;
    std::unique_ptr<FtpTestServer> m_server;

    // Opens one more control connection and brings it to the logged-in state. The result is null
    // when the greeting is not the welcome, for example because all ten slots are taken, or when
    // the login fails, so callers check it before use.
    std::unique_ptr<FtpSession> loggedIn()
    {
        auto s = std::make_unique<FtpSession>(m_server->port());
        if (s->greeting != "220 ftp server ready\r\n" || !s->login())
            return nullptr;
        return s;
    }

    // Sends the lines one by one, then a probe, and reads replies as long as the expected text runs;
    // a reply too many shows up before the probe's reply.
    static QByteArray runScript(FtpSession &s, const Script &script, const QByteArray &probe, int expectedSize)
    {
        // The lines go out without waiting for replies, so the server may find several of them
        // waiting at once and has to answer them in order.
        for (const QByteArray &line : script)
            s.send(line + "\r\n");
        s.send(probe + "\r\n");
        QByteArray replies;
        // Counts bytes, not lines, because a reply such as the one to FEAT spans several lines.
        // SYST expects 10 bytes plus the 30 of the NOOP reply, so reading goes on until 40 are
        // there. An empty read ends the loop early, and the caller's comparison then shows what
        // did arrive.
        while (replies.size() < expectedSize) {
            const QByteArray text = s.line();
            if (text.isEmpty())
                break;
            replies += text;
        }
        return replies;
    }

    // A 1 GiB file in the served folder that takes no room on the disk; its path, empty when it cannot be made.
    QString hugeFile() const
    {
        // Growing an empty file with resize leaves a hole that reads as zeros. At 1073741824 bytes
        // a transfer is still running when a test steps in, without the cost of writing the
        // content.
        const QString path = m_root + QStringLiteral("/huge.bin");
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30) ? path : QString();
    }

    // The next `count` lines, in order.
    static QByteArray lines(FtpSession &s, int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += s.line();
        return text;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees files that an
    // earlier one changed or deleted.
    void init()
    {
        m_base = std::make_unique<QTemporaryDir>();
        QVERIFY(m_base->isValid());
        m_root = m_base->path() + QStringLiteral("/root");
        m_outside = m_base->path() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(m_outside + QStringLiteral("/deeper")));
        // 81920 bytes are exactly ten chunks of 8192, which keeps the progress values easy to work
        // out.
        writeFile(m_root + QStringLiteral("/firmware.bin"), pattern(81920));
        writeFile(m_root + QStringLiteral("/empty.bin"), QByteArray());
        writeFile(m_root + QStringLiteral("/stamp.txt"), "stamp");
        writeFile(m_root + QStringLiteral("/sub/inner.txt"), "inner");
        writeFile(m_outside + QStringLiteral("/sentinel"), "sentinel");
        writeFile(m_outside + QStringLiteral("/deeper/secret"), "secret");
        // The four links cover different cases: a file outside, a folder outside, a target outside
        // that does not exist, and a folder inside. Writing through the third would create
        // outside/missing, which containment() looks for; the fourth stays within the root and has
        // to keep working.
        QVERIFY(QFile::link(m_outside + QStringLiteral("/sentinel"), m_root + QStringLiteral("/linkfile")));
        QVERIFY(QFile::link(m_outside, m_root + QStringLiteral("/linkdir")));
        QVERIFY(QFile::link(m_outside + QStringLiteral("/missing"), m_root + QStringLiteral("/deadlink")));
        QVERIFY(QFile::link(m_root + QStringLiteral("/sub"), m_root + QStringLiteral("/insidelink")));
        m_server = std::make_unique<FtpTestServer>();
        // start() reports a failure by its return value and the reason through the error texts, so
        // these are joined into the message of the failed check.
        QVERIFY2(m_server->start(m_root), qPrintable(m_server->errors.join(QLatin1Char('\n'))));
        QVERIFY(m_server->port() != 0);
    }

    void cleanup()
    {
        // The server goes first, so that its thread has ended before the folder it serves is
        // deleted.
        m_server.reset();
        m_base.reset();
    }

    void startConnectAndStopTexts()
    {
        QCOMPARE(m_server->responses, QStringList{QStringLiteral("Ftp Server Start")});
        FtpSession s(m_server->port());
        QCOMPARE(s.greeting, QByteArray("220 ftp server ready\r\n"));
        // The client's local port is the port the server sees as its peer, which makes the
        // expected text exact although the system picks the number.
        const QString peer = QStringLiteral("127.0.0.1 : %1").arg(s.socket.localPort());
        // The text comes from the server's thread and is delivered by this thread's event loop, so
        // it may arrive later than the greeting does on the socket.
        QTRY_COMPARE(m_server->responses.value(1), QStringLiteral("Client connect at ") + peer);
        m_server->stop();
        QVERIFY(s.waitClosed());
        // The order counts: a client still connected at the stop is reported as disconnected
        // before the server reports its own end.
        QTRY_COMPARE(m_server->responses,
                     (QStringList{QStringLiteral("Ftp Server Start"), QStringLiteral("Client connect at ") + peer,
                                  peer + QStringLiteral(" disconnect"), QStringLiteral("Ftp Server Stop")}));
        QVERIFY(m_server->errors.isEmpty());
    }

    // The data function runs before init() has made this test's folder, so the row for a file
    // carries the marker FILE, which the test replaces with the path of stamp.txt. The file system
    // root is a folder that exists and is refused all the same.
    void refusesRootThatIsNoFolder_data()
    {
        QTest::addColumn<QString>("root");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing") << QStringLiteral("/nonexistent/firmware");
        QTest::newRow("a file") << QStringLiteral("FILE");
        QTest::newRow("file system root") << QStringLiteral("/");
    }
    void refusesRootThatIsNoFolder()
    {
        QFETCH(QString, root);
        if (root == QLatin1String("FILE"))
            root = m_root + QStringLiteral("/stamp.txt");
        FtpTestServer other;
        QVERIFY(!other.start(root));
        QTRY_COMPARE(other.errors.size(), 1);
        QVERIFY(other.errors.first().startsWith(QStringLiteral("Ftp Server not started: ")));
        QVERIFY(!other.responses.contains(QStringLiteral("Ftp Server Start")));
        // A refused root also ends the thread: wait() returns true only if it has finished, within
        // five seconds here, without anyone having called stop.
        QVERIFY(other.thread.wait(5000));
    }

    void busyPortIsAnErrorNotAStart()
    {
        FtpTestServer other;
        // The port is the one m_server already listens on, so listening must fail. The error text
        // names that port, no start text appears, and port() stays 0 as there is no listener.
        QVERIFY(!other.start(m_root, m_server->port()));
        QCOMPARE(other.errors.size(), 1);
        QVERIFY2(other.errors.first().startsWith(
                     QStringLiteral("Ftp Server cannot listen on port %1: ").arg(m_server->port())),
                 qPrintable(other.errors.first()));
        QVERIFY(other.responses.isEmpty());
        QCOMPARE(other.port(), quint16(0));
    }

    void secondStartKeepsRoot()
    {
        QTemporaryDir elsewhere;
        writeFile(elsewhere.path() + QStringLiteral("/only-there"), "x");
        // The server is already running, so this call must leave everything as it was. Had it
        // switched folders, only-there would be found with size 1 and stamp.txt would be missing,
        // the reverse of what is checked below.
        m_server->thread.startServer(elsewhere.path());
        auto s = loggedIn();
        QVERIFY(s);
        QCOMPARE(s->ask("SIZE only-there"), QByteArray("550 Could not get file size.\r\n"));
        QCOMPARE(s->ask("SIZE stamp.txt"), QByteArray("213 5\r\n"));
    }

    void defaultPortIs21()
    {
        // Binding port 21 normally takes privileges and could collide with a service of the
        // machine, so this runs only where the environment variable says that the network
        // namespace is the test's own.
        if (qEnvironmentVariableIsEmpty("FTP_TEST_OWN_NETNS"))
            VTEST_SKIP("port 21 is taken only in a network namespace of the test's own (needs root)");
        m_server.reset();
        // The receiver goes after the thread, and with it the texts the thread's stop still sends.
        QStringList texts;
        QObject receiver;
        MyMiniFtpThread thread;
        // The receiver as context makes the lambda run in the test's thread, where the receiver
        // lives, so the list needs no lock. The list is declared first and therefore outlives both
        // the receiver and the thread.
        connect(&thread, &MyMiniFtpThread::response, &receiver, [&](const QString &t) { texts << t; });
        // No port is passed, so the default is used, which is what this test is about.
        thread.startServer(m_root);
        QTRY_COMPARE(texts, QStringList{QStringLiteral("Ftp Server Start")});
        QCOMPARE(thread.port(), quint16(21));
        FtpSession s(21);
        QCOMPARE(s.greeting, QByteArray("220 ftp server ready\r\n"));
    }

    // Each row gives the lines to send and the full text expected back, including the reply to the
    // probe. Rows that stay logged out end with the password prompt, rows that get in end with the
    // NOOP reply.
    void login_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QByteArray>("replies");
        const QByteArray probe = "331 Please specify the password.\r\n";
        QTest::newRow("right account") << Script{"USER rovor", "PASS rovor"}
                                       << QByteArray("331 Please specify the password.\r\n230 Login successful.\r\n")
                + kNoopReply;
        // A wrong password does not forget the user name: the second PASS succeeds without USER
        // being sent again.
        QTest::newRow("wrong, then right password")
            << Script{"USER rovor", "PASS x", "PASS rovor"}
            << QByteArray(
                   "331 Please specify the password.\r\n332 Need account for login.\r\n230 Login successful.\r\n")
                + kNoopReply;
        // A wrong user name shows in the reply to PASS, with the same text as a wrong password;
        // USER itself asks for the password whatever the name is.
        QTest::newRow("wrong user") << Script{"USER bob", "PASS rovor"}
                                    << QByteArray("331 Please specify the password.\r\n332 Need account for login.\r\n")
                + probe;
        QTest::newRow("password case") << Script{
            "USER rovor",
            "PASS ROVOR"} << QByteArray("331 Please specify the password.\r\n332 Need account for login.\r\n") + probe;
        QTest::newRow("PASS alone") << Script{"PASS rovor"} << QByteArray("332 Need account for login.\r\n") + probe;
        // Command words are case-sensitive, and before login these two lines draw no reply at all:
        // the probe's reply is the first and only text to come.
        QTest::newRow("lower case word") << Script{"user rovor", "pass rovor"} << probe;
        QTest::newRow("USER without argument") << Script{"USER"} << QByteArray("550 account unassigned.\r\n") + probe;
        // Four lines draw two replies, so some input is passed over in silence before login. The
        // byte count in runScript together with the probe proves that no third reply is on its
        // way.
        QTest::newRow("other commands") << Script{"SYST", "RETR firmware.bin", "CWD sub", ""}
                                        << QByteArray("550 account unassigned.\r\n550 account unassigned.\r\n") + probe;
        // Once logged in, USER is an undefined command. That is why the probe has to change to
        // NOOP for the rows that succeed.
        QTest::newRow("USER after login")
            << Script{"USER rovor", "PASS rovor", "USER rovor"}
            << QByteArray("331 Please specify the password.\r\n230 Login successful.\r\n550 command undefined.\r\n")
                + kNoopReply;
    }
    void login()
    {
        QFETCH(Script, script);
        QFETCH(QByteArray, replies);
        FtpSession s(m_server->port());
        QCOMPARE(s.greeting, QByteArray("220 ftp server ready\r\n"));
        // Before login the probe is USER, which only asks for the password; after it, NOOP.
        const bool in = replies.contains("230 ");
        QCOMPARE(runScript(s, script, in ? "NOOP" : "USER probe", replies.size()), replies);
    }

    // One command per line whatever the reads: both lines in one read, one line in two, byte by byte.
    void commandLinesAcrossReads()
    {
        FtpSession together(m_server->port());
        // Two commands in one write must give two replies: the server may not stop after the first
        // line of what it has read.
        together.send("USER rovor\r\nPASS rovor\r\n");
        QCOMPARE(lines(together, 2), QByteArray("331 Please specify the password.\r\n230 Login successful.\r\n"));

        FtpSession halves(m_server->port());
        halves.send("USER ro");
        // The pause lets the server read the half line by itself. The next write completes it and
        // begins the following command, so the rest of a read has to be kept until its line end
        // comes.
        QTest::qWait(100);
        halves.send("vor\r\nPA");
        QCOMPARE(halves.line(), QByteArray("331 Please specify the password.\r\n"));
        halves.send("SS rovor\r\n");
        QCOMPARE(halves.line(), QByteArray("230 Login successful.\r\n"));

        FtpSession slow(m_server->port());
        // A pause after each byte makes many tiny reads likely. PWD at the end is answered with
        // the folder only if the login before it was put together correctly.
        for (char c : QByteArray("USER rovor\r\nPASS rovor\r\nPWD\r\n")) {
            slow.send(QByteArray(1, c));
            QTest::qWait(2);
        }
        QCOMPARE(lines(slow, 3),
                 QByteArray("331 Please specify the password.\r\n230 Login successful.\r\n257 \"/\"\r\n"));
    }

    // Scripts for a client already logged in, each with its replies in order; the test adds the
    // NOOP reply itself. Each row has its own connection and folder, so an MDTM or DELE in one row
    // does not affect another.
    void dispatcher_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QByteArray>("replies");
        QTest::newRow("SYST") << Script{"SYST"} << QByteArray("215 UNIX\r\n");
        QTest::newRow("PWD at the root") << Script{"PWD"} << QByteArray("257 \"/\"\r\n");
        // The argument is case-sensitive too: "TYPE i" is refused like a missing or unknown type.
        QTest::newRow("TYPE") << Script{"TYPE A", "TYPE I", "TYPE E", "TYPE", "TYPE i"}
                              << QByteArray("200 Switching to ASCII mode.\r\n200 Switching to Binary mode.\r\n"
                                            "550 type unsupport.\r\n550 type unsupport.\r\n550 type unsupport.\r\n");
        QTest::newRow("FEAT") << Script{"FEAT"}
                              << QByteArray("211-Features:\r\n MLSD\r\n MDTM\r\n PASV\r\n SIZE\r\n211 End\r\n");
        // Seven lines and the same reply seven times. After login a lower case command is answered
        // as undefined, while before login it gets no reply.
        QTest::newRow("unknown, lower case, active mode, EPSV")
            << Script{"HELP", "noop",  "PORT 127,0,0,1,4,1", "EPRT |1|127.0.0.1|1025|",
                      "EPSV", "MKD x", "RNFR stamp.txt"}
            << QByteArray("550 command undefined.\r\n").repeated(7);
        // CWD without an argument succeeds and stays where it is: after the following "CWD sub"
        // the folder is /sub. CDUP at the root is an error and leaves the session there, both at
        // the start and after climbing back.
        QTest::newRow("CWD and CDUP") << Script{"CDUP", "CWD", "CWD sub", "PWD", "CDUP", "PWD", "CDUP"}
                                      << QByteArray(
                                             "550 reach the root directory.\r\n250 Directory successfully changed.\r\n"
                                             "257 \"/sub\"\r\n250 Directory successfully changed.\r\n257 \"/\"\r\n"
                                             "550 reach the root directory.\r\n");
        // A leading slash stands for the served root, not that of the file system, and a trailing
        // slash is dropped. Following insidelink ends in /sub, so PWD shows the resolved folder
        // and not the name of the link.
        QTest::newRow("CWD forms") << Script{"CWD /sub",       "PWD", "CWD /",      "CWD sub/", "PWD", "CWD /",
                                             "CWD insidelink", "PWD", "CWD nothing"}
                                   << QByteArray("250 Directory successfully changed.\r\n257 \"/sub\"\r\n"
                                                 "250 Directory successfully changed.\r\n"
                                                 "250 Directory successfully changed.\r\n257 \"/sub\"\r\n"
                                                 "250 Directory successfully changed.\r\n"
                                                 "250 Directory successfully changed.\r\n257 \"/sub\"\r\n"
                                                 "550 Failed to change directory.\r\n");
        // Relative names start at the current folder and absolute ones at the served root: from
        // sub, /stamp.txt is found and stamp.txt is not.
        QTest::newRow("names below the current directory")
            << Script{"CWD sub", "SIZE inner.txt", "SIZE /stamp.txt", "SIZE stamp.txt"}
            << QByteArray("250 Directory successfully changed.\r\n213 5\r\n213 5\r\n550 Could not get file size.\r\n");
        // The name ends at the first space, so "firmware.bin and more" gives the size of
        // firmware.bin, 81920.
        QTest::newRow("SIZE") << Script{"SIZE firmware.bin", "SIZE firmware.bin and more", "SIZE sub/inner.txt",
                                        "SIZE none"}
                              << QByteArray("213 81920\r\n213 81920\r\n213 5\r\n550 Could not get file size.\r\n");
        // With a time before the name MDTM sets it, without one it reads it. The time set first
        // comes back unchanged as 20200102030405. A time with letters or with month 13 gives the
        // failed text, still under code 213, while a file that is not there gives 550 in both
        // forms.
        QTest::newRow("MDTM set and read")
            << Script{"MDTM 20200102030405 stamp.txt",
                      "MDTM stamp.txt",
                      "MDTM 2020xx0102 stamp.txt",
                      "MDTM 20201340000000 stamp.txt",
                      "MDTM 20200102030405 none",
                      "MDTM none",
                      "MDTM stamp.txt "}
            << QByteArray(
                   "213 File modification time set.\r\n213 20200102030405\r\n213 File modification time failed.\r\n"
                   "213 File modification time failed.\r\n550 file don't exist.\r\n550 file don't exist.\r\n"
                   "213 20200102030405\r\n");
        // A second DELE finds nothing, and a folder gets a different reply because it exists but
        // is not deleted.
        QTest::newRow("DELE") << Script{"DELE stamp.txt", "DELE stamp.txt", "DELE sub"}
                              << QByteArray("250 Delete operation successful.\r\n550 file don't exist.\r\n"
                                            "550 Delete operation failed.\r\n");
        // No PASV came before these. RETR answers with the text of a file that cannot be opened
        // although firmware.bin exists, so a test that wants to see a name refused has to open a
        // data connection first.
        QTest::newRow("no data connection")
            << Script{"LIST", "MLSD", "RETR firmware.bin"}
            << QByteArray("550 data socket connect error.\r\n550 data socket connect error.\r\n"
                          "550 Failed to open file.\r\n");
        // Both are refused before any data connection matters: one parent folder is missing, the
        // other name belongs to a folder.
        QTest::newRow("STOR where it cannot")
            << Script{"STOR nofolder/x", "STOR sub"} << QByteArray("550 Open file to write failed.\r\n").repeated(2);
    }
    void dispatcher()
    {
        QFETCH(Script, script);
        QFETCH(QByteArray, replies);
        auto s = loggedIn();
        QVERIFY(s);
        // Expecting the NOOP reply at the end also proves that the script left the connection
        // usable and drew no reply too many.
        QCOMPARE(runScript(*s, script, "NOOP", replies.size() + kNoopReply.size()), replies + kNoopReply);
        QCOMPARE(s->ask("QUIT"), QByteArray("221 Goodbye.\r\n"));
        QVERIFY(s->waitClosed());
    }

    // PASV names the control connection's own address in IPv4 form, though the listener is dual-stack.
    void passiveReplyInIpv4Form()
    {
        auto s = loggedIn();
        QVERIFY(s);
        QByteArray reply;
        auto data = s->passive(&reply);
        // The address is fixed and the port is free to vary. It comes as two numbers, the high
        // byte and the low byte, so 200,10 would mean 200 * 256 + 10 = 51210. The check of data
        // afterwards shows that a connection to it was made.
        QVERIFY2(QRegularExpression(QStringLiteral("^227 Entering Passive Mode \\(127,0,0,1,\\d+,\\d+\\)\\.\r\n$"))
                     .match(QString::fromLatin1(reply))
                     .hasMatch(),
                 reply.constData());
        QVERIFY(data);
    }

    void listings()
    {
        const QString folder = m_root + QStringLiteral("/lst");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/dir")));
        writeFile(folder + QStringLiteral("/b.txt"), "12345");
        // This file is missing from both expected listings: hidden entries are left out, while "."
        // and ".." are shown.
        writeFile(folder + QStringLiteral("/.hidden"), "h");
        const QDateTime fileTime(QDate(2021, 3, 4), QTime(5, 6, 7));
        const QDateTime dirTime(QDate(2019, 11, 12), QTime(13, 14, 15));
        // The times are set after the entries have been made, as writing a file or adding to a
        // folder would set them to the present again.
        setModified(folder + QStringLiteral("/b.txt"), fileTime);
        setModified(folder + QStringLiteral("/dir"), dirTime);
        // Builds the lines for "." and "..", whose times are those of the running test and so
        // cannot be written down. They are read from the disk when the expected text is built,
        // after the transfer; the entries with fixed times are spelled out instead.
        auto listLine = [](const QString &path, const QString &name) {
            const QFileInfo e(path);
            return QStringLiteral("drwxr-xr-x 1 user group              0 %1 %2\r\n")
                .arg(e.lastModified().toString(QStringLiteral("yyyy-MM dd hh:mm")), name);
        };
        auto factLine = [](const QString &path, const QString &name) {
            return QStringLiteral("type=dir;modify=%1; %2\r\n")
                .arg(QFileInfo(path).lastModified().toString(QStringLiteral("yyyyMMddhhmm")), name);
        };

        auto s = loggedIn();
        QVERIFY(s);
        QCOMPARE(s->ask("CWD lst"), QByteArray("250 Directory successfully changed.\r\n"));
        auto data = s->passive();
        QVERIFY(data);
        QByteArray listing;
        QCOMPARE(s->transfer(data.get(), "LIST", &listing), QByteArray("226 Transfer complete.\r\n"));
        // Folders come before files: dir precedes b.txt although b sorts first by name. The parent
        // of lst is the served root, hence the line for "..".
        const QString expectedList = listLine(folder, QStringLiteral(".")) + listLine(m_root, QStringLiteral(".."))
            + QStringLiteral("drwxr-xr-x 1 user group              0 2019-11 12 13:14 dir\r\n"
                             "-rw-r--r-- 1 user group              5 2021-03 04 05:06 b.txt\r\n");
        QCOMPARE(QString::fromLocal8Bit(listing), expectedList);

        // A data connection serves one transfer, so the second listing needs a new PASV.
        data = s->passive();
        QVERIFY(data);
        listing.clear();
        QCOMPARE(s->transfer(data.get(), "MLSD", &listing), QByteArray("226 Transfer complete.\r\n"));
        const QString expectedFacts = factLine(folder, QStringLiteral(".")) + factLine(m_root, QStringLiteral(".."))
            + QStringLiteral("type=dir;modify=201911121314; dir\r\n"
                             "type=file;size=5;modify=202103040506; b.txt\r\n");
        QCOMPARE(QString::fromLocal8Bit(listing), expectedFacts);
    }

    void downloadWithProgress()
    {
        auto s = loggedIn();
        QVERIFY(s);
        auto data = s->passive();
        QVERIFY(data);
        QByteArray content;
        // The call returns what came over the control connection, here the opening reply and the
        // closing one, while the file itself arrives through content.
        QCOMPARE(s->transfer(data.get(), "RETR firmware.bin", &content),
                 QByteArray("150 Opening BINARY mode data connection.\r\n226 Transfer complete.\r\n"));
        QCOMPARE(QCryptographicHash::hash(content, QCryptographicHash::Sha256),
                 vtest::fileHash(m_root + QStringLiteral("/firmware.bin")));
        // The progress signals cross from the server's thread and may lag behind the 226, so the
        // full list is waited for.
        QTRY_COMPARE(m_server->progress, expectedProgress(81920));
        QVERIFY(m_server->responses.contains(QStringLiteral("RETR firmware.bin")));
        QCOMPARE(s->ask("NOOP"), kNoopReply);
    }

    void downloadOfNothing_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty file") << QByteArray("empty.bin");
        QTest::newRow("folder") << QByteArray("sub");
    }
    // A folder is answered like an empty file: it opens and completes, no byte comes, and progress
    // goes straight to 100. With no bytes there is no chunk to report, so no value precedes it.
    void downloadOfNothing()
    {
        QFETCH(QByteArray, name);
        auto s = loggedIn();
        QVERIFY(s);
        auto data = s->passive();
        QVERIFY(data);
        QByteArray content;
        QCOMPARE(s->transfer(data.get(), "RETR " + name, &content),
                 QByteArray("150 Opening BINARY mode data connection.\r\n226 Transfer complete.\r\n"));
        QVERIFY(content.isEmpty());
        QTRY_COMPARE(m_server->progress, QVector<int>{100});
    }

    void upload()
    {
        auto s = loggedIn();
        QVERIFY(s);
        const QByteArray content = pattern(300000);
        // Three targets: a new file, a new file in a subfolder, and one that exists. The last held
        // 5 bytes and must hold exactly the new content afterwards. At 300000 bytes the content is
        // no multiple of 8192, so it ends with a partial chunk.
        for (const QByteArray &name : {QByteArray("new.bin"), QByteArray("sub/new.bin"), QByteArray("stamp.txt")}) {
            auto data = s->passive();
            QVERIFY(data);
            QCOMPARE(s->ask("STOR " + name), QByteArray("150 Ok to send data.\r\n"));
            data->write(content);
            // waitForBytesWritten returns false when nothing is left to write, which is no failure
            // here; the second condition lets that case pass.
            QVERIFY(data->waitForBytesWritten(10000) || data->bytesToWrite() == 0);
            // For an upload the end of the connection is the end of the file, so the 226 cannot
            // come before this. disconnectFromHost first sends what is still waiting.
            data->disconnectFromHost();
            QCOMPARE(s->line(), QByteArray("226 Transfer complete.\r\n"));
            QCOMPARE(vtest::readFile(m_root + QLatin1Char('/') + QString::fromLatin1(name)), content);
        }
    }

    // A transfer belongs to the client that asked for it: a connection from another address is turned away.
    void dataConnectionOnlyFromTheControlPeer()
    {
        auto s = loggedIn();
        QVERIFY(s);
        // Binds the data socket to another loopback address, so the server sees a peer that
        // differs from the control connection's 127.0.0.1.
        auto stranger = s->passive(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(stranger);
        QTRY_VERIFY(stranger->state() == QAbstractSocket::UnconnectedState || !stranger->waitForReadyRead(50));
        // The listing is refused as if nobody had connected: the turned-away connection must not
        // count as this client's, and a following PASV from the right address has to work.
        QCOMPARE(s->ask("LIST"), QByteArray("550 data socket connect error.\r\n"));
        QVERIFY(stranger->state() != QAbstractSocket::ConnectedState || !stranger->waitForReadyRead(100));
        QByteArray listing;
        QCOMPARE(s->passiveTransfer("LIST", &listing), QByteArray("226 Transfer complete.\r\n"));
        QVERIFY(listing.contains(" firmware.bin\r\n"));
    }

    // A listing asked right after connecting finds the connection even before the server's event loop
    // has announced it.
    void dataConnectionTakenWhenAlreadyPending()
    {
        auto s = loggedIn();
        QVERIFY(s);
        // Whether the server has already noticed the connection when the command arrives is a
        // matter of timing, so one round would prove little. Forty are run, even ones with MLSD
        // and odd ones with LIST.
        for (int round = 0; round < 40; ++round) {
            auto data = s->passive();
            QVERIFY(data);
            QByteArray listing;
            QCOMPARE(s->transfer(data.get(), round % 2 ? "LIST" : "MLSD", &listing),
                     QByteArray("226 Transfer complete.\r\n"));
            QVERIFY(listing.contains("firmware.bin"));
        }
    }

    void containment_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray absolute = (m_outside + QStringLiteral("/sentinel")).toUtf8();
        // The names reach outside by climbing, by climbing from a folder that exists, by an
        // absolute path, through links to a file and a folder, and by climbing from a leading
        // slash. The dangling link is there because opening it for writing could create its
        // target.
        const QList<QByteArray> names = {"..",
                                         "../outside/sentinel",
                                         "sub/../../outside/sentinel",
                                         "../../x",
                                         absolute,
                                         "linkfile",
                                         "linkdir/sentinel",
                                         "linkdir/deeper/secret",
                                         "deadlink",
                                         "/../outside/sentinel",
                                         "sub/../../outside"};
        const QList<QPair<QByteArray, QByteArray>> commands = {
            {"RETR ", "550 Failed to open file.\r\n"}, {"SIZE ", "550 Could not get file size.\r\n"},
            {"DELE ", "550 file don't exist.\r\n"},    {"STOR ", "550 Open file to write failed.\r\n"},
            {"MDTM ", "550 file don't exist.\r\n"},    {"MDTM 20000101000000 ", "550 file don't exist.\r\n"},
        };
        // Six commands with eleven names give 66 rows. The replies are those for a file that is
        // not there: SIZE on the outside sentinel says the same as SIZE on a missing name, so a
        // client cannot learn what lies outside.
        for (const auto &c : commands) {
            for (const QByteArray &name : names)
                QTest::newRow((c.first + name).constData()) << c.first + name << c.second;
        }
        // Names that do not exist yet outside the root, since a check that just looks at existing
        // files could let a new one be created there.
        for (const QByteArray &name :
             {QByteArray("linkdir/new"), QByteArray("../outside/new"), QByteArray("deadlink"), QByteArray("../new")})
            QTest::newRow(("STOR new " + name).constData())
                << "STOR " + name << QByteArray("550 Open file to write failed.\r\n");
        for (const QByteArray &name :
             {QByteArray(".."), QByteArray("../outside"), QByteArray("sub/../.."), QByteArray("linkdir"),
              QByteArray("/.."), QByteArray("linkdir/deeper"), absolute, QByteArray("../../..")})
            QTest::newRow(("CWD " + name).constData())
                << "CWD " + name << QByteArray("550 Failed to change directory.\r\n");
    }
    void containment()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        const QByteArray before = outsideState(m_outside);
        // The second snapshot covers the parent of both folders. It catches a file such as ../new
        // appearing there, and through the time of root also a link being deleted in place of its
        // target.
        const QByteArray baseBefore = outsideState(m_base->path());
        auto s = loggedIn();
        QVERIFY(s);
        std::unique_ptr<QTcpSocket> data;
        if (command.startsWith("RETR")) {
            data = s->passive(); // refused for its name, not for want of a connection
            QVERIFY(data);
        }
        QCOMPARE(s->ask(command), reply);
        // A refused command, above all CWD, has to leave the session in the folder it was in.
        QCOMPARE(s->ask("PWD"), QByteArray("257 \"/\"\r\n"));
        QCOMPARE(outsideState(m_outside), before);
        QCOMPARE(outsideState(m_base->path()), baseBefore);
        // This is the target of deadlink; a STOR that followed the link would have created it.
        QVERIFY(!QFileInfo::exists(m_outside + QStringLiteral("/missing")));
    }

    // Active mode does not exist: no connection is made to the address PORT or EPRT names.
    void activeModeConnectsNowhere()
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        const quint16 p = listener.serverPort();
        auto s = loggedIn();
        QVERIFY(s);
        // PORT takes the port as two bytes: 51210 would be sent as 200,10. The numbers name a
        // listener that really waits, so a server that obeyed would be seen connecting to it.
        QCOMPARE(s->ask(QStringLiteral("PORT 127,0,0,1,%1,%2").arg(p / 256).arg(p % 256).toLatin1()),
                 QByteArray("550 command undefined.\r\n"));
        QCOMPARE(s->ask(QStringLiteral("EPRT |1|127.0.0.1|%1|").arg(p).toLatin1()),
                 QByteArray("550 command undefined.\r\n"));
        QCOMPARE(s->ask("LIST"), QByteArray("550 data socket connect error.\r\n"));
        QCOMPARE(s->ask("RETR firmware.bin"), QByteArray("550 Failed to open file.\r\n"));
        // Half a second without a connection is the proof. The LIST and RETR before it gave the
        // server a reason to connect, and both were answered as if no data connection had been
        // named.
        QVERIFY(!listener.waitForNewConnection(500));
    }

    // Raw bytes and the replies they draw; the test appends a NOOP, so each row also shows that
    // the connection finds its way back to the next line.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("replies");
        // One reply for the whole line: the rest of an overlong line has to be dropped up to its
        // end and not taken for further commands.
        QTest::newRow("64 KiB line") << QByteArray(65536, 'A') + "\r\n" << QByteArray("500 command line too long.\r\n");
        QTest::newRow("64 KiB of spaces") << QByteArray(65536, ' ') + "\n"
                                          << QByteArray("500 command line too long.\r\n");
        QTest::newRow("binary bytes") << QByteArray("\x01\xff\xfe\x80\x7f SIZE\r\n")
                                      << QByteArray("550 command undefined.\r\n");
        // The length is given because a byte array made from a plain literal would stop at the
        // NUL. The text counts up to that byte, so this is a NOOP; in the next row nothing is left
        // before it and the command is undefined.
        QTest::newRow("NUL ends the text") << QByteArray("NOOP\0RETR x\r\n", 13) << kNoopReply;
        QTest::newRow("NUL first") << QByteArray("\0NOOP\r\n", 7) << QByteArray("550 command undefined.\r\n");
        // A bare line feed ends a line as well, so these three bytes are two empty commands, and
        // after login each of them is answered.
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << QByteArray("550 command undefined.\r\n").repeated(2);
        // Long but within the limit: the command is carried out and fails for its name, not for
        // its length.
        QTest::newRow("long argument") << "SIZE " + QByteArray(4000, 'x') + "\r\n"
                                       << QByteArray("550 Could not get file size.\r\n");
    }
    void badInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, replies);
        auto s = loggedIn();
        QVERIFY(s);
        s->send(bytes);
        s->send("NOOP\r\n");
        QByteArray got;
        // Both conditions are needed. In the row with the NUL the expected reply is itself a NOOP
        // reply, so stopping at the first one would miss the probe's; the size keeps the loop
        // going until 60 bytes are there.
        while (!got.endsWith(kNoopReply) || got.size() < replies.size() + kNoopReply.size()) {
            const QByteArray text = s->line();
            QVERIFY2(!text.isEmpty(), got.constData());
            got += text;
        }
        QCOMPARE(got, replies + kNoopReply);
    }

    void unfinishedLineThenGone()
    {
        {
            // The inner scope ends the session with half a PASS line still waiting in the server.
            // What follows shows that the server goes on and that a new client does not inherit
            // that rest.
            FtpSession s(m_server->port());
            s.send("USER rovor\r\nPASS rov");
            QCOMPARE(s.line(), QByteArray("331 Please specify the password.\r\n"));
        }
        auto s = loggedIn();
        QVERIFY(s);
        QCOMPARE(s->ask("NOOP"), kNoopReply);
    }

    // A client that sends commands without reading its replies is held back in its own socket.
    void floodOfCommands()
    {
        auto s = loggedIn();
        QVERIFY(s);
        const int count = 100000;
        const QByteArray block = QByteArray("NOOP\r\n").repeated(1000);
        int sent = 0;
        int received = 0;
        QByteArray got;
        while (received < count) {
            // Tops up with 6000 bytes whenever less than 64 KiB wait in the client, so the
            // client's own buffer stays small while the server always has commands to read.
            if (sent < count && s->socket.bytesToWrite() < 65536) {
                s->socket.write(block);
                sent += 1000;
            }
            s->socket.waitForReadyRead(20);
            // A zero timeout pushes bytes out if the socket takes them and does not block, so that
            // reading goes on at once.
            s->socket.waitForBytesWritten(0);
            got += s->socket.readAll();
            const int lines = got.count('\n');
            received += lines;
            // Compares complete lines only. A read may end in the middle of a reply, so the rest
            // after the last line feed is kept for the next round.
            QCOMPARE(got.left(got.lastIndexOf('\n') + 1), kNoopReply.repeated(lines));
            got = got.mid(got.lastIndexOf('\n') + 1);
            QVERIFY2(s->isConnected(), qPrintable(QString::number(received)));
        }
        QCOMPARE(received, count);
    }

    // Ten slots, the lowest free one first; the eleventh is told so and closed; a freed slot is reused.
    void tenSlots()
    {
        m_server.reset();
        // The server object lives in the test's own thread here, without the thread class, so the
        // QTRY macros run its event loop and the spies and clientCount() can be used directly.
        MyMiniFtpServ server;
        server.setRoot(m_root);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QSignalSpy connected(&server, &MyMiniFtpServ::clientConnected);
        QSignalSpy gone(&server, &MyMiniFtpServ::clientDisconn);
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < 11; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
            // Waiting for the greeting before the next client connects fixes the order, so client
            // i is expected in slot i.
            QTRY_VERIFY(clients.back()->canReadLine());
        }
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(clients[size_t(i)]->readAll(), QByteArray("220 ftp server ready\r\n"));
            // The signal carries the address, the port and the slot, in that order.
            QCOMPARE(connected.at(i).at(2).toInt(), i);
            QCOMPARE(connected.at(i).at(1).toInt(), int(clients[size_t(i)]->localPort()));
            QCOMPARE(connected.at(i).at(0).toString(), QStringLiteral("127.0.0.1"));
        }
        QCOMPARE(clients[10]->readAll(), QByteArray("**** reach max user.\r\n"));
        QTRY_COMPARE(clients[10]->state(), QAbstractSocket::UnconnectedState);
        // The refused eleventh client leaves no trace: it is not announced as connected, not
        // counted, and its end is not reported as a disconnect.
        QCOMPARE(connected.size(), 10);
        QCOMPARE(server.clientCount(), 10);
        QVERIFY(gone.isEmpty());

        // Slot 3 is freed from the middle while the others stay taken, so the newcomer must get 3,
        // the lowest free number, and not one at the end.
        clients[3]->disconnectFromHost();
        QTRY_COMPARE(gone.size(), 1);
        QCOMPARE(gone.at(0).at(0).toInt(), 3);
        QCOMPARE(server.clientCount(), 9);
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QTRY_VERIFY(next.canReadLine());
        QCOMPARE(next.readAll(), QByteArray("220 ftp server ready\r\n"));
        QCOMPARE(connected.last().at(2).toInt(), 3);

        server.closeAllClients();
        QTRY_COMPARE(server.clientCount(), 0);
        QTRY_COMPARE(next.state(), QAbstractSocket::UnconnectedState);
    }

    void hundredClients()
    {
        // Counts the descriptors of the whole process, which holds both the server and its
        // clients, before the first session is made. The count after the scope has to come back to
        // this number.
        const int baseline = ftptest::openDescriptors();
        {
            std::vector<std::unique_ptr<FtpSession>> sessions;
            // The sessions are kept alive together; were they released one by one, slots would
            // come free and more than ten would be greeted.
            for (int i = 0; i < 100; ++i)
                sessions.push_back(std::make_unique<FtpSession>(m_server->port()));
            int greeted = 0, refused = 0;
            for (auto &s : sessions) {
                if (s->greeting == "220 ftp server ready\r\n")
                    ++greeted;
                else if (s->greeting == "**** reach max user.\r\n" && s->waitClosed())
                    ++refused;
            }
            QCOMPARE(greeted, 10);
            QCOMPARE(refused, 90);
            QVERIFY(sessions.front()->login());
            QCOMPARE(sessions.front()->ask("NOOP"), kNoopReply);
        }
        // The ends of the connections are handled in the server's thread, so the count falls with
        // some delay, hence the long limit.
        QTRY_COMPARE_WITH_TIMEOUT(ftptest::openDescriptors(), baseline, 20000);
        auto s = loggedIn();
        QVERIFY(s);
    }

    // One client asks for a passive port and never comes; another goes on meanwhile, and the first one's
    // listing does not wait for a connection.
    void passivePortNeverUsed()
    {
        auto idle = loggedIn();
        QVERIFY(idle);
        // The reply is read but nobody connects to the port it names, so this client's passive
        // listener stays open and unused through the rest of the test.
        QVERIFY(idle->ask("PASV").startsWith("227 "));
        auto other = loggedIn();
        QVERIFY(other);
        QByteArray listing;
        QCOMPARE(other->passiveTransfer("LIST", &listing), QByteArray("226 Transfer complete.\r\n"));
        QCOMPARE(idle->ask("LIST"), QByteArray("550 data socket connect error.\r\n"));
    }

    // A client that leaves in the middle of a download takes its transfer with it; a server stopped in
    // the middle of one stops at once.
    void goneDuringDownload_data()
    {
        QTest::addColumn<bool>("stopServer");
        QTest::newRow("client leaves") << false;
        QTest::newRow("server stops") << true;
    }
    void goneDuringDownload()
    {
        QFETCH(bool, stopServer);
        QFile big(m_root + QStringLiteral("/huge.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(1) << 30));
        big.close();
        // Taken after the file has been closed, so the test's own descriptor for it is not part of
        // the count.
        const int baseline = ftptest::openDescriptors();
        {
            auto s = loggedIn();
            QVERIFY(s);
            auto data = s->passive();
            QVERIFY(data);
            s->send("RETR huge.bin\r\n");
            QCOMPARE(s->line(), QByteArray("150 Opening BINARY mode data connection.\r\n"));
            // Data has arrived, so the transfer is under way when it is cut, and 1 GiB is too much
            // to be finished by then.
            QVERIFY(data->waitForReadyRead(10000));
            if (stopServer) {
                m_server->stop();
                QVERIFY(s->waitClosed());
                QCOMPARE(m_server->responses.last(), QStringLiteral("Ftp Server Stop"));
            } else {
                // Drops the control connection alone; the data socket stays open to the end of the
                // scope, so the server has to end the transfer because the control side has gone.
                s->socket.abort();
            }
        }
        // A stopped server also closes its listener and its thread's own descriptors.
        if (stopServer)
            QTRY_VERIFY_WITH_TIMEOUT(ftptest::openDescriptors() < baseline, 20000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(ftptest::openDescriptors(), baseline, 20000);
        // 100 stands for a complete download, and neither way of ending this one may report it.
        QVERIFY(!m_server->progress.contains(100));
        if (!stopServer) {
            auto next = loggedIn();
            QVERIFY(next);
            QCOMPARE(next->ask("NOOP"), kNoopReply);
        }
    }

    // A reader that takes a 1 GiB file slowly holds the server's memory to a bounded window; another
    // client logs in and lists meanwhile; the transfer broken off is reported, not called complete.
    void slowReaderOfAHugeFile()
    {
        QVERIFY(!hugeFile().isEmpty());
        auto reader = loggedIn();
        QVERIFY(reader);
        auto data = reader->passive();
        QVERIFY(data);
        // Client and server share one process, so an unlimited read buffer here would fill at full
        // speed and count as the server's memory.
        data->setReadBufferSize(65536);
        const qint64 before = vtest::residentKiB();
        reader->send("RETR huge.bin\r\n");
        QCOMPARE(reader->line(), QByteArray("150 Opening BINARY mode data connection.\r\n"));
        qint64 got = 0;
        QElapsedTimer timer;
        timer.start();
        bool listed = false;
        while (timer.elapsed() < 3000) {
            // About 3 MB/s: far slower than the server could send.
            data->waitForReadyRead(20);
            // At most 32768 bytes per round of 10 ms or more come to under 10 MB in three seconds.
            // A tenth of the file is about 107 MB, which is why the progress list is still empty
            // further down.
            got += data->read(32768).size();
            QThread::msleep(10);
            // Done once, half a second into the download, so the login and the listing happen
            // while the transfer is waiting for its slow reader.
            if (!listed && timer.elapsed() > 500) {
                auto other = loggedIn();
                QVERIFY(other);
                QByteArray listing;
                QCOMPARE(other->passiveTransfer("LIST", &listing), QByteArray("226 Transfer complete.\r\n"));
                QVERIFY(listing.contains(" huge.bin\r\n"));
                listed = true;
            }
        }
        const qint64 growth = vtest::residentKiB() - before;
        qInfo("read %lld bytes slowly; resident memory grew by %lld KiB", got, growth);
        QVERIFY(got > 0);
        // The limit is 64 MiB, against the 1048576 KiB that holding the file in memory would take.
        QVERIFY2(growth < 64 * 1024, qPrintable(QString::number(growth)));
        // Less than a tenth went out: no progress value yet, and certainly no end.
        QVERIFY(m_server->progress.isEmpty());
        data->abort();
        QCOMPARE(reader->line(), QByteArray("426 Connection closed; transfer aborted.\r\n"));
        QCOMPARE(reader->ask("NOOP"), kNoopReply);
        // Gives late signals from the server's thread time to arrive, since an absence is checked
        // next.
        QTest::qWait(100);
        QVERIFY(!m_server->progress.contains(100));
    }

    // 500 PASV lines in one write: the 10 ms pause after each holds only that connection. Another client
    // is answered while the burst has just begun.
    void passiveBurstHoldsOnlyItsConnection()
    {
        auto other = loggedIn();
        QVERIFY(other);
        auto burst = loggedIn();
        QVERIFY(burst);
        const int count = 500;
        burst->send(QByteArray("PASV\r\n").repeated(count));
        QVERIFY(burst->line().startsWith("227 Entering Passive Mode (127,0,0,1,"));
        QCOMPARE(other->ask("NOOP"), kNoopReply);
        // One reply was read above; what has come in since is counted on top. At 10 ms each the
        // 500 pauses take about five seconds, so a number below 500 shows that the other client
        // was answered in between.
        const int seenMeanwhile = 1 + burst->pending().count("227 ");
        QVERIFY2(seenMeanwhile < count, qPrintable(QString::number(seenMeanwhile)));
        int replies = seenMeanwhile;
        QByteArray rest;
        QVERIFY(QTest::qWaitFor(
            [&] {
                burst->socket.waitForReadyRead(50);
                // Text is collected before counting, so a reply that arrives in two pieces here is
                // still found.
                rest += burst->pending();
                return replies + rest.count("227 ") >= count;
            },
            60000));
        QCOMPARE(replies + rest.count("227 "), count);
        QCOMPARE(burst->ask("NOOP"), kNoopReply);
    }

    // A download that ends without the client having the whole file is reported as failed, with what it
    // had; it is never reported complete.
    void brokenDownloadReported_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");
        QTest::newRow("data connection closed")
            << "data" << QByteArray("426 Connection closed; transfer aborted.\r\n") << "the data connection was closed";
        QTest::newRow("control connection closed") << "control" << QByteArray() << "the control connection was closed";
        QTest::newRow("client stops reading")
            << "stall" << QByteArray("426 Connection closed; transfer aborted.\r\n") << "nothing acknowledged for 1 s";
        QTest::newRow("file shrinks") << "shrink"
                                      << QByteArray("451 Requested action aborted: local error in processing.\r\n")
                                      << "the file could not be read to its end";
    }
    void brokenDownloadReported()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);
        // The server is stopped and started again so that the new timeout of 1000 ms is set before
        // the start.
        m_server->stop();
        m_server->thread.setStallTimeout(1000);
        QVERIFY(m_server->start(m_root));
        const QString big = hugeFile();
        QVERIFY(!big.isEmpty());
        auto s = loggedIn();
        QVERIFY(s);
        auto data = s->passive();
        QVERIFY(data);
        // A bounded buffer lets the client's receive window fill up when it stops reading. Without
        // it Qt would go on taking data in, and the stall would not come about.
        data->setReadBufferSize(65536);
        s->send("RETR huge.bin\r\n");
        QCOMPARE(s->line(), QByteArray("150 Opening BINARY mode data connection.\r\n"));
        QVERIFY(data->waitForReadyRead(10000));
        if (how == QLatin1String("data"))
            data->abort();
        else if (how == QLatin1String("control"))
            s->socket.abort();
        else if (how == QLatin1String("shrink"))
            QVERIFY(QFile(big).resize(1 << 20));
        // "stall": the client reads no more, its window closes, nothing more is acknowledged. Otherwise it
        // reads on, so that only the cause under test can end the transfer.
        const bool reading = how != QLatin1String("stall");
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (reading)
                    data->readAll();
                return !m_server->failures.isEmpty();
            },
            30000));
        // The pause leaves room for a second report; the transfer must be reported as failed
        // exactly once.
        QTest::qWait(100);
        QCOMPARE(m_server->failures.size(), 1);
        const QString failure = m_server->failures.first();
        // Start and end of the text are checked and the number between them is not, as how much
        // was acknowledged depends on timing.
        QVERIFY2(failure.startsWith(QStringLiteral("RETR huge.bin broke off after ")), qPrintable(failure));
        QVERIFY2(failure.endsWith(QStringLiteral(" of 1073741824 bytes: ") + reason), qPrintable(failure));
        QVERIFY(m_server->responses.contains(failure));
        if (!reply.isEmpty()) {
            // Data already queued may still arrive; the reply names the transfer broken.
            QByteArray got;
            // Each call waits briefly and adds what it got, so a reply that comes late or in
            // pieces is put together until its line end is there.
            QVERIFY(QTest::qWaitFor([&] { return (got += s->line(200)).endsWith("\r\n"); }, 10000));
            QCOMPARE(got, reply);
            QCOMPARE(s->ask("NOOP"), kNoopReply);
        }
        QVERIFY(!m_server->progress.contains(100));
    }

    // Names show in the server's texts (the update window's log) with their control characters escaped
    // and cut to a length that fits: no name can start a line of its own there.
    void namesShownEscapedAndCut_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("carriage return") << QByteArray("a\rUpgrade_has_complated.")
                                         << QStringLiteral("a\\rUpgrade_has_complated.");
        QTest::newRow("tab and escape") << QByteArray("x\ty\x1b[2Jz") << QStringLiteral("x\\ty\\x1b[2Jz");
        // The backslash is doubled, so a name that contains the characters of an escape cannot be
        // mistaken for an escaped control character.
        QTest::newRow("delete and backslash") << QByteArray("d\x7f\\e") << QStringLiteral("d\\x7f\\\\e");
        QTest::newRow("plain") << QByteArray("tamrix-B") << QStringLiteral("tamrix-B");
        // 4000 characters are cut to 32, with an ellipsis after them to show that something is
        // missing.
        QTest::newRow("long") << QByteArray(4000, 'n') << QString(32, QLatin1Char('n')) + QChar(0x2026);
        // The limit counts the characters shown, not those of the name: thirty letters and the two
        // of the first \r make 32. The second \r no longer fits and is left out whole.
        QTest::newRow("escape at the cut")
            << QByteArray(30, 'k') + "\r\rk" << QString(30, QLatin1Char('k')) + QStringLiteral("\\r") + QChar(0x2026);
    }
    void namesShownEscapedAndCut()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        auto s = loggedIn();
        QVERIFY(s);
        // The file does not exist, yet the text has to appear, because the name is shown whatever
        // becomes of the command.
        QCOMPARE(s->ask("RETR " + name), QByteArray("550 Failed to open file.\r\n"));
        QTRY_VERIFY(m_server->responses.contains(QStringLiteral("RETR ") + shown));
        // Checks the function on its own as well, so a failure tells whether the escaping or its
        // use in the server is at fault.
        QCOMPARE(ftpShownName(QString::fromLatin1(name)), shown);
    }
};

VARDELLO_TEST_MAIN(TestMyMiniFtp)
#include "tst_myminiftp.moc"
