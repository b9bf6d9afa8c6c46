#pragma once
// A private Ethernet for raw-frame tests: two network namespaces, "host" (where the search runs) and
// "cards" (where card simulators answer), joined by veth pairs. Names are unique per run and carry the
// owning process id, so a later run can sweep what a killed run left behind. Everything is removed when
// the lab is destroyed; tests/support/netns-guard.sh removes it even when the test process crashes.
//
// The test's main thread enters the host namespace; threads it starts afterwards (the capture threads)
// are born there too, so the real capture code sees only the lab's adapters.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class NetLab
{
public:
    struct Pair {
        QString hostIf, cardIf;
        QByteArray hostMac, cardMac;
    };

    NetLab();
    ~NetLab();

    // Empty when the lab can be built here, else why not (not root, no namespaces, no ip tool).
    static QString unavailableReason();

    bool create(int pairs, QString *error);
    // Builds the lab where it can be built: empty when done, else why not (for a test to skip with).
    QString setUp(int pairs);
    void destroy();

    // Moves the calling thread into the host namespace (and back).
    bool enterHost();
    void leaveHost();

    const QVector<Pair> &pairs() const { return m_pairs; }
    QString hostNs() const { return m_prefix + QStringLiteral("h"); }
    QString cardNs() const { return m_prefix + QStringLiteral("c"); }
    // A third host on a segment of its own, routed to nothing but the host namespace: a stranger to the
    // cards. `hostAddress` and `strangerAddress` are given with their prefix length ("10.1.2.1/24").
    bool addStranger(const QString &hostAddress, const QString &strangerAddress, QString *error = nullptr);
    QString strangerNs() const { return m_prefix + QStringLiteral("s"); }
    // The host namespace's end of the stranger's link: an adapter of the finder on a segment of its own.
    QString strangerHostIf() const { return m_prefix + QStringLiteral("sh"); }
    // A host beside the cards on the segment of pair `pair`, with a hardware address of its own (a macvlan
    // on the cards' end of the link, named neighbourIf()), in a namespace of its own; it has no address
    // until the test gives it one.
    bool addNeighbour(int pair, QString *error = nullptr);
    QString neighbourNs() const { return m_prefix + QStringLiteral("n"); }
    QString neighbourIf() const { return m_prefix + QStringLiteral("nb"); }
    QByteArray neighbourMac() const;
    // Empties the neighbour (ARP) tables of every namespace of the lab, permanent entries too: a test
    // starts from what the kernel learns while it runs, never waits on the re-resolution of a host that an
    // earlier test left behind, and finds no entry an earlier test wrote.
    void flushNeighbours() const;
    // Runs a command in a namespace of the lab (hostNs(), cardNs(), strangerNs()) to its end, at most
    // `timeoutMs`; its exit code (-1 when it did not end) with standard output and error in *output.
    static int runIn(const QString &ns, const QString &program, const QStringList &arguments,
                     QByteArray *output = nullptr, int timeoutMs = 60000);
    // Starts a command in a namespace of the lab and goes on; its standard output and error are one channel.
    static void startIn(QProcess &process, const QString &ns, const QString &program, const QStringList &arguments);

    // Runs `ip` with the arguments; false (with its output in *error) when it fails.
    static bool ip(const QStringList &args, QString *error = nullptr);
    bool inHost(const QStringList &command, QString *error = nullptr) const;
    bool inCards(const QStringList &command, QString *error = nullptr) const;

    // Starts a card simulator in the cards namespace on pair `pair` and waits for its "ready" line.
    // The process is owned by the lab and ended when the lab goes.
    QProcess *startCards(int pair, const QStringList &arguments, QString *error = nullptr);
    void stopCards(QProcess *process);
    void stopAllCards();
    // Waits for the simulator's next line that starts with `prefix`, serving this thread's events
    // meanwhile; lines before it are passed over. Empty when none came in time.
    static QString waitLine(QProcess *process, const QString &prefix, int timeoutMs = 10000);
    // Lines the simulator has written so far (reads what is pending).
    static QStringList lines(QProcess *process);

private:
    static void sweepStale();

    QString m_prefix;
    QVector<Pair> m_pairs;
    bool m_created = false;
    bool m_stranger = false;
    bool m_neighbour = false;
    int m_originalNs = -1;
    std::vector<std::unique_ptr<QProcess>> m_cards;
};
