// Clean in the window every log browser shares, pressed right after the window opens (an empty filter,
// so the whole log), for each browser and each user: a read-only user is refused, the others are asked
// and clean only on Yes; the snapshot the browser reads stays while it is open, and after it only for
// the browser that keeps it.

#include "boxtest.h"
#include "core/state/globa.h"
#include "datalogfixture.h"
#include "devices/devicelist/devicestore.h"
#include "eventlogfixture.h"
#include "events/datalogdialog.h"
#include "events/eventlogdialog.h"
#include "logbrowsertest.h"
#include "notify/smslogdialog.h"
#include "sqlitetool.h"
#include "storetest.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs Clean in the event, data and SMS log windows through one test body, in twelve cases made of
// three logs and four user situations. A Browser bundles what differs between the logs: how to
// fill one, open its window and count its rows without going through the window. The test fills
// the log, switches to the user, opens the window, presses Clean with the message box answered for
// it, and then compares the box, the rows left, the page label and the snapshot file.
const QString kToday = QDate::currentDate().toString("yyyy-MM-dd");
// Compared whole with the recorded box, including the full-width question mark at the end, which a
// plain one would not match.
const QString kQuestion = QStringLiteral("Warning|Are you sure to remove the data which you searched\uFF1F");
const QString kRefused = QStringLiteral("Warning|Permission denied");

using datalogtest::times;

// One browser: its log made with rows, its window, and the rows its log holds.
struct Browser {
    std::function<void()> fill;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<int()> rows;
};

// The functions capture nothing, so they stay valid after this returns. A kind other than event or
// data gets the SMS log.
Browser browser(const QString &kind)
{
    if (kind == QLatin1String("event"))
        return {[] {
                    QList<eventlogtest::Row> rows;
                    const QStringList logtimes = times(kToday, 20);
                    for (int i = 0; i < 20; ++i)
                        rows << eventlogtest::Row{logtimes.at(i), QStringLiteral("10.0.0.%1").arg(i % 4 + 1),
                                                  QString::number(i % 45)};
                    eventlogtest::writeEvents(Globa::eventDbPath, rows);
                },
                [] { return std::unique_ptr<QDialog>(new EventLogDialog); },
                [] {
                    return eventlogtest::pyRows(Globa::eventDbPath, QStringLiteral("SELECT COUNT(1) FROM Events"))
                        .value(0)
                        .toInt();
                }};
    if (kind == QLatin1String("data"))
        return {[] {
                    // The browser opens on the first device of its list: 20 rows a month old, 5 of today.
                    Globa::addDev(eventlogtest::device(1, QStringLiteral("10.0.0.1"), QStringLiteral("hall A")));
                    const QString file = DeviceStore::historyFilePath(QStringLiteral("10.0.0.1"));
                    // Two dates in one history file, 20 + 5 = 25 rows: with an empty filter, Clean
                    // has to take the old ones as well as today's.
                    datalogtest::writeRows(file, times(QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"), 20),
                                           QStringLiteral("2"), 0);
                    datalogtest::writeRows(file, times(kToday, 5), QStringLiteral("3"), 20);
                },
                [] { return std::unique_ptr<QDialog>(new DataLogDialog); },
                [] { return datalogtest::rowCount(DeviceStore::historyFilePath(QStringLiteral("10.0.0.1"))); }};
    return {
        [] {
            QStringList values;
            for (int i = 0; i < 20; ++i)
                values << QStringLiteral("('%1 %2', '10.0.0.%3', %4, 'UPS', '8613800%5', 3, 1)")
                              .arg(kToday, QTime(0, 0).addSecs(60 * i).toString("hh:mm:ss"))
                              .arg(1 + i % 3)
                              .arg(Globa::ipToNumber(QStringLiteral("10.0.0.%1").arg(1 + i % 3)))
                              .arg(i, 4, 10, QLatin1Char('0'));
            // QVERIFY leaves by a plain return, which compiles here because fill returns nothing.
            QVERIFY(vtest::sqlite3(Globa::smsDbPath,
                                   "INSERT INTO SMS(logtime,ip,iphex,name,phone,eid,status) VALUES " + values.join(',')
                                       + ';')
                        .ok);
        },
        [] { return std::unique_ptr<QDialog>(new SMSLogDialog); },
        [] {
            return vtest::sqlite3(Globa::smsDbPath, QStringLiteral("SELECT count(*) FROM SMS;")).out.trimmed().toInt();
        }};
}

} // namespace

class TestLogBrowserClean : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }

    void cleanByPower_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("label");      // after the Clean
        QTest::addColumn<bool>("snapshotStays"); // after the window goes
        const int yes = QMessageBox::Yes, no = QMessageBox::No;
        struct Kind {
            const char *name;
            int rows;
            bool keepsSnapshot;
        };
        // 20 and 25 rows both make two pages, and the label expected without a Clean counts on
        // that, so a new row count has to keep to it.
        const Kind kinds[] = {{"event", 20, false}, {"data", 25, false}, {"sms", 20, true}};
        for (const Kind &k : kinds) {
            const auto row = [&](const char *user, int power, int answer, const QString &box, bool cleaned) {
                QTest::addRow("%s log, %s", k.name, user)
                    << QString::fromLatin1(k.name) << power << answer << box << (cleaned ? 0 : k.rows)
                    << (cleaned ? QStringLiteral("Page 0 of 0") : QStringLiteral("Page 1 of 2")) << k.keepsSnapshot;
            };
            // The answer is set to Yes although the refusal is the box that comes: it must make no
            // difference for a read-only user.
            row("read-only", 1, yes, kRefused, false);
            row("read-write", 2, yes, kQuestion, true);
            row("administrator", 3, yes, kQuestion, true);
            // The question is the same, but No leaves the rows and the page label as they were.
            row("administrator says no", 3, no, kQuestion, false);
        }
    }
    void cleanByPower()
    {
        QFETCH(QString, kind);
        QFETCH(int, power);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(int, left);
        QFETCH(QString, label);
        QFETCH(bool, snapshotStays);
        devtest::freshData();
        Globa::initAlarmNames();
        // The log is filled as an administrator; the user under test is set after that.
        Globa::curUserPower = 3;
        Globa::language = 0;
        const Browser b = browser(kind);
        b.fill();
        // Set before the window opens, so that opening it and pressing Clean both happen as this
        // user.
        Globa::curUserPower = power;
        {
            std::unique_ptr<QDialog> d = b.open();
            // Has to be in place before the press, since a modal box would otherwise wait for a
            // person to answer it.
            vtest::BoxRecorder boxes(answer);
            vtest::click(d.get(), "clear_PB");
            QCOMPARE(boxes.texts(), QStringList{box});
            // The refusal asks nothing, so it is left out here. The question has No as its
            // default, so a stray Enter removes nothing.
            if (answer == QMessageBox::Yes && power >= 2)
                QCOMPARE(boxes.boxes().at(0).defaultButton, int(QMessageBox::No));
            QCOMPARE(b.rows(), left);
            QCOMPARE(logbrowsertest::label(d.get()), label);
            // Checked while d still lives. The window is destroyed at the end of this block, and
            // the check after it tells whether the snapshot went with it.
            QVERIFY(QFileInfo::exists(Globa::tmpDbPath));
        }
        QCOMPARE(QFileInfo::exists(Globa::tmpDbPath), snapshotStays);
    }
};

VARDELLO_TEST_MAIN(TestLogBrowserClean)
#include "tst_logbrowserclean.moc"
