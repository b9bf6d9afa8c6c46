#pragma once
// Complete device reports for tests that feed records through the report conversion: a host entity,
// a UPS data row with every slot set and the four sensor modules.

#include "core/state/globa.h"
#include "zqface/zqface.h"
#include "zqpersist/entities.h"

#include <QString>

#include <memory>

namespace vtest {

inline std::shared_ptr<_UPS> addUpsRecord(int id, const QString &mibCode = QStringLiteral("0108"))
{
    auto rec = std::make_shared<_UPS>();
    rec->id = id;
    rec->aid = 1;
    rec->ip = QStringLiteral("10.1.0.%1").arg(id);
    rec->name = QStringLiteral("UPS %1").arg(id);
    rec->mibCode = mibCode;
    rec->batNum = 1;
    Globa::resetDevData(rec);
    Globa::addDev(rec);
    return rec;
}

// One whole report: agent online, UPS communicating, every measured value `value`, every alarm byte and
// every sensor flag `flag`, four present modules.
inline PersistList fullReport(int devId, float value, int flag)
{
    const QString dev = QString::number(devId);
    auto host = std::make_shared<EMonitorHost>();
    host->hostKey = dev;
    host->status = QStringLiteral("01");
    host->sysDescr = QStringLiteral("agent %1").arg(value);
    host->sysContact = QStringLiteral("admin %1").arg(value);
    host->sysLocation = QStringLiteral("room %1").arg(value);
    PersistList list{host};

    auto info = std::make_shared<EUps>();
    info->subDevId = IDeviceUnit::makeSubDevId(dev, IDeviceUnit::UpsDevice, 1);
    info->model = QStringLiteral("model %1").arg(value);
    info->manufacturer = QStringLiteral("maker %1").arg(value);
    info->upsSoftwareVersion = QStringLiteral("ups %1").arg(value);
    info->agentSoftwareVersion = QStringLiteral("agentsw %1").arg(value);
    list.append(info);

    auto data = std::make_shared<UpsCurrentData>();
    data->subDevId = info->subDevId.value();
    for (int s = 0; s < UpsData::commSlot; ++s)
        data->slot(s).set(value);
    data->slot(8).set(3);  // input phases
    data->slot(23).set(3); // output phases
    data->slot(37).set(3); // bypass phases
    data->slot(UpsData::commSlot).set(0);
    for (int s = UpsData::firstAlarmSlot; s < UpsData::slotCount; ++s)
        data->slot(s).set(flag);
    list.append(data);

    for (int m = 1; m <= 4; ++m) {
        const QString sub = IDeviceUnit::makeSubDevId(dev, IDeviceUnit::SensorDevice, m);
        auto presence = std::make_shared<ETempHumi>();
        presence->subDevId = sub;
        presence->present = 1;
        list.append(presence);
        auto sensor = std::make_shared<TempHumiCurrentData>();
        sensor->subDevId = sub;
        sensor->comm.set(0);
        sensor->temperature.set(value);
        sensor->humidity.set(value);
        for (auto &a : sensor->alarm)
            a.set(flag);
        list.append(sensor);
    }
    return list;
}

} // namespace vtest
