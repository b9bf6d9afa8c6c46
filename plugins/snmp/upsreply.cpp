/*
 * Decodes raw SNMP values into typed ones and judges the answers of an alarm table walk, without
 * sending anything itself. Bytes go through decodeValue(); the results are then range-checked by
 * acceptNumber() or handed as varbinds to AlarmWalk::feed(). A value that cannot be decoded keeps
 * the default kind, so later checks refuse it instead of using a guess. For each walk the caller
 * runs start() once and then feed() per answer for as long as it returns Continue.
 */
#include "upsreply.h"

#include <QStringList>
#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <limits>

namespace snmpmod {

// Empty parts are skipped, so a leading dot does no harm. A part that is not a number becomes 0
// without any error, so the text has to be well formed.
OidVector parseOid(const char *dotted)
{
    OidVector oid;
    const QStringList parts = QString::fromLatin1(dotted).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    oid.reserve(static_cast<size_t>(parts.size()));
    for (const QString &p : parts)
        oid.push_back(p.toULong());
    return oid;
}

QString oidText(const OidVector &oid)
{
    QStringList parts;
    for (unsigned long arc : oid)
        parts << QString::number(arc);
    return parts.join(QLatin1Char('.'));
}

// The length test must come first, or std::equal would read past the end of a shorter OID. An OID
// counts as its own prefix.
bool oidStartsWith(const OidVector &oid, const OidVector &prefix)
{
    return oid.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

// The text ends at the first zero byte or at maxAgentText. Bytes that are not valid UTF-8 are read
// as Latin-1, which gives every byte a character and so cannot fail.
QString agentText(const char *bytes, size_t len)
{
    if (!bytes)
        return QString();
    size_t n = std::min(len, static_cast<size_t>(maxAgentText));
    if (const void *zero = std::memchr(bytes, 0, n))
        n = static_cast<size_t>(static_cast<const char *>(zero) - bytes);
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    // A text cut at the length limit may end inside a UTF-8 sequence: try without its last bytes.
    const size_t cut = n < len && len > static_cast<size_t>(maxAgentText) ? 3 : 0;
    // Up to three bytes can be left of a cut four-byte sequence. If two bytes of a three-byte
    // character remain, drop 0 and 1 fail and drop 2 succeeds.
    for (size_t drop = 0; drop <= cut && drop <= n; ++drop) {
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
        const QString text = utf8->toUnicode(bytes, static_cast<int>(n - drop), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return text;
    }
    return QString::fromLatin1(bytes, static_cast<int>(n));
}

AgentValue decodeValue(int type, const void *data, size_t len)
{
    AgentValue v;
    v.type = type;
    switch (type) {
    case asn::Integer:
    case asn::Counter32:
    case asn::Gauge32:
    case asn::TimeTicks:
    case asn::UInteger32: {
        long raw = 0;
        // The integer is expected as a native long, whose size differs between platforms; a
        // shorter buffer is refused rather than read past its end.
        if (!data || len < sizeof(raw))
            return v;
        std::memcpy(&raw, data, sizeof(raw));
        if (type == asn::Integer) {
            // Integer32 is all an INTEGER may hold.
            if (raw < std::numeric_limits<qint32>::min() || raw > std::numeric_limits<qint32>::max())
                return v;
            v.number = raw;
        } else {
            // Cutting to 32 bits undoes a sign extension: a raw -1 becomes 4294967295.
            v.number = static_cast<qint64>(static_cast<quint32>(static_cast<unsigned long>(raw)));
        }
        v.kind = AgentValue::Number;
        return v;
    }
    case asn::Counter64: {
        unsigned long parts[2] = {0, 0};
        if (!data || len < sizeof(parts))
            return v;
        std::memcpy(parts, data, sizeof(parts));
        // The high word comes first, and the masks matter where long has 64 bits. Words 1 and 5
        // give 4294967301.
        const quint64 value = (static_cast<quint64>(parts[0] & 0xFFFFFFFFul) << 32) | (parts[1] & 0xFFFFFFFFul);
        if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return v;
        v.kind = AgentValue::Number;
        v.number = static_cast<qint64>(value);
        return v;
    }
    case asn::OctetString:
        // Null data with length 0 is a valid empty string, not a failure.
        if (!data && len)
            return v;
        v.kind = AgentValue::Text;
        v.text = agentText(static_cast<const char *>(data), len);
        return v;
    case asn::ObjectId: {
        if (!data && len)
            return v;
        // The length is in bytes, so it is turned into a number of arcs first.
        const size_t count = len / sizeof(unsigned long);
        v.objid.resize(count);
        if (count)
            std::memcpy(v.objid.data(), data, count * sizeof(unsigned long));
        v.kind = AgentValue::ObjectId;
        return v;
    }
    case asn::NoSuchObject:
    case asn::NoSuchInstance:
    case asn::EndOfMibView:
        v.kind = AgentValue::Exception;
        return v;
    default:
        return v;
    }
}

// Both limits are inclusive, and *number is written only on success.
bool acceptNumber(const AgentValue &value, qint64 min, qint64 max, qint64 *number)
{
    if (value.kind != AgentValue::Number || value.number < min || value.number > max)
        return false;
    *number = value.number;
    return true;
}

AlarmWalk::AlarmWalk(const OidVector &column, const OidVector &wellKnown, int wellKnownCodes, int maxRows)
    : m_column(column), m_wellKnown(wellKnown), m_codes(wellKnownCodes), m_maxRows(maxRows),
      m_position(column), m_repetitions(alarmWalkRepetitions)
{
}

// The repetition count is not reset, so a size reduced after tooBig carries over to the next walk.
void AlarmWalk::start(qint64 announced)
{
    m_announced = announced;
    m_position = m_column;
    m_rows = 0;
    m_other = 0;
    m_active.clear();
    m_failure.clear();
}

// Codes gathered so far stay in m_active, so the list is whole only after Complete.
AlarmWalk::Step AlarmWalk::fail(const QString &why)
{
    m_failure = why;
    return Incomplete;
}

// Fewer rows than announced means that some alarm was missed: 4 rows of 5 end as Incomplete. Extra
// rows are accepted here.
AlarmWalk::Step AlarmWalk::finish()
{
    if (m_rows < m_announced)
        return fail(QStringLiteral("%1 of %2 announced alarm rows read").arg(m_rows).arg(m_announced));
    return Complete;
}

AlarmWalk::Step AlarmWalk::feed(long errstat, bool v1, const std::vector<Varbind> &vars)
{
    constexpr long tooBig = 1;
    constexpr long noSuchName = 2;
    if (errstat == tooBig) {
        // A count of 8 goes 4, 2, 1, 0 on repeated tooBig answers, and the next one fails. The
        // position does not move, so the same rows are asked for again.
        if (v1 || m_repetitions <= 0)
            return fail(QStringLiteral("tooBig even for one row"));
        // Halve the rows asked for, then go one row at a time.
        m_repetitions = m_repetitions > 1 ? m_repetitions / 2 : 0;
        return Continue;
    }
    if (errstat == noSuchName && v1)
        return finish(); // an SNMPv1 agent's end of its MIB view
    if (errstat != 0)
        return fail(QStringLiteral("error status %1").arg(errstat));
    // Going on after an empty answer would repeat the same request without end, as the position
    // has not advanced.
    if (vars.empty())
        return fail(QStringLiteral("an answer without values"));
    for (const Varbind &var : vars) {
        // An answer may run past the column's last row; the first foreign name ends the walk and
        // the rest is ignored.
        if (var.value.kind == AgentValue::Exception || !oidStartsWith(var.name, m_column))
            return finish();
        // Each row must lie beyond the last one, or the walk could go round in circles.
        if (!std::lexicographical_compare(m_position.begin(), m_position.end(), var.name.begin(), var.name.end()))
            return fail(QStringLiteral("rows out of order"));
        if (m_rows >= m_maxRows)
            return fail(QStringLiteral("more than %1 alarm rows").arg(m_maxRows));
        // Alarms may come up during the walk, but a table that keeps growing is moving under it.
        if (m_rows >= m_announced + rowsBeyondAnnounced)
            return fail(QStringLiteral("more rows than the %1 announced").arg(m_announced));
        // A row that cannot be read may hold any alarm: counting it as a maker's own one would clear
        // the alarm it stands for.
        if (var.value.kind != AgentValue::ObjectId)
            return fail(QStringLiteral("row %1 holds no OBJECT IDENTIFIER").arg(var.name.back()));
        // Moved only after the row has passed every check, as the next row is compared with it.
        m_position = var.name;
        ++m_rows;
        const OidVector &id = var.value.objid;
        // Exactly one arc may follow the well-known prefix, and it must be a code from 1 to
        // m_codes; longer OIDs count as other alarms.
        if (id.size() == m_wellKnown.size() + 1 && oidStartsWith(id, m_wellKnown) && id.back() >= 1
            && id.back() <= static_cast<unsigned long>(m_codes)) {
            const int code = static_cast<int>(id.back());
            // Two rows may name the same alarm: the code is listed once, but both rows count
            // towards the announced number.
            if (std::find(m_active.begin(), m_active.end(), code) == m_active.end())
                m_active.push_back(code);
        } else {
            ++m_other;
        }
    }
    return Continue;
}

} // namespace snmpmod
