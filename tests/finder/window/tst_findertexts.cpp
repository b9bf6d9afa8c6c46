// The window recognises the parser's result texts by comparing them with its
// own translations: in every language both contexts must translate them alike,
// or a reply would never be recognised.

#include "testsupport.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

class TestFinderTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(quillby_lang); }
    void resultTextsAlike_data();
    void resultTextsAlike();
};

void TestFinderTexts::resultTextsAlike_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    for (const char *file : {":/language/zh_cn.qm", ":/language/zh_tw.qm"}) {
        for (const char *text : {"Network Configuration has been successfully changed.",
                                 "SNMP card has reseted to factory default.", "SNMP card reset authentification fail."})
            QTest::addRow("%s %s", file + 11, text) << QString::fromLatin1(file) << QString::fromLatin1(text);
    }
}

void TestFinderTexts::resultTextsAlike()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QTranslator translator;
    QVERIFY(translator.load(file));
    QCoreApplication::installTranslator(&translator);
    const QByteArray source = text.toLatin1();
    const QString parser = QCoreApplication::translate("TransactionThread", source.constData());
    const QString window = QCoreApplication::translate("MainWindow", source.constData());
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(parser != text, "not translated");
    QCOMPARE(parser, window);
}

VARDELLO_TEST_MAIN(TestFinderTexts)
#include "tst_findertexts.moc"
