// The random-pick overlay as main composes it, against the loopback fake
// server, after a sign-in by keys: the toolbar's shuffle entry opens it by
// keys, the draw shows the library's films and series as cards, the genre
// picker lists the server's genres, and select on the focused card opens its
// page. With TARVO_SHUFFLE_SHOTS naming a folder, the window is saved at each
// step (TARVO_SHUFFLE_SHOT_FORM: tv, desktop or phone).

#include "frame_counter.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/shuffle/shuffle_overlay_state.h"
#include "util/services/service_registry.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include <typed_preference_store/preference_store.h>

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class ShuffleEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    ShuffleOverlayState *overlay() const
    {
        QQuickItem *area = findNamedItem(m_window->contentItem(), QStringLiteral("shuffleCardsArea"));
        for (QQuickItem *item = area; item; item = item->parentItem()) {
            if (auto *state = item->findChild<ShuffleOverlayState *>(QString(), Qt::FindDirectChildrenOnly))
                return state;
        }
        return nullptr;
    }
    void press(Qt::Key key) { QTest::keyClick(m_window, key); }
    void shot(const QString &name)
    {
        saveSettledWindow(m_window, qEnvironmentVariable("TARVO_SHUFFLE_SHOTS"),
                          QStringLiteral("shuffle_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    // Up from home's content to the navigation bar, then along it to the
    // shuffle entry.
    bool focusShuffleEntry()
    {
        return focusToolbarEntry(m_window, m_form == QLatin1String("phone") ? QString() : QStringLiteral("toolbar_shuffle"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        const QString form = qEnvironmentVariable("TARVO_SHUFFLE_SHOT_FORM");
        m_form = form == QLatin1String("tv") || form == QLatin1String("phone") ? form : QStringLiteral("desktop");
        if (m_form != QLatin1String("desktop")) {
            PreferenceStore store(m_dir.filePath(QStringLiteral("preferences.json")));
            store.initBlocking();
            UserPreferences preferences(store);
            awaitTask(preferences.set(PreferenceDeclarations::interfaceLayout,
                                      form == QLatin1String("tv") ? pref::InterfaceLayout::tv : pref::InterfaceLayout::phone));
            awaitTask(preferences.flushPendingWrites());
        }
        ApplicationOptions options;
        options.dependencies.preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = openAtHomeInLayout(*m_app, m_form);
        QVERIFY(m_window);
        // The pointer away from where the cards stand: entering a card selects it.
        QTest::mouseMove(m_window, QPoint(2, m_window->height() - 2));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void toolbarEntryOpensTheOverlayAndACardItsPage()
    {
        if (m_form == QLatin1String("phone"))
            QSKIP("the phone layout opens it from the bottom bar's hub");
        QTest::qWait(500);
        QVERIFY2(focusShuffleEntry(), qPrintable(focusedName()));
        // The draw's first answer waits: the overlay shows its loading state.
        const std::shared_ptr<FakeHold> held = m_server->http().hold("GET", QStringLiteral("^/Users/[^/]+/Items$"), 1);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(overlay(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(held->arrived() > 0, 10000);
        QCOMPARE(overlay()->cardsState(), ShuffleOverlayState::Loading);
        shot(QStringLiteral("loading"));
        held->releaseAll();
        QTRY_COMPARE_WITH_TIMEOUT(overlay()->cardsState(), ShuffleOverlayState::Ready, 20000);
        QCOMPARE(overlay()->count(), std::min(5, int(m_server->itemIds(QStringLiteral("Movie")).size()
                                                      + m_server->itemIds(QStringLiteral("Series")).size())));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleCard_0"), 5000);
        QQuickItem *focused = m_window->activeFocusItem();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentItem();
        QVERIFY(focused);
        QCOMPARE(focused->property("accessibleLabel").toString(), overlay()->items().at(0).name());
        shot(QStringLiteral("cards"));
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleCard_1"), 5000);
        QCOMPARE(overlay()->selectedIndex(), 1);

        // Down to the actions, right to the genres card: its picker lists the genres.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleReroll"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleGenres"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("shufflePickerRow_0")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shufflePickerRow_0"), 5000);
        shot(QStringLiteral("picker"));
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleGenres"), 5000);

        press(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleCard_1"), 5000);
        const QString wanted = QStringLiteral("/item/") + overlay()->items().at(1).id();
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(wanted), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay(), 5000);
    }

    // The phone layout's overlay, opened as the bottom bar's hub asks for it:
    // the page view of cards with the first one focused.
    void phoneOverlayShowsItsPages()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the phone layout only");
        m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("shuffle"));
        QTRY_VERIFY_WITH_TIMEOUT(overlay(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(overlay()->cardsState(), ShuffleOverlayState::Ready, 20000);
        QCOMPARE(overlay()->formFactor(), ShuffleOverlayState::Phone);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleCard_0"), 5000);
        shot(QStringLiteral("cards"));
        // Down to the actions, right to the genres card: its picker.
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleReroll"), 5000);
        press(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleGenres"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shufflePickerRow_0"), 10000);
        shot(QStringLiteral("picker"));
        press(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleGenres"), 5000);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay(), 5000);
    }

    // A server that fails every draw shows the error state with its retry.
    void failingServerShowsTheErrorState()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        // Home places its first focus once its content came; the overlay opens after that.
        (void)QTest::qWaitFor([this] {
            return focusedName() == QLatin1String("homeMediaBar") || focusedName().startsWith(QLatin1String("LockedFocusRow"));
        }, 10000);
        m_server->http().addFault("GET", QStringLiteral("^/Users/[^/]+/Items$"), FakeResponse::text("down", 503));
        m_server->http().addFault("GET", QStringLiteral("^/UserViews$"), FakeResponse::json({{"Items", {{{"Id", "lib"}, {"Name", "Films"}, {"CollectionType", "movies"}}}}}));
        QTest::qWait(500);
        if (m_form == QLatin1String("phone")) {
            m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("shuffle"));
        } else {
            QVERIFY2(focusShuffleEntry(), qPrintable(focusedName()));
            press(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(overlay(), 10000);
        // Unscoped draws absorb failures: the library draw is the one that errs.
        QTRY_VERIFY_WITH_TIMEOUT(overlay()->cardsState() != ShuffleOverlayState::Loading, 20000);
        QCOMPARE(overlay()->cardsState(), ShuffleOverlayState::Empty);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleReroll"), 5000);
        QTest::qWait(300); // the focus request of the finished draw comes a frame later
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shuffleLibrary"), 5000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("shufflePickerRow_0")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("shufflePickerRow_0"), 5000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(overlay()->cardsState(), ShuffleOverlayState::Error, 20000);
        QVERIFY(named(QStringLiteral("shuffleRetry")));
        shot(QStringLiteral("error"));
        m_server->http().clearFaults();
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay(), 5000);
    }
};

TARVO_TEST_MAIN(ShuffleEndToEndTest)
#include "test_shuffle_e2e.moc"
