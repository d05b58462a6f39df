// The first-run setup as a new user meets it: the application started as
// main starts it against the loopback fake server with a fresh profile, the
// guest signed in by keys lands on "/setup", keys walk every step and Done
// reaches home with the chosen media-bar style (the media-bar step shows
// skeletons while the server's titles are withheld, then live miniatures
// with them); a second start goes straight
// home, and About's "Run setup again" opens the setup once more.
// TARVO_E2E_LAYOUT picks the layout (desktop by default), TARVO_E2E_SHOTS a
// folder for a screenshot of every step, TARVO_E2E_LANGUAGE a language to
// start in (for screenshots right to left).

#include "app/tarvo_application.h"
#include "application_start.h"
#include "focus_frames.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/mediabar/media_bar_controller.h"
#include "ui/screens/setup/setup_preview_data.h"
#include "ui/screens/setup/setup_wizard_services.h"
#include "ui/screens/setup/setup_wizard_view_model.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <qml_singletons/qml_singletons.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

SetupWizardViewModel *setupModelIn(QQuickWindow *window)
{
    QQuickItem *page = findNamedItem(window->contentItem(), QStringLiteral("setupWizardScreen"));
    return page ? qobject_cast<SetupWizardViewModel *>(page->property("viewModel").value<QObject *>()) : nullptr;
}

// The shown items of that name below `from`.
void shownNamed(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : from->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out.append(child);
        shownNamed(child, name, out);
    }
}

int shownCount(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> out;
    shownNamed(window->contentItem(), name, out);
    return int(out.size());
}

// Whether a shown text below `from` reads one of the titles (as written or in capitals).
bool showsTitle(QQuickItem *from, const QStringList &titles)
{
    for (QQuickItem *child : from->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText")) {
            const QString text = child->property("text").toString();
            for (const QString &title : titles)
                if (!title.isEmpty() && (text == title || text == title.toUpper()))
                    return true;
        }
        if (showsTitle(child, titles))
            return true;
    }
    return false;
}

MediaBarController *setupHomeBar(QQuickWindow *window)
{
    QQuickItem *home = findNamedItem(window->contentItem(), QStringLiteral("homeScreen"));
    auto *model = home ? qobject_cast<HomeScreenModel *>(home->property("homeModel").value<QObject *>()) : nullptr;
    return model ? model->mediaBar() : nullptr;
}

} // namespace

class SetupWizardEndToEndTest : public QObject {
    Q_OBJECT

    QString m_form;
    QQuickWindow *m_window = nullptr;

    QString focused() const { return focusedItemName(m_window); }
    void press(Qt::Key key)
    {
        QTest::keyClick(m_window, key);
        QTest::qWait(60);
    }
    // Tab along the page's focus order until the named control has focus.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 24 && focused() != name; ++i)
            press(Qt::Key_Tab);
        return focused() == name;
    }
    bool activate(const QString &name)
    {
        if (!tabTo(name))
            return false;
        press(Qt::Key_Return);
        return true;
    }
    void shot(const QString &name)
    {
        saveShot(m_window, "TARVO_E2E_SHOTS", QStringLiteral("setup_") + m_form + QLatin1Char('_') + name);
    }
    bool stepShown(SetupWizardViewModel *vm, SetupStep step)
    {
        return QTest::qWaitFor([&] { return vm->currentStep() == step && !focused().isEmpty(); }, 10000);
    }
    bool next(SetupWizardViewModel *vm)
    {
        const int index = vm->index();
        return activate(QStringLiteral("setupPrimaryButton"))
               && QTest::qWaitFor([&] { return vm->index() == index + 1; }, 5000);
    }

private slots:
    void initTestCase() { m_form = formFromEnvironment("TARVO_E2E_LAYOUT"); }

    void aNewUserIsAskedOnceAndCanAskAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeMediaServer server;
        QVERIFY(server.start());
        // The titles are withheld until the media-bar step has shown its skeletons.
        bool withhold = true;
        const std::shared_ptr<FakeHold> titles = server.http().holdWhen(
            "GET", QStringLiteral("^(/Users/[^/]+)?/Items$"), [&withhold](const FakeRequest &) { return withhold; });
        const ApplicationOptions options = applicationOptions(dir, server.origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        presetLanguage(options.dependencies.preferenceFile, qEnvironmentVariable("TARVO_E2E_LANGUAGE"));

        auto first = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*first, 20000, true);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestByKeys(m_window));
        AppRouter &router = first->navigation().router();
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/setup"), 20000);
        SetupWizardViewModel *vm = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((vm = setupModelIn(m_window)) && vm->ready(), 20000);
        const bool phone = m_form == QLatin1String("phone");
        QCOMPARE(vm->steps().contains(SetupStep::navbarStyle), false);

        // The bar position: the left sidebar (a phone keeps the top bar and
        // meets the bottom bar's question when it picks the bottom).
        QVERIFY(stepShown(vm, SetupStep::navbar));
        shot(QStringLiteral("1_navbar"));
        // Up from where the first step opens reaches Skip in every form, and
        // Down leaves it again; after each key one frame shows, where the keys are.
        {
            // A stray key first: the focus the step opened with shows.
            press(Qt::Key_A);
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
            shot(QStringLiteral("1_navbar_after_a_key"));
            for (int i = 0; i < 4 && focused() != u"setupSkipButton"; ++i) {
                const QString before = focused();
                press(Qt::Key_Up);
                QTRY_VERIFY2(focused() != before || i == 3, qPrintable(before));
                QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
            }
            QCOMPARE(focused(), QStringLiteral("setupSkipButton"));
            press(Qt::Key_Down);
            QTRY_VERIFY(focused() != u"setupSkipButton" && focused().startsWith(QLatin1String("setup")));
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        }
        if (phone) {
            QVERIFY(activate(QStringLiteral("setupOption_2")));
            QTRY_COMPARE(vm->steps().size(), 6);
            QVERIFY(next(vm));
            QVERIFY(stepShown(vm, SetupStep::navbarStyle));
            shot(QStringLiteral("2_bar_style"));
            QVERIFY(activate(QStringLiteral("setupOption_1")));
            QCOMPARE(vm->barStyle(), int(SetupWizardViewModel::SplitBar));
        } else {
            QVERIFY(activate(QStringLiteral("setupOption_1")));
            QCOMPARE(vm->effectiveNavbar(), int(pref::NavbarPosition::left));
        }
        QVERIFY(next(vm));

        // The media bar: a skeleton beside each of the seven modes while the
        // titles are withheld, then seven live miniatures with the fake
        // server's titles; Tovrin, the second card.
        QVERIFY(stepShown(vm, SetupStep::mediaBar));
        const std::shared_ptr<SetupPreviewData> previews = qmlSingleton<SetupWizardServices>(first->engine())->parts.previews;
        QVERIFY(previews);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(m_window, QStringLiteral("setupPreviewSkeleton")), 7, 10000);
        QCOMPARE(shownCount(m_window, QStringLiteral("setupPreviewScreen")), 0);
        QVERIFY(!previews->live());
        shot(QStringLiteral("3_media_bar_skeletons"));
        withhold = false;
        titles->releaseAll();
        // The previews' items: the fake server's titles, loaded as the wizard started.
        QTRY_VERIFY_WITH_TIMEOUT(previews->live(), 30000);
        QVERIFY(!previews->items().front().name.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(m_window, QStringLiteral("setupPreviewScreen")), 7, 10000);
        QCOMPARE(shownCount(m_window, QStringLiteral("setupPreviewSkeleton")), 0);
        QStringList names;
        for (const MediaBarSlideItem &item : previews->items())
            names << item.name;
        QQuickItem *modeCards = findNamedItem(m_window->contentItem(), QStringLiteral("setupMediaBarOptions"));
        QVERIFY(modeCards);
        QTRY_VERIFY_WITH_TIMEOUT(showsTitle(modeCards, names), 10000);
        shot(QStringLiteral("3_media_bar"));
        QVERIFY(activate(QStringLiteral("setupOption_1")));
        QCOMPARE(vm->mediaBarMode(), QStringLiteral("tovrin"));
        QVERIFY(next(vm));

        QVERIFY(stepShown(vm, SetupStep::homeRows));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(m_window, QStringLiteral("setupPreviewScreen")), 2, 10000);
        shot(QStringLiteral("4_home_rows"));
        QVERIFY(next(vm));

        QVERIFY(stepShown(vm, SetupStep::detailStyle));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(m_window, QStringLiteral("setupPreviewScreen")), 5, 10000);
        shot(QStringLiteral("5_detail_style"));
        QVERIFY(activate(QStringLiteral("setupOption_0")));
        QVERIFY(next(vm));

        // The tour: the playback languages opened, then Done.
        QVERIFY(stepShown(vm, SetupStep::tour));
        QVERIFY(focused().startsWith(QLatin1String("setupThemeSwatch_")));
        shot(QStringLiteral("6_tour"));
        QVERIFY(activate(QStringLiteral("setupSectionHeader")));
        QTRY_VERIFY(vm->playbackExpanded());
        shot(QStringLiteral("7_tour_languages"));
        QVERIFY(activate(QStringLiteral("setupPrimaryButton")));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(setupHomeBar(m_window) != nullptr, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(setupHomeBar(m_window)->style(), MediaBarController::Tovrin, 20000);
        const std::shared_ptr<UserPreferences> preferences = first->registry().get<UserPreferences>();
        QCOMPARE(preferences->get(UserPreferences::mediaBarMode()), QStringLiteral("tovrin"));
        QCOMPARE(preferences->get(UserPreferences::detailScreenStyle), pref::DetailScreenStyle::classic);
        QCOMPARE(preferences->get(UserPreferences::navbarPosition),
                 phone ? pref::NavbarPosition::bottom : pref::NavbarPosition::left);
        if (phone)
            QCOMPARE(preferences->get(UserPreferences::bottomNavbarStyle), pref::BottomNavbarStyle::split);
        // On a TV home places its first focus, its frame shown before any key.
        if (m_form == QLatin1String("tv"))
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 10000);
        shot(QStringLiteral("8_home"));
        first->shutdown();
        first.reset();

        // A second start goes straight home.
        auto second = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*second, 20000, true);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        AppRouter &again = second->navigation().router();
        QStringList visited;
        connect(&again, &AppRouter::changed, this, [&] { visited.append(again.path()); });
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("userCard_0"), 20000);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(again.path(), QStringLiteral("/home"), 30000);
        QTest::qWait(500);
        QVERIFY2(!visited.contains(QStringLiteral("/setup")), qPrintable(visited.join(u' ')));

        // About › Run setup again: every question once more; Back shows the
        // way out (Skip), Down goes back into the step, and Done on the last
        // step reaches home, on a TV with its first focus framed at once.
        if (!phone) {
            // The bar is the left sidebar now: its settings entry.
            QQuickItem *entry = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((entry = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("sidebar-settings"))),
                                     10000);
            entry->forceActiveFocus();
            QTRY_VERIFY(entry->hasActiveFocus());
            QTest::keyClick(m_window, Qt::Key_Return);
            QQuickItem *panel = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((panel = findNamedItem(m_window->contentItem(), QStringLiteral("settingsPanelPage"))),
                                     5000);
            QMetaObject::invokeMethod(panel, "openSection", Q_ARG(QVariant, QStringLiteral("about")),
                                      Q_ARG(QVariant, QStringLiteral("about")));
            QQuickItem *tile = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((tile = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("runSetupAgainTile"))),
                                     5000);
            tile->forceActiveFocus();
            QTRY_VERIFY(tile->hasActiveFocus());
            QTest::keyClick(m_window, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(again.path(), QStringLiteral("/setup"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT((vm = setupModelIn(m_window)) && vm->ready(), 20000);
            QCOMPARE(vm->steps().size(), 5);
            QCOMPARE(vm->mediaBarMode(), QStringLiteral("tovrin")); // the stored answer shows
            QVERIFY(stepShown(vm, SetupStep::navbar));
            // The stored answer's card takes the focus once the step shows.
            QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("setupOption_")), 10000);
            press(Qt::Key_Escape);
            QTRY_COMPARE(focused(), QStringLiteral("setupSkipButton"));
            press(Qt::Key_Down);
            QTRY_VERIFY(focused() != u"setupSkipButton" && focused().startsWith(QLatin1String("setup")));
            while (!vm->lastStep())
                QVERIFY(next(vm));
            QVERIFY(activate(QStringLiteral("setupPrimaryButton")));
            QTRY_COMPARE_WITH_TIMEOUT(again.path(), QStringLiteral("/home"), 10000);
            if (m_form == QLatin1String("tv")) {
                QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)),
                                          10000);
                shot(QStringLiteral("9_home_after_rerun"));
            }
        }
        second->shutdown();
    }

    // A new user of an Emby server without the companion plugin: the server
    // refuses the plugin's ping, so the first question shows within a second
    // of the wizard's frame instead of after the whole settings wait. Back
    // on a card moves to Skip (no exit prompt), Back on Skip skips, home.
    void backSkipsTheFirstRunWithoutPlugin()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FakeMediaServer server(FakeMediaServerOptions{.flavour = FakeFlavour::emby});
        QVERIFY(server.start());
        const ApplicationOptions options = applicationOptions(dir, server.origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_form == QLatin1String("desktop") ? QString() : m_form);
        TarvoApplication app(options);
        m_window = startApplicationWindow(app, 20000, true);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QVERIFY(signInGuestByKeys(m_window));
        AppRouter &router = app.navigation().router();
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("setupWizardScreen")), 20000);
        SetupWizardViewModel *vm = setupModelIn(m_window);
        QVERIFY(vm);
        QElapsedTimer shown;
        shown.start();
        QTRY_VERIFY_WITH_TIMEOUT(vm->ready(), 5000);
        QVERIFY2(shown.elapsed() < 1000, qPrintable(QString::number(shown.elapsed())));
        QVERIFY(stepShown(vm, SetupStep::navbar));
        QTRY_VERIFY_WITH_TIMEOUT(focused().startsWith(QLatin1String("setupOption_")), 5000);

        GlobalShortcutScope &shortcuts = app.navigation().shortcuts();
        press(Qt::Key_Escape);
        QTRY_COMPARE(focused(), QStringLiteral("setupSkipButton"));
        QCOMPARE(router.path(), QStringLiteral("/setup"));
        QVERIFY(!shortcuts.exitPromptShowing());
        press(Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 10000);
        QVERIFY(!shortcuts.exitPromptShowing());
        // Skipped: setup is done for this user, no answer written.
        const std::shared_ptr<UserPreferences> preferences = app.registry().get<UserPreferences>();
        QVERIFY(!preferences->containsPreference(UserPreferences::navbarPosition));
        app.shutdown();
    }
};

TARVO_TEST_MAIN(SetupWizardEndToEndTest)
#include "test_setup_wizard_e2e.moc"
