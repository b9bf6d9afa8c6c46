/*
 * Exercises text encryption and the packing of several files into one archive, against real files
 * in folders from freshAppData. The tests that pass an empty key share the installation path set
 * before the first of them, because the key in use goes with that path. Text tests encrypt,
 * optionally damage the result or switch the key, and expect either the exact text or an empty
 * string. Archive tests write sources in one folder, merge them, unpack beside the archive and
 * compare contents. After a refusal they also check that the files already there are unchanged.
 */
#include "testsupport.h"
#include "zqutil/mycrypt.h"
#include "zqutil/pathconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QtTest>

namespace {

// Replaces the whole content of a file. It is a plain helper, where a failed QVERIFY would return
// from the helper alone and let the test go on without its input, so a file that cannot be opened
// ends the program instead.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // The QFile is flushed and closed when it goes out of scope right after this, so callers can
    // hand the path to MergeFile or UnMergeFile at once.
    f.write(content);
}

} // namespace

class TestMyCrypt : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other functions, including the data functions, one of
    // which already encrypts with the empty key.
    void initTestCase()
    {
        PathConfig::initPath(vtest::freshAppData() + QStringLiteral("/Real"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("credential") << QStringLiteral("admin:jzjsh");
        QTest::newRow("empty password") << QStringLiteral("user:");
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes and colons") << QStringLiteral("a'b:c\"d:e::");
        // Characters outside Latin-1 would be lost if the text passed through an 8-bit encoding on
        // its way in or out.
        QTest::newRow("unicode") << QStringLiteral("操作员:密码 ü");
        QTest::newRow("long") << QString(5000, QLatin1Char('x'));
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString enc = MyCrypt::Encrypt(text, QString(), 1);
        // Decrypt answers an empty string for refused input too, so for the empty row the final
        // comparison alone would prove little. The encrypted form must exist even when there is
        // nothing to encrypt.
        QVERIFY(!enc.isEmpty());
        // With neither kind of quote in it, the result can stand inside a quoted value without
        // escaping.
        QVERIFY(!enc.contains(QLatin1Char('\'')));
        QVERIFY(!enc.contains(QLatin1Char('"')));
        // Every string contains the empty string, so this check would fail for the empty row.
        if (!text.isEmpty())
            QVERIFY(!enc.contains(text));
        QCOMPARE(MyCrypt::Decrypt(enc, QString(), 1), text);
    }

    void freshNoncePerCall()
    {
        // A set drops duplicates: if two of the twenty results were equal, its size would be 19 or
        // less.
        QSet<QString> seen;
        for (int i = 0; i < 20; ++i)
            seen.insert(MyCrypt::Encrypt(QStringLiteral("same"), QString(), 1));
        QCOMPARE(seen.size(), 20);
    }

    void tamperedOrForeignTextGivesNothing_data()
    {
        QTest::addColumn<QString>("text");
        const QString good = MyCrypt::Encrypt(QStringLiteral("admin:jzjsh"), QString(), 1);
        QByteArray raw = QByteArray::fromBase64(good.toLatin1());
        // Flips the lowest bit of the middle byte. The result is still well-formed base64 of the
        // same length, so the refusal has to come from a check of the content and not from the
        // decoding.
        raw[raw.size() / 2] = static_cast<char>(raw[raw.size() / 2] ^ 0x01);
        QTest::newRow("flipped bit") << QString::fromLatin1(raw.toBase64());
        // Eight base64 characters are two whole groups of four, so what is left still decodes and
        // is merely too short.
        QTest::newRow("truncated") << good.left(good.size() - 8);
        QTest::newRow("plain text") << QStringLiteral("uqqug:jzjsh");
        QTest::newRow("empty") << QString();
        QTest::newRow("short base64") << QStringLiteral("AAAA");
        // Sound output of Encrypt that differs from an accepted one in its key alone.
        QTest::newRow("other key") << MyCrypt::Encrypt(QStringLiteral("admin:jzjsh"), QStringLiteral("k"), 1);
    }
    void tamperedOrForeignTextGivesNothing()
    {
        QFETCH(QString, text);
        QCOMPARE(MyCrypt::Decrypt(text, QString(), 1), QString());
    }

    void explicitKey()
    {
        const QString enc = MyCrypt::Encrypt(QStringLiteral("secret"), QStringLiteral("key"), 1);
        QCOMPARE(MyCrypt::Decrypt(enc, QStringLiteral("key"), 1), QStringLiteral("secret"));
        // A wrong key must give an empty string rather than unreadable text that a caller could
        // take for a password.
        QCOMPARE(MyCrypt::Decrypt(enc, QStringLiteral("other"), 1), QString());
    }

    void keyFileIsPrivateAndStable()
    {
        const QString path = MyCrypt::keyFilePath();
        QVERIFY(QFileInfo::exists(path));
        const QFile::Permissions perms = QFileInfo(path).permissions();
        QVERIFY(perms & QFile::ReadOwner);
        // The mask is non-zero as soon as one of the four bits is set: mode 0600 passes, 0640
        // fails on ReadGroup.
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are kept so that the same file can be compared after another encryption. A key
        // written anew at that point would make all texts encrypted earlier unreadable.
        const QByteArray before = f.readAll();
        f.close();
        const QString enc = MyCrypt::Encrypt(QStringLiteral("x"), QString(), 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(MyCrypt::Decrypt(enc, QString(), 1), QStringLiteral("x"));
    }

    // Another installation (another key) cannot read this one's passwords.
    void otherInstallationCannotDecrypt()
    {
        const QString enc = MyCrypt::Encrypt(QStringLiteral("admin:jzjsh"), QString(), 1);
        const QString keep = PathConfig::getPath();
        PathConfig::initPath(vtest::freshAppData() + QStringLiteral("/Real"));
        QCOMPARE(MyCrypt::Decrypt(enc, QString(), 1), QString());
        // Going back to the first path brings its key back. The second Decrypt then shows that the
        // refusal came from the key and not from damage to the text, and later tests continue with
        // the path they started with.
        PathConfig::initPath(keep);
        QCOMPARE(MyCrypt::Decrypt(enc, QString(), 1), QStringLiteral("admin:jzjsh"));
    }

    void mergeAndUnmerge()
    {
        const QString src = vtest::freshAppData();
        const QStringList names{QStringLiteral("param.ini"), QStringLiteral("smtpusers.txt"),
                                QStringLiteral("smsusers.txt")};
        QStringList paths;
        for (const QString &n : names) {
            QFile f(src + QLatin1Char('/') + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each content begins with its own file name, so swapped entries would be noticed. The
            // line breaks, colons and slash are characters that a format built on separators could
            // trip over.
            f.write(n.toUtf8() + QByteArrayLiteral("\ncontent::1/2\n"));
            paths << f.fileName();
        }
        const QString target = src + QStringLiteral("/settings.ovcx");
        QCOMPARE(MyCrypt::MergeFile(target, paths), 0);

        const QString dst = vtest::freshAppData();
        // The archive is moved to another folder before unpacking, which shows that files land
        // beside the archive and not at the paths they were merged from.
        QVERIFY(QFile::copy(target, dst + QStringLiteral("/settings.ovcx")));
        // Failures are positive codes, as the tests with bad archives expect, so zero and below
        // count as success here.
        QVERIFY(MyCrypt::UnMergeFile(dst + QStringLiteral("/settings.ovcx")) <= 0);
        for (const QString &n : names) {
            QFile f(dst + QLatin1Char('/') + n);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(n));
            QCOMPARE(f.readAll(), n.toUtf8() + QByteArrayLiteral("\ncontent::1/2\n"));
        }
    }

    void mergeFailsOnMissingFile()
    {
        const QString dir = vtest::freshAppData();
        const QString target = dir + QStringLiteral("/x.ovcx");
        QVERIFY(MyCrypt::MergeFile(target, {dir + QStringLiteral("/missing.ini")}) != 0);
        QVERIFY(!QFileInfo::exists(target));
    }

    void unmergeRefusesBadArchives()
    {
        const QString dir = vtest::freshAppData();
        QFile notZip(dir + QStringLiteral("/bad.ovcx"));
        QVERIFY(notZip.open(QIODevice::WriteOnly));
        notZip.write("this is not an archive");
        notZip.close();
        QVERIFY(MyCrypt::UnMergeFile(notZip.fileName()) > 0);

        // An entry that would land outside the archive's folder is refused and nothing is written.
        const QString evil = dir + QStringLiteral("/sub/evil.ovcx");
        QDir().mkpath(dir + QStringLiteral("/sub"));
        // MergeFile takes paths of real files, so an entry name with ".." is written through
        // Python's zipfile, which stores the name as given. Seen from "sub", that entry points at
        // "escaped.txt" one folder up.
        const int rc = QProcess::execute(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import zipfile,sys\n"
                            "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                            "z.writestr('param.ini','ok')\n"
                            "z.writestr('../escaped.txt','bad')\n"
                            "z.close()\n"),
             evil});
        // QProcess::execute gives -2 when the program cannot be started and -1 when it crashes, so
        // the test stops here if the archive was not made.
        QCOMPARE(rc, 0);
        QVERIFY(MyCrypt::UnMergeFile(evil) > 0);
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/escaped.txt")));
        // The harmless entry comes first in the archive. Its absence shows that one bad name
        // refuses the archive as a whole.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/sub/param.ini")));
    }

    void mergeOptionalMissingFileIsEmpty()
    {
        const QString dir = vtest::freshAppData();
        const QString param = dir + QStringLiteral("/param.ini");
        const QString sms = dir + QStringLiteral("/smsusers.txt");
        writeFile(param, "version=1\n");
        // Unpacking goes to a folder of its own, so the sources stay as they were and the last
        // check can tell whether merging created the missing file beside them.
        const QString target = dir + QStringLiteral("/out/x.ovcx");
        QDir().mkpath(dir + QStringLiteral("/out"));
        QCOMPARE(MyCrypt::MergeFile(target, {param, sms}, {sms}), 0);
        QCOMPARE(MyCrypt::UnMergeFile(target), 0);
        QCOMPARE(vtest::readFile(dir + QStringLiteral("/out/param.ini")), QByteArray("version=1\n"));
        QVERIFY(QFileInfo(dir + QStringLiteral("/out/smsusers.txt")).isFile());
        QCOMPARE(vtest::readFile(dir + QStringLiteral("/out/smsusers.txt")), QByteArray());
        QVERIFY(!QFileInfo::exists(sms));
    }

    void failedMergeKeepsTheOldTarget()
    {
        const QString dir = vtest::freshAppData();
        const QString param = dir + QStringLiteral("/param.ini");
        writeFile(param, "version=1\n");
        const QString target = dir + QStringLiteral("/x.ovcx");
        writeFile(target, "older export");
        // A file missing that is not optional, and a target that is one of the files.
        QVERIFY(MyCrypt::MergeFile(target, {param, dir + QStringLiteral("/missing.txt")}) != 0);
        QCOMPARE(vtest::readFile(target), QByteArray("older export"));
        QVERIFY(MyCrypt::MergeFile(param, {param}) != 0);
        // The same file spelt differently: comparing the two path strings would not notice that
        // target and source are one.
        QVERIFY(MyCrypt::MergeFile(dir + QStringLiteral("/./param.ini"), {param}) != 0);
        QCOMPARE(vtest::readFile(param), QByteArray("version=1\n"));
        // Hidden files are listed too, so a temporary file left behind by a failed merge would
        // show up. QDir sorts by name by default, which fixes the order of the expected list.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"param.ini", "x.ovcx"}));
    }

    void unmergeFollowsItsRules_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("result");
        QTest::newRow("allowed") << QStringList{"a.txt", "b.txt"} << 0;
        QTest::newRow("a name not allowed") << QStringList{"a.txt", "user.db"} << 3;
        QTest::newRow("required missing") << QStringList{"b.txt"} << 4;
        QTest::newRow("refused by the check") << QStringList{"a.txt", "bad.txt"} << 4;
        // Each file holds its own name except "big.txt", which holds 996 bytes. With the 5 bytes
        // of "a.txt" that makes 1001, one over maxTotal, though either file alone would fit.
        QTest::newRow("over the bound together") << QStringList{"a.txt", "big.txt"} << 3;
    }
    void unmergeFollowsItsRules()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, result);
        const QString src = vtest::freshAppData();
        QStringList paths;
        for (const QString &name : entries) {
            writeFile(src + QLatin1Char('/') + name,
                      name == QLatin1String("big.txt") ? QByteArray(996, 'x') : name.toUtf8());
            paths << src + QLatin1Char('/') + name;
        }
        const QString dst = vtest::freshAppData();
        QCOMPARE(MyCrypt::MergeFile(dst + QStringLiteral("/x.ovcx"), paths), 0);
        // An older file stands in the way, so the test can tell a replaced target from one left
        // alone: success gives the content "a.txt", refusal keeps "old a".
        writeFile(dst + QStringLiteral("/a.txt"), "old a");
        MyCrypt::UnMergeRules rules;
        rules.names = QStringList{"a.txt", "b.txt", "bad.txt", "big.txt"};
        rules.required = QStringList{"a.txt"};
        rules.maxTotal = 1000;
        // The check receives the entry's name and the path of its staged copy. Asking isFile shows
        // that the copy is on disk by the time the check runs.
        rules.accept = [](const QString &name, const QString &staged) {
            return name != QLatin1String("bad.txt") && QFileInfo(staged).isFile();
        };
        QCOMPARE(MyCrypt::UnMergeFile(dst + QStringLiteral("/x.ovcx"), rules), result);
        QCOMPARE(vtest::readFile(dst + QStringLiteral("/a.txt")), QByteArray(result == 0 ? "a.txt" : "old a"));
        QStringList expected{"a.txt", "x.ovcx"};
        // Index 1 keeps the expected list in the name order that entryList uses: a.txt, b.txt,
        // x.ovcx.
        if (result == 0)
            expected.insert(1, QStringLiteral("b.txt"));
        QCOMPARE(QDir(dst).entryList(QDir::Files | QDir::Hidden), expected);
    }

    void unmergeIsAllOrNone()
    {
        // The second of three targets cannot be replaced (a folder of that name): the first is put back.
        const QString src = vtest::freshAppData();
        QStringList paths;
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            writeFile(src + QLatin1Char('/') + QLatin1String(name), QByteArray("new ") + name);
            paths << src + QLatin1Char('/') + QLatin1String(name);
        }
        const QString dst = vtest::freshAppData();
        QCOMPARE(MyCrypt::MergeFile(dst + QStringLiteral("/x.ovcx"), paths), 0);
        writeFile(dst + QStringLiteral("/a.txt"), "old a");
        // The folder has something in it, so it can neither be replaced by a file nor removed as
        // an empty folder.
        QVERIFY(QDir().mkpath(dst + QStringLiteral("/b.txt/inside")));
        writeFile(dst + QStringLiteral("/c.txt"), "old c");
        QVERIFY(MyCrypt::UnMergeFile(dst + QStringLiteral("/x.ovcx")) > 0);
        QCOMPARE(vtest::readFile(dst + QStringLiteral("/a.txt")), QByteArray("old a"));
        QCOMPARE(vtest::readFile(dst + QStringLiteral("/c.txt")), QByteArray("old c"));
        QCOMPARE(QDir(dst).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "c.txt", "x.ovcx"}));

        // A target that is not there yet is removed again when a later one fails.
        QVERIFY(QFile::remove(dst + QStringLiteral("/a.txt")));
        QVERIFY(MyCrypt::UnMergeFile(dst + QStringLiteral("/x.ovcx")) > 0);
        QVERIFY(!QFileInfo::exists(dst + QStringLiteral("/a.txt")));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
VARDELLO_TEST_MAIN(TestMyCrypt)
#include "tst_mycrypt.moc"
