// A finder killed in the middle of an update: runs the FTP server of an update for the card
// (<address> <hardware address as hex> <folder>), says "held" once it serves, and waits to be killed.

#include "finder/ftp/myminiftpthread.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    MyMiniFtpThread thread;
    thread.setOnlyPeer(QString::fromLatin1(argv[1]), QByteArray::fromHex(argv[2]));
    thread.setPort(0);
    QObject::connect(&thread, &MyMiniFtpThread::response, &app, [](const QString &text) {
        if (text == QLatin1String("Ftp Server Start"))
            std::printf("held\n");
        std::fflush(stdout);
    });
    QObject::connect(&thread, &MyMiniFtpThread::error, &app, [](const QString &text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
        QCoreApplication::exit(1);
    });
    thread.startServer(QString::fromLocal8Bit(argv[3]));
    return app.exec();
}
