#pragma once
// A private snmpd for tests and benchmarks: its own configuration, persistent folder and loopback
// endpoints, with UPS-MIB and sensor-table data served from a state file by tools/upsagent/upsagent.py.

#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace snmptest {

// Objects of the agent, OID -> (snmpd pass type, value). Written to the state file as "OID TYPE VALUE".
using AgentState = QMap<QString, QPair<QString, QString>>;

// A complete UPS: identity, battery, three-phase input, output and bypass, ratings, an empty alarm table,
// the test group and the control group, and a sensor table with module 1 present and module 2 absent.
AgentState fullUpsState();
// Adds a row to the UPS alarm table naming well-known alarm `code` (1..24).
void addAlarm(AgentState &state, int row, int code);

// A habit of the card agent (tools/upsagent/cardagent.py), kept in the state file: "max-size", "bulk-max",
// "walk-error", "walk-silent", "community".
void setHabit(AgentState &state, const QString &name, const QString &value);
// Writes a state file atomically (the agents read it again when it changes).
void writeStateFile(const QString &path, const AgentState &state);

// A UDP port on 127.0.0.1 that nothing listens on right now, for a port the code under test must bind
// itself (a trap port, where 0 means none). Another program may take it before then: an agent is given
// port 0 instead, and its port read back.
quint16 freeUdpPort();

// The local UDP ports of process `pid`'s sockets, ascending: asked of each socket where its descriptor
// can be copied (a child of ours), else read from the kernel's socket table, which a read can miss while
// other programs open and close sockets.
QList<quint16> boundUdpPorts(qint64 pid);

class SnmpdRunner
{
public:
    explicit SnmpdRunner(const QString &folder);
    ~SnmpdRunner();

    // Extra snmpd.conf lines (users, communities); call before start().
    void addConfig(const QString &line) { m_extra << line; }
    // Starts snmpd listening on each endpoint ("127.0.0.1:16100"; port 0 for one the kernel picks); true
    // once it answers.
    bool start(const QStringList &endpoints);
    // The port it listens on (the lowest, with several endpoints), as bound; 0 when it does not run.
    // Read until every endpoint's socket is seen, within 10 s.
    quint16 port() const;
    void stop();
    // Freezes and thaws the agent (SIGSTOP/SIGCONT): an agent that stops answering and comes back.
    void pause();
    void resume();

    void writeState(const AgentState &state);
    // Lines of accepted SETs, "OID TYPE VALUE".
    QStringList sets() const;
    void clearSets();
    QString log() const;
    QString folder() const { return m_folder; }
    // Environment for net-snmp command-line tools, so they never touch the machine's net-snmp folder.
    QProcessEnvironment toolEnvironment() const;

private:
    QString m_folder;
    QStringList m_extra;
    QProcess m_proc;
    int m_endpoints = 1;
};

// A UPS network card that behaves like real ones (tools/upsagent/cardagent.py): SNMPv1 and v2c on its
// endpoints, NULL and other odd values, small message buffers and errors during the alarm walk.
class CardAgent
{
public:
    explicit CardAgent(const QString &folder);
    ~CardAgent();
    // Starts the agent on each endpoint ("127.0.0.1:16100"; port 0 for one the kernel picks); true once it
    // listens. `quiet`: no request log.
    bool start(const QStringList &endpoints, bool quiet = false);
    // The ports it listens on, as bound, in the order of the endpoints.
    QList<quint16> ports() const { return m_ports; }
    void stop();
    void writeState(const AgentState &state);
    QString log() const;

private:
    QString m_folder;
    QProcess m_proc;
    QList<quint16> m_ports;
};

// Runs a net-snmp tool (snmptrap, snmpget) with the runner's environment; true when it exits 0.
bool runTool(const SnmpdRunner &runner, const QString &program, const QStringList &args, QString *output = nullptr);

} // namespace snmptest
