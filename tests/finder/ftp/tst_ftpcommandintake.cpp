// The control connection's intake: lines cut at their line ends however the bytes arrive, overlong lines
// dropped whole with one mark, and a line split into command word and argument as the server reads it.

#include "finder/ftp/ftpcommandintake.h"

#include "testsupport.h"

#include <QtTest>

using Chunks = QList<QByteArray>;
using Lines = QList<QByteArray>;
// Feeds byte chunks to FtpCommandIntake and compares the lines that come out, then checks
// FtpCommand::split on single lines. An intake keeps an unfinished line between calls, so the
// chunks of a row pass through one intake in order and each row starts with a new one. The
// registration lets QFETCH carry the chunk lists; Lines is another name for the same type and
// needs none of its own.
Q_DECLARE_METATYPE(Chunks)

namespace {

// Lines as texts; an overlong line shows as "<too long>".
Lines feedAll(FtpCommandIntake &intake, const Chunks &chunks)
{
    Lines out;
    for (const QByteArray &chunk : chunks) {
        for (const FtpCommandIntake::Line &line : intake.feed(chunk))
            out << (line.tooLong ? QByteArray("<too long>") : line.text);
    }
    return out;
}

} // namespace

class TestFtpCommandIntake : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<int>("pending");
        // The two lengths lie on either side of the bound, which counts the text without its line
        // end.
        const QByteArray longLine(FtpCommandIntake::MaxLine + 1, 'A');
        const QByteArray longest(FtpCommandIntake::MaxLine, 'B');
        QTest::newRow("one line") << Chunks{"USER rovor\r\n"} << Lines{"USER rovor"} << 0;
        QTest::newRow("two in one read") << Chunks{"USER rovor\r\nPASS rovor\r\n"} << Lines{"USER rovor", "PASS rovor"}
                                         << 0;
        // The CR ends one read and the LF starts the next, so the CR must be held back until the
        // LF shows that it belongs to the line end.
        QTest::newRow("split across reads") << Chunks{"US", "ER ro", "vor\r", "\n"} << Lines{"USER rovor"} << 0;
        QTest::newRow("bare LF") << Chunks{"NOOP\nSYST\n"} << Lines{"NOOP", "SYST"} << 0;
        QTest::newRow("no line end yet") << Chunks{"NOOP"} << Lines{} << 4;
        QTest::newRow("empty line") << Chunks{"\r\n"} << Lines{""} << 0;
        // The length is given because a QByteArray made from the bare literal would stop at the
        // NUL.
        QTest::newRow("NUL kept for the splitter")
            << Chunks{QByteArray("NO\0OP\r\n", 7)} << Lines{QByteArray("NO\0OP", 5)} << 0;
        QTest::newRow("longest taken") << Chunks{longest + "\r\n"} << Lines{longest} << 0;
        // The rest of an overlong line is swallowed up to its LF, so the command after it is read
        // normally.
        QTest::newRow("one byte too long") << Chunks{longLine + "\r\nNOOP\r\n"} << Lines{"<too long>", "NOOP"} << 0;
        QTest::newRow("64 KiB in pieces, then a command")
            << Chunks{QByteArray(32768, 'x'), QByteArray(32768, 'y'), "\r\nPWD\r\n"} << Lines{"<too long>", "PWD"} << 0;
        // The mark comes only with the line end, so there is no line yet, and nothing is pending
        // because the overlong bytes are not kept.
        QTest::newRow("64 KiB without line end") << Chunks{QByteArray(65536, '\xff')} << Lines{} << 0;
    }
    void lines()
    {
        QFETCH(Chunks, chunks);
        QFETCH(Lines, lines);
        QFETCH(int, pending);
        FtpCommandIntake intake;
        QCOMPARE(feedAll(intake, chunks), lines);
        QCOMPARE(intake.pendingBytes(), pending);
        // The extra byte is room for a CR after a line of full length whose LF has not arrived.
        QVERIFY(intake.pendingBytes() <= FtpCommandIntake::MaxLine + 1);
    }

    // Any cut of a stream into reads gives the same lines.
    void byteByByte()
    {
        const QByteArray stream("USER rovor\r\nPASS rovor\r\nCWD sub\nPASV\r\n");
        Chunks bytes;
        for (char c : stream)
            bytes << QByteArray(1, c);
        // Two intakes, so that nothing left over from one way of feeding can reach the other.
        FtpCommandIntake whole, single;
        QCOMPARE(feedAll(single, bytes), feedAll(whole, {stream}));
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("parts");
        QTest::newRow("word only") << QByteArray("PWD") << "PWD"
                                   << "" << 1;
        QTest::newRow("argument") << QByteArray("RETR a.bin") << "RETR"
                                  << "a.bin" << 2;
        QTest::newRow("text after a second space ignored") << QByteArray("SIZE a b") << "SIZE"
                                                           << "a" << 3;
        // Two spaces enclose an empty part: the parts are "CWD", "" and "sub", so the argument is
        // empty and not "sub".
        QTest::newRow("empty parts kept") << QByteArray("CWD  sub") << "CWD"
                                          << "" << 3;
        QTest::newRow("trailing space") << QByteArray("CWD ") << "CWD"
                                        << "" << 2;
        // The cut at the NUL comes before the split, so the space behind it adds no second part.
        QTest::newRow("up to NUL") << QByteArray("NOOP\0 x", 7) << "NOOP"
                                   << "" << 1;
        QTest::newRow("lower case kept") << QByteArray("user rovor") << "user"
                                         << "rovor" << 2;
        // The argument is only the time; the file name stays in the third part.
        QTest::newRow("set time form") << QByteArray("MDTM 20200102030405 f") << "MDTM"
                                       << "20200102030405" << 3;
    }
    void split()
    {
        QFETCH(QByteArray, line);
        const FtpCommand command = FtpCommand::split(line);
        QTEST(command.word, "word");
        QTEST(command.argument, "argument");
        QTEST(command.parts.size(), "parts");
    }
};

VARDELLO_TEST_MAIN(TestFtpCommandIntake)
#include "tst_ftpcommandintake.moc"
