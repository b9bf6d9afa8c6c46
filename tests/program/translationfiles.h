#pragma once
// Reading the program's translation files (lupdate's XML) as they are committed.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace tsfiles {

struct Message {
    QString context;
    QString source;
    QString type;             // the translation's type attribute: empty when finished
    QStringList translations; // one, or one per numerus form
};

inline QList<Message> readMessages(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    bool numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message{context, QString(), QString(), QStringList()};
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural message holds one form per child; any other holds its text.
            if (!numerus)
                message.translations << xml.readElementText();
            messages << message;
        } else if (name == QLatin1String("numerusform") && numerus && !messages.isEmpty()) {
            messages.last().translations << xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return messages;
}

inline QString translationsDir()
{
    return QStringLiteral(VARDELLO_SOURCE_DIR "/resources/vardello/translations/");
}

} // namespace tsfiles
