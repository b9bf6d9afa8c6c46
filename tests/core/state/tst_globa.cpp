/*
 * Tests the shared state behind the program and the helpers around it: address and area path
 * conversion, the device and area maps, name tables, selection values, input limits, the data
 * folder check and the hand-over of an alarm task between threads. The maps and settings are
 * static, so what one test leaves in them the next one sees. Slots ending in _data feed rows to
 * the slot of the same name. The folder test works on a real file system and needs root for some
 * rows; it compares the folder before and after the check.
 */
#include "core/state/alarmtask.h"
#include "core/state/common.h"
#include "core/state/globa.h"
#include "core/state/inputlimit.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills only what the map lookups go by: id, address and area. The record is not in the map until
// it is passed to addDev, where the id is the key.
std::shared_ptr<_UPS> makeDev(int id, const QString &ip, int aid = 1)
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->ip = ip;
    rec->aid = aid;
    return rec;
}

// The parent is given by id and need not exist, which is how the tests build orphans and loops.
// The area counts only once addArea has taken it.
std::shared_ptr<AreaRecord> makeArea(int id, int pid, const QString &name)
{
    auto a = std::make_shared<AreaRecord>();
    a->id = id;
    a->pid = pid;
    a->name = name;
    return a;
}

// Emits one ALARMTASK across threads, so the receiver gets its own queued copy.
class TaskSender : public QObject
{
    Q_OBJECT
signals:
    void send(ALARMTASK task);
};

// Lives in the worker thread during the test, so take() runs there and not in the thread that
// emits.
class TaskReceiver : public QObject
{
    Q_OBJECT
public:
    // Stays at its default until the task arrives; the test waits for devId to become 12.
    ALARMTASK got;
public slots:
    void take(ALARMTASK task) { got = task; }
};

} // namespace

class TestGloba : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this after each test function and each data row, also when a comparison failed
    // and returned early, so no record outlives its test.
    void cleanup()
    {
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void ipToNumber_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<quint32>("number");
        // The first octet is the highest byte: 192, 168, 0, 1 are C0, A8, 00, 01. Numbers
        // therefore sort in address order.
        QTest::newRow("plain") << "192.168.0.1" << quint32(0xC0A80001);
        QTest::newRow("high") << "255.255.255.255" << quint32(0xFFFFFFFF);
        QTest::newRow("zero") << "0.0.0.0" << quint32(0);
        QTest::newRow("empty") << "" << quint32(0);
        QTest::newRow("three parts") << "10.0.0" << quint32(0);
        QTest::newRow("five parts") << "1.2.3.4.5" << quint32(0x01020304);
        // An unreadable part counts as 0 and the rest is still used. The conversion is no validity
        // check; matchesIpv4Pattern is the stricter test.
        QTest::newRow("letters count 0") << "10.x.0.1" << quint32(0x0A000001);
        QTest::newRow("empty part") << "10..0.1" << quint32(0x0A000001);
        QTest::newRow("leading zeros") << "192.168.001.005" << quint32(0xC0A80105);
    }
    void ipToNumber()
    {
        QFETCH(QString, ip);
        QFETCH(quint32, number);
        QCOMPARE(Globa::ipToNumber(ip), number);
    }

    void numberToIp()
    {
        QCOMPARE(Globa::numberToIp(0), QStringLiteral("0.0.0.0"));
        QCOMPARE(Globa::numberToIp(0xC0A80001), QStringLiteral("192.168.0.1"));
        QCOMPARE(Globa::numberToIp(0xFFFFFFFF), QStringLiteral("255.255.255.255"));
        for (const QString &ip : {QStringLiteral("10.1.2.3"), QStringLiteral("223.255.255.254")})
            QCOMPARE(Globa::numberToIp(Globa::ipToNumber(ip)), ip);
    }

    void normalizeAreaPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "Ostrel";
        // Empty parts between dots are dropped. Here nothing remains, so the root alone is the
        // result, as for an empty path.
        QTest::newRow("only dots") << "..." << "Ostrel";
        QTest::newRow("relative") << "A.B" << "Ostrel.A.B";
        QTest::newRow("rooted") << "Ostrel.A" << "Ostrel.A";
        QTest::newRow("double dot") << "A..B" << "Ostrel.A.B";
        QTest::newRow("root only") << "Ostrel" << "Ostrel";
        // The root is recognised by exact case. "ostrel" is taken as an ordinary area name and put
        // below the real root.
        QTest::newRow("case differs") << "ostrel.A" << "Ostrel.ostrel.A";
        QTest::newRow("trailing dot") << "A.B." << "Ostrel.A.B";
    }
    void normalizeAreaPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(Globa::normalizeAreaPath(path), expected);
    }

    // Each path is built by climbing from an area to its parents. The climb must end at a missing
    // parent and at an area already visited, or the loops below would never finish.
    void areaPathsWithOrphansAndCycles()
    {
        // Parent 0 belongs to no area, so the climb ends here and the path is the bare name.
        Globa::addArea(makeArea(1, 0, QStringLiteral("Ostrel")));
        Globa::addArea(makeArea(2, 1, QStringLiteral("Plant")));
        Globa::addArea(makeArea(3, 2, QStringLiteral("Hall")));
        Globa::addArea(makeArea(4, 99, QStringLiteral("Orphan")));   // parent deleted
        Globa::addArea(makeArea(5, 6, QStringLiteral("Loop5")));     // 5 -> 6 -> 5
        Globa::addArea(makeArea(6, 5, QStringLiteral("Loop6")));
        Globa::addArea(makeArea(7, 7, QStringLiteral("Self")));      // its own parent
        // Not part of the loop itself but hanging from it: 8 climbs to 5, then 6, then meets 5
        // again and stops, which gives "Loop6.Loop5.UnderLoop".
        Globa::addArea(makeArea(8, 5, QStringLiteral("UnderLoop")));

        const QMap<int, QString> paths = Globa::getAreaPath();
        QCOMPARE(paths.size(), 8);
        QCOMPARE(paths.value(1), QStringLiteral("Ostrel"));
        QCOMPARE(paths.value(2), QStringLiteral("Ostrel.Plant"));
        QCOMPARE(paths.value(3), QStringLiteral("Ostrel.Plant.Hall"));
        // An orphan's path starts at its own name. The root is not put in front, unlike in
        // normalizeAreaPath.
        QCOMPARE(paths.value(4), QStringLiteral("Orphan"));
        QCOMPARE(paths.value(5), QStringLiteral("Loop6.Loop5"));
        QCOMPARE(paths.value(6), QStringLiteral("Loop5.Loop6"));
        QCOMPARE(paths.value(7), QStringLiteral("Self"));
        QCOMPARE(paths.value(8), QStringLiteral("Loop6.Loop5.UnderLoop"));

        // Only direct children count: area 1 has Plant but not Hall below it. Area 5 has two, its
        // loop partner 6 and area 8.
        QCOMPARE(Globa::getChildAreas(1).size(), 1);
        QCOMPARE(Globa::getChildAreas(5).size(), 2);
        Globa::removeArea(3);
        QVERIFY(!Globa::getArea(3));
        QVERIFY(!Globa::getArea(0));
        // A null area is ignored. Eight areas less the removed Hall leave the seven paths expected
        // next.
        Globa::addArea(nullptr);
        QCOMPARE(Globa::getAreaPath().size(), 7);
    }

    void deviceMapAccessors()
    {
        // Ids 5 and 3 share an address and the higher one is added first, so the lookups below
        // can't get their answer from the order of insertion.
        Globa::addDev(makeDev(5, QStringLiteral("10.0.0.1"), 2));
        Globa::addDev(makeDev(3, QStringLiteral("10.0.0.1"), 1));
        Globa::addDev(makeDev(9, QStringLiteral("10.0.0.2"), 2));
        Globa::addDev(nullptr);
        QCOMPARE(Globa::devCount(), 3);

        QCOMPARE(Globa::getDevByIp(QStringLiteral("10.0.0.1"))->id.load(), 3); // smaller id first
        QCOMPARE(Globa::getDevIpNames().value(QStringLiteral("10.0.0.1"))->id.load(), 5); // higher id wins
        // Addresses are compared as text, so a leading zero finds nothing although it is the same
        // host. This is why a device is stored under the form plainAddress gives.
        QVERIFY(!Globa::getDevByIp(QStringLiteral("10.0.0.01")));
        QCOMPARE(Globa::getAreaDevs(2).size(), 2);
        QCOMPARE(Globa::getAreaDevs(2).first()->id.load(), 5);
        // Compares pointers: both calls hand out the same record, not copies of it, so a change
        // made through one is seen through the other.
        QVERIFY(Globa::getDevRecord(9) == Globa::getDev(9));
        QVERIFY(!Globa::getDev(4));

        // Replacing a record keeps the old one alive for whoever still holds it.
        std::shared_ptr<_UPS> old = Globa::getDev(9);
        // The same id puts the new record in the old one's place, so the count stays at 3.
        Globa::addDev(makeDev(9, QStringLiteral("10.0.0.9"), 3));
        QCOMPARE(Globa::getDev(9)->ip.get(), QStringLiteral("10.0.0.9"));
        QCOMPARE(old->ip.get(), QStringLiteral("10.0.0.2"));

        Globa::removeDev(9);
        // An unknown id is ignored; only the removal of 9 brings the count from 3 to 2.
        Globa::removeDev(42);
        QCOMPARE(Globa::devCount(), 2);
        QCOMPARE(old->id.load(), 9);
        Globa::clearDevs();
        QCOMPARE(Globa::devCount(), 0);
    }

    // A reset clears what was polled and keeps what is stored: ids, position, address, name,
    // location, admin, MIB code and battery number. Every field is set to something other than its
    // start value first, or a forgotten one would go unnoticed.
    void resetKeepsStoredPart()
    {
        auto rec = makeDev(7, QStringLiteral("10.1.1.1"), 4);
        rec->px = 10;
        rec->py = 20;
        rec->name = QStringLiteral("UPS A");
        rec->loca = QStringLiteral("Hall");
        rec->admin = QStringLiteral("Ops");
        rec->mibCode = QStringLiteral("0106");
        rec->batNum = 2;
        rec->online = 1;
        rec->upsCommOk = 1;
        rec->abnormal = 1;
        rec->connState = 1;
        rec->alarm[19] = 1;
        rec->upsInfo[2] = QStringLiteral("v1");
        rec->battVoltage = 13.5f;
        rec->outputLoad[2] = 40;
        rec->upsSpare2[3] = 9;
        rec->module[3].comm = 1;
        rec->module[3].present = 1;
        rec->module[3].alarm[1] = 1;
        rec->module[3].temperature = 21.5f;

        // The record is reset in place, so everyone who holds the pointer sees the cleared values.
        Globa::resetDevData(rec);
        QCOMPARE(rec->id.load(), 7);
        QCOMPARE(rec->aid.load(), 4);
        QCOMPARE(rec->px.load(), 10);
        QCOMPARE(rec->py.load(), 20);
        QCOMPARE(rec->ip.get(), QStringLiteral("10.1.1.1"));
        QCOMPARE(rec->name.get(), QStringLiteral("UPS A"));
        QCOMPARE(rec->loca.get(), QStringLiteral("Hall"));
        QCOMPARE(rec->admin.get(), QStringLiteral("Ops"));
        QCOMPARE(rec->mibCode.get(), QStringLiteral("0106"));
        QCOMPARE(rec->batNum.load(), 2);
        QCOMPARE(rec->online.load(), 0);
        QCOMPARE(rec->upsCommOk.load(), 0);
        QCOMPARE(rec->abnormal.load(), 0);
        // The start value here is -1 and not 0, unlike the other state fields.
        QCOMPARE(rec->connState.load(), -1);
        QCOMPARE(rec->alarm[19].load(), 0);
        QVERIFY(rec->upsInfo[2].isEmpty());
        QCOMPARE(rec->battVoltage.load(), 0.0f);
        QCOMPARE(rec->outputLoad[2].load(), 0.0f);
        QCOMPARE(rec->upsSpare2[3].load(), 0u);
        // Looks at every module although only number 3 was changed, so the untouched ones must
        // hold the start values as well. Their comm starts at 0xFF, not at 0.
        for (const SensorModule &m : rec->module) {
            QCOMPARE(m.comm.load(), quint8(0xFF));
            QCOMPARE(m.present.load(), quint8(0));
            QCOMPARE(m.alarm[1].load(), 0);
            QCOMPARE(m.temperature.load(), 0.0f);
        }
        // A null record must be accepted without a crash.
        std::shared_ptr<_UPS> none;
        Globa::resetDevData(none);
    }

    // Alarm names are looked up by position, so an entry added or moved in the middle would give
    // later alarms the wrong text. The samples near the start, middle and end catch such a shift.
    void nameTables()
    {
        Globa::initAlarmNames();
        Globa::initAuthorityNames();
        QCOMPARE(Globa::alarmNames.size(), 45);
        QCOMPARE(Globa::alarmNames.at(0), QStringLiteral("Battery Abnormal"));
        QCOMPARE(Globa::alarmNames.at(19), QStringLiteral("Ups Communication Interrupt"));
        QCOMPARE(Globa::alarmNames.at(24), QStringLiteral("Agent Communication Lost"));
        // The two spaces belong to the text. Tidying them would break a comparison with this name.
        QCOMPARE(Globa::alarmNames.at(27), QStringLiteral("Humidity1  Over Max-value"));
        QCOMPARE(Globa::alarmNames.at(40), QStringLiteral("Humidity4  Down Min-value"));
        QCOMPARE(Globa::alarmNames.at(44), QStringLiteral("Module4 Communication Lost"));
        QCOMPARE(Globa::authorityNames,
                 (QStringList{QStringLiteral("None"), QStringLiteral("ReadOnly"), QStringLiteral("ReadWrite"),
                              QStringLiteral("Administrator")}));
    }

    void selectionStartValues()
    {
        // Values other than the start values are set first, so the test shows that initSelection
        // resets some of them and leaves the others alone.
        Globa::curDevId = 3;
        Globa::curUserPower = 3;
        Globa::curDevCommState = 1;
        Globa::language = 2;
        Globa::runSeconds = 17;
        Globa::batchAdding = true;
        Globa::initSelection();
        QCOMPARE(Globa::curDevId, -1);
        QCOMPARE(Globa::curAreaId, -1);
        QCOMPARE(Globa::curUserId, -1);
        QCOMPARE(Globa::curUserPower, 0);
        QVERIFY(Globa::curUserName.isEmpty());
        // Not part of the selection.
        QCOMPARE(Globa::curDevCommState, 1);
        QCOMPARE(Globa::language, 2);
        QCOMPARE(Globa::runSeconds, 17);
        QVERIFY(Globa::batchAdding);
        // cleanup() only empties the maps, so these two settings are put back by hand for the
        // tests that follow.
        Globa::batchAdding = false;
        Globa::language = 0;
    }

    // The rows mark the edges: the first octet runs from 1 to 223 and the last may be neither 0
    // nor 255. Two-digit octets with a leading zero pass, which is why plainAddress has to tidy
    // them.
    void ipv4Pattern_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lan") << "192.168.1.1" << true;
        QTest::newRow("top") << "223.255.255.254" << true;
        QTest::newRow("low") << "1.0.0.1" << true;
        QTest::newRow("leading zero forms") << "10.00.00.01" << true;
        QTest::newRow("first octet 0") << "0.1.2.3" << false;
        QTest::newRow("multicast") << "224.0.0.1" << false;
        QTest::newRow("network") << "10.0.0.0" << false;
        QTest::newRow("broadcast") << "10.0.0.255" << false;
        QTest::newRow("three parts") << "10.0.1" << false;
        QTest::newRow("trailing text") << "10.0.0.1x" << false;
        QTest::newRow("spaces") << " 10.0.0.1" << false;
        QTest::newRow("octet 256") << "10.256.0.1" << false;
    }
    void ipv4Pattern()
    {
        QFETCH(QString, ip);
        QFETCH(bool, valid);
        QCOMPARE(matchesIpv4Pattern(ip), valid);
        // The pattern text is also tried directly, so the helper and code that uses the pattern
        // itself must agree on each row.
        QRegExp copy(IPV4_PATTERN);
        QCOMPARE(copy.exactMatch(ip), valid);
    }

    // The form a device is stored and polled under: one text per address, ASCII decimal.
    void plainAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain stays") << "127.0.0.2"
                                     << "127.0.0.2";
        QTest::newRow("leading zero last") << "127.0.0.02"
                                           << "127.0.0.2";
        // Octets are read as decimal. Read as octal, 08 would be no number at all.
        QTest::newRow("08 is eight") << "127.0.98.08"
                                     << "127.0.98.8";
        QTest::newRow("09 is nine") << "10.09.0.1"
                                    << "10.9.0.1";
        QTest::newRow("every octet") << "10.00.07.01"
                                     << "10.0.7.1";
        QTest::newRow("three-digit octets stay") << "192.168.100.254"
                                                 << "192.168.100.254";
        // Digits of other scripts can pass as digits, here a zero and a five, and must come out as
        // ASCII. Otherwise one address could be stored under two texts.
        QTest::newRow("arabic-indic digits")
            << QString(QStringLiteral("10.0.0.") + QChar(0x0660) + QChar(0x0665)) << "10.0.0.5";
        // The same digit alone in the last octet is refused, although the two-digit form above is
        // accepted.
        QTest::newRow("one arabic-indic digit last") << QString(QStringLiteral("10.0.0.") + QChar(0x0665)) << "";
        QTest::newRow("full-width digits")
            << QString(QStringLiteral("10.0.") + QChar(0xFF11) + QChar(0xFF12) + QStringLiteral(".1")) << "10.0.12.1";
        // The two-digit form hides a last octet of 0, so the value has to be judged after reading
        // and not only by the look of the text.
        QTest::newRow("last octet 00 reads as 0") << "10.0.0.00"
                                                  << "";
        // Refused and not shortened to 10, while two-digit forms such as 02 are accepted.
        QTest::newRow("three-digit leading zero refused") << "10.0.0.010"
                                                          << "";
        QTest::newRow("no address") << "10.0.0"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void plainAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(InputLimit::plainAddress(text), plain);
    }

    void shownName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Built from the constant, so the rows follow when the limit changes.
        const QString bound(InputLimit::MaxNameLength, QLatin1Char('n'));
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("at the bound") << bound << bound;
        // The ellipsis comes on top of the limit: a cut name shows MaxNameLength characters and
        // then the sign.
        QTest::newRow("one past it") << bound + "x" << bound + ellipsis;
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('m'))
                                    << QString(InputLimit::MaxNameLength, QLatin1Char('m')) + ellipsis;
        // Characters are counted, not UTF-16 units: one outside the basic plane is one, never split in two.
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
        // This is MaxNameLength + 1 characters but MaxNameLength + 3 UTF-16 units. A cut by units
        // would split the first clef; the right cut keeps it whole and drops the second.
        const QString pairs = bound.left(InputLimit::MaxNameLength - 1) + clef + clef;
        QTest::newRow("a pair across the bound")
            << pairs << bound.left(InputLimit::MaxNameLength - 1) + clef + ellipsis;
        // Twice the limit in units but just the limit in characters, so nothing is cut and no
        // ellipsis is added.
        QTest::newRow("pairs at the bound")
            << clef.repeated(InputLimit::MaxNameLength) << clef.repeated(InputLimit::MaxNameLength);
        QTest::newRow("pairs past the bound")
            << clef.repeated(InputLimit::MaxNameLength + 1) << clef.repeated(InputLimit::MaxNameLength) + ellipsis;
    }
    void shownName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(InputLimit::shownName(name), shown);
    }

    // The data folder and its folders serve when they can be listed and written in; otherwise the first
    // that cannot is named with the system's reason, and its owner when that is another user.
    void unusableFolder_data()
    {
        // The kind selects the set-up below by comparing texts, including the start "link" and the
        // part "other user". A renamed kind can silently skip its set-up.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("folder"); // relative to the data folder, empty for none
        QTest::addColumn<QString>("reason");
        QTest::newRow("usable") << "usable"
                                << ""
                                << "";
        QTest::newRow("data folder of another user") << "other user"
                                                     << "."
                                                     << "Permission denied (owned by root)";
        QTest::newRow("map folder of another user") << "map of another user"
                                                    << "Map"
                                                    << "Permission denied (owned by root)";
        QTest::newRow("log folder unwritable") << "immutable log"
                                               << "Real/log"
                                               << "Operation not permitted";
        QTest::newRow("a file in place of datalog") << "file"
                                                    << "datalog"
                                                    << "not a folder";
        // Inodes left, no block: an empty file could still be made there.
        QTest::newRow("datalog on a full file system") << "full"
                                                       << "datalog"
                                                       << "No space left on device";
        // Folders the check finds must be the data folder's own; nothing is made through a link.
        QTest::newRow("Map a link to a folder outside") << "link Map"
                                                        << "Map"
                                                        << "link";
        QTest::newRow("Real a link to a folder outside") << "link Real"
                                                         << "Real"
                                                         << "link";
    }
    void unusableFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        vtest::freshAppData();
        // Has to follow freshAppData, as dataDir is read from it, and precede the set-up, which
        // takes away or mounts over folders that must already exist.
        Globa::initPaths();
        const QString dir = Globa::dataDir;
        const bool link = kind.startsWith(QLatin1String("link"));
        if (kind != QLatin1String("usable") && kind != QLatin1String("file") && !link && ::geteuid() != 0)
            VTEST_SKIP("another user's folder, an immutable one and a mount need root");
        // True for "map of another user" too, because "another user" contains "other user". Both
        // rows need the change of user below.
        const bool otherUser = kind.contains(QLatin1String("other user"));
        if (otherUser) {
            // The user checked as may pass the folders above the data folder, as in a real installation.
            const QString appData = QDir::cleanPath(dir + QStringLiteral("../.."));
            // Mode 0711 lets other users pass through a folder without listing it. Without this
            // the check would stop at a folder above and never reach the one under test.
            for (const QString &above : {vtest::tempRoot(), appData, appData + QStringLiteral("/Brenmoor")})
                QCOMPARE(::chmod(QFile::encodeName(above).constData(), 0711), 0);
            QVERIFY(QDir().mkpath(dir + QStringLiteral("Real/log")));
        }
        // Hands every folder but Map to nobody, so Map is the only one left with its old owner.
        // Each is named because chown is not recursive here.
        if (kind == QLatin1String("map of another user"))
            QCOMPARE(QProcess::execute(QStringLiteral("chown"),
                                       {QStringLiteral("nobody"), dir, dir + QStringLiteral("Real"),
                                        dir + QStringLiteral("Real/log"), dir + QStringLiteral("datalog")}),
                     0);
        // The immutable flag stops even root, for whom ordinary permissions would be no obstacle,
        // and gives a different system reason than a missing right does.
        if (kind == QLatin1String("immutable log")) {
            QVERIFY(QDir().mkpath(dir + QStringLiteral("Real/log")));
            if (!vtest::setImmutable(dir + QStringLiteral("Real/log"), true))
                VTEST_SKIP("chattr +i does not work here");
        }
        if (kind == QLatin1String("file")) {
            // rmdir only takes an empty folder away, and the name must be free before a file can
            // be made under it.
            QVERIFY(QDir(dir).rmdir(QStringLiteral("datalog")));
            QFile f(dir + QStringLiteral("datalog"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString mounted;
        // Unmounts on every way out, also when a comparison returns early. The path is filled in
        // only after the mount succeeded, so the other kinds run no umount.
        const auto unmount = qScopeGuard([&mounted] {
            if (!mounted.isEmpty())
                QProcess::execute(QStringLiteral("umount"), {mounted});
        });
        if (kind == QLatin1String("full")) {
            const QString full = dir + QStringLiteral("datalog");
            QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=64k,mode=0700"), QStringLiteral("tmpfs"), full}),
                     0);
            mounted = full;
            QFile filler(full + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            // Writes until the file system has no block left, at most 16 blocks of 4096 bytes in
            // 64k. The flush matters: a write into QFile's buffer succeeds even when the disk is
            // full.
            while (filler.write(block) == block.size() && filler.flush()) { }
        }
        const QString outside = vtest::tempRoot() + QStringLiteral("/outside-") + QString(kind).replace(' ', '-');
        if (link) {
            const QString name = folder;
            // The real folder must go first, since QFile::link does not replace an existing entry.
            // The target is made before the link, so the link is not a dangling one.
            QVERIFY(QDir(dir + name).removeRecursively());
            QVERIFY(QDir().mkpath(outside));
            QVERIFY(QFile::link(outside, dir + name));
            // The row holds just a placeholder, because the target's path is known only at run
            // time.
            reason = QStringLiteral("a link to %1, not a folder of its own").arg(outside);
        }
        // Taken after the set-up and before the check, so a difference later can only come from
        // the check.
        const auto before = vtest::folderHashes(dir);
        QPair<QString, QString> found;
        {
            // The block ends the change of user before the comparisons. The pointer stays null for
            // kinds that run as the current user.
            std::unique_ptr<vtest::AsOtherUser> other;
            if (otherUser)
                other = std::make_unique<vtest::AsOtherUser>();
            found = Globa::unusableFolder();
        }
        // Cleared before the first comparison, which may return early and leave behind a folder
        // that can't be deleted.
        if (kind == QLatin1String("immutable log"))
            vtest::setImmutable(dir + QStringLiteral("Real/log"), false);
        // No folder must stay an empty text, as cleaning it would name the data folder itself.
        // Both sides are cleaned and given one slash, so "." and the data folder's own path
        // compare equal.
        const QString expected = folder.isEmpty() ? QString() : QDir::cleanPath(dir + folder) + QLatin1Char('/');
        QCOMPARE(found.first.isEmpty() ? QString() : QDir::cleanPath(found.first) + QLatin1Char('/'), expected);
        QCOMPARE(found.second, reason);
        // Nothing is left behind by the checks, nor made through a link.
        QCOMPARE(vtest::folderHashes(dir), before);
        // Looks into the link's target itself, hidden entries included, so a probe file made
        // through the link would be found.
        if (link)
            QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void alarmTaskSurvivesQueuedHandOver()
    {
        // A queued signal stores its arguments by type name. Without the registration Qt can't
        // queue the task and the slot is never called.
        registerAlarmTaskType();
        QCOMPARE(QMetaType::type("ALARMTASK"), qMetaTypeId<ALARMTASK>());
        QThread thread;
        TaskReceiver receiver;
        // Moved before the thread starts, so the queued call is delivered by the worker's event
        // loop.
        receiver.moveToThread(&thread);
        thread.start();
        TaskSender sender;
        connect(&sender, &TaskSender::send, &receiver, &TaskReceiver::take, Qt::QueuedConnection);
        const QDateTime when(QDate(2026, 12, 12), QTime(14, 46, 47));
        {
            // The task goes out of scope right after the emit, so the values checked later must
            // come from the queued copy.
            ALARMTASK task;
            task.eventId = 224;
            task.devId = 12;
            task.ip = QStringLiteral("10.0.0.12");
            task.name = QStringLiteral("UPS 12");
            task.time = when;
            emit sender.send(task);
        }
        // Waits for the arrival instead of sleeping a fixed time. Stopping the thread earlier
        // could drop the queued call.
        QTRY_COMPARE(receiver.got.devId, 12);
        thread.quit();
        // Once the worker has ended nothing writes to the receiver any more, so the remaining
        // fields are compared only after this.
        thread.wait();
        QCOMPARE(receiver.got.eventId, 224);
        QCOMPARE(receiver.got.ip, QStringLiteral("10.0.0.12"));
        QCOMPARE(receiver.got.name, QStringLiteral("UPS 12"));
        QCOMPARE(receiver.got.time, when);
    }
};

VARDELLO_TEST_MAIN(TestGloba)
#include "tst_globa.moc"
