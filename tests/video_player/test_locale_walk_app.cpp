// The application in another language, as main composes it against the
// loopback fake server, walked by keys in one layout: the user picker before
// sign-in, home, a film's page from a library, the film's player with its
// controls up, and the settings panel with two category screens. At each stop
// every text shown is collected; none may be the English text of a message
// the language translates (a hard-coded string, or a screen that reads
// another catalogue), unless the server itself sent that text, and no
// settings row's title may be cut. The language tile names the language shown,
// however the stored value spells it.
//
// TARVO_E2E_LOCALES names the languages ("de,fr,ru"): the first is stored
// before start, as a user's choice from an earlier run would be; each next one
// is chosen while the application runs, and the walk starts again from home.
// TARVO_E2E_LAYOUT picks the layout (tv, the default, desktop or phone), in its
// window size (1920x1080, 1280x800, 400x860); with TARVO_E2E_SHOTS=<folder>
// each stop is saved as "<locale>-<layout>-<stop>-<size>.png" in the window
// sizes of TARVO_E2E_SIZES ("1920x1080;1280x800;412x915"), by default the
// layout's own size only.

#include "app/tarvo_application.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/playback/video_player_state.h"
#include "ui/screens/settings/account_security_screen_model.h"
#include "util/services/service_registry.h"

#include <QQmlApplicationEngine>
#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "session_fakes/session_fakes.h"

#include "../app/application_start.h"
#include "../app/english_texts.h"
#include "frame_counter.h"
#include "player_app_start.h"
#include "player_window_helpers.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The settings rows' titles shown cut short (more than their lines).
void collectCutTitles(QQuickItem *item, QStringList &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == u"settingsTileTitle" && item->property("truncated").toBool())
        out << QStringLiteral("\"%1\" (%2 px)").arg(item->property("text").toString()).arg(item->width());
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectCutTitles(child, out);
}

QSize sizeOf(const QString &text)
{
    const QStringList parts = text.split(u'x');
    return parts.size() == 2 ? QSize(parts.at(0).toInt(), parts.at(1).toInt()) : QSize();
}

} // namespace

class TestLocaleWalkApp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QStringList m_locales;
    QString m_locale; // the language shown now
    QSet<QString> m_serverStrings;
    EnglishTextReader m_english;
    QStringList m_problems;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QStringList m_focusTrail;
    QMetaObject::Connection m_trail;
    // The window's frames since start, and their count when its drawing was
    // last found settled with nothing done to the application since (-1:
    // something was: a key, a stored setting, a call).
    std::unique_ptr<FrameCounter> m_frames;
    int m_settledAt = -1;
    void acted() { m_settledAt = -1; }
    void key(int k)
    {
        acted();
        pressKey(m_window, k);
    }
    // Until the window's drawing settled, by its pace (a fixed 400 ms at each
    // of a language's eight stops was more than half of its walk); at once
    // when it was found settled and has drawn nothing and been given nothing
    // to do since.
    void settle()
    {
        if (m_settledAt >= 0 && m_frames->count() == m_settledAt)
            return;
        settleFrames(m_window, SettleQuiet::byPace);
        m_settledAt = m_frames->count();
    }
    template <typename Done>
    bool pressUntil(int k, Done done, int times = 12)
    {
        for (int i = 0; i < times && !done(); ++i) {
            key(k);
            (void)QTest::qWaitFor(done, 1500);
        }
        return done();
    }
    // As pressUntil, but each press waits only until the focus moved: for
    // keys that take several steps (rows up to the toolbar, a menu open).
    template <typename Done>
    bool stepUntil(int k, Done done, int times)
    {
        for (int i = 0; i < times && !done(); ++i) {
            const QString before = focusedName();
            key(k);
            (void)QTest::qWaitFor([&] { return done() || focusedName() != before; }, 1500);
        }
        return done();
    }
    // Back a page at a time: each press waits until the page changed (a
    // film's page leads back to its library first).
    bool backHome()
    {
        const auto home = [this] { return router().path() == QLatin1String("/home"); };
        for (int i = 0; i < 12 && !home(); ++i) {
            const QString before = router().path();
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return home() || router().path() != before; }, 1500);
        }
        return home();
    }
    // Up to the toolbar (home's rows and its media bar may stand between),
    // then along it to `entry`.
    bool toolbarEntry(const QString &entry)
    {
        const auto onToolbar = [this] { return focusedName().startsWith(QLatin1String("toolbar_")); };
        // The focus moves on the way, told when the step fails.
        m_focusTrail.clear();
        QObject::disconnect(m_trail);
        m_trail = QObject::connect(m_window, &QQuickWindow::activeFocusItemChanged, m_window,
                                   [this] { m_focusTrail.append(focusedName()); });
        // Home, back from another page, puts the focus back on its rows
        // once they are in place: the walk starts after that.
        settle();
        if (!stepUntil(Qt::Key_Up, onToolbar, 20))
            return false;
        settle();
        // Forward along the toolbar first, then back: Right and Left swap where
        // the language lays the window out right to left.
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const int forward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        // A direction is left once two presses in a row moved nothing (its
        // end is reached); both are tried twice.
        const auto along = [&](int k) {
            for (int i = 0, stayed = 0; i < 7 && stayed < 2 && focusedName() != entry; ++i) {
                const QString before = focusedName();
                key(k);
                stayed = QTest::qWaitFor([&] { return focusedName() != before; }, 300) ? 0 : stayed + 1;
            }
        };
        for (int pass = 0; pass < 4 && focusedName() != entry; ++pass)
            along(pass % 2 == 0 ? forward : backward);
        return focusedName() == entry;
    }
    // What home believed when the keys did not reach the toolbar: the
    // focused item, then the facts its placement goes by.
    QString homeFocusFacts() const
    {
        QString out = focusedName();
        QQuickItem *screen = findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen"));
        QObject *model = screen ? screen->property("homeModel").value<QObject *>() : nullptr;
        if (!model)
            return out + QStringLiteral(" (no home model)");
        QObject *placement = model->property("placement").value<QObject *>();
        const auto add = [&out](QObject *o, const char *name) {
            out += QStringLiteral(" %1=%2").arg(QLatin1String(name), o ? o->property(name).toString() : QStringLiteral("?"));
        };
        for (const char *name : {"activeRow", "mediaBarIncluded", "mediaBarVisible", "loading"})
            add(model, name);
        for (const char *name : {"contentFocused", "mediaBarFocused", "focusInChrome", "chromeFocused", "focusInDialog"})
            add(placement, name);
        out += QStringLiteral(" trail: ") + m_focusTrail.mid(std::max<qsizetype>(0, m_focusTrail.size() - 16)).join(u'>');
        // Every toolbar in the window: whether it could take the focus.
        std::vector<QQuickItem *> todo{m_window->contentItem()};
        while (!todo.empty()) {
            QQuickItem *item = todo.back();
            todo.pop_back();
            if (item->objectName() == QLatin1String("toolbar_home")) {
                QQuickItem *route = item;
                while (route && route->objectName() != QLatin1String("homeScreen") && route->parentItem())
                    route = route->parentItem();
                out += QStringLiteral(" [toolbar_home visible=%1 enabled=%2 onHome=%3]")
                           .arg(item->isVisible())
                           .arg(item->isEnabled())
                           .arg(route && route->objectName() == QLatin1String("homeScreen"));
            }
            // Where each entry lies: the bar steps between entries by their place.
            if (item->objectName().startsWith(QLatin1String("toolbar_")) && item->isVisible()) {
                out += QStringLiteral(" %1@%2+%3").arg(item->objectName().mid(8))
                           .arg(item->mapToScene(QPointF(0, 0)).x())
                           .arg(item->width());
                if (item->hasActiveFocus()) {
                    QQuickItem *scroller = item->parentItem() ? item->parentItem()->parentItem() : nullptr;
                    while (scroller && !scroller->inherits("QQuickFlickable"))
                        scroller = scroller->parentItem();
                    if (scroller)
                        out += QStringLiteral(" (in a scroller @%1+%2 at %3 of %4)")
                                   .arg(scroller->mapToScene(QPointF(0, 0)).x())
                                   .arg(scroller->width())
                                   .arg(scroller->property("contentX").toDouble())
                                   .arg(scroller->property("contentWidth").toDouble());
                }
            }
            for (QQuickItem *child : item->childItems())
                todo.push_back(child);
        }
        // The bar the chrome hands the focus to: whose it is and whether it
        // lies in the window.
        NavigationChrome *chrome = qmlSingleton<NavigationChrome>(m_app->engine());
        QObject *bar = chrome && chrome->navbarBinding() ? chrome->navbarBinding()->parent() : nullptr;
        auto *barItem = qobject_cast<QQuickItem *>(bar);
        out += QStringLiteral(" [chrome bar=%1 window=%2 visible=%3 enabled=%4 inHome=%5]")
                   .arg(bar ? bar->objectName() : QStringLiteral("none"))
                   .arg(barItem && barItem->window() == m_window)
                   .arg(barItem && barItem->isVisible())
                   .arg(barItem && barItem->isEnabled())
                   .arg(barItem && screen && screen->isAncestorOf(barItem));
        return out;
    }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }

    // The stop's texts against the catalogue; problems are kept for the end
    // of the walk, so one stop's fault does not hide the next one's.
    void checkStop(const QString &stop)
    {
        settle();
        QStringList texts;
        collectShownTexts(m_window->contentItem(), texts);
        const QStringList english = m_english.englishAmong(texts, m_serverStrings);
        if (!english.isEmpty())
            m_problems << QStringLiteral("%1 %2: %3").arg(m_locale, stop, english.join(QStringLiteral(", ")));
        if (texts.size() < 3)
            m_problems << QStringLiteral("%1 %2: only %3 texts shown").arg(m_locale, stop).arg(texts.size());
        QStringList cut;
        collectCutTitles(m_window->contentItem(), cut);
        if (!cut.isEmpty())
            m_problems << QStringLiteral("%1 %2: titles cut: %3").arg(m_locale, stop, cut.join(QStringLiteral(", ")));
        if (QQuickItem *tile = named(QStringLiteral("interfaceLanguageTile")))
            checkLanguageTile(tile);
        shots(stop);
    }

    // The tile shows the name the options give the language shown, while the
    // stored value stays as it was written (the first language is stored
    // with "_" between its parts, as the catalogue names it).
    void checkLanguageTile(QQuickItem *tile)
    {
        const QString option = QString(m_locale).replace(u'_', u'-');
        QString name;
        for (const auto &[value, label] : interfaceLanguageOptions(currentAppLocalizations())) {
            if (value == option)
                name = label;
        }
        QQuickItem *bubble = findNamedItem(tile, QStringLiteral("settingsBubbleLabel"));
        const QString shown = bubble ? bubble->property("text").toString() : QString();
        if (name.isEmpty() || shown != name)
            m_problems << QStringLiteral("%1: the language tile shows \"%2\", not \"%3\"").arg(m_locale, shown, name);
        const QString stored = m_app->registry().get<UserPreferences>()->get(UserPreferences::languageOverride);
        if (stored != m_locale)
            m_problems << QStringLiteral("%1: the stored language became \"%2\"").arg(m_locale, stored);
    }

    void shots(const QString &stop)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        const QStringList sizes = qEnvironmentVariable("TARVO_E2E_SIZES").split(u';', Qt::SkipEmptyParts);
        const QSize own = m_window->size();
        acted();
        for (const QString &text : sizes.isEmpty() ? QStringList{QString()} : sizes) {
            const QSize size = sizeOf(text);
            if (size.isValid() && size != m_window->size()) {
                m_window->resize(size);
                (void)QTest::qWaitFor([&] { return m_window->size() == size; }, 5000);
            }
            saveSettledShot(m_window, folder,
                            QStringLiteral("%1-%2-%3-%4x%5.png")
                                .arg(m_locale, m_layout, stop)
                                .arg(m_window->width())
                                .arg(m_window->height()));
        }
        if (m_window->size() != own) {
            m_window->resize(own);
            (void)QTest::qWaitFor([&] { return m_window->size() == own; }, 5000);
            settleFrames(m_window);
        }
    }

    void choose(const QString &locale)
    {
        m_locale = locale;
        QVERIFY2(m_english.learn(locale), qPrintable(locale + QStringLiteral(" translates no plain message")));
    }

private slots:
    void initTestCase()
    {
        m_locales = qEnvironmentVariable("TARVO_E2E_LOCALES").split(u',', Qt::SkipEmptyParts);
        if (m_locales.isEmpty())
            QSKIP("TARVO_E2E_LOCALES names no language");
        for (const QString &locale : std::as_const(m_locales))
            QVERIFY2(AppLocalizations::supportedLocales().contains(locale), qPrintable(locale));
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        const QString media = startPlayerServer(m_dir, m_server, m_socket);
        QVERIFY(!media.isEmpty());
        // Every film plays the same clip.
        QVERIFY(makeVideoClip(media + QStringLiteral("/default.mp4"), 640, 360, 20));
        collectJsonStrings(m_server->library(), m_serverStrings);

        // The first language, stored before start.
        {
            PreferenceStore store(m_dir.filePath(QStringLiteral("preferences.json")));
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_language_override"), m_locales.first()));
            store.flushBlocking();
        }
        choose(m_locales.first());
        m_app = makePlayerApplication(m_dir, m_layout, m_server->origin());
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        m_frames = std::make_unique<FrameCounter>(m_window);
        m_window->resize(layoutWindowSize(m_layout));
        QCOMPARE(currentAppLocalizations().localeName(), m_locale);

        // The user picker, in the language from the first frame on.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("userCard_0"), 20000);
        checkStop(QStringLiteral("sign-in"));
        acted();
        QVERIFY(signInGuestByKeys(m_window));
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/home") && m_socket->openCount() > 0, 20000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void walk_data()
    {
        QTest::addColumn<QString>("locale");
        for (const QString &locale : std::as_const(m_locales))
            QTest::newRow(qPrintable(locale)) << locale;
    }

    void walk()
    {
        QFETCH(QString, locale);
        // The first language's problems start with those of the user picker.
        if (locale != m_locale) {
            m_problems.clear();
            QVERIFY(backHome());
            choose(locale);
            acted();
            awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, locale));
            QTRY_COMPARE_WITH_TIMEOUT(currentAppLocalizations().localeName(), locale, 10000);
        }

        // Home, once the focus is on it.
        const auto focusOnHome = [this] {
            QQuickItem *screen = findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen"));
            QQuickItem *focused = m_window->activeFocusItem();
            // Away from TV, home keeps the focus on itself until a key moves it.
            if (!screen || !focused || (screen != focused && !screen->isAncestorOf(focused)))
                return false;
            // On TV, a home page places its first focus once its media bar or
            // rows are in (the focus may wait in its bar until then): the keys
            // start once it has.
            QObject *model = screen->property("homeModel").value<QObject *>();
            QObject *placement = model ? model->property("placement").value<QObject *>() : nullptr;
            if (!model || !model->property("isTV").toBool())
                return model != nullptr;
            return placement && placement->property("initialFocusDone").toBool();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(focusOnHome(), qPrintable(focusedName()), 30000);
        checkStop(QStringLiteral("home"));

        // A film's page, from the toolbar's libraries menu.
        QVERIFY2(toolbarEntry(QStringLiteral("toolbar_libraries")), qPrintable(homeFocusFacts()));
        // The first press opens the menu, the second its first library.
        QVERIFY(stepUntil(Qt::Key_Return, [this] { return router().path().startsWith(QLatin1String("/library/")); }, 3));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 20000);
        checkStop(QStringLiteral("library"));
        QVERIFY(pressUntil(Qt::Key_Down, [this] { return focusedName() == QLatin1String("libraryCard_0"); }, 4));
        QVERIFY(pressUntil(Qt::Key_Return, [this] { return router().path().startsWith(QLatin1String("/item/")); }, 3));
        QTRY_VERIFY_WITH_TIMEOUT(topPagePrimaryFocused(*m_app, m_window), 30000);
        checkStop(QStringLiteral("film"));

        // The player, its controls up (paused, so they stay).
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/video"), 20000);
        VideoPlayerState *state = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((state = playerStateIn(m_window)), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(state->displayPlaying(), 30000);
        for (int i = 0; i < 5 && !state->controlsVisible(); ++i) {
            key(focusedName() == QLatin1String("seekBar") ? Qt::Key_Return : Qt::Key_Up);
            (void)QTest::qWaitFor([state] { return state->controlsVisible(); }, 2000);
        }
        QVERIFY(state->controlsVisible());
        acted();
        if (state->displayPlaying())
            state->transport().togglePlayPause();
        QTRY_VERIFY_WITH_TIMEOUT(!state->displayPlaying(), 10000);
        state->showControls();
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("playPauseButton")), 10000);
        checkStop(QStringLiteral("player"));
        // The first press may only hide the controls: each press waits until
        // the player is left or its controls went, and the next one until the
        // player takes a back press again (it ignores one just after the
        // controls hid: a press then was lost, and its wait ran out).
        const QPointer<VideoPlayerState> player = state;
        for (int i = 0; i < 6 && router().path() == QLatin1String("/player/video"); ++i) {
            (void)QTest::qWaitFor([&] { return !player || !player->backSequence().held(); }, 3000);
            const bool controls = player && player->controlsVisible();
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] {
                return router().path() != QLatin1String("/player/video") || (player && player->controlsVisible() != controls);
            }, 1500);
        }
        QVERIFY(router().path() != QLatin1String("/player/video"));
        QVERIFY2(backHome(), qPrintable(router().path()));

        // The settings panel, and two of its category screens.
        const auto panelOpen = [this] { return named(QStringLiteral("settingsPanelPage")) != nullptr; };
        QTRY_VERIFY2_WITH_TIMEOUT(focusOnHome(), qPrintable(focusedName()), 30000);
        QVERIFY2(toolbarEntry(QStringLiteral("toolbar_settings")), qPrintable(homeFocusFacts()));
        QVERIFY(pressUntil(Qt::Key_Return, panelOpen, 3));
        const auto onCategory = [this] { return focusedName().startsWith(QLatin1String("settingsCategory_")); };
        // The phone's full-width panel puts its first focus on the close
        // button above the categories.
        const auto onClose = [this] { return focusedName() == QLatin1String("settingsAppBarLeading"); };
        QTRY_VERIFY2_WITH_TIMEOUT(onCategory() || onClose(), qPrintable(focusedName()), 10000);
        if (onClose())
            QVERIFY2(stepUntil(Qt::Key_Down, onCategory, 4), qPrintable(focusedName()));
        checkStop(QStringLiteral("settings"));
        for (int screen = 0; screen < 2; ++screen) {
            const QString category = focusedName();
            QVERIFY(category.startsWith(QLatin1String("settingsCategory_")));
            const auto opened = [this] { return !focusedName().startsWith(QLatin1String("settingsCategory_")); };
            QVERIFY2(pressUntil(Qt::Key_Return, opened, 3), qPrintable(focusedName()));
            checkStop(QStringLiteral("settings-") + category.section(u'_', 1));
            QVERIFY2(pressUntil(Qt::Key_Escape, [&] { return focusedName() == category; }, 4), qPrintable(focusedName()));
            QVERIFY(pressUntil(Qt::Key_Down, [&] { return focusedName() != category; }, 3));
        }
        QVERIFY(pressUntil(Qt::Key_Escape, [&] { return !panelOpen(); }, 4));

        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(u'\n')));
    }
};

TARVO_TEST_MAIN(TestLocaleWalkApp)
#include "test_locale_walk_app.moc"
