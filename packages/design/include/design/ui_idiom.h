// Interface idiom (Apple-style or material look) and the glass tier with its blur caps.
#pragma once

#include <QObject>

#include <functional>

namespace tarvo {

enum class AppUiIdiom { IosMobile, MacDesktop, TvosLeanback, Material };
enum class InterfaceStyle { Automatic, Apple, Material };
enum class GlassTier { Liquid, Frost, Sheen, Solid };
enum class GlassQualityMode { Auto, Full, Reduced };
enum class GlassPackageQuality { Minimal, Standard, Premium };

// Tells listeners that the idiom or the glass settings changed.
class LookSignals : public QObject
{
    Q_OBJECT
public:
    static LookSignals &instance();
signals:
    void idiomChanged();
    void glassChanged();
};

class AppUiIdiomResolver
{
public:
    // Form-factor answers of the app shell, asked anew on every resolution.
    // Without them the device counts as a desktop.
    static void setPlatformProbe(std::function<bool()> isTV, std::function<bool()> isPhoneLayout);
    static bool isTV();
    static bool isPhoneLayout();

    static void setOverride(InterfaceStyle style);
    static InterfaceStyle style();
    static AppUiIdiom current();
    static bool isApple();
    static bool appleTvStyle();
};

class GlassSettings
{
public:
    static GlassTier tier();
    // True while the glass-effect renderer draws panes (liquid and frost tiers).
    static bool packageRenders();
    static GlassPackageQuality packageQuality();
    static void setPackageQuality(GlassPackageQuality quality);

    static double capSigmaFor(GlassTier tier, double sigma);
    static double capSigma(double sigma);
    static bool blursBackdrop();
    static double decorativeSigma(double sigma);
    static bool cheapBackdrop();
};

class GlassCapability
{
public:
    static GlassTier resolve(GlassQualityMode mode);
    static void apply(GlassQualityMode mode);
    // The active theme is a glass theme, or the idiom is one of the Apple ones.
    static bool glassLookActive();
};

} // namespace tarvo
