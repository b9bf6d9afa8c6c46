#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The signal hub between the user interface, the workers and the device-monitoring controller. It has
// signals only; senders emit on the one global object zodarovUdeviv, and receivers connect to it.
class ZodarovUdeviv : public QObject
{
    Q_OBJECT
public:
    explicit ZodarovUdeviv(QObject *parent = nullptr);

signals:
    void toInitCtrllor();
    void toFinishCtrllor();
    void toLoadGlobalDev();
    void toUpdateDev(int devId);
    void toDisableDev(int devId);
    void toUpdatePollConfig(int pollSeconds);
    void toHandleDevManage(int devId, int command, QStringList args = QStringList());
    void toConfigGuest(QString moduleName, int command, QVariantMap settings);
    void toHideOrShowTree();
    void toCancelEvent(int devId);
};

// Exists from program load to program exit.
extern ZodarovUdeviv zodarovUdeviv;
