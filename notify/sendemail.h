#pragma once
// Turns one alarm into one HTML mail to the recipients subscribed to its code, and sends the test mail
// of the settings dialog. Works on a copy of the e-mail settings taken under Globa::emailLock, so the
// dialogs may edit them while a mail is on its way. No widgets: the test mail's outcome is handed to
// a callback that shows it.

#include "core/records/emailsetting.h"
#include "core/state/alarmtask.h"

#include <QObject>
#include <QString>

#include <functional>

class EmailAddress;
class SmtpClient;

// A copy of Globa::emailSetting taken under its lock.
EmailSetting emailSettingSnapshot();

class SendEmail : public QObject
{
    Q_OBJECT
public:
    // connectLog: relay the client's dialogue as signalRealSmtpData.
    explicit SendEmail(bool connectLog = false, QObject *parent = nullptr);
    ~SendEmail() override;

    void sendAlarmMail(const ALARMTASK &task);
    // Sends the test mail to `address`; `showBox` shows one box with the given text and returns when
    // the user has closed it.
    void sendTestMail(const QString &address, const std::function<void(const QString &)> &showBox);

    // The caller owns the result.
    static EmailAddress *parseEmailAddress(const QString &text);
    static void logInfo(const QString &text);

    static QString alarmSubject(const ALARMTASK &task);
    static QString alarmBody(const ALARMTASK &task);

    SmtpClient *smtpClient() const { return client; }

signals:
    void signalRealSmtpData(QString text);

private:
    void configureClient(const EmailSetting &setting);

    SmtpClient *client;
};
