#include "design/ambient_palette.h"
#include "design/app_color_scheme.h"
#include "design/app_theme.h"
#include "design/builtin_themes.h"
#include "design/design_geometry.h"
#include "design/icon_catalogue.h"
#include "design/pill_tabs_math.h"
#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tarvo;

namespace {

// A look over a registry of its own, on the given form factor.
struct Look
{
    Look(bool tv, bool phone) { look.setPlatformProbe([tv] { return tv; }, [phone] { return phone; }); }
    bool glassLookActive() const { return look.glassLookActive(*registry.active()); }
    ThemeRegistry registry;
    InterfaceLook look;
};

AppColorScheme schemeOf(const char *id)
{
    ThemeRegistry registry;
    registry.setActiveById(QString::fromLatin1(id));
    return AppColorScheme(registry.active());
}

} // namespace

TEST(ColorScheme, PaletteKeysAndLabels)
{
    EXPECT_EQ(OverlayColorPalette::keys().first(), QStringLiteral("gray"));
    EXPECT_EQ(OverlayColorPalette::keys().size(), 14);
    struct Case { const char *in; const char *out; };
    for (const Case &c : {Case{"  Dark_Red ", "dark_red"}, Case{"GREY", "gray"}, Case{"VelkoraCyan", "velkoraCyan"},
                          Case{"orange", "gray"}, Case{"", "gray"}, Case{"neon_pulse_magenta", "neonPulseMagenta"},
                          Case{"DarkBlue", "dark_blue"}, Case{"teal", "teal"}})
        EXPECT_EQ(OverlayColorPalette::normalizeKey(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(OverlayColorPalette::resolveColor("nothing").rgba(), 0xFF6B7280u);
    EXPECT_EQ(OverlayColorPalette::labelFor("velkoraCyan", {}), QStringLiteral("Velkora Cyan"));
    EXPECT_EQ(OverlayColorPalette::labelFor("darkblue", [](const QString &g) { return "L:" + g; }),
              QStringLiteral("L:darkBlue"));
}

TEST(ColorScheme, ActiveThemeReaders)
{
    EXPECT_EQ(scaleAlpha(QColor::fromRgba(0x80FFFFFF), 0.5).rgba(), 0x40FFFFFFu);
    const AppColorScheme velkora = schemeOf("velkora");
    EXPECT_FALSE(velkora.navColorForSlot(5).has_value());
    EXPECT_EQ(velkora.circularRadius(20), CornerRadii::circular(20));
    EXPECT_EQ(velkora.readableOnFocusFill(Qt::white).rgba(), 0xFF000000u);
    EXPECT_EQ(velkora.readableOnFocusFill(QColor::fromRgba(0xFF00A4DC)).rgba(), velkora.onSurface().rgba());
    EXPECT_EQ(velkora.readableOnFocusFill(QColor::fromRgba(0xFFFFCD75)).rgba(), 0xFF000000u);

    const AppColorScheme hero = schemeOf("8bit_hero");
    EXPECT_EQ(hero.navColorForSlot(5)->rgba(), 0xFFFFCD75u);
    EXPECT_EQ(hero.navColorForSlot(-1)->rgba(), 0xFF41A6F6u);
    EXPECT_EQ(hero.circularRadius(20), CornerRadii::circular(0));
    EXPECT_TRUE(hero.isPixel());

    const AppColorScheme neon = schemeOf("neon_pulse");
    EXPECT_TRUE(neon.isNeonPulse());
    EXPECT_EQ(neon.accent().rgba(), 0xFFFF2E92u);
}

TEST(Idiom, ResolutionAndGlassTiers)
{
    {
        Look desktop(false, false);
        InterfaceLook &look = desktop.look;
        look.setOverride(InterfaceStyle::Automatic);
        EXPECT_EQ(look.idiom(), AppUiIdiom::Material);
        EXPECT_FALSE(look.isApple());
        EXPECT_FALSE(desktop.glassLookActive());
        look.setOverride(InterfaceStyle::Apple);
        EXPECT_EQ(look.idiom(), AppUiIdiom::MacDesktop);
        EXPECT_TRUE(look.isApple());
        EXPECT_TRUE(desktop.glassLookActive());

        look.applyGlass(GlassQualityMode::Auto);
        EXPECT_EQ(look.glassTier(), GlassTier::Frost);
        EXPECT_EQ(look.capSigma(30), 18);
        EXPECT_FALSE(look.cheapBackdrop());
        look.setPackageQuality(GlassPackageQuality::Minimal);
        EXPECT_EQ(look.capSigma(30), 10);
        EXPECT_TRUE(look.cheapBackdrop());
        EXPECT_EQ(look.capSigmaFor(GlassTier::Frost, 5), 5);
        EXPECT_EQ(look.capSigmaFor(GlassTier::Solid, 5), 0);

        look.applyGlass(GlassQualityMode::Reduced);
        EXPECT_EQ(look.glassTier(), GlassTier::Sheen);
        EXPECT_FALSE(look.blursBackdrop());
        EXPECT_TRUE(look.cheapBackdrop());
        EXPECT_EQ(look.capSigma(30), 0);
        EXPECT_EQ(look.decorativeSigma(30), 12);
    }
    {
        Look tv(true, false);
        tv.look.setOverride(InterfaceStyle::Apple);
        EXPECT_EQ(tv.look.idiom(), AppUiIdiom::TvosLeanback);
        EXPECT_FALSE(tv.look.isApple());
        EXPECT_TRUE(tv.look.appleTvStyle());
        EXPECT_TRUE(tv.glassLookActive());
        EXPECT_EQ(tv.look.resolveGlass(GlassQualityMode::Auto), GlassTier::Sheen);
        EXPECT_EQ(tv.look.resolveGlass(GlassQualityMode::Full), GlassTier::Frost);
    }
    {
        Look phone(false, true);
        phone.look.setOverride(InterfaceStyle::Apple);
        EXPECT_EQ(phone.look.idiom(), AppUiIdiom::IosMobile);
    }
    {
        Look desktop(false, false);
        desktop.registry.setActiveById(QStringLiteral("glass"));
        EXPECT_TRUE(desktop.glassLookActive()); // material idiom, glass theme
    }
}

TEST(ToolkitTheme, BuiltFromSpec)
{
    const ToolkitTheme velkora = AppTheme::buildTheme(*BuiltinThemes::velkora());
    EXPECT_EQ(velkora.primary.rgba(), 0xFF00A4DCu);
    EXPECT_EQ(velkora.error.rgba(), 0xFFCF6679u);
    EXPECT_EQ(velkora.cardColor.rgba(), 0xFF202020u);
    EXPECT_EQ(velkora.selectionColor.rgba(), QColor::fromRgbF(0, 0xA4 / 255.f, 0xDC / 255.f, 0.4f).rgba());
    EXPECT_EQ(velkora.controlShape, ToolkitTheme::ControlShape::Rounded);
    EXPECT_EQ(velkora.dialogRadius, 16);
    EXPECT_FALSE(velkora.text.styles[0].shadows.size());

    const ToolkitTheme hero = AppTheme::buildTheme(*BuiltinThemes::eightBitHero());
    EXPECT_EQ(hero.controlShape, ToolkitTheme::ControlShape::Square);
    EXPECT_EQ(hero.controlRadius, 0);
    EXPECT_EQ(hero.dialogBorderWidth, 2);

    const ToolkitTheme glass = AppTheme::buildTheme(*BuiltinThemes::glass());
    EXPECT_EQ(glass.dialogBackground.rgba(), 0xD90E1117u);
    EXPECT_EQ(glass.dialogRadius, 20);

    const TextTheme neon = AppTheme::buildTextTheme(*BuiltinThemes::neonPulse());
    EXPECT_EQ(neon.style("headlineSmall").color.rgba(), 0xFFFF2E92u);
    EXPECT_EQ(neon.style("headlineSmall").weight, 700);
    EXPECT_DOUBLE_EQ(neon.style("titleMedium").letterSpacing, 0.15 + 0.4);
    EXPECT_EQ(neon.style("bodyMedium").family, QStringLiteral("NeonPulseBody"));
    EXPECT_EQ(neon.style("labelLarge").color.rgba(), 0xFFFF2E92u);
    EXPECT_EQ(neon.style("labelSmall").color.rgba(), 0xFF00E5FFu);
}

TEST(Vibrance, MatrixForTunings)
{
    EXPECT_FALSE(Vibrance::filterFor(OledTuning::neutral()).has_value());
    const auto m = Vibrance::filterFor(oledTuningFor(OledMode::Vivid));
    ASSERT_TRUE(m.has_value());
    const double s = 1.25, k = 1.08;
    EXPECT_NEAR((*m)[0], (0.2126 * (1 - s) + s) * k, 1e-12);
    EXPECT_NEAR((*m)[1], 0.7152 * (1 - s) * k, 1e-12);
    EXPECT_NEAR((*m)[4], (0.5 - 0.5 * k) * 255, 1e-12);
    EXPECT_EQ((*m)[18], 1);
}

TEST(AmbientPalette, Extraction)
{
    auto image = [](std::initializer_list<std::pair<QRgb, int>> runs) {
        std::vector<uchar> px;
        for (auto [c, n] : runs)
            for (int i = 0; i < n; ++i)
                px.insert(px.end(), {uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)), uchar(qAlpha(c))});
        return px;
    };
    const auto dark = image({{0xFF050505, 100}, {0x00FF0000, 50}});
    EXPECT_TRUE(AmbientPalette::fromPixels(dark.data(), qsizetype(dark.size())).isEmpty());

    const auto single = image({{0xFF2060C0, 64}});
    const auto one = AmbientPalette::fromPixels(single.data(), qsizetype(single.size()));
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(one[0], one[1]);
    EXPECT_EQ(one[1], one[2]);
    const auto hsl = AmbientPalette::toHsl(one[0]);
    const auto src = AmbientPalette::toHsl(QColor(0x20, 0x60, 0xC0));
    EXPECT_NEAR(hsl.l, 0.55 * src.l + 0.22, 0.01);

    // Red (0 deg) and orange-red (20 deg) are too close: only the stronger is kept.
    const auto close = image({{0xFFFF0000, 40}, {0xFFFF5500, 30}, {0xFF0000FF, 10}});
    const auto picked = AmbientPalette::fromPixels(close.data(), qsizetype(close.size()));
    ASSERT_EQ(picked.size(), 3);
    EXPECT_NEAR(AmbientPalette::toHsl(picked[0]).h, 0, 1);
    EXPECT_NEAR(AmbientPalette::toHsl(picked[1]).h, 240, 1);
    EXPECT_EQ(picked[2], picked[1]);
    EXPECT_DOUBLE_EQ(AmbientPalette::hueDistance(350, 10), 20);

    const auto fallback = AmbientPalette::effective({}, QColor::fromRgba(0xFF00A4DC));
    ASSERT_EQ(fallback.size(), 3);
    EXPECT_EQ(fallback[0].rgba(), 0xFF00A4DCu);
    EXPECT_NEAR(AmbientPalette::toHsl(fallback[1]).h,
                std::fmod(AmbientPalette::toHsl(fallback[0]).h + 40, 360), 1);
}

TEST(PillTabs, GeometryDragAndKeys)
{
    const QList<double> w{100, 80, 120, 60};
    EXPECT_EQ(PillTabsMath::trackWidth(w), 360);
    EXPECT_EQ(PillTabsMath::leftOf(w, 2), 180);
    EXPECT_EQ(PillTabsMath::indexAt(w, 0), 0);
    EXPECT_EQ(PillTabsMath::indexAt(w, 100), 1);
    EXPECT_EQ(PillTabsMath::indexAt(w, 1000), 3);
    const auto far = PillTabsMath::dragUpdate(w, 359);
    EXPECT_EQ(far.index, 3);
    EXPECT_EQ(far.left, 300); // track width minus its own width
    // slow release with the centre over the third tab settles there
    EXPECT_EQ(PillTabsMath::dragEndTarget(w, {2, 200}, 10), 2);
    // a fast fling right inside the first tab moves one tab
    EXPECT_EQ(PillTabsMath::dragEndTarget(w, {0, 0}, 360 * 0.6), 1);
    // a very fast fling projects further
    EXPECT_EQ(PillTabsMath::dragEndTarget(w, {0, 0}, 360 * 3), 3);

    using K = PillTabsMath::Key;
    auto d = PillTabsMath::onKey(K::Left, false, false, 0, 4);
    EXPECT_TRUE(d.handled && d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Right, true, false, 3, 4);
    EXPECT_TRUE(d.handled && !d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Right, true, false, 1, 4);
    EXPECT_EQ(d.changeTo, 2);
    d = PillTabsMath::onKey(K::Right, false, true, 0, 4); // RTL: Right on the first does nothing
    EXPECT_TRUE(d.handled && !d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Left, false, true, 3, 4); // RTL: Left on the last is the edge
    EXPECT_TRUE(d.leftEdge);
    d = PillTabsMath::onKey(K::Down, true, false, 1, 4);
    EXPECT_FALSE(d.verticalUp.has_value());
    d = PillTabsMath::onKey(K::Up, false, false, 1, 4);
    EXPECT_EQ(d.verticalUp, true);
}

TEST(Geometry, PixelFrameAndIcons)
{
    const QRectF frame = DesignGeometry::pixelFrameRect(14, 100, 2);
    EXPECT_EQ(frame, QRectF(QPointF(1, 1), QPointF(9, 95)));
    EXPECT_EQ(DesignGeometry::clampedChamfer(QRectF(0, 0, 6, 50), 4), 3);
    EXPECT_EQ(DesignGeometry::pixelContentInsets(3), QMarginsF(7, 7, 11, 11));

    EXPECT_EQ(IconCatalogue::appleSettingsIconColor("palette").rgba(), 0xFFAF52DEu);
    EXPECT_EQ(IconCatalogue::appleSettingsIconColor("close").rgba(), 0xFF30B0C7u); // code point ends in 9
}
