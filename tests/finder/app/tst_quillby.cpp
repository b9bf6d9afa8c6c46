// The real Quillby program: one finder per machine, the second start refused
// with its box in the system's language. Every run is inside a network
// namespace of its own (unshare -n), never in the machine's: the machine's own
// adapter counts as a PCI card. Needs root (skips without).

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestQuillby : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void secondStartRefused_data();
    void secondStartRefused();

private:
    std::unique_ptr<QProcess> start(const QString &workDir, const QString &language);

    QTemporaryDir m_appData;
    QString m_unshare;
};

void TestQuillby::initTestCase()
{
    if (::geteuid() != 0)
        VTEST_SKIP("needs root for a network namespace of its own");
    m_unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (m_unshare.isEmpty())
        VTEST_SKIP("unshare (util-linux) is not installed");
}

std::unique_ptr<QProcess> TestQuillby::start(const QString &workDir, const QString &language)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARDELLO_APPDATA"), m_appData.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VARDELLO_MSGBOX_ANSWER"), QStringLiteral("ok"));
    env.insert(QStringLiteral("LC_ALL"), language);
    env.insert(QStringLiteral("LANG"), language);
    env.remove(QStringLiteral("VARDELLO_PCI_ADAPTERS"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workDir);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(m_unshare, {QStringLiteral("-n"), vtest::binDir() + QStringLiteral("/Quillby")});
    return p;
}

void TestQuillby::secondStartRefused_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("answered");
    QTest::newRow("en_US") << "en_US.UTF-8" << QStringLiteral("[Error] Program is already running.");
    QTest::newRow("zh_TW") << "zh_TW.UTF-8" << QStringLiteral("[錯誤] 程式已在執行。");
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << QStringLiteral("[错误] 程序已在运行。");
}

void TestQuillby::secondStartRefused()
{
    QFETCH(QString, language);
    QFETCH(QString, answered);
    QTemporaryDir first;
    QTemporaryDir second;
    auto running = start(first.path(), QStringLiteral("en_US.UTF-8"));
    QVERIFY(running->waitForStarted(10000));
    // The window opens its operation log in its working folder.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(first.filePath(QStringLiteral("dbSetting.db"))), 20000);

    auto refused = start(second.path(), language);
    QVERIFY(refused->waitForFinished(20000));
    QCOMPARE(refused->exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused->exitCode(), 0);
    const QString err = QString::fromUtf8(refused->readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("message box answered 1024: ") + answered), qPrintable(err));
    QVERIFY(!QFileInfo::exists(second.filePath(QStringLiteral("dbSetting.db"))));
    // The first finder is untouched.
    QTest::qWait(500);
    QCOMPARE(running->state(), QProcess::Running);
    running->terminate();
    QVERIFY(running->waitForFinished(10000));
}

VARDELLO_TEST_MAIN(TestQuillby)
#include "tst_quillby.moc"
