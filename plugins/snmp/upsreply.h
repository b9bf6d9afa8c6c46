#pragma once
// Reading what an agent answered: varbind values reduced to what the plug-in uses, the checks a value
// passes before it reaches a report, and the walk of the UPS alarm table. Everything an agent sends is
// input: a value of the wrong type or outside its object's range is "no value", never a number made up.
// Needs Qt Core only.

#include <QString>

#include <cstddef>
#include <vector>

namespace snmpmod {

using OidVector = std::vector<unsigned long>;

OidVector parseOid(const char *dotted);
QString oidText(const OidVector &oid);
bool oidStartsWith(const OidVector &oid, const OidVector &prefix);

// BER tags of the varbind value types.
namespace asn {
constexpr int Integer = 0x02;
constexpr int OctetString = 0x04;
constexpr int Null = 0x05;
constexpr int ObjectId = 0x06;
constexpr int IpAddress = 0x40;
constexpr int Counter32 = 0x41;
constexpr int Gauge32 = 0x42;
constexpr int TimeTicks = 0x43;
constexpr int Opaque = 0x44;
constexpr int Counter64 = 0x46;
constexpr int UInteger32 = 0x47;
constexpr int NoSuchObject = 0x80;
constexpr int NoSuchInstance = 0x81;
constexpr int EndOfMibView = 0x82;
} // namespace asn

// Longest text kept from an agent (a DisplayString holds at most 255 octets).
constexpr int maxAgentText = 255;

// Rows an alarm walk reads beyond those announced before it gives up.
constexpr int rowsBeyondAnnounced = 32;
// Largest GETBULK repetition count of an alarm walk.
constexpr int alarmWalkRepetitions = 24;

struct AgentValue {
    enum Kind {
        Other,     // NULL, IpAddress, Opaque, unknown tags, anything malformed
        Number,    // INTEGER, Counter32, Gauge32, TimeTicks, Unsigned32, Counter64 below 2^63
        Text,      // OCTET STRING
        ObjectId,  // OBJECT IDENTIFIER
        Exception, // noSuchObject, noSuchInstance, endOfMibView
    };
    Kind kind = Other;
    int type = 0;
    qint64 number = 0;
    QString text;
    OidVector objid;
};

// Decodes a value as the SNMP library hands it over: for INTEGER and the 32-bit application types `data`
// holds a C long (unsigned types are taken modulo 2^32, as they travel), for Counter64 two unsigned longs
// (high, low), for OBJECT IDENTIFIER an array of unsigned longs, for OCTET STRING the bytes. `len` is
// the size of what `data` points to in bytes; nothing is read beyond it.
AgentValue decodeValue(int type, const void *data, size_t len);

// Agent text: cut at the first NUL and at maxAgentText bytes, UTF-8 when it is valid, else Latin-1.
QString agentText(const char *bytes, size_t len);

// The number of a value when it is a number within [min, max]; false otherwise.
bool acceptNumber(const AgentValue &value, qint64 min, qint64 max, qint64 *number);

// One varbind of an answer.
struct Varbind {
    OidVector name;
    AgentValue value;
};

// The walk of one column of the alarm table, request after request. It only says "complete" when the
// column was read to its end without an error, within the row limit, with at least as many rows as the
// agent's alarm count announced and every row an OBJECT IDENTIFIER; anything else is incomplete, and the
// caller keeps the last state.
class AlarmWalk
{
public:
    enum Step { Continue, Complete, Incomplete };

    AlarmWalk(const OidVector &column, const OidVector &wellKnown, int wellKnownCodes, int maxRows);

    // Starts a walk expecting `announced` rows (upsAlarmsPresent).
    void start(qint64 announced);
    // Where the next request continues.
    const OidVector &position() const { return m_position; }
    // How many rows a GETBULK should ask for; 0 means GETNEXT, one row at a time.
    int repetitions() const { return m_repetitions; }
    // Learned across walks: after a tooBig the device keeps its smaller requests.
    void setRepetitions(int n) { m_repetitions = n; }

    // An answer with error status `errstat` (0 none, 1 tooBig, 2 noSuchName, other errors) to a request
    // sent as GETNEXT (v1 semantics when `v1`) or GETBULK. On tooBig with room to shrink, the request is
    // made smaller and Continue is returned: send again from the same position.
    Step feed(long errstat, bool v1, const std::vector<Varbind> &vars);

    // Why the last walk was incomplete.
    const QString &failure() const { return m_failure; }
    const std::vector<int> &activeCodes() const { return m_active; }
    int otherRows() const { return m_other; }
    int rows() const { return m_rows; }

private:
    Step fail(const QString &why);
    Step finish();

    OidVector m_column;
    OidVector m_wellKnown;
    int m_codes;
    int m_maxRows;
    OidVector m_position;
    int m_repetitions;
    qint64 m_announced = 0;
    int m_rows = 0;
    int m_other = 0;
    std::vector<int> m_active;
    QString m_failure;
};

} // namespace snmpmod
