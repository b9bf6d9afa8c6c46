#pragma once
// The control connection's command intake: bytes as they arrive, cut into lines at their line ends, each
// line bounded, and one line split into its command word and argument.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class FtpCommandIntake
{
public:
    // Longest command line taken, without its line end; PATH_MAX plus a command word fits.
    static constexpr int MaxLine = 4200;

    struct Line {
        QByteArray text;      // without the line end; empty for an overlong line
        bool tooLong = false; // the line passed MaxLine; its bytes were dropped
    };

    // Takes the next bytes of the stream and returns the lines they complete, in order. Bytes of a line
    // not yet ended are kept (never more than MaxLine of them).
    QVector<Line> feed(const QByteArray &data);

    int pendingBytes() const { return m_pending.size(); }

private:
    QByteArray m_pending;
    bool m_discarding = false; // inside an overlong line, until its line end
};

// One command line split as the server reads it: decoded with the local 8-bit code page up to the first
// NUL, cut at every single space with empty parts kept; word and argument are parts 0 and 1 trimmed.
struct FtpCommand {
    QStringList parts;
    QString word;
    QString argument;

    static FtpCommand split(const QByteArray &line);
};
