/*
 * Pins the colours, sizes and decisions behind the interface to exact values, calling the design
 * classes directly and loading no QML. Cases that need an active theme take it from a registry
 * made for them, so a theme chosen in one does not reach another. Whether the glass look applies
 * depends on both the interface look and the active theme, so a small helper keeps the two
 * together. Colours are compared as packed alpha, red, green and blue, which makes a wrong alpha
 * fail as well.
 */
#include "design/ambient_palette.h"
#include "design/app_color_scheme.h"
#include "design/app_theme.h"
#include "design/builtin_themes.h"
#include "design/design_geometry.h"
#include "design/icon_catalogue.h"
#include "design/pill_tabs_math.h"
#include "design/theme_registry.h"
#include "design/ui_idiom.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <cmath>
#include <vector>

using namespace tarvo;

namespace {

// A look over a registry of its own, on the given form factor.
struct Look
{
    // The probes capture the flags by value, because they are called after the constructor's
    // arguments are gone.
    Look(bool tv, bool phone) { look.setPlatformProbe([tv] { return tv; }, [phone] { return phone; }); }
    // The theme is passed in at each call, so a change of the registry's active theme counts
    // without telling the look.
    bool glassLookActive() const { return look.glassLookActive(*registry.active()); }
    ThemeRegistry registry;
    InterfaceLook look;
};

// The registry ends with this function; callers work with the returned scheme alone.
AppColorScheme schemeOf(const char *id)
{
    ThemeRegistry registry;
    registry.setActiveById(QString::fromLatin1(id));
    return AppColorScheme(registry.active());
}

} // namespace

class DesignLookTest : public QObject {
    Q_OBJECT

private slots:
    void paletteKeysAndLabels();
    void paletteKeyNormalising_data();
    void paletteKeyNormalising();
    void activeThemeReaders();
    void resolutionAndGlassTiers();
    void builtFromSpec();
    void matrixForTunings();
    void extraction();
    void geometryDragAndKeys();
    void pixelFrameAndIcons();
};

void DesignLookTest::paletteKeysAndLabels()
{
    TARVO_COMPARE_EQ(OverlayColorPalette::keys().first(), QStringLiteral("gray"));
    TARVO_COMPARE_EQ(OverlayColorPalette::keys().size(), 14);
    TARVO_COMPARE_EQ(OverlayColorPalette::resolveColor("nothing").rgba(), 0xFF6B7280u);
    // With an empty callback the label is the palette's own English text. With a callback, as on
    // the next line, the callback receives the key in camel case, even when the caller wrote it in
    // lower case.
    TARVO_COMPARE_EQ(OverlayColorPalette::labelFor("velkoraCyan", {}), QStringLiteral("Velkora Cyan"));
    TARVO_COMPARE_EQ(OverlayColorPalette::labelFor("darkblue", [](const QString &g) { return "L:" + g; }), QStringLiteral("L:darkBlue"));
}

void DesignLookTest::paletteKeyNormalising_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("trimmed, lower case") << "  Dark_Red " << "dark_red";
    QTest::newRow("grey spelling") << "GREY" << "gray";
    QTest::newRow("camel case kept") << "VelkoraCyan" << "velkoraCyan";
    QTest::newRow("unknown") << "orange" << "gray";
    QTest::newRow("empty") << "" << "gray";
    // Normalising does not settle on one spelling style. This key goes from snake to camel case
    // and the next one from camel to snake, so the result cannot be worked out from the input's
    // form alone.
    QTest::newRow("snake to camel") << "neon_pulse_magenta" << "neonPulseMagenta";
    QTest::newRow("camel to snake") << "DarkBlue" << "dark_blue";
    QTest::newRow("plain") << "teal" << "teal";
}

void DesignLookTest::paletteKeyNormalising()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(OverlayColorPalette::normalizeKey(in), out);
}

void DesignLookTest::activeThemeReaders()
{
    // The factor multiplies the alpha already there: 0x80 is 128, and half of that is 64, or 0x40.
    // Setting the alpha to 0.5 outright would leave it at about 0x80.
    TARVO_COMPARE_EQ(scaleAlpha(QColor::fromRgba(0x80FFFFFF), 0.5).rgba(), 0x40FFFFFFu);
    const AppColorScheme velkora = schemeOf("velkora");
    QVERIFY(!velkora.navColorForSlot(5).has_value());
    TARVO_COMPARE_EQ(velkora.circularRadius(20), CornerRadii::circular(20));
    // Light fills, white here and the pale yellow two lines below, get black text. The blue
    // between them is dark enough to keep the theme's own surface text colour.
    TARVO_COMPARE_EQ(velkora.readableOnFocusFill(Qt::white).rgba(), 0xFF000000u);
    TARVO_COMPARE_EQ(velkora.readableOnFocusFill(QColor::fromRgba(0xFF00A4DC)).rgba(), velkora.onSurface().rgba());
    TARVO_COMPARE_EQ(velkora.readableOnFocusFill(QColor::fromRgba(0xFFFFCD75)).rgba(), 0xFF000000u);

    const AppColorScheme hero = schemeOf("8bit_hero");
    TARVO_COMPARE_EQ(hero.navColorForSlot(5)->rgba(), 0xFFFFCD75u);
    // A slot of -1 still yields a colour for this theme, while the velkora theme above has no
    // value for slot 5. Callers must therefore test the optional by theme, not by slot number.
    TARVO_COMPARE_EQ(hero.navColorForSlot(-1)->rgba(), 0xFF41A6F6u);
    // The pixel theme turns a requested radius of 20 into square corners.
    TARVO_COMPARE_EQ(hero.circularRadius(20), CornerRadii::circular(0));
    QVERIFY(hero.isPixel());

    const AppColorScheme neon = schemeOf("neon_pulse");
    QVERIFY(neon.isNeonPulse());
    TARVO_COMPARE_EQ(neon.accent().rgba(), 0xFFFF2E92u);
}

void DesignLookTest::resolutionAndGlassTiers()
{
    {
        Look desktop(false, false);
        InterfaceLook &look = desktop.look;
        look.setOverride(InterfaceStyle::Automatic);
        TARVO_COMPARE_EQ(look.idiom(), AppUiIdiom::Material);
        QVERIFY(!look.isApple());
        QVERIFY(!desktop.glassLookActive());
        // The override and the form factor together give the idiom. The same Apple style becomes
        // MacDesktop here, TvosLeanback on a television and IosMobile on a phone in the blocks
        // below.
        look.setOverride(InterfaceStyle::Apple);
        TARVO_COMPARE_EQ(look.idiom(), AppUiIdiom::MacDesktop);
        QVERIFY(look.isApple());
        QVERIFY(desktop.glassLookActive());

        look.applyGlass(GlassQualityMode::Auto);
        TARVO_COMPARE_EQ(look.glassTier(), GlassTier::Frost);
        // The sigma is capped, not scaled: a request for 30 comes back as 18 at this quality.
        TARVO_COMPARE_EQ(look.capSigma(30), 18);
        QVERIFY(!look.cheapBackdrop());
        // The lower package quality acts at once, with no further applyGlass: the cap falls from
        // 18 to 10.
        look.setPackageQuality(GlassPackageQuality::Minimal);
        TARVO_COMPARE_EQ(look.capSigma(30), 10);
        QVERIFY(look.cheapBackdrop());
        // The package quality is still Minimal, with its cap of 10, so a request for 5 passes
        // unchanged. The solid tier gives 0 for the same request.
        TARVO_COMPARE_EQ(look.capSigmaFor(GlassTier::Frost, 5), 5);
        TARVO_COMPARE_EQ(look.capSigmaFor(GlassTier::Solid, 5), 0);

        look.applyGlass(GlassQualityMode::Reduced);
        TARVO_COMPARE_EQ(look.glassTier(), GlassTier::Sheen);
        QVERIFY(!look.blursBackdrop());
        QVERIFY(look.cheapBackdrop());
        // The sheen tier does not blur what lies behind, so its backdrop sigma is 0. Decorative
        // blur is worked out separately and stays above zero.
        TARVO_COMPARE_EQ(look.capSigma(30), 0);
        TARVO_COMPARE_EQ(look.decorativeSigma(30), 12);
    }
    {
        Look tv(true, false);
        tv.look.setOverride(InterfaceStyle::Apple);
        TARVO_COMPARE_EQ(tv.look.idiom(), AppUiIdiom::TvosLeanback);
        // On a television the Apple style answers to appleTvStyle and not to isApple, yet the
        // glass look is active. Code that tests only isApple misses this case.
        QVERIFY(!tv.look.isApple());
        QVERIFY(tv.look.appleTvStyle());
        QVERIFY(tv.glassLookActive());
        // resolveGlass answers for a mode without applying it. Auto settles for the sheen on a
        // television, and an explicit Full still gets the frost.
        TARVO_COMPARE_EQ(tv.look.resolveGlass(GlassQualityMode::Auto), GlassTier::Sheen);
        TARVO_COMPARE_EQ(tv.look.resolveGlass(GlassQualityMode::Full), GlassTier::Frost);
    }
    {
        Look phone(false, true);
        phone.look.setOverride(InterfaceStyle::Apple);
        TARVO_COMPARE_EQ(phone.look.idiom(), AppUiIdiom::IosMobile);
    }
    {
        Look desktop(false, false);
        desktop.registry.setActiveById(QStringLiteral("glass"));
        QVERIFY(desktop.glassLookActive()); // material idiom, glass theme
    }
}

void DesignLookTest::builtFromSpec()
{
    const ToolkitTheme velkora = AppTheme::buildTheme(*BuiltinThemes::velkora());
    TARVO_COMPARE_EQ(velkora.primary.rgba(), 0xFF00A4DCu);
    TARVO_COMPARE_EQ(velkora.error.rgba(), 0xFFCF6679u);
    TARVO_COMPARE_EQ(velkora.cardColor.rgba(), 0xFF202020u);
    // The selection is the primary colour 00A4DC at 40 percent. Building the expected value from
    // float parts gives it the same rounding to eight bits.
    TARVO_COMPARE_EQ(velkora.selectionColor.rgba(), QColor::fromRgbF(0, 0xA4 / 255.f, 0xDC / 255.f, 0.4f).rgba());
    TARVO_COMPARE_EQ(velkora.controlShape, ToolkitTheme::ControlShape::Rounded);
    TARVO_COMPARE_EQ(velkora.dialogRadius, 16);
    QVERIFY(!(velkora.text.styles[0].shadows.size()));

    const ToolkitTheme hero = AppTheme::buildTheme(*BuiltinThemes::eightBitHero());
    TARVO_COMPARE_EQ(hero.controlShape, ToolkitTheme::ControlShape::Square);
    TARVO_COMPARE_EQ(hero.controlRadius, 0);
    TARVO_COMPARE_EQ(hero.dialogBorderWidth, 2);

    const ToolkitTheme glass = AppTheme::buildTheme(*BuiltinThemes::glass());
    // The alpha 0xD9 is 217 of 255, about 85 percent, so the glass dialog is not fully opaque.
    TARVO_COMPARE_EQ(glass.dialogBackground.rgba(), 0xD90E1117u);
    TARVO_COMPARE_EQ(glass.dialogRadius, 20);

    const TextTheme neon = AppTheme::buildTextTheme(*BuiltinThemes::neonPulse());
    TARVO_COMPARE_EQ(neon.style("headlineSmall").color.rgba(), 0xFFFF2E92u);
    TARVO_COMPARE_EQ(neon.style("headlineSmall").weight, 700);
    // The expected spacing is written as a sum of two parts. QCOMPARE allows a small tolerance
    // between doubles, so binary rounding in the sum does not matter.
    QCOMPARE(neon.style("titleMedium").letterSpacing, 0.15 + 0.4);
    TARVO_COMPARE_EQ(neon.style("bodyMedium").family, QStringLiteral("NeonPulseBody"));
    TARVO_COMPARE_EQ(neon.style("labelLarge").color.rgba(), 0xFFFF2E92u);
    TARVO_COMPARE_EQ(neon.style("labelSmall").color.rgba(), 0xFF00E5FFu);
}

void DesignLookTest::matrixForTunings()
{
    // A neutral tuning gives no matrix instead of an identity matrix, so a caller can leave the
    // filter out altogether.
    QVERIFY(!(Vibrance::filterFor(OledTuning::neutral()).has_value()));
    const auto m = Vibrance::filterFor(oledTuningFor(OledMode::Vivid));
    QVERIFY(m.has_value());
    // Here s spreads each channel away from the luminance and k stretches the contrast. Entry 0
    // becomes (0.2126 * -0.25 + 1.25) * 1.08, about 1.2926, and entry 1 becomes 0.7152 * -0.25 *
    // 1.08, about -0.1931.
    const double s = 1.25, k = 1.08;
    QVERIFY(qAbs(((*m)[0]) - ((0.2126 * (1 - s) + s) * k)) <= 1e-12);
    QVERIFY(qAbs(((*m)[1]) - (0.7152 * (1 - s) * k)) <= 1e-12);
    // The offset keeps middle grey in place when contrast is stretched: (0.5 - 0.54) * 255 is
    // -10.2, which takes back what the factor 1.08 adds at 0.5.
    QVERIFY(qAbs(((*m)[4]) - ((0.5 - 0.5 * k) * 255)) <= 1e-12);
    // With five entries to a row, index 18 is the fourth column of the fourth row, the alpha
    // factor. A value of 1 leaves transparency alone.
    TARVO_COMPARE_EQ((*m)[18], 1);
}

void DesignLookTest::extraction()
{
    // Writes runs of one colour as red, green, blue and alpha bytes. Taking the channels out one
    // by one keeps that order on any machine, which copying the packed QRgb would not.
    auto image = [](std::initializer_list<std::pair<QRgb, int>> runs) {
        std::vector<uchar> px;
        for (auto [c, n] : runs)
            for (int i = 0; i < n; ++i)
                px.insert(px.end(), {uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)), uchar(qAlpha(c))});
        return px;
    };
    // Near-black pixels and fully transparent ones both count for nothing, whatever colour the
    // transparent ones carry, so this picture yields no palette.
    const auto dark = image({{0xFF050505, 100}, {0x00FF0000, 50}});
    QVERIFY(AmbientPalette::fromPixels(dark.data(), qsizetype(dark.size())).isEmpty());

    const auto single = image({{0xFF2060C0, 64}});
    const auto one = AmbientPalette::fromPixels(single.data(), qsizetype(single.size()));
    // A palette that is not empty has three entries; a single colour found is repeated to fill
    // them.
    TARVO_COMPARE_EQ(one.size(), 3);
    TARVO_COMPARE_EQ(one[0], one[1]);
    TARVO_COMPARE_EQ(one[1], one[2]);
    const auto hsl = AmbientPalette::toHsl(one[0]);
    const auto src = AmbientPalette::toHsl(QColor(0x20, 0x60, 0xC0));
    // The lightness is compressed and raised. This blue has a lightness of about 0.439, which
    // becomes 0.55 * 0.439 + 0.22, about 0.46. The tolerance leaves room for rounding to eight-bit
    // channels.
    QVERIFY(qAbs((hsl.l) - (0.55 * src.l + 0.22)) <= 0.01);

    // Red (0 deg) and orange-red (20 deg) are too close: only the stronger is kept.
    const auto close = image({{0xFFFF0000, 40}, {0xFFFF5500, 30}, {0xFF0000FF, 10}});
    const auto picked = AmbientPalette::fromPixels(close.data(), qsizetype(close.size()));
    TARVO_COMPARE_EQ(picked.size(), 3);
    QVERIFY(qAbs((AmbientPalette::toHsl(picked[0]).h) - (0)) <= 1);
    QVERIFY(qAbs((AmbientPalette::toHsl(picked[1]).h) - (240)) <= 1);
    // Only two colours were far enough apart, so the last one kept fills the third place.
    TARVO_COMPARE_EQ(picked[2], picked[1]);
    // The distance is taken the short way round the circle, 20 degrees across zero and not 340.
    QCOMPARE(AmbientPalette::hueDistance(350, 10), 20);

    const auto fallback = AmbientPalette::effective({}, QColor::fromRgba(0xFF00A4DC));
    TARVO_COMPARE_EQ(fallback.size(), 3);
    TARVO_COMPARE_EQ(fallback[0].rgba(), 0xFF00A4DCu);
    // The second fallback colour is the given one turned by 40 degrees, here from about 195 to
    // about 235. The fmod brings a sum past 360 back into range.
    QVERIFY(qAbs((AmbientPalette::toHsl(fallback[1]).h) - (std::fmod(AmbientPalette::toHsl(fallback[0]).h + 40, 360))) <= 1);
}

void DesignLookTest::geometryDragAndKeys()
{
    // These widths put the left edges of the tabs at 0, 100, 180 and 300, on a track of 360. The
    // numbers below follow from that.
    const QList<double> w{100, 80, 120, 60};
    TARVO_COMPARE_EQ(PillTabsMath::trackWidth(w), 360);
    TARVO_COMPARE_EQ(PillTabsMath::leftOf(w, 2), 180);
    TARVO_COMPARE_EQ(PillTabsMath::indexAt(w, 0), 0);
    // A position exactly on a boundary belongs to the tab that starts there, and one beyond the
    // track is held to the last tab.
    TARVO_COMPARE_EQ(PillTabsMath::indexAt(w, 100), 1);
    TARVO_COMPARE_EQ(PillTabsMath::indexAt(w, 1000), 3);
    const auto far = PillTabsMath::dragUpdate(w, 359);
    TARVO_COMPARE_EQ(far.index, 3);
    TARVO_COMPARE_EQ(far.left, 300); // track width minus its own width
    // slow release with the centre over the third tab settles there
    TARVO_COMPARE_EQ(PillTabsMath::dragEndTarget(w, {2, 200}, 10), 2);
    // a fast fling right inside the first tab moves one tab
    TARVO_COMPARE_EQ(PillTabsMath::dragEndTarget(w, {0, 0}, 360 * 0.6), 1);
    // a very fast fling projects further
    TARVO_COMPARE_EQ(PillTabsMath::dragEndTarget(w, {0, 0}, 360 * 3), 3);

    using K = PillTabsMath::Key;
    auto d = PillTabsMath::onKey(K::Left, false, false, 0, 4);
    // Left on the first tab reports the edge, so the caller can move focus away, and asks for no
    // change of tab.
    QVERIFY(d.handled && d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Right, true, false, 3, 4);
    // Right on the last tab is still handled, so the key goes no further, but it reports no edge.
    QVERIFY(d.handled && !d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Right, true, false, 1, 4);
    TARVO_COMPARE_EQ(d.changeTo, 2);
    d = PillTabsMath::onKey(K::Right, false, true, 0, 4); // RTL: Right on the first does nothing
    QVERIFY(d.handled && !d.leftEdge && !d.changeTo);
    d = PillTabsMath::onKey(K::Left, false, true, 3, 4); // RTL: Left on the last is the edge
    QVERIFY(d.leftEdge);
    d = PillTabsMath::onKey(K::Down, true, false, 1, 4);
    // verticalUp is optional: unset means that no vertical move is reported, which differs from a
    // reported false.
    QVERIFY(!d.verticalUp.has_value());
    d = PillTabsMath::onKey(K::Up, false, false, 1, 4);
    TARVO_COMPARE_EQ(d.verticalUp, true);
}

void DesignLookTest::pixelFrameAndIcons()
{
    const QRectF frame = DesignGeometry::pixelFrameRect(14, 100, 2);
    // The frame begins 1 in, half of its border of 2, and stops 5 short of the far sides: 14 - 5
    // is 9 and 100 - 5 is 95. The right and bottom thus keep 4 more than the left and top, as do
    // the content insets below, 11 against 7.
    TARVO_COMPARE_EQ(frame, QRectF(QPointF(1, 1), QPointF(9, 95)));
    // The chamfer is held to half the shorter side, 6 / 2, so that two cuts on one side meet
    // without crossing.
    TARVO_COMPARE_EQ(DesignGeometry::clampedChamfer(QRectF(0, 0, 6, 50), 4), 3);
    TARVO_COMPARE_EQ(DesignGeometry::pixelContentInsets(3), QMarginsF(7, 7, 11, 11));

    TARVO_COMPARE_EQ(IconCatalogue::appleSettingsIconColor("palette").rgba(), 0xFFAF52DEu);
    TARVO_COMPARE_EQ(IconCatalogue::appleSettingsIconColor("close").rgba(), 0xFF30B0C7u); // code point ends in 9
}

TARVO_TEST_MAIN(DesignLookTest)
#include "test_design_look.moc"
