/*
 * Turns raw readings into the strings the detail pages show. The single-value formatters are the
 * base; phaseText applies one of them to one or three phases and adds the unit, so phases and
 * phasesF1 differ only in the formatter they pass. selectedDevice supplies the readings, as a
 * snapshot or nothing.
 */
#include "panels/pagetext.h"

#include "core/state/globa.h"

#include <QtGlobal>

namespace pagetext {

QString g6(float value)
{
    return QStringLiteral("%1").arg(static_cast<double>(value), 0, 'g', 6);
}

QString f1(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 1);
}

QString counter(int value)
{
    // The cast keeps the bit pattern, so a stored -1 prints as 4294967295 and not with a minus
    // sign.
    return QString::number(static_cast<quint32>(value));
}

namespace {

template <typename Format>
QString phaseText(const float (&values)[3], bool threePhase, const QString &unit, Format format)
{
    if (!threePhase)
        return QStringLiteral("%1 %2").arg(format(values[0]), unit);
    return QStringLiteral("%1/%2/%3 %4").arg(format(values[0]), format(values[1]), format(values[2]), unit);
}

} // namespace

QString phases(const float (&values)[3], bool threePhase, const QString &unit)
{
    return phaseText(values, threePhase, unit, g6);
}

QString phasesF1(const float (&values)[3], bool threePhase, const QString &unit)
{
    return phaseText(values, threePhase, unit, [](float v) { return f1(static_cast<double>(v)); });
}

QString redSpan(const QString &word)
{
    return QStringLiteral("<span style='color:red;'>") + word + QStringLiteral("</span>");
}

QString greenSpan(const QString &word)
{
    return QStringLiteral("<span style='color:green;'>") + word + QStringLiteral("</span>");
}

QString tempUnit(int language)
{
    return language == 1 ? QString(QChar(0x2103)) : QString(QChar(0x00B0)) + QLatin1Char('C');
}

std::optional<UpsSnapshot> selectedDevice()
{
    const int devId = Globa::curDevId;
    if (devId == -1)
        return std::nullopt;
    // The shared pointer held here keeps the record alive until the snapshot has been built.
    const std::shared_ptr<_UPS> record = Globa::getDev(devId);
    if (!record)
        return std::nullopt;
    return snapshotUps(*record);
}

} // namespace pagetext
