/*
 * Gives a test a private PulseAudio server whose only output is a null sink, records what is
 * played into it, and turns the recording into a list of sounds with start and end times. start
 * must succeed first; it puts the server's address into this process's environment, where audio
 * clients look for it. startRecording and stopRecording then run parecord on the sink's monitor,
 * and the resulting WAV goes through readPcmWav, whose samples findBursts measures.
 */
#include "pulselab.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <QtEndian>

#include <functional>

#include <signal.h>

namespace vtest {

namespace {

// Samples per second, used for both the sink and the recorder so that the sound is not resampled
// between them.
const int kRate = 22050;

// The caller must have checked that four bytes follow `at`; nothing is checked here.
quint32 le32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(data.constData() + at));
}

quint16 le16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(data.constData() + at));
}

// Checks every 50 ms by sleeping, without serving this thread's events. The last check after the
// loop catches a condition that came true during the final sleep.
bool waitFor(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (ready())
            return true;
        QThread::msleep(50);
    }
    return ready();
}

} // namespace

// Walks the RIFF chunks until it has seen "fmt " and then "data", skipping others. Only 16-bit
// samples are accepted and only the first channel is kept. A file that cannot be used gives a
// result with no samples.
PcmWav readPcmWav(const QString &path)
{
    PcmWav out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return out;
    int channels = 0;
    int bits = 0;
    int rate = 0;
    int at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = le32(data, at + 4);
        const int body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= data.size()) {
            const quint16 format = le16(data, body);
            channels = le16(data, body + 2);
            rate = int(le32(data, body + 4));
            bits = le16(data, body + 14);
            // Format 1 is plain PCM and 0xFFFE the extensible form of the header.
            if ((format != 1 && format != 0xFFFE) || bits != 16 || channels < 1)
                return out;
        } else if (id == "data") {
            // The rate is still 0 if no format chunk came before the data. Past this point
            // channels is at least 1, so the division by frameBytes cannot be by zero.
            if (rate <= 0)
                return out;
            // parecord stopped by a signal may leave the size unfinished: read to the end of the file.
            const qint64 available = data.size() - body;
            const qint64 declared = size == 0 || size == 0xFFFFFFFFu ? available : qMin<qint64>(size, available);
            const int frameBytes = 2 * channels;
            // A frame cut off at the end is dropped: 4411 bytes of mono sound give 2205 frames.
            const int frames = int(declared / frameBytes);
            out.samples.resize(frames);
            for (int i = 0; i < frames; ++i)
                out.samples[i] = qint16(le16(data, body + i * frameBytes));
            out.rate = rate;
            return out;
        }
        // Chunks are padded to an even length, so one of 5 bytes is followed by the next header 6
        // bytes after its body starts.
        at = body + int(size) + int(size & 1);
    }
    return out;
}

QString describeBursts(const QVector<Burst> &bursts)
{
    QStringList parts;
    for (const Burst &b : bursts)
        parts << QStringLiteral("%1-%2 (%3 ms)").arg(b.startMs).arg(b.endMs).arg(b.lengthMs());
    return parts.join(QStringLiteral(", "));
}

// A 10 ms window is loud when its peak reaches `threshold`. Loud windows join the current burst
// while the gap since its end is at most `bridgeMs`, and bursts shorter than 40 ms are dropped.
QVector<Burst> findBursts(const PcmWav &wav, int threshold, int bridgeMs)
{
    QVector<Burst> bursts;
    if (wav.rate <= 0)
        return bursts;
    // Whole samples only: 22050 gives 220, slightly under 10 ms but counted as 10. A rest shorter
    // than a window is not examined.
    const int window = wav.rate / 100;
    const int windows = wav.samples.size() / window;
    bool inSound = false;
    Burst current;
    for (int w = 0; w < windows; ++w) {
        int peak = 0;
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        for (int i = w * window; i < (w + 1) * window; ++i)
            peak = qMax(peak, qAbs(int(wav.samples[i])));
        const int ms = w * 10;
        if (peak < threshold)
            continue;
        // With bridgeMs 30 and a burst ending at 200, a loud window at 230 extends it to 240,
        // while one at 240 starts a new burst.
        if (inSound && ms - current.endMs <= bridgeMs) {
            current.endMs = ms + 10;
            continue;
        }
        if (inSound && current.lengthMs() >= 40)
            bursts << current;
        current.startMs = ms;
        current.endMs = ms + 10;
        inSound = true;
    }
    // A burst is stored when the next one begins, so the last has to be stored here.
    if (inSound && current.lengthMs() >= 40)
        bursts << current;
    return bursts;
}

PulseLab::~PulseLab()
{
    stop();
}

// The path must stay the same as the socket named in start's module arguments.
QString PulseLab::serverAddress() const
{
    return QStringLiteral("unix:") + m_dir.path() + QStringLiteral("/native");
}

// Asks the server through pactl and counts the streams that are not corked, that is, not paused.
// -1 means the server could not be asked, as distinct from 0 for silence.
int PulseLab::playingStreams() const
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    int playing = 0;
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n'))
        if (line.trimmed() == "Corked: no")
            ++playing;
    return playing;
}

// `why` must not be null: it is written without a check on every failure.
bool PulseLab::start(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = m_dir.path();
    for (const char *sub : {"run", "home", "state"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, configuration, runtime and state folders all point into the lab's own folder, which
    // keeps the server away from the user's settings and from a server already running.
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, the log holds standard error too; it is quoted below when the
    // socket does not appear.
    m_server.setStandardOutputFile(root + QStringLiteral("/server.log"));
    // Runs as root in CI, which the server allows with a warning. Should the test die without stopping
    // it, the server ends by itself once no client has been connected for 20 s.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=20"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                    QStringLiteral("module-null-sink sink_name=vardello_test rate=%1 channels=1").arg(kRate),
                    QStringLiteral("-L"),
                    QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1/native").arg(root)});
    if (!m_server.waitForStarted(5000)) {
        *why = QStringLiteral("pulseaudio does not start: ") + m_server.errorString();
        return false;
    }
    const QString socket = root + QStringLiteral("/native");
    // A started process is not yet ready for clients; the socket file shows that the protocol
    // module has been loaded.
    if (!waitFor([&] { return QFileInfo::exists(socket) || m_server.state() != QProcess::Running; }, 10000)
        || m_server.state() != QProcess::Running) {
        *why = QStringLiteral("pulseaudio did not open its socket: ")
            + QString::fromLocal8Bit(readFile(root + QStringLiteral("/server.log")));
        return false;
    }
    qputenv("PULSE_SERVER", serverAddress().toLocal8Bit());
    return true;
}

void PulseLab::stop()
{
    // The recorder goes first, while the server it is connected to still runs.
    if (m_recorder.state() != QProcess::NotRunning)
        stopRecording();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
}

bool PulseLab::startRecording(const QString &path, QString *why)
{
    m_recordPath = path;
    // An old file would already be large enough to pass the size check below before any new sound
    // arrived.
    QFile::remove(path);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    m_recorder.setProcessEnvironment(env);
    m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_recorder.start(QStringLiteral("parecord"),
                     {QStringLiteral("--device=vardello_test.monitor"), QStringLiteral("--file-format=wav"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), path});
    if (!m_recorder.waitForStarted(5000)) {
        *why = QStringLiteral("parecord does not start: ") + m_recorder.errorString();
        return false;
    }
    // parecord writes the header at once but needs up to a second more to connect: the recording is
    // under way once samples (100 ms of them) follow the header.
    const qint64 flowing = 44 + kRate * 2 / 10;
    if (!waitFor([&] { return QFileInfo(path).size() > flowing || m_recorder.state() != QProcess::Running; }, 8000)
        || m_recorder.state() != QProcess::Running) {
        *why = QStringLiteral("parecord ended at once");
        return false;
    }
    return true;
}

// With no recorder running it simply reads the last recorded file again.
PcmWav PulseLab::stopRecording()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        // SIGINT lets parecord finish the WAV header.
        // Never with id 0: that would signal our own process group.
        if (m_recorder.processId() > 0)
            ::kill(pid_t(m_recorder.processId()), SIGINT);
        // A recorder that had to be killed may leave sizes of 0 or 0xFFFFFFFF in the header, which
        // readPcmWav allows for.
        if (!m_recorder.waitForFinished(5000)) {
            m_recorder.kill();
            m_recorder.waitForFinished(2000);
        }
    }
    return readPcmWav(m_recordPath);
}

} // namespace vtest
