// The window recognises the parser's result texts by comparing them with its
// own translations: in every language both contexts must translate them alike,
// or a reply would never be recognised. The shared message boxes' buttons come
// out in the finder's language too.

#include "msgboxes/msgbox.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>
#include <QtTest>

// Installs one Chinese translation at a time, collects the texts it produces, and removes it again
// before judging them. One test looks up the parser's result texts in both contexts, the other
// reads the button labels of a message box that is never shown. The language resources are
// registered once, ahead of both.
class TestFinderTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(quillby_lang); }
    void resultTextsAlike_data();
    void resultTextsAlike();
    void boxButtonsTranslated_data();
    void boxButtonsTranslated();
};

void TestFinderTexts::resultTextsAlike_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    for (const char *file : {":/language/zh_cn.qm", ":/language/zh_tw.qm"}) {
        // The English text is the lookup key, so its spelling must match the source exactly,
        // "reseted" included. In the row name, file + 11 skips ":/language/" and leaves
        // "zh_cn.qm".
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
    // Kept in a variable because constData() points into it during both lookups.
    const QByteArray source = text.toLatin1();
    const QString parser = QCoreApplication::translate("TransactionThread", source.constData());
    const QString window = QCoreApplication::translate("MainWindow", source.constData());
    QCoreApplication::removeTranslator(&translator);
    // translate() hands back the source text when it finds no entry, so two missing translations
    // would be equal and pass the comparison below.
    QVERIFY2(parser != text, "not translated");
    QCOMPARE(parser, window);
}

void TestFinderTexts::boxButtonsTranslated_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("zh_cn") << ":/language/zh_cn.qm";
    QTest::newRow("zh_tw") << ":/language/zh_tw.qm";
}

void TestFinderTexts::boxButtonsTranslated()
{
    QFETCH(QString, file);
    QTranslator translator;
    QVERIFY(translator.load(file));
    QCoreApplication::installTranslator(&translator);
    const QMessageBox::StandardButtons buttons
        = QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(QMessageBox::Question, QString(), QString(), buttons);
    msgBoxButtonTexts(buttons, &box);
    QCoreApplication::removeTranslator(&translator);
    QStringList english;
    for (QAbstractButton *button : box.buttons()) {
        const QString text = button->text();
        // A single Latin letter is enough to fail, so a label with a shortcut such as "(&O)"
        // counts as English too.
        if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            english << text;
    }
    // Without this count, a box that had no buttons would leave the list empty and pass.
    QCOMPARE(box.buttons().size(), 4);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(", "))));
}

VARDELLO_TEST_MAIN(TestFinderTexts)
#include "tst_findertexts.moc"
