/*
 * Sends one mail per call through a single SMTP client, which is set up afresh from a snapshot of
 * the settings. An alarm mail first passes the settings checks and the matching of subscribers,
 * then goes through connect, optional login, send and quit; the first failing step is logged and
 * ends the call. A test mail takes the same path to one given address, and its outcome is also
 * handed to the callback.
 */
#include "notify/sendemail.h"

#include "core/state/globa.h"
#include "notify/recipientcodes.h"

#include "smtp/emailaddress.h"
#include "smtp/mimehtml.h"
#include "smtp/mimemessage.h"
#include "smtp/smtpclient.h"

#include <QDebug>
#include <QReadLocker>

#include <memory>
#include <vector>

EmailSetting emailSettingSnapshot()
{
    QReadLocker lock(&Globa::emailLock);
    // The returned copy is complete before the lock is released, so no writer can change the
    // settings halfway through it.
    return Globa::emailSetting;
}

namespace {

// Event ids from 200 up report an alarm that has ended: 203 is the clearing of code 3 and reaches
// the same subscribers as 3 itself.
constexpr int kClearedOffset = 200;

int eventCode(int eventId)
{
    return eventId >= kClearedOffset ? eventId - kClearedOffset : eventId;
}

// A text that is no number gives 0, which the client refuses as a target.
int portNumber(const QString &port)
{
    return port.toInt();
}

} // namespace

// The host, port and connection type given here only fill the constructor; configureClient
// replaces them before each connect. The client is a child of this object, which is why the
// destructor has nothing to delete.
SendEmail::SendEmail(bool connectLog, QObject *parent)
    : QObject(parent), client(new SmtpClient(QStringLiteral("localhost"), 25, SmtpClient::TcpConnection, this))
{
    if (connectLog)
        connect(client, &SmtpClient::toSQL, this, &SendEmail::signalRealSmtpData);
}

SendEmail::~SendEmail() = default;

EmailAddress *SendEmail::parseEmailAddress(const QString &text)
{
    const int lt = text.indexOf(QLatin1Char('<'));
    if (lt < 0)
        return new EmailAddress(text, QString());
    const int gt = text.indexOf(QLatin1Char('>'));
    const QString name = text.left(lt);
    // For "Ops<x>", lt is 3 and gt is 5, so one character from position 4 is taken: "x". Without a
    // ">" behind the "<", the rest of the text is the address.
    const QString address = gt > lt ? text.mid(lt + 1, gt - lt - 1) : text.mid(lt + 1);
    return new EmailAddress(address, name);
}

void SendEmail::logInfo(const QString &text)
{
    qInfo().noquote() << text;
}

QString SendEmail::alarmSubject(const ALARMTASK &task)
{
    return tr("Device [%1] alarm detected.").arg(task.ip);
}

QString SendEmail::alarmBody(const ALARMTASK &task)
{
    const int code = eventCode(task.eventId);
    const bool cleared = task.eventId >= kClearedOffset;
    // Device texts come from the devices: they are shown, never interpreted as markup.
    QString where = QStringLiteral(" %1 <br />  ").arg(task.ip.toHtmlEscaped());
    // The name is left out when it would only repeat the address.
    if (!task.name.isEmpty() && task.name != task.ip)
        where += QLatin1Char('[') + task.name.toHtmlEscaped() + QLatin1Char(']');
    // arg() fills the lowest-numbered marker present, so the lone %3 takes the alarm name. A code
    // outside the list gives an empty name instead of an out-of-range access.
    return QStringLiteral("Hi,<br />") + tr("System alarm")
           + QStringLiteral("%1.<br />  ").arg(cleared ? tr(" cancel") : tr(" detected")) + tr("at") + where
           + tr("Alarm Describe: ") + QStringLiteral("%3.").arg(Globa::alarmNames.value(code).toHtmlEscaped());
}

void SendEmail::configureClient(const EmailSetting &setting)
{
    client->setHost(setting.host);
    client->setPort(portNumber(setting.port));
    client->setConnectionType(setting.ssl ? SmtpClient::SslConnection : SmtpClient::TcpConnection);
}

void SendEmail::sendAlarmMail(const ALARMTASK &task)
{
    const EmailSetting setting = emailSettingSnapshot();
    if (!setting.enable)
        return;
    if (setting.sender.isEmpty() || setting.host.isEmpty()) {
        logInfo(tr("Email configuration fault."));
        return;
    }
    if (setting.receivers.isEmpty()) {
        logInfo(tr("Receiver email address is NULL"));
        return;
    }

    // The message holds these by pointer: they are declared first so that they outlive it.
    std::vector<std::unique_ptr<EmailAddress>> recipients;
    EmailAddress sender(setting.sender, QString());
    MimeHtml html{QString()};
    MimeMessage message(true);

    const int code = eventCode(task.eventId);
    for (const QStringList &receiver : setting.receivers) {
        const QList<int> codes = recipientCodes(receiver.value(1));
        for (const int c : codes) {
            if (c != code)
                continue;
            // The vector may move its pointers as it grows, but the addresses themselves stay
            // where they are, so what the message holds remains valid.
            recipients.emplace_back(parseEmailAddress(receiver.value(0)));
            message.addRecipient(recipients.back().get(), MimeMessage::To);
        }
    }
    // With no subscriber for this code the call ends quietly, before any connection is made.
    if (recipients.empty())
        return;

    qDebug().noquote() << setting.sender;
    configureClient(setting);
    message.setSender(&sender);
    message.setSubject(alarmSubject(task));
    html.setHtml(alarmBody(task));
    message.addPart(&html);

    if (!client->connectToHost(setting.authRequired)) {
        logInfo(tr("Connection Failed."));
        return;
    }
    if (setting.authRequired && !client->login(setting.userName, setting.password, SmtpClient::AuthLogin)) {
        logInfo(tr("Authentification Failed."));
        return;
    }
    if (!client->sendMail(message)) {
        logInfo(tr("Mail sending failed."));
        return;
    }
    client->quit();
}

// Every outcome shows exactly one box. The enable switch is not consulted, so a test can be sent
// while alarm mails are switched off.
void SendEmail::sendTestMail(const QString &address, const std::function<void(const QString &)> &showBox)
{
    const EmailSetting setting = emailSettingSnapshot();
    if (setting.sender.isEmpty() || setting.host.isEmpty() || setting.receivers.isEmpty()) {
        showBox(tr("Checkup your email configuration please."));
        logInfo(tr("Email configuration fault."));
        return;
    }

    // Sender, recipient and HTML part are declared ahead of the message, as in sendAlarmMail:
    // locals are destroyed in reverse order, so the message goes first.
    EmailAddress sender(setting.sender, QString());
    std::unique_ptr<EmailAddress> recipient(parseEmailAddress(address));
    MimeHtml html{QString()};
    MimeMessage message(true);

    configureClient(setting);
    message.addRecipient(recipient.get(), MimeMessage::To);
    message.setSender(&sender);
    message.setSubject(tr("A simple email message"));
    html.setHtml(QStringLiteral("Hi,<br />") + tr("This is a simple email message.") + QStringLiteral("<br />"));
    message.addPart(&html);

    if (!client->connectToHost(setting.authRequired)) {
        logInfo(tr("Connection Failed."));
        showBox(tr("Mail sending failed: Connection Failed."));
    } else if (setting.authRequired
               && !client->login(setting.userName, setting.password, SmtpClient::AuthLogin)) {
        logInfo(tr("Authentification Failed."));
        showBox(tr("Mail sending failed: Authentification Failed."));
    } else if (!client->sendMail(message)) {
        logInfo(tr("Mail sending failed."));
        showBox(tr("Mail sending failed."));
    } else {
        showBox(tr("The email was succesfully sent."));
        client->quit();
    }
}
