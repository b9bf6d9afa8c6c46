#pragma once
// What the device page tests share: records in Globa's map with live values, named label texts and
// screenshots of a page.

#include "boxtest.h"
#include "core/state/globa.h"
#include "storetest.h"
#include "upsreports.h"

#include <QDir>
#include <QLabel>
#include <QWidget>

namespace vtest {

// A record whose agent and UPS communicate, phases A/B/C of every group at base, base + 1, base - 1.
inline std::shared_ptr<_UPS> liveUps(int id, int phases = 3, const QString &mibCode = QStringLiteral("0108"))
{
    auto rec = addUpsRecord(id, mibCode);
    _UPS &r = *rec;
    r.online = 1;
    r.upsCommOk = 1;
    r.inputPhases = phases;
    r.outputPhases = phases;
    r.bypassPhases = phases;
    for (int i = 0; i < 3; ++i) {
        const float d = i == 0 ? 0.f : i == 1 ? 1.f : -1.f;
        r.inputVoltage[i] = 220 + d;
        r.inputFrequency[i] = i == 2 ? 49.94f : 50.f;
        r.inputCurrent[i] = 10.5f + d;
        r.inputPower[i] = 2300 + d;
        r.outputVoltage[i] = 230.1f + d;
        r.outputCurrent[i] = 8 + d;
        r.outputPower[i] = 1800 + d;
        r.outputLoad[i] = 45 + d;
        r.bypassVoltage[i] = 221 + d;
        r.bypassCurrent[i] = 0.5f + d;
        r.bypassPower[i] = 10 + d;
    }
    r.inputLineBads = 3;
    r.outputSource = 3;
    r.outputFreq = 59.9f;
    r.bypassFreq = 49.9f;
    r.batteryStatus = 2;
    r.secondsOnBattery = 0;
    r.minutesRemaining = 42;
    r.chargeRemaining = 97.5f;
    r.battVoltage = 218.4f;
    r.battTemp = 25;
    r.battCurrent = 1.25f;
    return rec;
}

inline QString labelText(const QWidget *page, const char *name)
{
    return child<QLabel>(page, name)->text();
}

// Lays the page out at a usual size and keeps its picture.
inline void saveShot(QWidget *page, const QString &name, const QSize &size = QSize(900, 480))
{
    page->resize(size);
    page->show();
    QCoreApplication::processEvents();
    page->grab().save(vtest::shotDir(QStringLiteral("panels")) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace vtest
