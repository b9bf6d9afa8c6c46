// The firmware update window with real files in a temporary folder; the wait steps are driven directly.

#include "boxtest.h"
#include "finder/dialogs/ftpdlg.h"
#include "finder/ftp/firmwarestage.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

class TestFtpDlg : public QObject
{
    Q_OBJECT
private slots:
    void init() { Q_INIT_RESOURCE(quillby); }
    void familyCopyServedFromPrivateFolderAndRemoved();
    void progressThenWait();
    void familyFileBesideTheChoiceIsLeftAlone();
    void fileOfTheFamilyNameIsCopiedToo();
    void otherNameServedUnderItsOwnName();
    void leftoverOfAKilledRunNeverBlocks();
    void closeRefusedWhileUpgrading();
    void closeBeforeProgressStopsAndRemovesCopy();
    void brokenDownloadEndsTheRun_data();
    void brokenDownloadEndsTheRun();
    void addressTakenBeforeAnyDownload();
    void addressWarningWithdrawnOnceTheCardFetches_data();
    void addressWarningWithdrawnOnceTheCardFetches();
    void failureOutsideADownloadIgnored();
    void progressDuringTheWaitIgnored();
    void nothingAfterTheDownloadHoldsTheWindow();
    void logIsPlainText();
    void localNamesShownEscaped();
    void uploadWithoutChoice();
    void readyFlagGatesUpload();
    void textsFit();
};

namespace {

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

// Double-clicks a file in the window's tree, as a user would choose it.
void choose(ftpdlg &dlg, const QString &path)
{
    auto *tree = vtest::child<QTreeView>(&dlg, "tree");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    QVERIFY(model);
    const QModelIndex index = model->index(path);
    QVERIFY(index.isValid());
    dlg.on_tree_doubleClicked(index);
}

struct Opened {
    Opened()
        : filePath(&dlg, &ftpdlg::FilePath)
        , stop(&dlg, &ftpdlg::StopFtp)
        , success(&dlg, &ftpdlg::updateSuccess)
    {
        dlg.clean_UpdateFileBrowser(QStringLiteral("V1.0"));
        dlg.enableButtons();
        dlg.show();
    }
    ftpdlg dlg;
    QSignalSpy filePath, stop, success;
};

int bar(ftpdlg &dlg)
{
    return vtest::child<QProgressBar>(&dlg, "UploadProgressBar")->value();
}

QString logText(ftpdlg &dlg)
{
    return vtest::child<QTextBrowser>(&dlg, "dlg_msg")->toPlainText();
}

// Name and content of every file in a folder.
QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &e :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        state << e.fileName() + QLatin1Char('=') + QString::fromLatin1(vtest::readFile(e.filePath()));
    return state;
}

QString staged(const QString &name)
{
    return FirmwareStage::folder() + QLatin1Char('/') + name;
}

} // namespace

// A file named with a family prefix is copied under the family name into a private folder, which is what
// is served; after the completed update the copy goes with its folder, and the chosen folder is never
// written.
void TestFtpDlg::familyCopyServedFromPrivateFolderAndRemoved()
{
    QTemporaryDir dir;
    const QByteArray firmware = QByteArray("tamrix firmware ").repeated(1000);
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-B_v2.3.bin")), firmware);
    QVERIFY(!writeFile(dir.filePath(QStringLiteral("dbSetting.db")), "operation log").isEmpty());
    const QStringList chosenFolder = folderState(dir.path());
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    QCOMPARE(vtest::child<QLineEdit>(&o.dlg, "UpdateFileBrowser")->text(), chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(o.filePath.at(0).at(0).toString(), FirmwareStage::folder());
    QCOMPARE(folderState(FirmwareStage::folder()),
             QStringList{QStringLiteral("tamrix-B=") + QString::fromLatin1(firmware)});
    // Nobody but the finder's user can put another file in its place.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QVERIFY(!(QFileInfo(FirmwareStage::folder()).permissions() & others));
    QVERIFY(!(QFileInfo(staged(QStringLiteral("tamrix-B"))).permissions() & others));
    QCOMPARE(o.dlg.familyCopy(), staged(QStringLiteral("tamrix-B")));
    QCOMPARE(folderState(dir.path()), chosenFolder);

    o.dlg.UpdatePrecessBar(5);
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
    QCOMPARE(o.stop.count(), 1);
    QVERIFY(!o.dlg.isVisible());
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
    QCOMPARE(folderState(dir.path()), chosenFolder);
}

// Values 3, 7, 9, 100 show 0, 1, 1, 20; then one step a second up to 100; the 81st step completes.
void TestFtpDlg::progressThenWait()
{
    vtest::BoxRecorder boxes;
    Opened o;
    o.dlg.UpdatePrecessBar(0);
    QVERIFY(!o.dlg.isUpgrading());
    QList<int> seen;
    for (int v : {3, 7, 9, 100}) {
        o.dlg.UpdatePrecessBar(v);
        seen << bar(o.dlg);
    }
    QCOMPARE(seen, (QList<int>{0, 1, 1, 20}));
    QVERIFY(o.dlg.isUpgrading());
    // The wait timer itself ticks once a second: the first step comes by itself.
    QTRY_COMPARE_WITH_TIMEOUT(bar(o.dlg), 21, 5000);
    for (int step = 22; step <= 100; ++step) {
        o.dlg.UpdatePrecessBarAfter20();
        QCOMPARE(bar(o.dlg), step);
    }
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(o.success.count(), 0);
    o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
    QVERIFY(!o.dlg.isUpgrading());
    QVERIFY(vtest::child<QPushButton>(&o.dlg, "UploadButton")->isEnabled());
    QCOMPARE(vtest::child<QPushButton>(&o.dlg, "CancelButton")->text(), QStringLiteral("Cancel"));
}

// Another file beside the chosen one already holds the family name (a copy an older finder left there):
// it neither blocks the update nor is served, overwritten or removed.
void TestFtpDlg::familyFileBesideTheChoiceIsLeftAlone()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("lumora-3.1.img")), "new firmware");
    const QString older = writeFile(dir.filePath(QStringLiteral("lumora")), "somebody's older file");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(vtest::readFile(staged(QStringLiteral("lumora"))), QByteArray("new firmware"));
    o.dlg.close();
    QCOMPARE(vtest::readFile(older), QByteArray("somebody's older file"));
    QCOMPARE(vtest::readFile(chosen), QByteArray("new firmware"));
}

void TestFtpDlg::fileOfTheFamilyNameIsCopiedToo()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A")), "exact");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(folderState(FirmwareStage::folder()), QStringList{QStringLiteral("tamrix-A=exact")});
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(o.success.count(), 1);
    QCOMPARE(vtest::readFile(chosen), QByteArray("exact"));
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
}

void TestFtpDlg::otherNameServedUnderItsOwnName()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("Tamrix-A.bin")), "case differs");
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(folderState(FirmwareStage::folder()), QStringList{QStringLiteral("Tamrix-A.bin=case differs")});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tamrix-A.bin")});
}

// A finder killed during an update leaves its copy: the next start clears it, and one planted after that
// neither blocks the next upload nor is served with it.
void TestFtpDlg::leftoverOfAKilledRunNeverBlocks()
{
    QVERIFY(QDir().mkpath(FirmwareStage::folder()));
    QVERIFY(!writeFile(staged(QStringLiteral("tamrix-A")), QByteArray(200000, 'o')).isEmpty());
    {
        ftpdlg fresh;
        QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
    }
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A_3.0.bin")), "three");
    vtest::BoxRecorder boxes;
    Opened o;
    QVERIFY(QDir().mkpath(FirmwareStage::folder()));
    QVERIFY(!writeFile(staged(QStringLiteral("tamrix-A")), "stale").isEmpty());
    QVERIFY(!writeFile(staged(QStringLiteral("other")), "stale").isEmpty());
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(folderState(FirmwareStage::folder()), QStringList{QStringLiteral("tamrix-A=three")});
    o.dlg.close();
}

void TestFtpDlg::closeRefusedWhileUpgrading()
{
    vtest::BoxRecorder boxes;
    Opened o;
    o.dlg.UpdatePrecessBar(100);
    o.dlg.close();
    QTest::keyClick(&o.dlg, Qt::Key_Escape);
    QVERIFY(o.dlg.isVisible());
    QCOMPARE(o.stop.count(), 0);
    QCOMPARE(boxes.texts(),
             (QStringList{QStringLiteral("Ftp|Fireware upgrading, please wait"),
                          QStringLiteral("Ftp|Fireware upgrading, please wait")}));
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
}

void TestFtpDlg::closeBeforeProgressStopsAndRemovesCopy()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A-1.0")), "fw");
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QVERIFY(QFileInfo::exists(staged(QStringLiteral("tamrix-A"))));
    o.dlg.close();
    QVERIFY(!o.dlg.isVisible());
    QCOMPARE(o.stop.count(), 1);
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
    QCOMPARE(vtest::readFile(chosen), QByteArray("fw"));
}

// The card's download breaks off, before any progress or while the bar shows it: the run ends with a line
// in the log and a box, the copy goes, the window can be closed or the upload tried again.
void TestFtpDlg::brokenDownloadEndsTheRun_data()
{
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("before any progress") << QList<int>{};
    QTest::newRow("while upgrading") << QList<int>{1, 3};
}
void TestFtpDlg::brokenDownloadEndsTheRun()
{
    QFETCH(QList<int>, progress);
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("lumora-2.img")), "two");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    o.dlg.PaintMessage(QStringLiteral("Ftp Server Start\nRETR lumora\n"));
    for (int value : progress)
        o.dlg.UpdatePrecessBar(value);
    QCOMPARE(o.dlg.isUpgrading(), !progress.isEmpty());
    const QString reason
        = QStringLiteral("RETR lumora broke off after 9000 of 20000 bytes: the data connection was closed");
    o.dlg.UpdateFailed(reason);
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Ftp|Upgrade has failed: the card did not receive the whole "
                                        "firmware file.\n")
                         + reason});
    QVERIFY(!o.dlg.isUpgrading());
    QCOMPARE(bar(o.dlg), 0);
    QCOMPARE(vtest::child<QLabel>(&o.dlg, "UploadLabel")->text(), QStringLiteral("Failed"));
    QVERIFY(vtest::child<QPushButton>(&o.dlg, "CancelButton")->isEnabled());
    QVERIFY(vtest::child<QPushButton>(&o.dlg, "UploadButton")->isEnabled());
    QCOMPARE(logText(o.dlg), QStringLiteral("Ftp Server Start\nRETR lumora\nUpgrade has failed.\n"));
    // The transcript grows; the window's own line stays below it.
    o.dlg.PaintMessage(QStringLiteral("Ftp Server Start\nRETR lumora\n") + reason + QLatin1Char('\n'));
    QVERIFY(logText(o.dlg).endsWith(reason + QStringLiteral("\nUpgrade has failed.\n")));
    QVERIFY(!QFileInfo::exists(FirmwareStage::folder()));
    QCOMPARE(o.success.count(), 0);

    // Tried again, it serves a fresh copy.
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 2);
    QCOMPARE(folderState(FirmwareStage::folder()), QStringList{QStringLiteral("lumora=two")});
    o.dlg.UpdateFailed(reason);
    boxes.clear();
    o.dlg.close();
    QVERIFY(!o.dlg.isVisible());
    QCOMPARE(boxes.boxes().size(), 0);
    QCOMPARE(o.stop.count(), 1);
    QCOMPARE(vtest::readFile(chosen), QByteArray("two"));
}

// Before any download the card's address is refused for another device's hardware address: the window
// says so with what to do and lets itself be closed; once a download reports, the buttons are disabled
// again and a further refusal adds no box.
void TestFtpDlg::addressTakenBeforeAnyDownload()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A-1.bin")), "one");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    o.dlg.CardAddressTaken(QStringLiteral("10.0.0.5"), QStringLiteral("02-00-00-00-00-99"));
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY2(boxes.texts().at(0).startsWith(QStringLiteral("Ftp|Another device claims the card's address "
                                                           "10.0.0.5, with hardware address 02-00-00-00-00-99")),
             qPrintable(boxes.texts().at(0)));
    QVERIFY(logText(o.dlg).endsWith(boxes.boxes().at(0).text + QLatin1Char('\n')));
    auto *label = vtest::child<QLabel>(&o.dlg, "UploadLabel");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Address in use"));
    QVERIFY(vtest::child<QPushButton>(&o.dlg, "CancelButton")->isEnabled());
    QVERIFY(!o.dlg.isUpgrading());
    QVERIFY(QFileInfo::exists(staged(QStringLiteral("tamrix-A"))));

    o.dlg.UpdatePrecessBar(3);
    QVERIFY(o.dlg.isUpgrading());
    QVERIFY(!vtest::child<QPushButton>(&o.dlg, "CancelButton")->isEnabled());
    QVERIFY(!vtest::child<QPushButton>(&o.dlg, "UploadButton")->isEnabled());
    o.dlg.CardAddressTaken(QStringLiteral("10.0.0.5"), QStringLiteral("02-00-00-00-00-98"));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(label->text(), QStringLiteral("Upgrading..."));
}

// The box saying another device holds the card's address is still up, as in front of a user, when the
// card's download runs after all (it reports progress, completes, or breaks off): from then on nothing on
// screen says the card cannot fetch, neither the box nor its line in the log, and a box that follows
// stands alone.
void TestFtpDlg::addressWarningWithdrawnOnceTheCardFetches_data()
{
    QTest::addColumn<int>("progress"); // 0: the download breaks off
    QTest::addColumn<bool>("upgrading");
    QTest::addColumn<QString>("nextBox"); // how the box that follows begins; empty: none follows
    QTest::newRow("download runs") << 3 << true << QString();
    QTest::newRow("download complete") << 100 << true << QString();
    QTest::newRow("download breaks off")
        << 0 << false << QStringLiteral("Ftp|Upgrade has failed: the card did not receive the whole firmware file.");
}
void TestFtpDlg::addressWarningWithdrawnOnceTheCardFetches()
{
    QFETCH(int, progress);
    QFETCH(bool, upgrading);
    QFETCH(QString, nextBox);
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A-2.bin")), "two");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    boxes.showForMs = 60000;
    QStringList onScreen;
    // Runs in the box's own event loop, while it is up.
    QTimer::singleShot(0, &o.dlg, [&] {
        onScreen << vtest::boxesOnScreen().join(QLatin1Char('|')).left(40);
        boxes.showForMs = 0;
        if (progress > 0)
            o.dlg.UpdatePrecessBar(progress);
        else
            o.dlg.UpdateFailed(QStringLiteral("RETR tamrix-A broke off"));
        onScreen << vtest::boxesOnScreen().join(QLatin1Char('|'));
    });
    o.dlg.CardAddressTaken(QStringLiteral("10.0.0.5"), QStringLiteral("02-00-00-00-00-99"));
    QCOMPARE(onScreen, (QStringList{QStringLiteral("Another device claims the card's address"), QString()}));
    QCOMPARE(boxes.boxes().size(), nextBox.isEmpty() ? 1 : 2);
    if (!nextBox.isEmpty())
        QVERIFY2(boxes.texts().at(1).startsWith(nextBox), qPrintable(boxes.texts().at(1)));
    for (const vtest::SeenBox &box : boxes.boxes())
        QCOMPARE(box.othersOnScreen, QStringList());
    QVERIFY2(!logText(o.dlg).contains(QStringLiteral("cannot fetch")), qPrintable(logText(o.dlg)));
    QCOMPARE(o.dlg.isUpgrading(), upgrading);
    QVERIFY(vtest::child<QLabel>(&o.dlg, "UploadLabel")->text() != QStringLiteral("Address in use"));
}

// No run, or a card that already has the whole file and installs it: a failure report changes nothing.
void TestFtpDlg::failureOutsideADownloadIgnored()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-B")), "b");
    vtest::BoxRecorder boxes;
    Opened o;
    o.dlg.UpdateFailed(QStringLiteral("before any upload"));
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    o.dlg.UpdatePrecessBar(100);
    o.dlg.UpdateFailed(QStringLiteral("a second connection"));
    QVERIFY(o.dlg.isUpgrading());
    QCOMPARE(boxes.boxes().size(), 0);
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
}

// Once the download is complete the wait runs on: further downloads neither restart it nor add a
// completion.
void TestFtpDlg::progressDuringTheWaitIgnored()
{
    vtest::BoxRecorder boxes;
    Opened o;
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 10; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(bar(o.dlg), 30);
    o.dlg.UpdatePrecessBar(5);
    o.dlg.UpdatePrecessBar(100);
    QCOMPARE(bar(o.dlg), 30);
    for (int i = 0; i < 71; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
}

// The completion box is open while a further download reports progress and breaks off, and after the
// window has closed another one completes: the window closes on OK and stays idle, one success.
void TestFtpDlg::nothingAfterTheDownloadHoldsTheWindow()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("lumora-4.img")), "four");
    vtest::BoxRecorder boxes;
    boxes.showForMs = 300;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 80; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QTimer::singleShot(100, &o.dlg, [&o] {
        o.dlg.UpdatePrecessBar(4);
        o.dlg.UpdateFailed(QStringLiteral("RETR lumora broke off after 3 of 4 bytes: the data connection was closed"));
    });
    o.dlg.UpdatePrecessBarAfter20();
    QVERIFY(!o.dlg.isVisible());
    QVERIFY(!o.dlg.isUpgrading());
    o.dlg.UpdatePrecessBar(100);
    // Nothing but a started wait could change the window later.
    QVERIFY(!o.dlg.isWaiting());
    QVERIFY(!o.dlg.isUpgrading());
    QCOMPARE(bar(o.dlg), 0);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
    QCOMPARE(o.stop.count(), 1);
}

// Texts from the network are shown as they are, never as markup.
void TestFtpDlg::logIsPlainText()
{
    Opened o;
    const QString text = QStringLiteral("RETR <b>bold</b><img src=x>&amp;\n");
    o.dlg.PaintMessage(text);
    QCOMPARE(logText(o.dlg), text);
}

// A local file whose name holds a line end and a right-to-left override: the File Browser and the
// location field show both escaped, as the log shows names clients send.
void TestFtpDlg::localNamesShownEscaped()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("tamrix-A\rold\n") + QChar(0x202E) + QStringLiteral("nib.exe");
    const QString chosen = writeFile(dir.filePath(name), "fw");
    QVERIFY(!chosen.isEmpty());
    const QString shown = QStringLiteral("tamrix-A\\rold\\n\\u{202e}nib.exe");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        Opened o;
        auto *tree = vtest::child<QTreeView>(&o.dlg, "tree");
        const QModelIndex index = qobject_cast<QFileSystemModel *>(tree->model())->index(chosen);
        QVERIFY(index.isValid());
        auto *delegate = qobject_cast<QStyledItemDelegate *>(tree->itemDelegate(index));
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(index.data(), QLocale()), shown);
        choose(o.dlg, chosen);
        QCOMPARE(vtest::child<QLineEdit>(&o.dlg, "UpdateFileBrowser")->text(), dir.path() + QLatin1Char('/') + shown);
    }
    QVERIFY(QDir::setCurrent(previous));
}

void TestFtpDlg::uploadWithoutChoice()
{
    Opened o;
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(o.filePath.at(0).at(0).toString(), QString());
}

// Upload becomes possible again by choosing a file only once the window is ready (opened or finished).
void TestFtpDlg::readyFlagGatesUpload()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("other.bin")), "x");
    ftpdlg dlg;
    dlg.show();
    auto *upload = vtest::child<QPushButton>(&dlg, "UploadButton");
    choose(dlg, chosen);
    QVERIFY(!upload->isEnabled());
    dlg.clean_UpdateFileBrowser(QString());
    choose(dlg, chosen);
    QVERIFY(upload->isEnabled());
    QVERIFY(!vtest::child<QPushButton>(&dlg, "CancelButton")->isEnabled());
    upload->click();
    choose(dlg, chosen);
    QVERIFY(!upload->isEnabled());
    dlg.PaintMessage(QStringLiteral("line 1\nline 2\n"));
    QCOMPARE(vtest::child<QTextBrowser>(&dlg, "dlg_msg")->toPlainText(), QStringLiteral("line 1\nline 2\n"));
}

void TestFtpDlg::textsFit()
{
    ftpdlg dlg;
    dlg.show();
    QCOMPARE(vtest::cutTexts(&dlg), QStringList());
}

VARDELLO_TEST_MAIN(TestFtpDlg)
#include "tst_ftpdlg.moc"
