// The icon grid and its icons: the ten-wide grid with areas first, pictures and caption colours for each
// state, captions measured in lines of seven characters and drawn wrapped between words, the IP/name
// caption switch, and double clicks opening an area or a device.

#include "boxtest.h"
#include "core/state/globa.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/qcustlabel.h"
#include "storetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <cmath>
#include <memory>

namespace {

std::shared_ptr<_UPS> dev(int id, int comm = 1, int abnormal = 0)
{
    auto d = std::make_shared<_UPS>();
    d->id = id;
    d->aid = 2;
    d->ip = QString("10.1.%1.%2").arg(id / 250).arg(id % 250);
    d->name = "UPS" + QString::number(id);
    d->upsCommOk = comm;
    d->abnormal = abnormal;
    return d;
}

// The state goes into abnormal, which selects the caption colour under test. The id alone decides
// the name, so area 3 is captioned "Area 3".
std::shared_ptr<AreaRecord> area(int id, int state = 0)
{
    auto a = std::make_shared<AreaRecord>();
    a->id = id;
    a->pid = 2;
    a->name = "Area " + QString::number(id);
    a->abnormal = state;
    return a;
}

// Returns x as the column and y as the row, the reverse of getItemPosition's order. The view must
// have a grid layout; a label outside the grid leaves the -1 start values in place.
QPoint cellOf(iconShowForm &view, QCustLabel *label)
{
    auto *grid = qobject_cast<QGridLayout *>(view.layout());
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rs, &cs);
    return QPoint(column, row);
}

// Compared as a whole string with styleSheet(), so even the spaces after the commas count.
const QString Red = QStringLiteral("color:rgb(215, 23, 7)");

// A caption wrapped between words by hand, each line holding the words that fit it (none wider than
// a line).
QStringList wrapped(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF fm(font);
    QStringList lines;
    QString line;
    for (const QString &word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + ' ' + word;
        // A word that starts a line is accepted whatever its width. Otherwise a word wider than
        // the line would first push out an empty line.
        if (fm.horizontalAdvance(joined) <= width || line.isEmpty()) {
            line = joined;
            continue;
        }
        lines << line;
        line = word;
    }
    // The loop stores a line only when the next word overflows it, so the last one is still
    // pending here.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The width of the ink of each line of text drawn from `top` down in `font`: the pixels where `drawn`
// differs from `blank`, taken line by line at the places QPainter puts the lines.
QList<int> inkLineWidths(const QImage &drawn, const QImage &blank, int top, const QFont &font)
{
    // Both images must have the same size, because the same coordinates are read from each.
    const QFontMetricsF fm(font);
    QList<int> widths;
    qreal lineTop = 0;
    while (top + int(lineTop) < drawn.height()) {
        // Rounds each line's top up to a whole pixel before the next is worked out, so fractions
        // do not build up over several lines.
        const qreal next = std::ceil(lineTop + fm.height() + fm.leading());
        // Start values that the first differing pixel replaces. If right is still -1 after the
        // scan, the line held no ink.
        int left = INT_MAX, right = -1;
        for (int y = top + int(lineTop); y < top + int(next) && y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != blank.pixel(x, y)) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        // Lines without ink add nothing, so the size of the list is the number of lines with
        // visible text. Both edge pixels count: ink from 4 to 10 is 7 wide.
        if (right >= 0)
            widths << right - left + 1;
        lineTop = next;
    }
    return widths;
}

} // namespace

// One Globa serves the whole run, while init() clears the static devices, areas and caption switch
// before each test, so the tests share no records.
class TestIconShow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Globa> globa;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(vardello);
        devtest::freshData();
        globa = std::make_unique<Globa>();
    }

    void init()
    {
        // With 0 the device captions show the address. captionMode() leaves 5 here, so the value
        // has to be put back.
        Globa::sysParam.sys1 = 0;
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void gridPlaces()
    {
        // Normal, abnormal and an odd state. The three areas take labels 0 to 2, which puts the
        // device at index n on label n + 3.
        QList<std::shared_ptr<AreaRecord>> areas{area(3), area(4, 1), area(5, 7)};
        QList<std::shared_ptr<_UPS>> devs;
        for (int i = 0; i < 12; ++i)
            devs << dev(10 + i);
        // Three cases follow: abnormal with working communication, communication lost, and a
        // communication value that is neither 0 nor 1. They end up on labels 4, 5 and 6.
        devs[1]->upsCommOk = 1;
        devs[1]->abnormal = 1;
        devs[2]->upsCommOk = 0;
        devs[3]->upsCommOk = 7;
        iconShowForm view;
        view.loadIcons(areas, devs);
        const auto &labels = view.iconLabels();
        QCOMPARE(labels.size(), 15);
        QCOMPARE(cellOf(view, labels[2]), QPoint(2, 0));
        QCOMPARE(cellOf(view, labels[9]), QPoint(9, 0));
        QCOMPARE(cellOf(view, labels[10]), QPoint(0, 1));
        // Index 14 in a grid ten wide is row 14 / 10 = 1 and column 14 % 10 = 4.
        QCOMPARE(cellOf(view, labels[14]), QPoint(4, 1));
        QCOMPARE(labels[0]->type, QString("Area"));
        QCOMPARE(labels[0]->styleSheet(), QString("color:black"));
        QCOMPARE(labels[1]->styleSheet(), Red);
        QCOMPARE(labels[2]->styleSheet(), QString("color:black"));
        QCOMPARE(labels[3]->text, QString("10.1.0.10"));
        QCOMPARE(labels[3]->styleSheet(), QString("color:black"));
        QCOMPARE(labels[4]->styleSheet(), Red);
        QCOMPARE(labels[5]->styleSheet(), Red);
        // An odd state shows the error picture with the default caption until the first update.
        QCOMPARE(labels[6]->styleSheet(), QString("background:transparent"));
        QCOMPARE(labels[6]->icon.toImage(), QPixmap(":/areaModule/image/error.png").toImage());
        // Id 13 is devs[3], which sits on label 6. State 0 replaces both the error picture and the
        // default caption style.
        view.refreshIcon("Dev", 13, 0);
        QCOMPARE(labels[6]->styleSheet(), QString("color:black"));
        QCOMPARE(labels[6]->icon.toImage(), QPixmap(":/areaModule/image/ok.png").toImage());
        // An update to state 2 reddens an area's caption but keeps its picture, unlike a device,
        // whose picture changes with the state.
        view.refreshIcon("Area", 3, 2);
        QCOMPARE(labels[0]->styleSheet(), Red);
        QCOMPARE(labels[0]->icon.toImage(), QPixmap(":/areaModule/image/area.png").toImage());
        view.refreshIcon("Dev", 10, 9);
        QCOMPARE(labels[3]->icon.toImage(), QPixmap(":/areaModule/image/error.png").toImage());
        // The id matches a device, but the kind matches neither areas nor devices, so the red
        // caption from the previous update must stay. State 0 would have turned it black.
        view.refreshIcon("Other", 10, 0);
        QCOMPARE(labels[3]->styleSheet(), Red);
    }

    void captionHeight()
    {
        QCustLabel eight, nine, one;
        // Narrow letters keep the drawn width small, so the character count decides the height.
        // The step lies between eight and nine characters.
        eight.text = "iiiiiiii";
        nine.text = "iiiiiiiii";
        one.text = "i";
        eight.fitHeightToText();
        nine.fitHeightToText();
        one.fitHeightToText();
        QCOMPARE(eight.height(), one.height());
        QVERIFY(nine.height() > eight.height());
        // A caption wider than the icon is measured as drawn, so it is never cut.
        QCustLabel wide;
        wide.text = "WWWWWWWW";
        wide.fitHeightToText();
        // The caption starts 40 pixels down, below the picture. Eight wide letters need at least
        // two text lines under it.
        QVERIFY(wide.height() >= 40 + 2 * wide.fontMetrics().height());
        // Measuring must not put line breaks into the stored caption.
        QCOMPARE(nine.text, QString("iiiiiiiii"));
        QCOMPARE(eight.width(), 50);
    }

    // A caption breaks between words, and inside a word only when the word is wider than the icon.
    void captionWrap_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("words") << "Area with bad char";
        QTest::newRow("address") << "10.1.200.254";
        QTest::newRow("short words") << "Hall B of the old mill";
        QTest::newRow("one long word") << "Transformerstation";
        QTest::newRow("words after a long one") << "Transformerstation North B";
    }
    void captionWrap()
    {
        QFETCH(QString, caption);
        QCustLabel label;
        label.text = caption;
        label.fitHeightToText();
        // A label of the same size without a caption. Whatever differs between the two grabs is
        // the ink of the caption alone.
        QCustLabel blank;
        blank.setFixedHeight(label.height());
        const QImage drawn = label.grab().toImage();
        const QList<int> widths = inkLineWidths(drawn, blank.grab().toImage(), 40, label.font());
        const QFontMetrics fm(label.font());
        // Every line inside the label, none wider than it.
        QVERIFY(!widths.isEmpty());
        // The text lines must fit in the space below the picture. The leading is added back
        // because no gap is needed after the last line.
        QVERIFY2(widths.size() * fm.lineSpacing() <= label.height() - 40 + fm.leading(),
                 qPrintable(QString("%1 lines in %2 px").arg(widths.size()).arg(label.height() - 40)));
        for (int w : widths)
            QVERIFY2(w <= 50, qPrintable(QString::number(w)));
        // Only the first word is tested, so a data row with an overlong word must have that word
        // first.
        if (fm.horizontalAdvance(caption.section(' ', 0, 0)) > 50) {
            // A word wider than the icon is broken somewhere inside.
            QVERIFY(widths.size() > caption.count(' ') + 1);
            // The wrapped() helper never splits a word, so it cannot predict the lines of these
            // captions.
            return;
        }
        const QStringList lines = wrapped(caption, label.font(), 50);
        QCOMPARE(widths.size(), lines.size());
        // Ink and the font's bounding box can differ by a few pixels through rounding and
        // smoothing, hence the tolerance of 3.
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(qAbs(widths[i] - fm.boundingRect(lines[i]).width()) <= 3,
                     qPrintable(QString("line %1 \"%2\": %3 px of ink").arg(i).arg(lines[i]).arg(widths[i])));
    }

    void captionMode()
    {
        iconShowForm view;
        auto d = dev(10);
        d->name = "A rather long device name";
        view.loadIcons({area(3)}, {d});
        // Areas come before devices, so with one of each the device is at index 1.
        QCustLabel *device = view.iconLabels().at(1);
        QCOMPARE(device->text, QString("10.1.0.10"));
        const int before = device->height();
        Globa::sysParam.sys1 = 1;
        // Changing sys1 alone does not redraw anything here; this signal makes the view take up
        // the new caption mode and measure the heights again.
        emit view.changeDevDisplay();
        QCOMPARE(device->text, QString("A rather long device name"));
        QVERIFY(device->height() > before);
        QCOMPARE(view.iconLabels().at(0)->text, QString("Area 3"));
        // A value other than 0 and 1 must leave the name on show.
        Globa::sysParam.sys1 = 5;
        emit view.changeDevDisplay();
        QCOMPARE(device->text, QString("A rather long device name"));
    }

    void doubleClicks()
    {
        // Only area 3 and device 10 are registered in Globa. Area 99 and device 11 exist just as
        // icons, which gives the clicks without a record below.
        auto a = area(3);
        Globa::addArea(a);
        auto d = dev(10);
        Globa::addDev(d);
        iconShowForm view;
        view.loadIcons({a, area(99)}, {d, dev(11)});
        view.resize(800, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy areaSpy(&view, &iconShowForm::doubleClickArea);
        QSignalSpy devSpy(&view, &iconShowForm::getDevInfor);
        const auto &labels = view.iconLabels();
        auto click = [&](QWidget *w) {
            QTest::mouseDClick(w, Qt::LeftButton);
        };
        click(labels[0]);
        QCOMPARE(areaSpy.size(), 1);
        QCOMPARE(areaSpy.at(0).at(0).toInt(), 3);
        QCOMPARE(Globa::curAreaId, 3);
        // Opening an area also drops the device selection; -1 stands for no device.
        QCOMPARE(Globa::curDevId, -1);
        click(labels[1]); // area without a record
        QCOMPARE(areaSpy.size(), 1);
        click(labels[2]);
        QCOMPARE(devSpy.size(), 1);
        QCOMPARE(devSpy.at(0).at(0).toInt(), 0);
        QCOMPARE(Globa::curDevId, 10);
        click(labels[3]); // removed meanwhile: the signal still comes, the selection stays
        QCOMPARE(devSpy.size(), 2);
        QCOMPARE(Globa::curDevId, 10);
        // Four icons fill only the start of the first row, so this point near the lower right
        // corner hits none. The total stays at one area signal plus two device signals.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(790, 290));
        QCOMPARE(devSpy.size() + areaSpy.size(), 3);
    }

    void thousandDevices()
    {
        // Every seventh device has lost communication and every fifth is abnormal, so the picture
        // shows a mix of states. Together with two areas that makes 1002 icons in 101 rows.
        QList<std::shared_ptr<_UPS>> devs;
        for (int i = 0; i < 1000; ++i)
            devs << dev(i + 1, i % 7 == 0 ? 0 : 1, i % 5 == 0);
        iconShowForm view;
        view.loadIcons({area(3), area(4, 1)}, devs);
        QCOMPARE(view.iconLabels().size(), 1002);
        view.resize(1000, 700);
        view.show();
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        const QString dir = vtest::shotDir(QStringLiteral("mainwindow"));
        QVERIFY(view.grab(QRect(0, 0, 1000, 700)).save(dir + "/iconview.png"));
    }
};

VARDELLO_TEST_MAIN(TestIconShow)
#include "tst_iconshow.moc"
