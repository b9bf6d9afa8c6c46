// libFuzzer target over the FTP command intake: any byte stream, cut into reads anywhere, gives the same
// lines as a plain split at its line ends; no line and no kept remainder outgrows the bound, and every
// line splits into a command word and argument. The input is repeated a few times so that lines longer
// than the bound come up within the fuzzer's input length.

#include "ftp/ftpcommandintake.h"

#include "fuzzsupport.h"

#include <cstdint>

using fuzz::check;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString dir = fuzz::seedDir();
    if (dir.isEmpty())
        return 0;
    fuzz::writeSeed(dir, "login", "\x01USER rovor\r\nPASS rovor\r\n");
    fuzz::writeSeed(dir, "split", "\x13PASV\r\nRETR firmware.bin\r\nMDTM 20200102030405 a b\r\n");
    fuzz::writeSeed(dir, "binary", QByteArray("\x07\x00\xff\r\r\n\n NOOP\0x\r\n", 16));
    fuzz::writeSeed(dir, "long", "\xff" + QByteArray(1500, 'A'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const int repeats = data[0] % 8 + 1;
    const int cut = data[0] / 8 * 37 + 1; // bytes per read, 1 to 1148
    const QByteArray stream
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, int(size) - 1).repeated(repeats);

    // What the lines must be: the stream split at LF, one CR before it dropped, too long past the bound.
    QList<QByteArray> expected;
    int from = 0;
    for (int end = stream.indexOf('\n'); end >= 0; end = stream.indexOf('\n', from)) {
        QByteArray line = stream.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        expected << (line.size() > FtpCommandIntake::MaxLine ? QByteArray("\n<too long>") : line);
        from = end + 1;
    }

    FtpCommandIntake intake;
    QList<QByteArray> got;
    for (int at = 0; at < stream.size(); at += cut) {
        for (const FtpCommandIntake::Line &line : intake.feed(stream.mid(at, cut))) {
            check(line.text.size() <= FtpCommandIntake::MaxLine);
            check(!line.text.contains('\n'));
            check(!line.tooLong || line.text.isEmpty());
            got << (line.tooLong ? QByteArray("\n<too long>") : line.text);
            if (got.size() <= 64) {
                const FtpCommand command = FtpCommand::split(line.text);
                check(!command.parts.isEmpty());
                check(command.word == command.parts.first().trimmed());
            }
        }
        check(intake.pendingBytes() <= FtpCommandIntake::MaxLine + 1);
    }
    check(got == expected);
    return 0;
}
