#include "events/datastorethread.h"

#include "core/records/ups.h"
#include "core/records/upssnapshot.h"
#include "core/state/globa.h"
#include "core/state/mydatabase.h"
#include "devices/devicelist/devicestore.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

namespace {

const QString kBeginSql = QStringLiteral("BEGIN IMMEDIATE");
const QString kCommitSql = QStringLiteral("COMMIT");
const QString kRollbackSql = QStringLiteral("ROLLBACK");
const QString kCountSql = QStringLiteral("SELECT count(1) FROM Data");
const QString kTrimSql = QStringLiteral("delete from Data where rowid = (select min(rowid) from Data)");
const QString kInsertSql = QStringLiteral(
    "INSERT INTO Data(logtime,inputnum,inputvol,inputfreq,outputnum,outputvol,outputfreq,outputload,bypassnum,"
    "bypassvol,bypassfreq,battvol,battcurr,batttemp,battstat,temphumi1,temphumi2,temphumi3,temphumi4) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
// A file left without its table (an interrupted creation) would never get another row.
const QString kCreateSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Data( logtime DATETIME,inputnum INTEGER,inputvol TEXT,inputfreq TEXT,"
    "outputnum INTEGER,outputvol TEXT,outputfreq TEXT,outputload TEXT,bypassnum INTEGER,bypassvol TEXT,"
    "bypassfreq TEXT,battvol TEXT,battcurr TEXT,batttemp TEXT,battstat TEXT,temphumi1 TEXT,temphumi2 TEXT,"
    "temphumi3 TEXT,temphumi4 TEXT);");

QString general(float value)
{
    return QStringLiteral("%1").arg(double(value), 0, 'g', -1);
}

QString oneDecimal(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 1);
}

// One phase alone, any other count (0 included) as the first three phases.
template <typename Format>
QString phases(quint32 count, const float (&values)[3], Format format)
{
    if (count == 1)
        return format(values[0]);
    return QStringLiteral("%1/%2/%3").arg(format(values[0]), format(values[1]), format(values[2]));
}

QString sensor(const SensorSnapshot &module)
{
    if (module.comm != 1)
        return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(general(module.temperature), general(module.humidity));
}

} // namespace

dataStoreThread::dataStoreThread(QObject *parent)
    : QThread(parent)
    , timer(new QTimer)
{
    connect(timer, SIGNAL(timeout()), this, SLOT(timeOut()));
    start(QThread::InheritPriority);
}

dataStoreThread::~dataStoreThread()
{
    {
        // Under the mutex, so a loop about to wait cannot miss the stop.
        QMutexLocker locker(&mutex);
        stopped = true;
        wakeCondition.wakeOne();
    }
    if (timer->isActive())
        timer->stop();
    delete timer;
    timer = nullptr;
    wait();
}

void dataStoreThread::timerChange(int minutes)
{
    if (minutes < 1 || !timer)
        return;
    minutes = qMin(minutes, kMaxPeriodMinutes);
    if (minutes == periodMinutes)
        return;
    periodMinutes = minutes;
    if (timer->isActive())
        timer->stop();
    timer->start(minutes * 60000);
}

void dataStoreThread::timeOut()
{
    QMutexLocker locker(&mutex);
    if (m_busy)
        return;
    m_pending = true;
    wakeCondition.wakeOne();
}

void dataStoreThread::run()
{
    forever
    {
        {
            QMutexLocker locker(&mutex);
            while (!m_pending && !stopped)
                wakeCondition.wait(&mutex);
            if (stopped)
                return;
            m_pending = false;
            m_busy = true;
        }
        const PassCounts counts = storeDeviceData();
        {
            QMutexLocker locker(&mutex);
            m_busy = false;
        }
        // Told once the loop takes ticks again, so a tick sent on this signal is never dropped.
        emit passFinished(counts.written, counts.skipped);
    }
}

QVariantList dataStoreThread::rowValues(const UpsSnapshot &record, const QString &logtime)
{
    const quint32 inputCount = quint32(record.inputPhases);
    const quint32 outputCount = quint32(record.outputPhases);
    const quint32 bypassCount = quint32(record.bypassPhases);
    const auto tenths = [](float value) { return oneDecimal(double(value)); };
    return {logtime,
            qlonglong(inputCount),
            phases(inputCount, record.inputVoltage, general),
            phases(inputCount, record.inputFrequency, tenths),
            qlonglong(outputCount),
            phases(outputCount, record.outputVoltage, general),
            tenths(record.outputFreq),
            phases(outputCount, record.outputLoad, general),
            qlonglong(bypassCount),
            phases(bypassCount, record.bypassVoltage, general),
            tenths(record.bypassFreq),
            general(record.battVoltage),
            general(record.battCurrent),
            general(record.battTemp),
            QString::number(quint32(record.batteryStatus)),
            sensor(record.module[0]),
            sensor(record.module[1]),
            sensor(record.module[2]),
            sensor(record.module[3])};
}

void dataStoreThread::noteWriteFailure(const QString &path, const QString &why)
{
    ++m_failedSinceWarning;
    if (m_writeFailing)
        return;
    m_writeFailing = true;
    qWarning().noquote()
        << QStringLiteral("data sample cannot be written to %1 (%2); samples are dropped until writing works again")
               .arg(path, why);
}

void dataStoreThread::noteWriteSuccess()
{
    if (!m_writeFailing)
        return;
    qInfo().noquote() << QStringLiteral("data samples are written again; %1 were dropped").arg(m_failedSinceWarning);
    m_writeFailing = false;
    m_failedSinceWarning = 0;
}

dataStoreThread::PassCounts dataStoreThread::storeDeviceData()
{
    MyDatabase db(nullptr);
    const QMap<int, std::shared_ptr<_UPS>> records = Globa::devices().snapshot();
    PassCounts counts;
    for (const std::shared_ptr<_UPS> &live : records) {
        if (stopped)
            break;
        // One reading under the record's report lock: a row never mixes two reports.
        const UpsSnapshot record = snapshotUps(*live);
        // The history file is named only from a dotted address: an imported record's text could
        // otherwise name a file outside "datalog/".
        const QString path = DeviceStore::historyFilePath(record.ip);
        if (record.upsCommOk != 1 || path.isEmpty()) {
            ++counts.skipped;
            continue;
        }
        // SQLite makes a missing file on opening; its table comes with the first row.
        db.setPath(path, true);
        // One write transaction per device: the count, the trim and the insert see one state of the
        // file while the log browser may clean it, and cost one sync instead of three.
        if (!db.isOpen() || db.exeSQL(kBeginSql) < 0) {
            noteWriteFailure(path, db.lastError());
            ++counts.skipped;
            db.close();
            continue;
        }
        const QString logtime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QString count;
        if (db.getScalar(kCountSql, count) < 0)
            db.exeSQL(kCreateSql);
        else if (count.toInt() > kMaxRows)
            db.exeSQL(kTrimSql);
        if (db.exeSQL(kInsertSql, rowValues(record, logtime)) > 0 && db.exeSQL(kCommitSql) >= 0) {
            noteWriteSuccess();
            ++counts.written;
        } else {
            noteWriteFailure(path, db.lastError());
            db.exeSQL(kRollbackSql);
            ++counts.skipped;
        }
        db.close();
    }
    return counts;
}
