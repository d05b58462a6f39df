/*
 * Holds one process-wide record of the chosen layout and the probed device capabilities, and
 * answers questions about it. Setters fill the record and the static getters read it afresh on
 * each call, so an answer given before a setter ran reflects the initial values. The layout
 * questions all derive from the chosen layout and the TV flag. Capability values arrive as loosely
 * typed variants and pass through tolerant readers that fall back to false, zero or no value. The
 * TV scaling arithmetic at the end is independent of the record.
 */
#include "util/device/platform_detection.h"

#include <cmath>

namespace tarvo {

namespace {
struct State {
    InterfaceLayout layout = InterfaceLayout::automatic;
    bool tvDevice = false;
    QVariantMap mediaCodecCapabilities;
    QVariantMap audioCapabilities;
    QStringList displayHdrTypes;
    bool displayProbed = false;
    QVariantMap deviceMemory;
    std::optional<qint64> uptimeAtProbeMs;
};
// Being local to a function, the record is constructed on first use, so it is ready even for a
// caller that runs during static initialisation.
State &state()
{
    static State s;
    return s;
}
} // namespace

void PlatformDetection::setInterfaceLayout(InterfaceLayout layout) { state().layout = layout; }
InterfaceLayout PlatformDetection::interfaceLayout() { return state().layout; }

std::optional<InterfaceLayout> PlatformDetection::parseInterfaceLayout(const QString &name)
{
    if (name == QLatin1String("automatic"))
        return InterfaceLayout::automatic;
    if (name == QLatin1String("tv"))
        return InterfaceLayout::tv;
    if (name == QLatin1String("desktop"))
        return InterfaceLayout::desktop;
    if (name == QLatin1String("phone"))
        return InterfaceLayout::phone;
    return std::nullopt;
}

bool PlatformDetection::isTV()
{
    // An explicit layout outranks the device; the TV flag is consulted only under automatic.
    switch (state().layout) {
    case InterfaceLayout::tv:
        return true;
    case InterfaceLayout::desktop:
    case InterfaceLayout::phone:
        return false;
    case InterfaceLayout::automatic:
        break;
    }
    return state().tvDevice;
}

// Only the explicit phone layout counts, so automatic leads to the TV or the desktop interface and
// not to the mobile one.
bool PlatformDetection::hasMobileFormFactor() { return state().layout == InterfaceLayout::phone; }
bool PlatformDetection::useMobileUi() { return hasMobileFormFactor() && !isTV(); }
bool PlatformDetection::useDesktopUi() { return !hasMobileFormFactor() && !isTV(); }
bool PlatformDetection::supportsOfflineDownloads() { return !isTV(); }

void PlatformDetection::setMediaCodecCapabilities(const QVariantMap &caps) { state().mediaCodecCapabilities = caps; }

// Accepts booleans, numbers and text. Any non-zero number is true, and so is the text " TRUE " or
// "1"; other text, such as "yes" or "2", is false.
bool PlatformDetection::asBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("1");
    }
    default:
        return false;
    }
}

// Reads numbers and numeric text. Doubles lose their fraction towards zero, so 4.9 gives 4 and
// -4.9 gives -4; a boolean is not a number here and gives 0.
int PlatformDetection::asInt(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return static_cast<int>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinity have no integer value, so they are caught before the cast.
        return std::isfinite(d) ? static_cast<int>(std::trunc(d)) : 0;
    }
    case QMetaType::QString: {
        bool ok = false;
        const int parsed = value.toString().trimmed().toInt(&ok);
        // Text must be a whole number once trimmed: " 51 " gives 51, while "5.1" gives 0.
        return ok ? parsed : 0;
    }
    default:
        return 0;
    }
}

bool PlatformDetection::capabilityBool(const QString &key) { return asBool(state().mediaCodecCapabilities.value(key)); }
int PlatformDetection::capabilityInt(const QString &key) { return asInt(state().mediaCodecCapabilities.value(key)); }

std::optional<QString> PlatformDetection::capabilityString(const QString &key)
{
    const QVariant value = state().mediaCodecCapabilities.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // The word null in any letter case is treated as absent, just like blank text, so callers
    // never receive it as a value.
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

void PlatformDetection::setDisplayHdrTypes(const QStringList &names)
{
    State &s = state();
    // Set even for an empty list, which lets callers tell a display without HDR from one that was
    // not probed yet.
    s.displayProbed = true;
    s.displayHdrTypes.clear();
    for (const QString &name : names) {
        const QString type = name.trimmed().toUpper();
        // Comparing after trimming and upper-casing merges spelling variants: " hdr10 " followed
        // by "HDR10" leaves one entry, at the first one's position.
        if (!type.isEmpty() && !s.displayHdrTypes.contains(type))
            s.displayHdrTypes.append(type);
    }
}

bool PlatformDetection::displayProbed() { return state().displayProbed; }
bool PlatformDetection::supportsDolbyVision() { return state().displayHdrTypes.contains(QStringLiteral("DOLBY_VISION")); }
// A display that lists only HDR10_PLUS also counts as HDR10 capable.
bool PlatformDetection::supportsHdr10()
{
    return state().displayHdrTypes.contains(QStringLiteral("HDR10"))
        || state().displayHdrTypes.contains(QStringLiteral("HDR10_PLUS"));
}
bool PlatformDetection::supportsHdr10PlusDisplay() { return state().displayHdrTypes.contains(QStringLiteral("HDR10_PLUS")); }
bool PlatformDetection::supportsAnyHdr() { return !state().displayHdrTypes.isEmpty(); }
QStringList PlatformDetection::displayHdrTypesSnapshot() { return state().displayHdrTypes; }

void PlatformDetection::setAudioCapabilities(const QVariantMap &caps) { state().audioCapabilities = caps; }
QVariantMap PlatformDetection::audioCapabilitiesSnapshot() { return state().audioCapabilities; }
bool PlatformDetection::hasAudioCapabilities() { return !state().audioCapabilities.isEmpty(); }

QVariantMap PlatformDetection::deviceMemory() { return state().deviceMemory; }

std::optional<qint64> PlatformDetection::systemUptimeMs()
{
    // No uptime probe exists on this platform, so there is never a value.
    return state().uptimeAtProbeMs;
}

// Assigning a fresh record resets every field at once, including any added later with a default.
void PlatformDetection::resetForTesting() { state() = State{}; }

double TvUiScale::scaleFor(double width)
{
    // An unusable width gives a neutral scale, which also keeps logicalSize() from dividing by
    // zero.
    if (!std::isfinite(width) || width <= 0)
        return 1.0;
    return width / kCanvasWidth;
}

// Within half a percent of full size the scale counts as 1: a width of 1155 gives about 1.0043 and
// is negligible, 1156 gives about 1.0052 and is not.
bool TvUiScale::isNegligible(double width) { return std::abs(scaleFor(width) - 1.0) < 0.005; }

QSizeF TvUiScale::logicalSize(const QSizeF &screen)
{
    // One factor, taken from the width, serves both axes and so keeps the aspect ratio: 1920 x
    // 1080 becomes 1150 x 646.875.
    const double s = scaleFor(screen.width());
    return QSizeF(screen.width() / s, screen.height() / s);
}

// Names the layout that was chosen, not the one in effect, so automatic is reported as such and
// not resolved to tv or desktop.
QString FormFactor::layoutName() const
{
    switch (PlatformDetection::interfaceLayout()) {
    case InterfaceLayout::automatic:
        return QStringLiteral("automatic");
    case InterfaceLayout::tv:
        return QStringLiteral("tv");
    case InterfaceLayout::desktop:
        return QStringLiteral("desktop");
    case InterfaceLayout::phone:
        return QStringLiteral("phone");
    }
    // Reached only if the stored value matches none of the cases above.
    return QStringLiteral("automatic");
}

} // namespace tarvo
