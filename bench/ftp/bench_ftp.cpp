// Benchmark of the finder's FTP server on loopback: curl downloads of a 16 MB file and a 1 GiB sparse
// file, then ten 16 MB downloads at once; prints MB/s and this process's peak resident memory (the server
// runs here, curl in its own processes). As root it runs in a network namespace of its own, so the
// server listens on no address of the machine.
//   bench_ftp [rounds of the 16 MB download, default 5]

#include "ftptestkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

struct Result {
    double seconds = 0;
    qint64 bytes = 0;
    bool ok = false;
};

// curl downloads of the file, `parallel` at once; bytes are what curl reports it received.
Result download(quint16 port, const QString &name, int parallel)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < parallel; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("curl"),
                 {QStringLiteral("-sS"), QStringLiteral("--user"), QStringLiteral("rovor:rovor"), QStringLiteral("-o"),
                  QStringLiteral("/dev/null"), QStringLiteral("-w"), QStringLiteral("%{size_download}"),
                  QStringLiteral("ftp://127.0.0.1:%1/%2").arg(port).arg(name)});
        clients.push_back(std::move(p));
    }
    (void)QTest::qWaitFor(
        [&] {
            for (auto &p : clients) {
                if (p->state() != QProcess::NotRunning)
                    return false;
            }
            return true;
        },
        600000);
    Result r;
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.ok = true;
    for (auto &p : clients) {
        r.ok = r.ok && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        r.bytes += p->readAllStandardOutput().toLongLong();
    }
    return r;
}

void report(const char *what, const Result &r)
{
    std::printf("%-34s %s %8.1f MB/s  %7.3f s  %11lld bytes  peak resident %lld KiB\n", what,
                r.ok ? "ok    " : "FAILED", r.bytes / 1e6 / r.seconds, r.seconds, r.bytes, ftptest::peakResidentKiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("FTP_BENCH_OWN_NETNS")) {
        std::vector<char *> args = {const_cast<char *>("unshare"),
                                    const_cast<char *>("-n"),
                                    const_cast<char *>("bash"),
                                    const_cast<char *>("-c"),
                                    const_cast<char *>("ip link set lo up && FTP_BENCH_OWN_NETNS=1 exec \"$@\""),
                                    const_cast<char *>("bash")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("unshare", args.data());
        std::fprintf(stderr, "no network namespace of its own (%s); running here\n", std::strerror(errno));
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    QTemporaryDir root;
    {
        QFile f(root.path() + QStringLiteral("/firmware16.bin"));
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < 16; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            f.write(block);
        }
        QFile big(root.path() + QStringLiteral("/huge.bin"));
        big.open(QIODevice::WriteOnly);
        big.resize(qint64(1) << 30);
    }
    FtpTestServer server;
    if (!server.start(root.path())) {
        std::fprintf(stderr, "server did not start: %s\n", qPrintable(server.errors.join(QLatin1Char(' '))));
        return 1;
    }
    std::printf("FTP server on loopback, %s; resident before the downloads %lld KiB\n",
                qEnvironmentVariableIsEmpty("FTP_BENCH_OWN_NETNS") ? "machine's namespace" : "own network namespace",
                ftptest::residentKiB());
    for (int i = 0; i < rounds; ++i)
        report("16 MB download", download(server.port(), QStringLiteral("firmware16.bin"), 1));
    report("1 GiB sparse download", download(server.port(), QStringLiteral("huge.bin"), 1));
    report("ten parallel 16 MB downloads", download(server.port(), QStringLiteral("firmware16.bin"), 10));
    report("ten parallel 1 GiB downloads", download(server.port(), QStringLiteral("huge.bin"), 10));
    server.stop();
    return 0;
}
