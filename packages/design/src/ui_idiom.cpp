#include "design/ui_idiom.h"

#include "design/theme_registry.h"

#include <algorithm>

namespace tarvo {

namespace {

struct LookState
{
    std::function<bool()> isTV;
    std::function<bool()> isPhoneLayout;
    InterfaceStyle style = InterfaceStyle::Automatic;
    AppUiIdiom idiom = AppUiIdiom::Material;
    GlassTier tier = GlassTier::Solid;
    bool packageRenders = false;
    GlassPackageQuality packageQuality = GlassPackageQuality::Standard;
};

LookState &state()
{
    static LookState s;
    return s;
}

} // namespace

LookSignals &LookSignals::instance()
{
    static LookSignals *signals_ = new LookSignals;
    return *signals_;
}

void AppUiIdiomResolver::setPlatformProbe(std::function<bool()> isTV, std::function<bool()> isPhoneLayout)
{
    state().isTV = std::move(isTV);
    state().isPhoneLayout = std::move(isPhoneLayout);
}

bool AppUiIdiomResolver::isTV() { return state().isTV && state().isTV(); }

bool AppUiIdiomResolver::isPhoneLayout() { return state().isPhoneLayout && state().isPhoneLayout(); }

void AppUiIdiomResolver::setOverride(InterfaceStyle style)
{
    AppUiIdiom idiom = AppUiIdiom::Material; // automatic is material on the desktop
    if (style == InterfaceStyle::Apple) {
        if (isTV())
            idiom = AppUiIdiom::TvosLeanback;
        else if (isPhoneLayout())
            idiom = AppUiIdiom::IosMobile;
        else
            idiom = AppUiIdiom::MacDesktop;
    }
    const bool changed = style != state().style || idiom != state().idiom;
    state().style = style;
    state().idiom = idiom;
    if (changed)
        emit LookSignals::instance().idiomChanged();
}

InterfaceStyle AppUiIdiomResolver::style() { return state().style; }

AppUiIdiom AppUiIdiomResolver::current() { return state().idiom; }

bool AppUiIdiomResolver::isApple()
{
    return state().idiom == AppUiIdiom::IosMobile || state().idiom == AppUiIdiom::MacDesktop;
}

bool AppUiIdiomResolver::appleTvStyle()
{
    return state().idiom == AppUiIdiom::TvosLeanback && state().style == InterfaceStyle::Apple;
}

GlassTier GlassSettings::tier() { return state().tier; }

bool GlassSettings::packageRenders() { return state().packageRenders; }

GlassPackageQuality GlassSettings::packageQuality() { return state().packageQuality; }

void GlassSettings::setPackageQuality(GlassPackageQuality quality)
{
    if (quality == state().packageQuality)
        return;
    state().packageQuality = quality;
    emit LookSignals::instance().glassChanged();
}

double GlassSettings::capSigmaFor(GlassTier tier, double sigma)
{
    if (tier == GlassTier::Sheen || tier == GlassTier::Solid)
        return 0.0;
    const bool minimal = state().packageRenders && state().packageQuality == GlassPackageQuality::Minimal;
    return std::min(sigma, minimal ? 10.0 : 18.0);
}

double GlassSettings::capSigma(double sigma) { return capSigmaFor(state().tier, sigma); }

bool GlassSettings::blursBackdrop()
{
    return state().tier == GlassTier::Liquid || state().tier == GlassTier::Frost;
}

double GlassSettings::decorativeSigma(double sigma)
{
    return blursBackdrop() ? capSigma(sigma) : std::min(sigma, 12.0);
}

bool GlassSettings::cheapBackdrop()
{
    return state().tier == GlassTier::Sheen
        || (state().packageRenders && state().packageQuality == GlassPackageQuality::Minimal);
}

GlassTier GlassCapability::resolve(GlassQualityMode mode)
{
    switch (mode) {
    case GlassQualityMode::Reduced:
        return GlassTier::Sheen;
    case GlassQualityMode::Full:
        return GlassTier::Frost;
    case GlassQualityMode::Auto:
        break;
    }
    return AppUiIdiomResolver::isTV() ? GlassTier::Sheen : GlassTier::Frost;
}

void GlassCapability::apply(GlassQualityMode mode)
{
    const GlassTier tier = resolve(mode);
    const bool renders = tier == GlassTier::Liquid || tier == GlassTier::Frost;
    const bool changed = tier != state().tier || renders != state().packageRenders;
    state().tier = tier;
    state().packageRenders = renders;
    if (changed)
        emit LookSignals::instance().glassChanged();
}

bool GlassCapability::glassLookActive()
{
    const ThemeSpecPtr active = ThemeRegistry::instance().active();
    if (active && active->isGlass)
        return true;
    const AppUiIdiom idiom = AppUiIdiomResolver::current();
    return idiom == AppUiIdiom::IosMobile || idiom == AppUiIdiom::MacDesktop || idiom == AppUiIdiom::TvosLeanback;
}

} // namespace tarvo
