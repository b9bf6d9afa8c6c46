// libFuzzer target over the SNMP plug-in's reading of agent answers: any value of any type and length is
// decoded within its bounds, a number is only accepted inside its range, and an alarm walk fed any
// sequence of answers ends, counts no more rows than its limit and names only the well-known codes.
//
// Input: records of [flags][row][type][length][length bytes of value]. Flags bit 7 closes the answer
// being built (bits 4..6 its error status, bit 3 SNMPv1); bit 0 puts the row under a deeper index,
// bit 1 outside the column. Values are used in place, so a read past one lands in the red zone.

#include "upsreply.h"

#include "fuzzsupport.h"

#include <cstdint>
#include <cstring>

using fuzz::check;
using fuzz::writeSeed;
using namespace snmpmod;

namespace {

const OidVector column = parseOid("1.3.6.1.2.1.33.1.6.2.1.2");
const OidVector wellKnown = parseOid("1.3.6.1.2.1.33.1.6.3");
constexpr int codes = 24;
constexpr int maxRows = 16;

void checkValue(const AgentValue &v, int type, size_t len)
{
    check(v.type == type);
    if (v.kind == AgentValue::Text)
        check(v.text.size() <= maxAgentText);
    if (v.kind == AgentValue::ObjectId)
        check(v.objid.size() == len / sizeof(unsigned long));
    const struct {
        qint64 min;
        qint64 max;
    } ranges[] = {{0, 100}, {1, 2147483647}, {-2147483647 - 1, 2147483647}, {0, 4294967295LL}};
    for (const auto &r : ranges) {
        qint64 n = -42;
        if (acceptNumber(v, r.min, r.max, &n))
            check(v.kind == AgentValue::Number && n >= r.min && n <= r.max);
        else
            check(n == -42);
    }
}

QByteArray record(uint8_t flags, uint8_t row, uint8_t type, const QByteArray &value)
{
    QByteArray r;
    r.append(static_cast<char>(flags)).append(static_cast<char>(row)).append(static_cast<char>(type));
    r.append(static_cast<char>(value.size())).append(value);
    return r;
}

QByteArray oidValue(const OidVector &oid)
{
    return QByteArray(reinterpret_cast<const char *>(oid.data()), static_cast<int>(oid.size() * sizeof(unsigned long)));
}

} // namespace

// With FUZZ_SEED_DIR set, writes a few answers there to start the corpus from.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QString dir = fuzz::seedDir();
    if (dir.isEmpty())
        return 0;
    OidVector onBattery = wellKnown;
    onBattery.push_back(2);
    const long number = 7;
    const QByteArray integer(reinterpret_cast<const char *>(&number), sizeof(number));
    writeSeed(dir, "two-rows", record(0, 1, asn::ObjectId, oidValue(onBattery)) + record(0, 2, asn::ObjectId, oidValue(onBattery))
                                   + record(0x02, 1, asn::Integer, integer));
    writeSeed(dir, "toobig-then-rows", record(0x90, 0, asn::Null, QByteArray()) + record(0, 1, asn::ObjectId, oidValue(onBattery))
                                           + record(0x80, 0, asn::EndOfMibView, QByteArray()));
    writeSeed(dir, "v1-end", record(0x08, 1, asn::ObjectId, oidValue(onBattery)) + record(0xA8, 0, asn::Null, QByteArray()));
    writeSeed(dir, "texts", record(0, 1, asn::OctetString, QByteArray("\xC3\xA4 caf\xE9", 7)) + record(0, 2, asn::Counter64, QByteArray(16, '\xFF')));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    check(agentText(text, size).size() <= maxAgentText);

    AlarmWalk walk(column, wellKnown, codes, maxRows);
    walk.start(size ? data[0] % 20 : 0);
    std::vector<Varbind> answer;
    size_t pos = 0;
    int answers = 0;
    bool ended = false;
    while (pos + 4 <= size && !ended) {
        const uint8_t flags = data[pos];
        const uint8_t row = data[pos + 1];
        const uint8_t type = data[pos + 2];
        const size_t len = data[pos + 3];
        pos += 4;
        if (len > size - pos)
            break;
        // Points into the input itself: nothing may be read beyond `len`.
        const void *value = len ? data + pos : nullptr;
        Varbind var;
        var.value = decodeValue(type, value, len);
        checkValue(var.value, type, len);
        pos += len;
        var.name = column;
        if (flags & 0x02)
            var.name.back() += 1;
        var.name.push_back(row);
        if (flags & 0x01)
            var.name.push_back(row);
        answer.push_back(std::move(var));
        if (flags & 0x80 || pos + 4 > size) {
            const int before = walk.repetitions();
            const AlarmWalk::Step step = walk.feed((flags >> 4) & 7, flags & 0x08, answer);
            ++answers;
            check(walk.repetitions() >= 0 && walk.repetitions() <= before);
            check(walk.rows() <= maxRows);
            ended = step != AlarmWalk::Continue;
            answer.clear();
        }
    }
    for (int code : walk.activeCodes())
        check(code >= 1 && code <= codes);
    // A row names one alarm at most.
    check(static_cast<int>(walk.activeCodes().size()) <= walk.rows() && walk.otherRows() <= walk.rows());
    check(answers <= static_cast<int>(size));
    return 0;
}
