#include "design/builtin_themes.h"
#include "design/store_themes.h"
#include "design/theme_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

ThemeSpecPtr themed(const QString &id, quint32 accent = 0xFF112233)
{
    ThemeSpec s = *BuiltinThemes::velkora();
    s.id = id;
    s.displayName = id;
    s.colors.accent = ThemeColor::fromArgb(accent);
    return std::make_shared<const ThemeSpec>(s);
}

QStringList ids(const ThemeRegistry &r)
{
    QStringList out;
    for (const auto &e : r.availableThemes())
        out.append(e.first);
    return out;
}

} // namespace

TEST(ThemeRegistry, StartsOnVelkora)
{
    ThemeRegistry r;
    EXPECT_EQ(r.active(), BuiltinThemes::velkora());
    EXPECT_EQ(r.base(), BuiltinThemes::velkora());
    EXPECT_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero"}));
}

TEST(ThemeRegistry, ReservedStoreIdIsRefusedWithMessage)
{
    ThemeRegistry r;
    for (const QString &id : BuiltinThemes::reservedIds()) {
        try {
            r.registerStoreTheme(themed(id));
            FAIL() << id.toStdString();
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot register store theme with reserved id \"" + id.toStdString() + "\".");
        }
    }
    EXPECT_TRUE(r.storeThemes().isEmpty());
}

TEST(ThemeRegistry, StoreAndCustomOrderingAndReplacement)
{
    ThemeRegistry r;
    QSignalSpy themesChanged(&r, &ThemeRegistry::themesChanged);
    r.registerStoreTheme(themed("a"));
    r.registerStoreTheme(themed("b"));
    r.registerStoreTheme(themed("a", 0xFF445566)); // replaces in place
    EXPECT_EQ(r.storeThemes().size(), 2);
    EXPECT_EQ(r.storeThemes().first()->colors.accent.toArgb(), 0xFF445566u);

    r.replaceCustomThemes({themed("b", 0xFF000001), themed("glass"), themed("c"), themed("c", 0xFF000002)});
    EXPECT_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero", "a", "b", "c"}));
    EXPECT_EQ(r.resolveById("b")->colors.accent.toArgb(), 0xFF000001u); // custom wins, store position
    EXPECT_EQ(r.resolveById("c")->colors.accent.toArgb(), 0xFF000002u);
    EXPECT_EQ(r.resolveById("glass"), BuiltinThemes::glass());
    EXPECT_EQ(r.resolveById(""), BuiltinThemes::velkora());
    EXPECT_EQ(r.resolveById("nope"), BuiltinThemes::velkora());

    r.removeCustom("c");
    r.removeStoreTheme("a");
    EXPECT_EQ(ids(r), (QStringList{"velkora", "neon_pulse", "glass", "8bit_hero", "b"}));
    EXPECT_GE(themesChanged.count(), 5);
}

TEST(ThemeRegistry, SwitchingNotifiesAndRemovalKeepsActive)
{
    ThemeRegistry r;
    QSignalSpy active(&r, &ThemeRegistry::activeChanged);
    r.registerStoreTheme(themed("shop"));
    r.setActiveById("shop");
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(r.active()->id, QStringLiteral("shop"));
    r.removeStoreTheme("shop");
    EXPECT_EQ(r.active()->id, QStringLiteral("shop")); // until the next selection
    r.setActiveById("shop");
    EXPECT_EQ(r.active(), BuiltinThemes::velkora());
    EXPECT_EQ(active.count(), 2);
}

TEST(ThemeRegistry, OledDerivation)
{
    const OledTuning subtle{0.8, 1.1, 1.03};
    EXPECT_EQ(ThemeRegistry::applyOled(BuiltinThemes::velkora(), OledTuning::neutral()), BuiltinThemes::velkora());

    const ThemeSpecPtr v = ThemeRegistry::applyOled(BuiltinThemes::velkora(), subtle);
    EXPECT_EQ(v->colors.background.toArgb(), 0xFF030303u);
    EXPECT_EQ(v->colors.card->toArgb(), 0xFF060606u);
    EXPECT_EQ(v->colors.surface.toArgb(), 0xFF050505u); // 0x1A * 0.2
    EXPECT_EQ(v->colors.inputBorder.toArgb(), ThemeColor::fromArgb(0xFF404040).lerpTo(ThemeColor::fromArgb(0xFF6A6A6A), 0.4).toArgb());
    EXPECT_EQ(v->colors.accent, BuiltinThemes::velkora()->colors.accent);
    EXPECT_EQ(v->borders, BuiltinThemes::velkora()->borders);

    const OledTuning vivid{1.0, 1.25, 1.08};
    const ThemeSpecPtr g = ThemeRegistry::applyOled(BuiltinThemes::glass(), vivid);
    EXPECT_EQ(g->colors.background.toArgb(), 0xFF000000u);
    EXPECT_EQ(g->colors.surface.toArgb(), 0xD90E1117u);
    // surfaceVariant 0x29FFFFFF halfway to opaque black
    EXPECT_EQ(g->colors.surfaceVariant.toArgb(), ThemeColor::fromArgb(0x29FFFFFF).lerpTo(ThemeColor::fromArgb(0xFF000000), 0.5).toArgb());

    ThemeRegistry r;
    QSignalSpy active(&r, &ThemeRegistry::activeChanged);
    r.setOledTuning(subtle);
    r.setOledTuning(subtle);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(r.active()->colors.background.toArgb(), 0xFF030303u);
    EXPECT_EQ(r.base(), BuiltinThemes::velkora());
}

TEST(StoreThemes, BundledThemesRegisterAndReservedIdsAreSkipped)
{
    ThemeRegistry r;
    const QStringList registered = registerBundledStoreThemes(r);
    EXPECT_EQ(registered, bundledStoreThemeIds());
    for (const ThemeSpecPtr &spec : r.storeThemes()) {
        // The bundled documents are already in the writer's form.
        QFile f(bundledStoreThemePath(spec->id));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(ThemeSpec::fromJsonText(f.readAll()), *spec);
    }

    // A reserved id does not stop the others.
    ThemeRegistry other;
    other.registerStoreTheme(themed("x"));
    EXPECT_THROW(other.registerStoreTheme(themed("velkora")), std::invalid_argument);
    EXPECT_EQ(other.storeThemes().size(), 1);
}
