// The queue and thread both programs' reply parsers share, with a parser that names every frame it
// takes: frames from any thread in arrival order, one end signal per end marker, and a destruction that
// drops what is still queued.

#include "capturekit/frameparserthread.h"
#include "searchtally.h"
#include "testsupport.h"

#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Says "frame <hex>" for every frame, as a program's parser says what a reply means.
class NamingParser : public capturekit::FrameParserThread
{
public:
    NamingParser() { start(); }
    ~NamingParser() override { finish(); }

protected:
    void parse(const QByteArray &frame) override { emit response(QStringLiteral("frame ") + frame.toHex()); }
};

} // namespace

class TestFrameParserThread : public QObject
{
    Q_OBJECT
private slots:
    // Results come in arrival order; every empty frame ends exactly one capture, also with no frame.
    void orderAndEnds()
    {
        NamingParser parser;
        SearchTally out;
        out.attach(parser);
        parser.addTransaction(QByteArray());
        parser.addTransaction("\x01");
        parser.addTransaction("\x02");
        parser.addTransaction(QByteArray());
        parser.addTransaction("\x03");
        parser.addTransaction(QByteArray());
        parser.addTransaction(QByteArray());
        QVERIFY(out.wait(4, 10000));
        QTest::qWait(50);
        QCOMPARE(out.events, QStringList({"done", "frame 01", "frame 02", "done", "frame 03", "done", "done"}));
        QCOMPARE(out.captureEnds, 4);
    }

    // Frames come in from several threads at once; none is lost or parsed twice.
    void manyProducers()
    {
        NamingParser parser;
        SearchTally out;
        out.attach(parser);
        const int perThread = 500;
        QList<QThread *> producers;
        for (int t = 0; t < 4; ++t) {
            producers << QThread::create([&parser, t] {
                for (int i = 0; i < perThread; ++i)
                    parser.addTransaction(QByteArray(1, char(t)) + QByteArray::number(i));
                parser.addTransaction(QByteArray());
            });
            producers.last()->start();
        }
        for (QThread *p : producers) {
            QVERIFY(p->wait(10000));
            delete p;
        }
        QVERIFY(out.wait(4, 10000));
        QCOMPARE(out.texts.size(), 4 * perThread);
        QCOMPARE(QSet<QString>(out.texts.begin(), out.texts.end()).size(), 4 * perThread);
    }

    // Destroying the parser drops what is still queued instead of parsing it first.
    void stopsWithFramesQueued()
    {
        const int queued = 200000;
        auto parser = std::make_unique<NamingParser>();
        SearchTally out;
        out.attach(*parser);
        for (int i = 0; i < queued; ++i)
            parser->addTransaction("\x01");
        parser.reset();
        // Every result the parser sent before it ended is delivered now; the dropped frames never come.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(out.texts.size() < queued, qPrintable(QString::number(out.texts.size())));
        QTest::qWait(50);
        QVERIFY(out.texts.size() < queued);
    }
};

VARDELLO_TEST_MAIN(TestFrameParserThread)
#include "tst_frameparserthread.moc"
