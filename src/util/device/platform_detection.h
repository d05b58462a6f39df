#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSizeF>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "preference/preference_enum_types.h"

namespace tarvo {

// The layout the user chose; automatic follows the device (never a TV here).
using InterfaceLayout = pref::InterfaceLayout;

// Which layout this run uses and what the device can decode and show. Set once
// at start-up before the root window exists; every screen branches on it.
class PlatformDetection {
public:
    static void setInterfaceLayout(InterfaceLayout layout);
    static InterfaceLayout interfaceLayout();
    static std::optional<InterfaceLayout> parseInterfaceLayout(const QString &name);

    static bool isTV();
    static bool hasMobileFormFactor();
    static bool useMobileUi();
    static bool useDesktopUi();
    static bool supportsOfflineDownloads();

    // Media-codec capability table (stays empty on the desktop platform).
    static void setMediaCodecCapabilities(const QVariantMap &caps);
    static bool capabilityBool(const QString &key);
    static int capabilityInt(const QString &key);
    static std::optional<QString> capabilityString(const QString &key);
    static bool supportsAvc() { return capabilityBool(QStringLiteral("supportsAvc")); }
    static bool supportsAvcHigh10() { return capabilityBool(QStringLiteral("supportsAvcHigh10")); }
    static bool supportsHevc() { return capabilityBool(QStringLiteral("supportsHevc")); }
    static bool supportsHevcMain10() { return capabilityBool(QStringLiteral("supportsHevcMain10")); }
    static bool supportsHevcHdr10() { return capabilityBool(QStringLiteral("supportsHevcHdr10")); }
    static bool supportsHevcHdr10Plus() { return capabilityBool(QStringLiteral("supportsHevcHdr10Plus")); }
    static bool supportsHevcDolbyVision() { return capabilityBool(QStringLiteral("supportsHevcDolbyVision")); }
    static bool supportsHevcDolbyVisionEl() { return capabilityBool(QStringLiteral("supportsHevcDolbyVisionEl")); }
    static bool supportsAv1() { return capabilityBool(QStringLiteral("supportsAv1")); }
    static bool supportsAv1Main10() { return capabilityBool(QStringLiteral("supportsAv1Main10")); }
    static bool knownHevcDoviHdr10PlusBug() { return capabilityBool(QStringLiteral("knownHevcDoviHdr10PlusBug")); }
    static int avcMainLevel() { return capabilityInt(QStringLiteral("avcMainLevel")); }
    static int avcHigh10Level() { return capabilityInt(QStringLiteral("avcHigh10Level")); }
    static int hevcMainLevel() { return capabilityInt(QStringLiteral("hevcMainLevel")); }
    static int hevcMain10Level() { return capabilityInt(QStringLiteral("hevcMain10Level")); }
    static std::optional<QString> deviceModel() { return capabilityString(QStringLiteral("deviceModel")); }

    // Display HDR types, upper-case, insertion order kept.
    static void setDisplayHdrTypes(const QStringList &names);
    static bool displayProbed();
    static bool supportsDolbyVision();
    static bool supportsHdr10();
    static bool supportsHdr10PlusDisplay();
    static bool supportsAnyHdr();
    static QStringList displayHdrTypesSnapshot();

    static void setAudioCapabilities(const QVariantMap &caps);
    static QVariantMap audioCapabilitiesSnapshot();
    static bool hasAudioCapabilities();

    static QVariantMap deviceMemory();
    static std::optional<qint64> systemUptimeMs();

    // Value readers shared by the capability getters.
    static bool asBool(const QVariant &value);
    static int asInt(const QVariant &value);

    // Back to the initial state (tests).
    static void resetForTesting();
};

// Scaling of the TV layout: the interface is laid out on a canvas 1150 units
// wide and scaled to the real width.
struct TvUiScale {
    static constexpr double kCanvasWidth = 1150.0;
    static double scaleFor(double width);
    static bool isNegligible(double width);
    static QSizeF logicalSize(const QSizeF &screen);
};

// Read-only view of the form factor for QML.
class FormFactor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(bool useDesktopUi READ useDesktopUi CONSTANT)
    Q_PROPERTY(bool useMobileUi READ useMobileUi CONSTANT)
    Q_PROPERTY(bool supportsOfflineDownloads READ supportsOfflineDownloads CONSTANT)
    Q_PROPERTY(QString layoutName READ layoutName CONSTANT)
public:
    using QObject::QObject;
    bool isTV() const { return PlatformDetection::isTV(); }
    bool useDesktopUi() const { return PlatformDetection::useDesktopUi(); }
    bool useMobileUi() const { return PlatformDetection::useMobileUi(); }
    bool supportsOfflineDownloads() const { return PlatformDetection::supportsOfflineDownloads(); }
    QString layoutName() const;
    Q_INVOKABLE double tvUiScaleFor(double width) const { return TvUiScale::scaleFor(width); }
    Q_INVOKABLE bool tvUiScaleIsNegligible(double width) const { return TvUiScale::isNegligible(width); }
};

} // namespace tarvo
