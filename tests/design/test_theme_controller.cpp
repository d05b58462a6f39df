#include "design/app_theme_controller.h"
#include "design/builtin_themes.h"
#include "design/theme_registry.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarvo;

namespace {

class FakePrefs : public ThemePreferences
{
public:
    std::optional<VisualThemeId> visual;
    std::optional<QString> custom;
    OledMode oled = OledMode::Off;
    std::optional<AppTheme::Value> focus;
    bool failWrites = false;
    QStringList writes;

    VisualThemeId visualTheme() const override { return visual.value_or(VisualThemeId::Velkora); }
    bool hasStoredVisualTheme() const override { return visual.has_value(); }
    QString customThemeId() const override { return custom.value_or(QString()); }
    bool hasStoredCustomThemeId() const override { return custom.has_value(); }
    OledMode oledMode() const override { return oled; }
    QCoro::Task<void> setVisualTheme(VisualThemeId theme) override
    {
        if (failWrites)
            throw std::runtime_error("disk full");
        visual = theme;
        writes << QStringLiteral("visual");
        co_return;
    }
    QCoro::Task<void> setCustomThemeId(const QString &id) override
    {
        custom = id;
        writes << QStringLiteral("custom");
        co_return;
    }
    QCoro::Task<void> setFocusColor(AppTheme::Value color) override
    {
        focus = color;
        writes << QStringLiteral("focus");
        co_return;
    }
};

ThemeSpecPtr storeTheme(const QString &id)
{
    ThemeSpec s = *BuiltinThemes::velkora();
    s.id = id;
    s.displayName = id;
    return std::make_shared<const ThemeSpec>(s);
}

struct Fixture : ::testing::Test
{
    ThemeRegistry registry;
    FakePrefs prefs;
};

} // namespace

TEST_F(Fixture, FreshInstallUsesDefaultStoreTheme)
{
    registry.registerStoreTheme(storeTheme("tarvoa-style"));
    AppThemeController c(prefs, registry);
    EXPECT_EQ(c.spec()->id, QStringLiteral("tarvoa-style"));
    EXPECT_EQ(c.customThemeId(), QStringLiteral("tarvoa-style"));
    EXPECT_FALSE(prefs.custom.has_value()); // stored value untouched

    ThemeRegistry empty;
    AppThemeController fallback(prefs, empty);
    EXPECT_EQ(fallback.spec()->id, QStringLiteral("velkora"));
}

TEST_F(Fixture, StoredVisualThemeMeansNoCustomTheme)
{
    registry.registerStoreTheme(storeTheme("tarvoa-style"));
    prefs.visual = VisualThemeId::NeonPulse;
    AppThemeController c(prefs, registry);
    EXPECT_EQ(c.spec()->id, QStringLiteral("neon_pulse"));
    EXPECT_TRUE(c.customThemeId().isEmpty());
}

TEST_F(Fixture, SelectionWritesPreferencesAndNotifiesOnce)
{
    prefs.visual = VisualThemeId::Velkora;
    prefs.custom = QStringLiteral("gone");
    AppThemeController c(prefs, registry);
    QSignalSpy changed(&c, &AppThemeController::changed);
    QCoro::waitFor(c.applyThemeSelection(VisualThemeId::Glass));
    EXPECT_EQ(prefs.writes, (QStringList{"visual", "custom", "focus"}));
    EXPECT_EQ(prefs.focus, AppTheme::White);
    EXPECT_EQ(prefs.custom, QString());
    EXPECT_EQ(c.spec()->id, QStringLiteral("glass"));
    EXPECT_EQ(changed.count(), 1);
    c.refreshFromPreferences(); // the preference listener runs after the writes
    EXPECT_EQ(changed.count(), 1);

    prefs.oled = OledMode::Vivid;
    c.refreshFromPreferences();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(c.spec()->id, QStringLiteral("glass"));
    EXPECT_EQ(registry.active()->colors.background.toArgb(), 0xFF000000u);
    EXPECT_EQ(registry.oledTuning(), oledTuningFor(OledMode::Vivid));
    prefs.oled = OledMode::Off;
    c.refreshFromPreferences();
    EXPECT_TRUE(registry.oledTuning().isNeutral());
}

TEST_F(Fixture, CustomAndByIdOperations)
{
    prefs.visual = VisualThemeId::Velkora;
    AppThemeController c(prefs, registry);
    QCoro::waitFor(c.applyCustomTheme(QStringLiteral("8bit_hero")));
    EXPECT_EQ(prefs.focus, AppTheme::EightBitGold);
    EXPECT_EQ(c.spec()->id, QStringLiteral("8bit_hero"));

    QCoro::waitFor(c.applyThemeById(QStringLiteral("no-such-theme")));
    EXPECT_EQ(prefs.focus, AppTheme::VelkoraCyan);
    EXPECT_EQ(c.spec()->id, QStringLiteral("velkora"));

    registry.registerStoreTheme(storeTheme("shop"));
    QCoro::waitFor(c.applyThemeById(QStringLiteral("shop")));
    EXPECT_EQ(prefs.custom, QStringLiteral("shop"));
    EXPECT_EQ(c.customThemeId(), QStringLiteral("shop"));
    EXPECT_EQ(c.spec()->id, QStringLiteral("shop"));

    QCoro::waitFor(c.applyCustomTheme(QString()));
    EXPECT_EQ(prefs.custom, QString());
    EXPECT_EQ(c.spec()->id, QStringLiteral("velkora"));
}

TEST_F(Fixture, ServerThemeActivatesAfterItIsRegistered)
{
    prefs.visual = VisualThemeId::NeonPulse;
    prefs.custom = QStringLiteral("server-1");
    AppThemeController c(prefs, registry);
    QSignalSpy changed(&c, &AppThemeController::changed);
    EXPECT_EQ(c.spec()->id, QStringLiteral("neon_pulse"));
    c.refreshFromPreferences();
    EXPECT_EQ(changed.count(), 0);
    registry.replaceCustomThemes({storeTheme("server-1")});
    c.refreshFromPreferences();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(c.spec()->id, QStringLiteral("server-1"));
}

TEST_F(Fixture, FailingWriteLeavesThemeAlone)
{
    prefs.visual = VisualThemeId::Velkora;
    AppThemeController c(prefs, registry);
    prefs.failWrites = true;
    bool threw = false;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await c.applyThemeSelection(VisualThemeId::Glass);
        } catch (const std::runtime_error &) {
            threw = true;
        }
    };
    QCoro::waitFor(run());
    EXPECT_TRUE(threw);
    EXPECT_EQ(c.spec()->id, QStringLiteral("velkora"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
