// Interface idiom (Apple-style or material look) and the glass tier with its blur caps.
#pragma once

#include <QObject>

#include <functional>

namespace tarvo {

struct ThemeSpec;

enum class AppUiIdiom { IosMobile, MacDesktop, TvosLeanback, Material };
enum class InterfaceStyle { Automatic, Apple, Material };
enum class GlassTier { Liquid, Frost, Sheen, Solid };
enum class GlassQualityMode { Auto, Full, Reduced };
enum class GlassPackageQuality { Minimal, Standard, Premium };

// The interface look the application runs with: the idiom resolved from the
// interface style and the form factor, and the glass tier resolved from the
// glass quality. One object per application, built by the composition root
// and handed to whoever draws with it.
class InterfaceLook : public QObject
{
    Q_OBJECT
public:
    explicit InterfaceLook(QObject *parent = nullptr);

    // Form-factor answers of the app shell, asked anew on every resolution.
    // Without them the device counts as a desktop.
    void setPlatformProbe(std::function<bool()> isTV, std::function<bool()> isPhoneLayout);
    bool isTV() const;
    bool isPhoneLayout() const;

    void setOverride(InterfaceStyle style);
    InterfaceStyle style() const { return m_style; }
    AppUiIdiom idiom() const { return m_idiom; }
    bool isApple() const;
    bool appleTvStyle() const;

    GlassTier glassTier() const { return m_tier; }
    // True while the glass-effect renderer draws panes (liquid and frost tiers).
    bool packageRenders() const { return m_packageRenders; }
    GlassPackageQuality packageQuality() const { return m_packageQuality; }
    void setPackageQuality(GlassPackageQuality quality);

    double capSigmaFor(GlassTier tier, double sigma) const;
    double capSigma(double sigma) const;
    bool blursBackdrop() const;
    double decorativeSigma(double sigma) const;
    bool cheapBackdrop() const;

    GlassTier resolveGlass(GlassQualityMode mode) const;
    void applyGlass(GlassQualityMode mode);
    // `active` is a glass theme, or the idiom is one of the Apple ones.
    bool glassLookActive(const ThemeSpec &active) const;

signals:
    void idiomChanged();
    void glassChanged();

private:
    std::function<bool()> m_isTV;
    std::function<bool()> m_isPhoneLayout;
    InterfaceStyle m_style = InterfaceStyle::Automatic;
    AppUiIdiom m_idiom = AppUiIdiom::Material;
    GlassTier m_tier = GlassTier::Solid;
    bool m_packageRenders = false;
    GlassPackageQuality m_packageQuality = GlassPackageQuality::Standard;
};

} // namespace tarvo
