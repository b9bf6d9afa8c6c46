// The firmware update window with real files in a temporary folder; the wait steps are driven directly.

#include "boxtest.h"
#include "finder/dialogs/ftpdlg.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>
#include <QtTest>

class TestFtpDlg : public QObject
{
    Q_OBJECT
private slots:
    void init() { Q_INIT_RESOURCE(quillby); }
    void familyCopyServedAndRemoved();
    void progressThenWait();
    void existingFamilyFileIsKept();
    void fileOfTheFamilyNameIsServedItself();
    void otherNameServedUnchanged();
    void closeRefusedWhileUpgrading();
    void closeBeforeProgressStopsAndRemovesCopy();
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

} // namespace

// A file named with a family prefix is copied under the family name beside itself, the folder is served,
// and after the completed update only that copy goes: the chosen file stays whole.
void TestFtpDlg::familyCopyServedAndRemoved()
{
    QTemporaryDir dir;
    const QByteArray firmware = QByteArray("tamrix firmware ").repeated(1000);
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-B_v2.3.bin")), firmware);
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    QCOMPARE(vtest::child<QLineEdit>(&o.dlg, "UpdateFileBrowser")->text(), chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(o.filePath.at(0).at(0).toString(), QDir(dir.path()).absolutePath());
    const QString copy = dir.filePath(QStringLiteral("tamrix-B"));
    QCOMPARE(vtest::readFile(copy), firmware);
    QCOMPARE(o.dlg.familyCopy(), copy);

    o.dlg.UpdatePrecessBar(5);
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ftp|Upgrade has complated.")});
    QCOMPARE(o.success.count(), 1);
    QCOMPARE(o.stop.count(), 1);
    QVERIFY(!o.dlg.isVisible());
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(vtest::readFile(chosen), firmware);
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

// Another file already holds the family name: nothing is served, that file is neither overwritten nor
// removed, and the user is told why.
void TestFtpDlg::existingFamilyFileIsKept()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("lumora-3.1.img")), "new firmware");
    const QString older = writeFile(dir.filePath(QStringLiteral("lumora")), "somebody's older file");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 0);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().at(0).title, QStringLiteral("Ftp"));
    QVERIFY(boxes.boxes().at(0).text.contains(QStringLiteral("lumora")));
    QCOMPARE(vtest::readFile(older), QByteArray("somebody's older file"));
    QCOMPARE(vtest::readFile(chosen), QByteArray("new firmware"));
    o.dlg.close();
    QCOMPARE(vtest::readFile(older), QByteArray("somebody's older file"));
}

void TestFtpDlg::fileOfTheFamilyNameIsServedItself()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("tamrix-A")), "exact");
    vtest::BoxRecorder boxes;
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QVERIFY(o.dlg.familyCopy().isEmpty());
    o.dlg.UpdatePrecessBar(100);
    for (int i = 0; i < 81; ++i)
        o.dlg.UpdatePrecessBarAfter20();
    QCOMPARE(o.success.count(), 1);
    QCOMPARE(vtest::readFile(chosen), QByteArray("exact"));
}

void TestFtpDlg::otherNameServedUnchanged()
{
    QTemporaryDir dir;
    const QString chosen = writeFile(dir.filePath(QStringLiteral("Tamrix-A.bin")), "case differs");
    Opened o;
    choose(o.dlg, chosen);
    vtest::click(&o.dlg, "UploadButton");
    QCOMPARE(o.filePath.count(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tamrix-A.bin")});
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
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("tamrix-A"))));
    o.dlg.close();
    QVERIFY(!o.dlg.isVisible());
    QCOMPARE(o.stop.count(), 1);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("tamrix-A"))));
    QCOMPARE(vtest::readFile(chosen), QByteArray("fw"));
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
