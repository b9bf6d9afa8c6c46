/*
 * Cuts a byte stream into bounded lines, carrying an unfinished line or the discarding state from
 * one feed to the next, then splits a line into words.
 */
#include "ftpcommandintake.h"

QVector<FtpCommandIntake::Line> FtpCommandIntake::feed(const QByteArray &data)
{
    QVector<Line> lines;
    int from = 0;
    while (from < data.size()) {
        const int end = data.indexOf('\n', from);
        const int stop = end < 0 ? data.size() : end;
        if (!m_discarding) {
            // With 4000 bytes pending, 201 more fit.
            const int room = MaxLine + 1 - m_pending.size(); // one more for a CR before the line end
            const int take = qMin(stop - from, room);
            m_pending.append(data.constData() + from, take);
            // More than fits: the kept bytes go too, and the line is reported only at its end.
            if (take < stop - from) {
                m_pending.clear();
                m_discarding = true;
            }
        }
        if (end < 0)
            break;
        Line line;
        if (m_discarding) {
            line.tooLong = true;
        } else {
            if (m_pending.endsWith('\r'))
                m_pending.chop(1);
            // Reached by 4201 bytes whose last is no CR.
            if (m_pending.size() > MaxLine)
                line.tooLong = true;
            else
                line.text = m_pending;
        }
        lines.append(line);
        m_pending.clear();
        m_discarding = false;
        from = end + 1;
    }
    return lines;
}

FtpCommand FtpCommand::split(const QByteArray &line)
{
    const int nul = line.indexOf('\0');
    FtpCommand command;
    command.parts = QString::fromLocal8Bit(nul < 0 ? line : line.left(nul)).split(QLatin1Char(' '));
    // value() gives an empty string for a missing part, so a lone "PWD" has an empty argument.
    command.word = command.parts.value(0).trimmed();
    command.argument = command.parts.value(1).trimmed();
    return command;
}
