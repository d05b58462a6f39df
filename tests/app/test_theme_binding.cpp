/*
 * Writes a visual theme and then an interface style to a temporary preference store, and checks
 * that a ThemeBinding over that store carries each into the theme registry and look it was given.
 */
#include "await_task.h"
#include "design/app_theme_controller.h"
#include "design/theme_registry.h"
#include "design/theme_spec.h"
#include "design/theme_system.h"
#include "design/ui_idiom.h"
#include "typed_preference_store/preference_store.h"
#include "preference/user_preferences.h"
#include "ui/theme/theme_binding.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;

class ThemeBindingTest : public QObject {
    Q_OBJECT
private slots:
    void followsThemeAndIdiomPreferences()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto prefs = std::make_shared<UserPreferences>(store);
        ThemeSystem theme;
        // Declared after the store, preferences and theme, so it is destroyed before them.
        ThemeBinding binding(prefs, theme.registry(), theme.look());
        // Attached before the first write, or a signal sent during that write would go uncounted.
        QSignalSpy spy(&binding, &ThemeBinding::themeChanged);

        tarvo::test::awaitTask(prefs->set(PreferenceDeclarations::visualTheme, pref::VisualThemeId::eightbitHero));
        // Waits for at least one signal, so repeated notifications also pass; the plain
        // comparisons below rely on this wait.
        QTRY_VERIFY(spy.count() >= 1);
        QCOMPARE(binding.controller().visualTheme(), VisualThemeId::EightbitHero);
        QVERIFY(binding.pixelTheme());
        QCOMPARE(theme.registry().active()->id, QStringLiteral("8bit_hero"));

        tarvo::test::awaitTask(prefs->set(PreferenceDeclarations::interfaceStyle, pref::InterfaceStyle::apple));
        QTRY_COMPARE(theme.look().style(), InterfaceStyle::Apple);
    }
};

TARVO_TEST_GUILESS_MAIN(ThemeBindingTest)
#include "test_theme_binding.moc"
