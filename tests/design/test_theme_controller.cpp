/*
 * Checks how the theme controller picks, stores and announces the active theme, using a real theme
 * registry and an in-memory preference store. A test fills the store and the registry first,
 * builds the controller on both, then applies a theme or changes a stored value and calls
 * refreshFromPreferences. Results are read back from the controller's spec, the stored values, the
 * order of the writes and the count of changed signals. The apply calls are coroutines, so they
 * are driven to their end with waitFor before anything is compared.
 */
#include "design/app_theme_controller.h"
#include "design/builtin_themes.h"
#include "design/theme_registry.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <QCoro/QCoroTask>

#include "compare_eq.h"
#include "test_registry.h"

#include <stdexcept>

using namespace tarvo;

namespace {

class FakePrefs : public ThemePreferences
{
public:
    // Empty means never stored, which differs from a stored default: visualTheme() answers Velkora
    // in both cases, and only hasStoredVisualTheme() tells them apart.
    std::optional<VisualThemeId> visual;
    std::optional<QString> custom;
    OledMode oled = OledMode::Off;
    std::optional<AppTheme::Value> focus;
    bool failWrites = false;
    // One entry per completed write, in call order, so a test can compare the sequence as well as
    // the values.
    QStringList writes;

    VisualThemeId visualTheme() const override { return visual.value_or(VisualThemeId::Velkora); }
    bool hasStoredVisualTheme() const override { return visual.has_value(); }
    QString customThemeId() const override { return custom.value_or(QString()); }
    bool hasStoredCustomThemeId() const override { return custom.has_value(); }
    OledMode oledMode() const override { return oled; }
    QCoro::Task<void> setVisualTheme(VisualThemeId theme) override
    {
        // Thrown before the value and the log are touched, so a failed write leaves no trace here.
        // The task carries the exception to whoever awaits it.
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

// A copy of velkora under another id and name; its colours are the same, so tests tell such themes
// apart by id.
ThemeSpecPtr storeTheme(const QString &id)
{
    ThemeSpec s = *BuiltinThemes::velkora();
    s.id = id;
    s.displayName = id;
    return std::make_shared<const ThemeSpec>(s);
}

// Each test starts from a fresh registry and preference store.
struct Fixture
{
    ThemeRegistry registry;
    FakePrefs prefs;
};

} // namespace

class ThemeControllerTest : public QObject {
    Q_OBJECT

private slots:
    void freshInstallUsesDefaultStoreTheme();
    void storedVisualThemeMeansNoCustomTheme();
    void selectionWritesPreferencesAndNotifiesOnce();
    void customAndByIdOperations();
    void serverThemeActivatesAfterItIsRegistered();
    void failingWriteLeavesThemeAlone();
};

void ThemeControllerTest::freshInstallUsesDefaultStoreTheme()
{
    Fixture f;
    f.registry.registerStoreTheme(storeTheme("tarvoa-style"));
    AppThemeController c(f.prefs, f.registry);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("tarvoa-style"));
    TARVO_COMPARE_EQ(c.customThemeId(), QStringLiteral("tarvoa-style"));
    // The controller reports the default store theme as the custom one without writing it.
    QVERIFY(!f.prefs.custom.has_value()); // stored value untouched

    ThemeRegistry empty;
    AppThemeController fallback(f.prefs, empty);
    TARVO_COMPARE_EQ(fallback.spec()->id, QStringLiteral("velkora"));
}

void ThemeControllerTest::storedVisualThemeMeansNoCustomTheme()
{
    Fixture f;
    f.registry.registerStoreTheme(storeTheme("tarvoa-style"));
    // A stored visual theme is enough to keep the registered store theme from being chosen as the
    // default.
    f.prefs.visual = VisualThemeId::NeonPulse;
    AppThemeController c(f.prefs, f.registry);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("neon_pulse"));
    QVERIFY(c.customThemeId().isEmpty());
}

void ThemeControllerTest::selectionWritesPreferencesAndNotifiesOnce()
{
    Fixture f;
    f.prefs.visual = VisualThemeId::Velkora;
    // An id that no registered theme has; the selection must replace it with a stored empty
    // string, since an unset optional would not equal QString().
    f.prefs.custom = QStringLiteral("gone");
    AppThemeController c(f.prefs, f.registry);
    QSignalSpy changed(&c, &AppThemeController::changed);
    QCoro::waitFor(c.applyThemeSelection(VisualThemeId::Glass));
    TARVO_COMPARE_EQ(f.prefs.writes, (QStringList{"visual", "custom", "focus"}));
    TARVO_COMPARE_EQ(f.prefs.focus, AppTheme::White);
    TARVO_COMPARE_EQ(f.prefs.custom, QString());
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("glass"));
    TARVO_COMPARE_EQ(changed.count(), 1);
    c.refreshFromPreferences(); // the preference listener runs after the writes
    TARVO_COMPARE_EQ(changed.count(), 1);

    // Only the OLED mode changes here, so the theme id stays glass, yet the signal is due because
    // the background turns opaque black.
    f.prefs.oled = OledMode::Vivid;
    c.refreshFromPreferences();
    TARVO_COMPARE_EQ(changed.count(), 2);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("glass"));
    TARVO_COMPARE_EQ(f.registry.active()->colors.background.toArgb(), 0xFF000000u);
    QVERIFY(f.registry.oledTuning() == oledTuningFor(OledMode::Vivid));
    f.prefs.oled = OledMode::Off;
    c.refreshFromPreferences();
    QVERIFY(f.registry.oledTuning().isNeutral());
}

void ThemeControllerTest::customAndByIdOperations()
{
    Fixture f;
    f.prefs.visual = VisualThemeId::Velkora;
    AppThemeController c(f.prefs, f.registry);
    QCoro::waitFor(c.applyCustomTheme(QStringLiteral("8bit_hero")));
    TARVO_COMPARE_EQ(f.prefs.focus, AppTheme::EightBitGold);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("8bit_hero"));

    // An unknown id ends at velkora and also resets the focus colour, here from EightBitGold to
    // VelkoraCyan.
    QCoro::waitFor(c.applyThemeById(QStringLiteral("no-such-theme")));
    TARVO_COMPARE_EQ(f.prefs.focus, AppTheme::VelkoraCyan);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("velkora"));

    f.registry.registerStoreTheme(storeTheme("shop"));
    QCoro::waitFor(c.applyThemeById(QStringLiteral("shop")));
    TARVO_COMPARE_EQ(f.prefs.custom, QStringLiteral("shop"));
    TARVO_COMPARE_EQ(c.customThemeId(), QStringLiteral("shop"));
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("shop"));

    QCoro::waitFor(c.applyCustomTheme(QString()));
    TARVO_COMPARE_EQ(f.prefs.custom, QString());
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("velkora"));
}

void ThemeControllerTest::serverThemeActivatesAfterItIsRegistered()
{
    Fixture f;
    f.prefs.visual = VisualThemeId::NeonPulse;
    f.prefs.custom = QStringLiteral("server-1");
    AppThemeController c(f.prefs, f.registry);
    QSignalSpy changed(&c, &AppThemeController::changed);
    // The stored custom id has no theme yet, so the visual theme shows and a refresh stays silent.
    // The id is kept, and the same refresh activates it once the registry has the theme.
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("neon_pulse"));
    c.refreshFromPreferences();
    TARVO_COMPARE_EQ(changed.count(), 0);
    f.registry.replaceCustomThemes({storeTheme("server-1")});
    c.refreshFromPreferences();
    TARVO_COMPARE_EQ(changed.count(), 1);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("server-1"));
}

void ThemeControllerTest::failingWriteLeavesThemeAlone()
{
    Fixture f;
    f.prefs.visual = VisualThemeId::Velkora;
    AppThemeController c(f.prefs, f.registry);
    f.prefs.failWrites = true;
    bool threw = false;
    // The exception surfaces at co_await, so it is caught inside a coroutine. The lambda is a
    // named local because its captures must outlive the running task.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await c.applyThemeSelection(VisualThemeId::Glass);
        } catch (const std::runtime_error &) {
            threw = true;
        }
    };
    QCoro::waitFor(run());
    QVERIFY(threw);
    TARVO_COMPARE_EQ(c.spec()->id, QStringLiteral("velkora"));
}

TARVO_TEST_GUILESS_MAIN(ThemeControllerTest)
#include "test_theme_controller.moc"
