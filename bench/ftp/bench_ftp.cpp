// Benchmark of the finder's FTP server on loopback: curl downloads of a 16 MB file and a 1 GiB sparse
// file, then ten 16 MB downloads at once; prints MB/s and this process's peak resident memory (the server
// runs here, curl in its own processes). Then one client downloads at a steady pace while another sends
// 500 PASV lines in one write: prints the longest gap in the download during that burst. As root it runs
// in a network namespace of its own, so the server listens on no address of the machine, and the burst
// runs there with small socket buffers, so that a stall of the server shows as a gap instead of being
// bridged by what the kernels hold.
//   bench_ftp [rounds of the 16 MB download, default 5]

#include "ftptestkit.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
                r.ok ? "ok    " : "FAILED", r.bytes / 1e6 / r.seconds, r.seconds, r.bytes, vtest::peakResidentKiB());
    std::fflush(stdout);
}

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A download read at a steady pace on a thread of its own, the time of every arrival kept.
class PacedReader
{
public:
    bool connectTo(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int buffer = 64 * 1024;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    void start(double bytesPerSecond)
    {
        m_thread = std::thread([this, bytesPerSecond] {
            std::vector<char> buffer(64 * 1024);
            const Clock::time_point begin = Clock::now();
            qint64 total = 0;
            while (!m_stop) {
                const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), 0);
                if (got <= 0)
                    break;
                total += got;
                m_arrivals.push_back(Clock::now());
                std::this_thread::sleep_until(begin + std::chrono::duration<double>(total / bytesPerSecond));
            }
        });
    }
    // Stops reading and closes the data connection; the arrivals are then the caller's.
    const std::vector<Clock::time_point> &stop()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        return m_arrivals;
    }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<Clock::time_point> m_arrivals;
};

// The longest time between two arrivals of data within [from, to].
double longestGap(const std::vector<Clock::time_point> &arrivals, Clock::time_point from, Clock::time_point to)
{
    double longest = 0;
    for (size_t i = 1; i < arrivals.size(); ++i) {
        if (arrivals[i] < from || arrivals[i - 1] > to)
            continue;
        longest = std::max(longest, msBetween(std::max(arrivals[i - 1], from), std::min(arrivals[i], to)));
    }
    return longest;
}

void smallSocketBuffers()
{
    for (const char *name : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile f(QString::fromLatin1(name));
        if (f.open(QIODevice::WriteOnly))
            f.write("4096 65536 65536\n");
    }
}

// One client downloads the 1 GiB file at 50 MB/s; once it runs, another sends 500 PASV lines in one write
// and reads the 500 replies.
void passiveBurst(quint16 port)
{
    constexpr int kBurst = 500;
    constexpr double kPace = 50e6;
    FtpSession reader(port);
    if (!reader.login()) {
        std::printf("PASV burst: FAILED to log in\n");
        return;
    }
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral(",(\\d+),(\\d+)\\)")).match(QString::fromLatin1(reader.ask("PASV")));
    PacedReader data;
    if (!m.hasMatch() || !data.connectTo(quint16(m.captured(1).toInt() * 256 + m.captured(2).toInt()))) {
        std::printf("PASV burst: FAILED to open the data connection\n");
        return;
    }
    reader.send("RETR huge.bin\r\n");
    if (!reader.line().startsWith("150")) {
        std::printf("PASV burst: FAILED, the download did not start\n");
        return;
    }
    data.start(kPace);
    QTest::qWait(500);
    FtpSession burst(port);
    burst.login();
    const Clock::time_point before = Clock::now();
    QTest::qWait(500);
    const Clock::time_point begin = Clock::now();
    burst.send(QByteArray("PASV\r\n").repeated(kBurst));
    int replies = 0;
    while (replies < kBurst && burst.line(20000).startsWith("227 "))
        ++replies;
    const Clock::time_point end = Clock::now();
    QTest::qWait(200);
    const std::vector<Clock::time_point> &arrivals = data.stop();
    std::printf("%d-PASV burst on one connection   %s %7.3f s; another client's download at %.0f MB/s: longest "
                "gap %.1f ms during the burst, %.1f ms in the 0.5 s before it\n",
                kBurst, replies == kBurst ? "ok    " : "FAILED", msBetween(begin, end) / 1000, kPace / 1e6,
                longestGap(arrivals, begin, end), longestGap(arrivals, before, begin));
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
                vtest::residentKiB());
    for (int i = 0; i < rounds; ++i)
        report("16 MB download", download(server.port(), QStringLiteral("firmware16.bin"), 1));
    report("1 GiB sparse download", download(server.port(), QStringLiteral("huge.bin"), 1));
    report("ten parallel 16 MB downloads", download(server.port(), QStringLiteral("firmware16.bin"), 10));
    report("ten parallel 1 GiB downloads", download(server.port(), QStringLiteral("huge.bin"), 10));
    server.stop();
    if (!qEnvironmentVariableIsEmpty("FTP_BENCH_OWN_NETNS"))
        smallSocketBuffers();
    else
        std::printf("PASV burst with the machine's socket buffers: a stall shorter than they bridge is not seen\n");
    if (!server.start(root.path())) {
        std::fprintf(stderr, "server did not start again: %s\n", qPrintable(server.errors.join(QLatin1Char(' '))));
        return 1;
    }
    passiveBurst(server.port());
    server.stop();
    return 0;
}
