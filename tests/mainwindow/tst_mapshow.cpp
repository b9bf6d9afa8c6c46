// The map view over a real "area_device.db": the picture and icon places, a real drag that moves an icon
// and stores its place through the tree, ReadOnly users that cannot drag, foreign drops that are ignored,
// double clicks by the pressed icon, and stored pictures that no longer load.

#include "areaworld.h"
#include "boxtest.h"
#include "core/state/globa.h"
#include "devices/devicelist/areastore.h"
#include "devices/devicelist/devicemanager.h"
#include "logrecorder.h"
#include "mainwindow/areamanagewidget.h"
#include "mainwindow/mappictures.h"
#include "mainwindow/mapshowform.h"
#include "mainwindow/qcustlabel.h"
#include "storetest.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestMapShow : public QObject
{
    Q_OBJECT

    vtest::AreaWorld world;
    std::unique_ptr<DeviceManager> &manager = world.manager;
    std::unique_ptr<areaManageWidget> &tree = world.tree;
    int room = 0, hall = 0, devA = 0, devB = 0;

    // As the area view host builds it; by default it is handed back once its picture is decoded.
    std::unique_ptr<MapShowForm> makeMap(int areaId, bool decoded = true)
    {
        auto map = std::make_unique<MapShowForm>();
        map->setAreaId(areaId);
        map->loadMap();
        map->loadIcons(Globa::getChildAreas(areaId), Globa::getAreaDevs(areaId));
        connect(map.get(), &MapShowForm::updatePos, tree.get(), &areaManageWidget::updatePosToDB);
        if (decoded && !QTest::qWaitFor([&] { return !map->pictureLoading(); }, 30000))
            qWarning("the map picture was not decoded in time");
        return map;
    }

    QString writePicture(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(200, 220, 240));
        const QString path = Globa::mapDir + name;
        QDir().mkpath(Globa::mapDir);
        image.save(path, "JPG");
        return path;
    }

    QCustLabel *labelOf(MapShowForm &map, const QString &type, int id)
    {
        for (QCustLabel *l : map.iconLabels())
            if (l->type == type && l->id == id)
                return l;
        return nullptr;
    }

    // Presses on the label and, while the drag runs, moves the pointer and releases it at `to`.
    void dragTo(MapShowForm &map, QCustLabel *label, const QPoint &to)
    {
        QWindow *window = map.windowHandle();
        const QPoint from = label->pos() + QPoint(20, 10);
        QTimer::singleShot(50, [=]() {
            QTest::mouseMove(window, (from + to) / 2);
            QTimer::singleShot(50, [=]() {
                QTest::mouseMove(window, to);
                QTimer::singleShot(50, [=]() { QTest::mouseRelease(window, Qt::LeftButton, {}, to); });
            });
        });
        QTest::mousePress(window, Qt::LeftButton, {}, from);
    }

private slots:
    void initTestCase() { Q_INIT_RESOURCE(vardello); }

    void init()
    {
        QVERIFY(world.build({"10.0.0.1", "10.0.0.2"}));
        room = world.room;
        hall = world.hall;
        devA = world.devices.at(0);
        devB = world.devices.at(1);
        AreaStore::instance().setAreaPos(hall, 150, 30);
        manager->DragDev(devA, 20, 30);
        manager->DragDev(devB, 80, 30);
    }

    void cleanup()
    {
        world.reset();
    }

    void placesAndDefaultPicture()
    {
        AreaStore::instance().setAreaPos(hall, 5000, 20);
        manager->DragDev(devA, 100, 60);
        auto map = makeMap(room);
        const QPixmap def(MapShowForm::DefaultPicture);
        QCOMPARE(map->size(), def.size());
        QCOMPARE(map->iconLabels().size(), 3);
        QCOMPARE(labelOf(*map, "Area", hall)->pos(), QPoint(10, 10));
        QCOMPARE(labelOf(*map, "Dev", devA)->pos(), QPoint(100, 60));
        QCOMPARE(labelOf(*map, "Dev", devA)->text, QString("10.0.0.1"));
        // The root area shows its sub-areas only.
        auto root = makeMap(1);
        QCOMPARE(root->iconLabels().size(), 1);
        QCOMPARE(root->iconLabels().at(0)->type, QString("Area"));
        map->refreshIcon("Dev", devA, 1);
        QCOMPARE(labelOf(*map, "Dev", devA)->icon.toImage(), QPixmap(":/areaModule/image/alarm.png").toImage());
    }

    // The offscreen platform ends every drag at once; under a display (xvfb-run with QT_QPA_PLATFORM=xcb)
    // the drag runs for real.
    void dragStoresPlace()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // CTest runs this test a second time on a virtual display, where the drag is checked.
            if (qEnvironmentVariableIsSet("VARDELLO_DRAG_ON_DISPLAY"))
                return;
            VTEST_SKIP("drags need a display: run under xvfb-run with QT_QPA_PLATFORM=xcb");
        }
        const QString picture = writePicture("room.jpg", 800, 600);
        QVERIFY(AreaStore::instance().setAreaMap(room, picture));
        auto map = makeMap(room);
        QCOMPARE(map->size(), QSize(800, 600));
        map->show();
        QVERIFY(QTest::qWaitForWindowExposed(map.get()));
        QSignalSpy spy(map.get(), &MapShowForm::updatePos);
        dragTo(*map, labelOf(*map, "Dev", devB), QPoint(420, 300));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("Dev"));
        QCOMPARE(spy.at(0).at(2).toInt(), 400);
        QCOMPARE(spy.at(0).at(3).toInt(), 290);
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, "SELECT px FROM Devices WHERE id = ?", {devB}), 400);
        dragTo(*map, labelOf(*map, "Area", hall), QPoint(220, 110));
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(devtest::scalarInt(Globa::areaDevDbPath, "SELECT py FROM Areas WHERE id = ?", {hall}), 100);
        auto rebuilt = makeMap(room);
        QCOMPARE(labelOf(*rebuilt, "Dev", devB)->pos(), QPoint(400, 290));
        QCOMPARE(labelOf(*rebuilt, "Area", hall)->pos(), QPoint(200, 100));

        const QString shots = vtest::shotDir(QStringLiteral("mainwindow"));
        QVERIFY(rebuilt->grab().save(shots + "/mapview.png"));
    }

    void readOnlyCannotDrag()
    {
        Globa::curUserPower = 1;
        auto map = makeMap(room);
        map->show();
        QVERIFY(QTest::qWaitForWindowExposed(map.get()));
        QSignalSpy spy(map.get(), &MapShowForm::updatePos);
        QCustLabel *label = labelOf(*map, "Dev", devA);
        const QPoint before = label->pos();
        dragTo(*map, label, QPoint(200, 150));
        QTest::qWait(300);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(label->pos(), before);
        // The press still chose the icon that a double click opens.
        QSignalSpy dev(map.get(), &MapShowForm::getDevInfor);
        QTest::mouseDClick(map->windowHandle(), Qt::LeftButton, {}, before + QPoint(20, 10));
        QCOMPARE(dev.size(), 1);
        QCOMPARE(Globa::curDevId, devA);
    }

    void foreignDropsIgnored()
    {
        auto map = makeMap(room);
        QSignalSpy spy(map.get(), &MapShowForm::updatePos);
        QMimeData mime;
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out << QPixmap(8, 8) << QPoint(1, 1);
        mime.setData(MapShowForm::MimeType, data);
        const auto before = labelOf(*map, "Dev", devA)->pos();
        for (int pressFirst = 0; pressFirst < 2; ++pressFirst) {
            if (pressFirst) {
                Globa::curUserPower = 1; // a press without a drag
                QTest::mousePress(map.get(), Qt::LeftButton, {}, before + QPoint(20, 10));
            }
            QDropEvent drop(QPointF(300, 200), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(map.get(), &drop);
            QVERIFY(!drop.isAccepted());
        }
        QCOMPARE(spy.size(), 0);
        QCOMPARE(labelOf(*map, "Dev", devA)->pos(), before);
    }

    void doubleClickArea()
    {
        Globa::curUserPower = 1;
        auto map = makeMap(room);
        QSignalSpy areas(map.get(), &MapShowForm::doubleClickArea);
        const QPoint at = labelOf(*map, "Area", hall)->pos() + QPoint(20, 10);
        QTest::mousePress(map.get(), Qt::RightButton, {}, at);
        QTest::mouseDClick(map.get(), Qt::LeftButton, {}, at);
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.at(0).at(0).toInt(), hall);
        QCOMPARE(Globa::curAreaId, hall);
        QCOMPARE(Globa::curDevId, -1);
        QTest::mouseDClick(map.get(), Qt::LeftButton, {}, QPoint(map->width() - 2, map->height() - 2));
        QCOMPARE(areas.size(), 1);
    }

    // The picture is decoded off the GUI thread: the view has the picture's size and its icons at once,
    // the picture follows. A later view of the area shows it at once, decoded no second time, until the
    // file changes.
    void pictureDecodedOnce()
    {
        const QString path = writePicture("plan.jpg", 2400, 1600);
        QVERIFY(AreaStore::instance().setAreaMap(room, path));
        MapPictures &pictures = MapPictures::instance();

        auto first = makeMap(room, false);
        QVERIFY(first->pictureLoading());
        QVERIFY(pictures.decoding(path));
        QCOMPARE(first->size(), QSize(2400, 1600));
        QVERIFY(first->backgroundPicture().isNull());
        QCOMPARE(labelOf(*first, "Dev", devA)->pos(), QPoint(20, 30));
        QCOMPARE(labelOf(*first, "Area", hall)->pos(), QPoint(150, 30));
        QTRY_VERIFY_WITH_TIMEOUT(!first->pictureLoading(), 30000);
        QCOMPARE(first->backgroundPicture().toImage().convertToFormat(QImage::Format_RGB32),
                 QImage(path).convertToFormat(QImage::Format_RGB32));

        auto second = makeMap(room, false);
        QVERIFY(!second->pictureLoading());
        QVERIFY(!pictures.decoding(path));
        QCOMPARE(second->backgroundPicture().cacheKey(), first->backgroundPicture().cacheKey());
        QCOMPARE(labelOf(*second, "Dev", devA)->pos(), QPoint(20, 30));

        QImage smaller(1200, 20, QImage::Format_RGB32);
        smaller.fill(Qt::darkCyan);
        QVERIFY(smaller.save(path, "JPG"));
        auto third = makeMap(room, false);
        QVERIFY(third->pictureLoading());
        QCOMPARE(third->size(), QSize(1200, 20));
        // Icons stored below the new picture's edge wait at (10, 10).
        QCOMPARE(labelOf(*third, "Dev", devA)->pos(), QPoint(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!third->pictureLoading(), 30000);
        QCOMPARE(third->backgroundPicture().size(), QSize(1200, 20));
    }

    // A picture replaced by another of the same size in bytes and the same modification time is noticed:
    // the next view of the area shows the new one.
    void pictureReplacedAlike_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("copied over it, times kept (cp -p)") << "cp";
        QTest::newRow("moved over it, times kept") << "mv";
    }
    void pictureReplacedAlike()
    {
        QFETCH(QString, how);
        // BMP pictures of one size have one length; the map folder's names end in .jpg whatever they hold.
        const QString path = Globa::mapDir + QStringLiteral("alike.jpg");
        const QString other = vtest::tempRoot() + QStringLiteral("/alike-other.bmp");
        QDir().mkpath(Globa::mapDir);
        QImage first(300, 200, QImage::Format_RGB32);
        first.fill(Qt::red);
        QVERIFY(first.save(path, "BMP"));
        QImage second(300, 200, QImage::Format_RGB32);
        second.fill(Qt::green);
        QVERIFY(second.save(other, "BMP"));
        QCOMPARE(QFileInfo(path).size(), QFileInfo(other).size());
        QCOMPARE(QProcess::execute(
                     QStringLiteral("touch"),
                     {QStringLiteral("-m"), QStringLiteral("-d"), QStringLiteral("2026-01-02 03:04:05"), path, other}),
                 0);
        const QDateTime modified = QFileInfo(path).lastModified();
        QVERIFY(AreaStore::instance().setAreaMap(room, path));
        auto before = makeMap(room);
        QCOMPARE(before->backgroundPicture().toImage().pixelColor(5, 5), QColor(Qt::red));

        if (how == QLatin1String("cp")) {
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), other, path}), 0);
        } else {
            const QString staged = Globa::mapDir + QStringLiteral("alike-staged");
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), other, staged}), 0);
            QCOMPARE(QProcess::execute(QStringLiteral("mv"), {staged, path}), 0);
        }
        QCOMPARE(QFileInfo(path).size(), QFileInfo(other).size());
        QCOMPARE(QFileInfo(path).lastModified(), modified);

        auto after = makeMap(room);
        QCOMPARE(after->backgroundPicture().toImage().pixelColor(5, 5), QColor(Qt::green));
    }

    void brokenPictures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("remove");
        QTest::newRow("gone") << QByteArray() << true;
        QTest::newRow("text file") << QByteArray("just some words\n") << false;
        QBuffer buffer;
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "JPG");
        QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2) << false;
        // A header that claims a huge picture.
        QByteArray png;
        QBuffer pngOut(&png);
        pngOut.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&pngOut, "PNG");
        png[16] = 0x00;
        png[17] = 0x01;
        png[18] = 0x00;
        png[19] = 0x00;
        png[20] = 0x00;
        png[21] = 0x01;
        png[22] = 0x00;
        png[23] = 0x00;
        QTest::newRow("bomb") << png << false;
    }
    void brokenPictures()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, remove);
        const QString path = writePicture("changed.jpg", 400, 300);
        QVERIFY(AreaStore::instance().setAreaMap(room, path));
        if (remove) {
            QVERIFY(QFile::remove(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("map picture .* not shown"));
        auto map = makeMap(room);
        QVERIFY(!map->pictureLoading());
        QCOMPARE(map->size(), QPixmap(MapShowForm::DefaultPicture).size());
        QCOMPARE(map->iconLabels().size(), 3);
        for (QCustLabel *l : map->iconLabels())
            QVERIFY(QRect(QPoint(), map->size()).contains(l->pos()));
    }

    // A map text chosen by an imported file names no picture: the log line writes its control and format
    // characters as codes, as the import writes the file's texts, so it neither reorders nor breaks.
    void unshownPictureLoggedEscaped()
    {
        const QString chosen = QStringLiteral("x\u202Egnp.exe\n[2026-12-15 11:11:11.111] [warning] FAKE.jpg");
        QVERIFY(AreaStore::instance().setAreaMap(room, Globa::mapDir + chosen));
        vtest::LogRecorder log(false);
        auto map = makeMap(room);
        const QStringList lines = log.matching(QStringLiteral("not shown"));
        QCOMPARE(lines.size(), 1);
        const QString shown = QStringLiteral("map picture %1xU+202Egnp.exeU+000A[2026-12-15 11:11:11.111] [warning] "
                                             "FAKE.jpg of area %2 not shown: ")
                                  .arg(Globa::mapDir)
                                  .arg(room);
        QVERIFY2(lines.first().startsWith(shown), qPrintable(lines.first()));
        QVERIFY(!lines.first().contains(QChar(0x202E)));
    }
};

VARDELLO_TEST_MAIN(TestMapShow)
#include "tst_mapshow.moc"
