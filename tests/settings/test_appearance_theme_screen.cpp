// The theme picker's cards over a real theme registry and controller: which
// card the theme preferences select, the order and content of the cards
// (a server theme replacing a store theme of its id), and what activating a
// card writes.
#include "preference/user_preferences.h"
#include "ui/screens/settings/appearance_theme_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/theme/theme_binding.h"

#include <design/app_theme_controller.h>
#include <design/store_themes.h>
#include <design/theme_registry.h>
#include <design/theme_system.h>
#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include <QtTest>

#include "await_task.h"
#include "test_registry.h"

using namespace tarvo;
using D = PreferenceDeclarations;

namespace {

// The theme choice of the running application: through the controller.
struct ControllerThemeChoice : SettingsThemeChoice {
    // A plain reference: the controller has to outlive this object. In the world below it comes
    // from the binding, which is declared before the services that hold this choice and so is
    // destroyed after them.
    AppThemeController &controller;
    std::shared_ptr<UserPreferences> preferences;
    ControllerThemeChoice(AppThemeController &c, std::shared_ptr<UserPreferences> p)
        : controller(c), preferences(std::move(p))
    {
    }
    // The stored preference answers here, not the registry, so with a built-in theme applied and
    // no custom theme stored the result is an empty id.
    QString appliedThemeId() const override { return preferences->get(D::customThemeId); }
    QCoro::Task<void> applyThemeById(QString id) override { return controller.applyThemeById(std::move(id)); }
    QCoro::Task<void> applyCustomTheme(QString id) override { return controller.applyCustomTheme(std::move(id)); }
    void refreshFromPreferences() override { controller.refreshFromPreferences(); }
};

// Clones the registered neon_pulse theme and swaps in its own id, name and description, so the
// registry must already know neon_pulse when this runs. The colours stay those of neon_pulse. A
// missing description (nullopt) and an empty one (QString()) are different inputs: the first gives
// a card without a subtitle line, the second a card with an empty one.
ThemeSpecPtr themeNamed(const ThemeRegistry &registry, const QString &id, const QString &name,
                        std::optional<QString> description = std::nullopt)
{
    // A copy, so the theme registered as neon_pulse keeps its own id and name.
    ThemeSpec spec = *registry.resolveById(QStringLiteral("neon_pulse"));
    spec.id = id;
    spec.displayName = name;
    spec.description = std::move(description);
    return std::make_shared<const ThemeSpec>(spec);
}

// One complete setup per test. The member order carries the lifetimes: the directory is there
// before the store that writes into it, the store before the preferences that refer to it, and the
// theme system before the binding. Destruction runs the other way round, so nobody is left with a
// dangling reference.
struct AppearanceWorld {
    QTemporaryDir dir;
    PreferenceStore store{dir.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<UserPreferences> prefs;
    ThemeSystem theme;
    std::unique_ptr<ThemeBinding> binding;
    SettingsServices services{nullptr};

    AppearanceWorld()
    {
        store.initBlocking();
        // A signed-in user: the theme preferences are kept per server and user.
        test::awaitTask(store.setString(QStringLiteral("pref_last_server_id"), QStringLiteral("server1")));
        test::awaitTask(store.setString(QStringLiteral("pref_last_user_id"), QStringLiteral("user1")));
        prefs = std::make_shared<UserPreferences>(store);
        registerBundledStoreThemes(theme.registry());
        // Made in the constructor body instead of an initializer, because it needs the finished
        // preferences and a registry that already holds the bundled themes.
        binding = std::make_unique<ThemeBinding>(prefs, theme.registry(), theme.look());
        services.preferences = prefs;
        // The aliasing constructor over an empty pointer: the result points at the registry but
        // owns nothing and never deletes it. The registry remains a part of the theme member, so a
        // copy of the services must not be used once this world is gone.
        services.themeRegistry = std::shared_ptr<ThemeRegistry>(std::shared_ptr<ThemeRegistry>(), &theme.registry());
        services.themes = std::make_shared<ControllerThemeChoice>(binding->controller(), prefs);
    }
    // The body runs before any member is destroyed, so the last writes are finished while the
    // store and its directory still exist.
    ~AppearanceWorld() { test::awaitTask(store.flushPendingWrites()); }
    RecordListModel<ThemeCardRow> &cards(AppearanceThemeScreenModel &model)
    {
        // An unchecked cast: it holds as long as the model's cards() hands out exactly this record
        // list. If the model changes its list type, this line has to change with it, as nothing
        // would report it at run time.
        return *static_cast<RecordListModel<ThemeCardRow> *>(model.cards());
    }
};

// The first card flagged as selected decides; with no such card the result is a null string, which
// compares equal to the empty expectation in the test data.
QString selectedId(RecordListModel<ThemeCardRow> &cards)
{
    for (int i = 0; i < cards.rowCount(); ++i) {
        if (cards.at(i).selected)
            return cards.at(i).id;
    }
    return QString();
}

} // namespace

class TestAppearanceThemeScreen : public QObject {
    Q_OBJECT

private slots:
    // The card of the look the app shows: a fresh installation's store
    // theme, the theme the preferences select, the built-in one a custom
    // theme no longer registered falls back to; none for a built-in theme
    // the page does not list.
    void theSelectedCard_data()
    {
        QTest::addColumn<int>("visual"); // -1: never stored
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("selected");
        QTest::newRow("fresh install") << -1 << QString() << QStringLiteral("tarvoa-style");
        QTest::newRow("velkora") << int(pref::VisualThemeId::velkora) << QString() << QStringLiteral("velkora");
        // An empty expectation means that no card is flagged at all, not that a replacement is
        // picked. The same goes for the two built-in themes below.
        QTest::newRow("neon pulse") << int(pref::VisualThemeId::neonPulse) << QString() << QString();
        QTest::newRow("glass") << int(pref::VisualThemeId::glass) << QString() << QString();
        QTest::newRow("8-bit hero") << int(pref::VisualThemeId::eightbitHero) << QString() << QString();
        QTest::newRow("a store theme") << int(pref::VisualThemeId::glass) << QStringLiteral("tarvoa-style")
                                       << QStringLiteral("tarvoa-style");
        // Nothing registers gone_theme, so the stored id leads nowhere and the stored visual theme
        // decides again.
        QTest::newRow("no longer registered") << int(pref::VisualThemeId::velkora) << QStringLiteral("gone_theme")
                                              << QStringLiteral("velkora");
    }
    void theSelectedCard()
    {
        QFETCH(int, visual);
        QFETCH(QString, custom);
        QFETCH(QString, selected);
        AppearanceWorld world;
        // Both writes are skipped for the first data row, which leaves the preferences at their
        // defaults; writing a default value would not be the same case as never having stored one.
        if (visual >= 0)
            test::awaitTask(world.prefs->set(D::visualTheme, pref::VisualThemeId(visual)));
        if (!custom.isEmpty())
            test::awaitTask(world.prefs->set(D::customThemeId, custom));
        // Built after the writes, so this covers the selection a newly opened page starts with.
        // Changes under an open page are covered by activatingCards().
        AppearanceThemeScreenModel model(world.services);
        QCOMPARE(selectedId(world.cards(model)), selected);
        // Ties the index to the flag: it is non-negative exactly when a card is expected to be
        // selected.
        QCOMPARE(model.selectedIndex() >= 0, !selected.isEmpty());
    }

    // Velkora first, then the rest by lower-cased name; no other built-in;
    // a server theme of a store theme's id replaces it; titles, subtitles
    // and the four preview colours of each card's own theme.
    void cardsInOrderWithTheirContent()
    {
        AppearanceWorld world;
        ThemeRegistry &registry = world.theme.registry();
        // Names and ids are chosen to sort in opposite directions: by name alpine, Beacon, Zephyr,
        // by id aa_server, shared, zz_store. The lower-case "alpine" also tells a case-blind order
        // from a plain one, which would put the capitals first.
        registry.registerStoreTheme(themeNamed(registry, QStringLiteral("zz_store"), QStringLiteral("alpine")));
        registry.registerStoreTheme(themeNamed(registry, QStringLiteral("shared"), QStringLiteral("Store copy"),
                                               QStringLiteral("from the store")));
        // The explicit QString() gives the server's "shared" a description that is present but
        // empty, while "aa_server" gets none. The store theme of the same id has the text "from
        // the store", so a leftover of it would show in the subtitle check.
        registry.replaceCustomThemes({themeNamed(registry, QStringLiteral("shared"), QStringLiteral("Beacon"), QString()),
                                      themeNamed(registry, QStringLiteral("aa_server"), QStringLiteral("Zephyr"))});
        AppearanceThemeScreenModel model(world.services);
        RecordListModel<ThemeCardRow> &cards = world.cards(model);

        QStringList ids;
        QStringList titles;
        for (int i = 0; i < cards.rowCount(); ++i) {
            ids << cards.at(i).id;
            titles << cards.at(i).title.toLower();
        }
        QCOMPARE(ids.first(), QStringLiteral("velkora"));
        for (const char *builtIn : {"neon_pulse", "glass", "8bit_hero"})
            QVERIFY2(!ids.contains(QLatin1String(builtIn)), builtIn);
        QCOMPARE(ids.count(QStringLiteral("shared")), 1);
        QVERIFY(ids.contains(QStringLiteral("tarvoa-style")));
        // Only the relative order is checked, since bundled store themes may stand between these
        // cards.
        QVERIFY(ids.indexOf(QStringLiteral("zz_store")) < ids.indexOf(QStringLiteral("shared")));
        QVERIFY(ids.indexOf(QStringLiteral("shared")) < ids.indexOf(QStringLiteral("aa_server")));

        const ThemeCardRow velkora = cards.at(0);
        QCOMPARE(velkora.title, QStringLiteral("Velkora"));
        QCOMPARE(velkora.subtitle, QStringLiteral("The original clean TarvoTV default."));
        const ThemeCardRow shared = cards.at(int(ids.indexOf(QStringLiteral("shared"))));
        QCOMPARE(shared.title, QStringLiteral("Beacon"));
        QVERIFY(shared.hasSubtitle); // an empty description still has its line
        QCOMPARE(shared.subtitle, QString());
        const ThemeCardRow zephyr = cards.at(int(ids.indexOf(QStringLiteral("aa_server"))));
        QVERIFY(!zephyr.hasSubtitle);
        const ThemeCardRow tarvoa = cards.at(int(ids.indexOf(QStringLiteral("tarvoa-style"))));
        QCOMPARE(tarvoa.title, QStringLiteral("TarvoTV"));
        // The expected colours are read from the registry, so a change of the palette does not
        // break the test. Note that the card's progress colour is the theme's rangeProgress.
        const ThemeSpecPtr spec = registry.resolveById(QStringLiteral("tarvoa-style"));
        QCOMPARE(tarvoa.background, spec->colors.background.toQColor());
        QCOMPARE(tarvoa.surface, spec->colors.surface.toQColor());
        QCOMPARE(tarvoa.accent, spec->colors.accent.toQColor());
        QCOMPARE(tarvoa.progress, spec->colors.rangeProgress.toQColor());

        // A theme removed elsewhere leaves at once.
        registry.removeCustom(QStringLiteral("aa_server"));
        // Compared without waiting: the row has to be gone when removeCustom() returns, before any
        // event loop turn.
        QCOMPARE(cards.rowCount(), int(ids.size()) - 1);
    }

    // Activating velkora writes the focus colour every time, also over a
    // colour chosen elsewhere; a server theme's card writes its id and
    // becomes the selected one.
    void activatingCards()
    {
        AppearanceWorld world;
        ThemeRegistry &registry = world.theme.registry();
        registry.replaceCustomThemes({themeNamed(registry, QStringLiteral("plugin_dusk"), QStringLiteral("Dusk"))});
        AppearanceThemeScreenModel model(world.services);
        RecordListModel<ThemeCardRow> &cards = world.cards(model);
        // Looks the row up anew for each call, so the test does not depend on where a card is
        // sorted; -1 means there is no such card.
        const auto rowOf = [&cards](const QString &id) {
            for (int i = 0; i < cards.rowCount(); ++i) {
                if (cards.at(i).id == id)
                    return i;
            }
            return -1;
        };

        model.activate(rowOf(QStringLiteral("plugin_dusk")));
        // activate() returns before its writes have finished, so these checks poll while events
        // run: first the stored id, then the registry's active theme, then the card's flag.
        QTRY_COMPARE(world.prefs->get(D::customThemeId), QStringLiteral("plugin_dusk"));
        QTRY_COMPARE(registry.active()->id, QStringLiteral("plugin_dusk"));
        QTRY_COMPARE(selectedId(cards), QStringLiteral("plugin_dusk"));

        // The first round switches from the server theme to velkora, the second activates velkora
        // while it is already selected. Purple is set before each, so the second round fails if
        // activating the current theme were skipped as no change.
        for (int round = 0; round < 2; ++round) {
            test::awaitTask(world.prefs->set(D::focusColor, pref::AppTheme::purple));
            model.activate(rowOf(QStringLiteral("velkora")));
            QTRY_COMPARE(world.prefs->get(D::focusColor), pref::AppTheme::velkoraCyan);
            // Checked without waiting, so the order of the writes matters: when the focus colour
            // has arrived, the custom id must already be cleared and the visual theme stored. A
            // custom id left behind would still win over velkora.
            QCOMPARE(world.prefs->get(D::customThemeId), QString());
            QCOMPARE(world.prefs->get(D::visualTheme), pref::VisualThemeId::velkora);
            QTRY_COMPARE(selectedId(cards), QStringLiteral("velkora"));
        }
        QCOMPARE(registry.active()->id, QStringLiteral("velkora"));
        model.activate(cards.rowCount()); // out of range: nothing
    }
};

TARVO_TEST_MAIN(TestAppearanceThemeScreen)
#include "test_appearance_theme_screen.moc"
