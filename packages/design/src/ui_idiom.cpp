/*
 * Resolves which interface idiom and which glass tier are in force, and answers drawing questions
 * such as blur strength from them. setOverride() and applyGlass() store the outcome, so a later
 * change in what the platform probes report shows only after one of them is called again.
 */
#include "design/ui_idiom.h"

#include "design/theme_spec.h"

#include <algorithm>

namespace tarvo {

InterfaceLook::InterfaceLook(QObject *parent) : QObject(parent) {}

void InterfaceLook::setPlatformProbe(std::function<bool()> isTV, std::function<bool()> isPhoneLayout)
{
    m_isTV = std::move(isTV);
    m_isPhoneLayout = std::move(isPhoneLayout);
}

// An unset probe counts as no; calling an empty std::function would throw.
bool InterfaceLook::isTV() const { return m_isTV && m_isTV(); }

bool InterfaceLook::isPhoneLayout() const { return m_isPhoneLayout && m_isPhoneLayout(); }

void InterfaceLook::setOverride(InterfaceStyle style)
{
    // The TV probe is asked before the phone one, so a device that answers yes to both gets
    // TvosLeanback.
    AppUiIdiom idiom = AppUiIdiom::Material; // automatic is material on the desktop
    if (style == InterfaceStyle::Apple) {
        if (isTV())
            idiom = AppUiIdiom::TvosLeanback;
        else if (isPhoneLayout())
            idiom = AppUiIdiom::IosMobile;
        else
            idiom = AppUiIdiom::MacDesktop;
    }
    // Compared before the members are overwritten, and signalled after, so slots read the new
    // style and idiom.
    const bool changed = style != m_style || idiom != m_idiom;
    m_style = style;
    m_idiom = idiom;
    if (changed)
        emit idiomChanged();
}

bool InterfaceLook::isApple() const
{
    return m_idiom == AppUiIdiom::IosMobile || m_idiom == AppUiIdiom::MacDesktop;
}

bool InterfaceLook::appleTvStyle() const
{
    return m_idiom == AppUiIdiom::TvosLeanback && m_style == InterfaceStyle::Apple;
}

void InterfaceLook::setPackageQuality(GlassPackageQuality quality)
{
    if (quality == m_packageQuality)
        return;
    m_packageQuality = quality;
    emit glassChanged();
}

double InterfaceLook::capSigmaFor(GlassTier tier, double sigma) const
{
    if (tier == GlassTier::Sheen || tier == GlassTier::Solid)
        return 0.0;
    // The minimal quality counts only while the tier blurs: a sigma of 24 then becomes 10 instead
    // of 18.
    const bool minimal = m_packageRenders && m_packageQuality == GlassPackageQuality::Minimal;
    return std::min(sigma, minimal ? 10.0 : 18.0);
}

double InterfaceLook::capSigma(double sigma) const { return capSigmaFor(m_tier, sigma); }

bool InterfaceLook::blursBackdrop() const { return m_tier == GlassTier::Liquid || m_tier == GlassTier::Frost; }

double InterfaceLook::decorativeSigma(double sigma) const
{
    // Tiers without backdrop blur still get decorative blur: 24 becomes 12 here, where capSigma()
    // gives 0 for Sheen.
    return blursBackdrop() ? capSigma(sigma) : std::min(sigma, 12.0);
}

bool InterfaceLook::cheapBackdrop() const
{
    return m_tier == GlassTier::Sheen || (m_packageRenders && m_packageQuality == GlassPackageQuality::Minimal);
}

GlassTier InterfaceLook::resolveGlass(GlassQualityMode mode) const
{
    switch (mode) {
    case GlassQualityMode::Reduced:
        return GlassTier::Sheen;
    case GlassQualityMode::Full:
        return GlassTier::Frost;
    case GlassQualityMode::Auto:
        break;
    }
    // Only Auto gets here; Reduced and Full ignore the device.
    return isTV() ? GlassTier::Sheen : GlassTier::Frost;
}

void InterfaceLook::applyGlass(GlassQualityMode mode)
{
    const GlassTier tier = resolveGlass(mode);
    const bool renders = tier == GlassTier::Liquid || tier == GlassTier::Frost;
    const bool changed = tier != m_tier || renders != m_packageRenders;
    m_tier = tier;
    m_packageRenders = renders;
    if (changed)
        emit glassChanged();
}

bool InterfaceLook::glassLookActive(const ThemeSpec &active) const
{
    if (active.isGlass)
        return true;
    return m_idiom == AppUiIdiom::IosMobile || m_idiom == AppUiIdiom::MacDesktop
        || m_idiom == AppUiIdiom::TvosLeanback;
}

} // namespace tarvo
