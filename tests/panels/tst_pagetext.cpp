// Number and state texts of the device pages: C-locale numbers whatever the default locale, six
// significant digits from floats without float noise, counters unsigned, one-decimal frequencies.
#include "panels/pagetext.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the text helpers by table: numbers_data() calls a helper for each row while it fills the
// table, and numbers() only compares the finished string with the expected one. QTest runs
// initTestCase() before the data function, so the helpers already work under the German default
// locale.
class TestPageText : public QObject
{
    Q_OBJECT
private slots:
    // German writes a decimal comma, so a helper that followed the default locale would give
    // "229,5" where the rows expect "229.5".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("g6 fraction") << pagetext::g6(229.5f) << "229.5";
        // 230.1f widened to double is about 230.100006; six significant digits cut that tail off.
        QTest::newRow("g6 float noise") << pagetext::g6(230.1f) << "230.1";
        QTest::newRow("g6 whole") << pagetext::g6(230.f) << "230";
        QTest::newRow("g6 zero") << pagetext::g6(0.f) << "0";
        QTest::newRow("g6 negative") << pagetext::g6(-12.25f) << "-12.25";
        // Seven integer digits exceed the six kept, so the 'g' format changes to an exponent and
        // 1.234567 rounds to 1.23457.
        QTest::newRow("g6 million") << pagetext::g6(1234567.f) << "1.23457e+06";
        QTest::newRow("g6 nan") << pagetext::g6(nan) << QStringLiteral("%1").arg(double(nan), 0, 'g', 6);
        QTest::newRow("g6 inf") << pagetext::g6(inf) << QStringLiteral("%1").arg(double(inf), 0, 'g', 6);
        QTest::newRow("f1 rounds") << pagetext::f1(49.96) << "50.0";
        QTest::newRow("f1 whole") << pagetext::f1(50) << "50.0";
        QTest::newRow("f1 fraction") << pagetext::f1(49.94f) << "49.9";
        QTest::newRow("counter") << pagetext::counter(42) << "42";
        // The bits of the int are read as unsigned: the minimum becomes 2^31, and -1 below becomes
        // 2^32 - 1.
        QTest::newRow("counter above 2^31") << pagetext::counter(std::numeric_limits<int>::min()) << "2147483648";
        QTest::newRow("counter all ones") << pagetext::counter(-1) << "4294967295";
        const float abc[3] = {220.f, 221.5f, 219.f};
        QTest::newRow("three phases") << pagetext::phases(abc, true, "V") << "220/221.5/219 V";
        QTest::newRow("one phase") << pagetext::phases(abc, false, "V") << "220 V";
        QTest::newRow("percent unit") << pagetext::phases(abc, true, "%") << "220/221.5/219 %";
        QTest::newRow("three frequencies") << pagetext::phasesF1(abc, true, "Hz") << "220.0/221.5/219.0 Hz";
        QTest::newRow("red") << pagetext::redSpan("lost") << "<span style='color:red;'>lost</span>";
        // The space after "no" belongs to the text and must stay inside the span.
        QTest::newRow("green") << pagetext::greenSpan("no ") << "<span style='color:green;'>no </span>";
        QTest::newRow("unit chinese") << pagetext::tempUnit(1) << QString(QChar(0x2103));
        QTest::newRow("unit english") << pagetext::tempUnit(0) << QString::fromUtf8("\u00b0C");
        QTest::newRow("unit traditional") << pagetext::tempUnit(2) << QString::fromUtf8("\u00b0C");
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

VARDELLO_TEST_MAIN(TestPageText)
#include "tst_pagetext.moc"
