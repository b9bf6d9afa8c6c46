// The icon grid and its icons: the ten-wide grid with areas first, pictures and caption colours for each
// state, captions measured in lines of seven characters, the IP/name caption switch, and double clicks
// opening an area or a device.

#include "boxtest.h"
#include "core/state/globa.h"
#include "mainwindow/iconshowform.h"
#include "mainwindow/qcustlabel.h"
#include "storetest.h"
#include "testsupport.h"

#include <QDir>
#include <QGridLayout>
#include <QSignalSpy>
#include <QtTest>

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

std::shared_ptr<AreaRecord> area(int id, int state = 0)
{
    auto a = std::make_shared<AreaRecord>();
    a->id = id;
    a->pid = 2;
    a->name = "Area " + QString::number(id);
    a->abnormal = state;
    return a;
}

QPoint cellOf(iconShowForm &view, QCustLabel *label)
{
    auto *grid = qobject_cast<QGridLayout *>(view.layout());
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rs, &cs);
    return QPoint(column, row);
}

const QString Red = QStringLiteral("color:rgb(215, 23, 7)");

} // namespace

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
        Globa::sysParam.sys1 = 0;
        Globa::clearDevs();
        Globa::clearAreas();
    }

    void gridPlaces()
    {
        QList<std::shared_ptr<AreaRecord>> areas{area(3), area(4, 1), area(5, 7)};
        QList<std::shared_ptr<_UPS>> devs;
        for (int i = 0; i < 12; ++i)
            devs << dev(10 + i);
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
        view.refreshIcon("Dev", 13, 0);
        QCOMPARE(labels[6]->styleSheet(), QString("color:black"));
        QCOMPARE(labels[6]->icon.toImage(), QPixmap(":/areaModule/image/ok.png").toImage());
        view.refreshIcon("Area", 3, 2);
        QCOMPARE(labels[0]->styleSheet(), Red);
        QCOMPARE(labels[0]->icon.toImage(), QPixmap(":/areaModule/image/area.png").toImage());
        view.refreshIcon("Dev", 10, 9);
        QCOMPARE(labels[3]->icon.toImage(), QPixmap(":/areaModule/image/error.png").toImage());
        view.refreshIcon("Other", 10, 0);
        QCOMPARE(labels[3]->styleSheet(), Red);
    }

    void captionHeight()
    {
        QCustLabel eight, nine, one;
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
        QVERIFY(wide.height() >= 40 + 2 * wide.fontMetrics().height());
        QCOMPARE(nine.text, QString("iiiiiiiii"));
        QCOMPARE(eight.width(), 50);
    }

    void captionMode()
    {
        iconShowForm view;
        auto d = dev(10);
        d->name = "A rather long device name";
        view.loadIcons({area(3)}, {d});
        QCustLabel *device = view.iconLabels().at(1);
        QCOMPARE(device->text, QString("10.1.0.10"));
        const int before = device->height();
        Globa::sysParam.sys1 = 1;
        emit view.changeDevDisplay();
        QCOMPARE(device->text, QString("A rather long device name"));
        QVERIFY(device->height() > before);
        QCOMPARE(view.iconLabels().at(0)->text, QString("Area 3"));
        Globa::sysParam.sys1 = 5;
        emit view.changeDevDisplay();
        QCOMPARE(device->text, QString("A rather long device name"));
    }

    void doubleClicks()
    {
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
        QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(790, 290));
        QCOMPARE(devSpy.size() + areaSpy.size(), 3);
    }

    void thousandDevices()
    {
        QList<std::shared_ptr<_UPS>> devs;
        for (int i = 0; i < 1000; ++i)
            devs << dev(i + 1, i % 7 == 0 ? 0 : 1, i % 5 == 0);
        iconShowForm view;
        view.loadIcons({area(3), area(4, 1)}, devs);
        QCOMPARE(view.iconLabels().size(), 1002);
        view.resize(1000, 700);
        view.show();
        QCoreApplication::processEvents();
        const QString dir = vtest::shotDir(QStringLiteral("mainwindow"));
        QVERIFY(view.grab(QRect(0, 0, 1000, 700)).save(dir + "/iconview.png"));
    }
};

VARDELLO_TEST_MAIN(TestIconShow)
#include "tst_iconshow.moc"
