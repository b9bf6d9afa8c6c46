#pragma once
// A private PulseAudio server for the sound tests: its own runtime folder, one null sink and the native
// protocol on a socket of its own. Clients reach it through PULSE_SERVER; parecord records the sink's
// monitor, and the recording is read back as bursts of sound and the silences between them.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace vtest {

struct Burst {
    int startMs = 0;
    int endMs = 0;
    int lengthMs() const { return endMs - startMs; }
};

// 16-bit PCM mono or stereo WAV samples (the first channel), read within bounds; empty when the file is
// not such a WAV. A recording cut off before its header was finished is read up to its end.
struct PcmWav {
    int rate = 0;
    QVector<qint16> samples;
    int lengthMs() const { return rate > 0 ? int(qint64(samples.size()) * 1000 / rate) : 0; }
};
PcmWav readPcmWav(const QString &path);

// Sound is any 10 ms window whose peak passes `threshold`; silences shorter than `bridgeMs` inside a
// sound (between words) are part of it, and bursts shorter than 40 ms are dropped.
QVector<Burst> findBursts(const PcmWav &wav, int threshold = 400, int bridgeMs = 400);
// "start-end (length ms)" of each burst, for failure messages.
QString describeBursts(const QVector<Burst> &bursts);

class PulseLab
{
public:
    PulseLab() = default;
    ~PulseLab();
    PulseLab(const PulseLab &) = delete;
    PulseLab &operator=(const PulseLab &) = delete;

    // Starts the server, waits until it answers and points PULSE_SERVER at it; false with a reason.
    bool start(QString *why);
    void stop();

    // Records the sink's monitor into a WAV file until stopRecording().
    bool startRecording(const QString &path, QString *why);
    PcmWav stopRecording();

    QString serverAddress() const;
    // Streams playing into the server right now (corked ones not counted); -1 when it cannot be asked.
    int playingStreams() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QString m_recordPath;
};

} // namespace vtest
