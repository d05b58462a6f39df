// The home screen as main composes it, against the loopback fake server: the
// guest signs in by keys and lands on home, whose rows come from the
// session's home view model. On the TV layout the first row takes focus; the
// keys move between rows (at most one move per 140 ms), up to the media bar
// and back, and along a row; a card opens its item, and coming back puts
// focus on the same card.
// TARVO_E2E_LAYOUT picks the layout (tv by default); TARVO_E2E_SHOTS a folder
// for screenshots of each state.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/viewmodels/home_view_model.h"
#include "di/app_state_providers.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/home_selection.h"
#include "data/models/aggregated_item.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class HomeEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(Qt::Key k) { QTest::keyClick(m_window, k); }
    bool tv() const { return m_layout == QLatin1String("tv"); }
    QQuickItem *screen() { return findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen")); }
    HomeScreenModel *model()
    {
        QQuickItem *page = screen();
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    QQuickItem *row(int index) { return findNamedItem(m_window->contentItem(), QStringLiteral("homeRow_%1").arg(index)); }
    int focusedIndex() const
    {
        QQuickItem *item = m_window->activeFocusItem();
        return item ? item->property("focusedIndex").toInt() : -1;
    }
    // The selection follows focus 150 ms later: once it shows the focused
    // card, the 140 ms between vertical moves have passed too.
    bool selectionSettled()
    {
        HomeScreenModel *m = model();
        if (!m || m->activeRow() < 0)
            return false;
        const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
        const int index = focusedIndex();
        const auto &selected = m->selection()->selected();
        return index >= 0 && index < entry.cards.size() && selected && selected->id() == entry.cards[index].itemId;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            m_window->grabWindow().save(folder + QLatin1Char('/') + m_layout + QLatin1Char('-') + name + QStringLiteral(".png"));
    }
    QString activeRowId()
    {
        HomeScreenModel *m = model();
        return m && m->activeRow() >= 0 ? m->rows()->entries()[size_t(m->activeRow())].id : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        {
            PreferenceStore store(preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_interface_layout"), m_layout));
            store.flushBlocking();
        }
        ApplicationOptions options;
        options.dependencies.preferenceFile = preferenceFile;
        options.serverAddress = m_server->origin();
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        m_window->resize(m_layout == QLatin1String("phone") ? QSize(420, 860)
                         : tv()                             ? QSize(1920, 1080)
                                                            : QSize(1280, 720));

        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
        // On the TV layout the picker may open on its buttons: up reaches the user cards.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == QLatin1String("userCard_0")
                                     || focusedName() == QLatin1String("addUserButton"), 20000);
        for (int i = 0; i < 10 && focusedName() == QLatin1String("addUserButton"); ++i) {
            key(Qt::Key_Up);
            QTest::qWaitFor([this] { return focusedName().startsWith(QLatin1String("userCard_")); }, 2000);
        }
        if (focusedName() == QLatin1String("userCard_1"))
            key(Qt::Key_Left);
        const bool signedIn = signInGuestByKeys(m_window);
        QVERIFY2(signedIn, qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        // The pointer rests over no card: a hovered card would take the selection.
        QTest::mouseMove(m_window, QPoint(1, 1));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Home shows the session's rows; on the TV layout the first row takes focus.
    void rowsLoadAndFirstRowTakesFocus()
    {
        QTRY_VERIFY_WITH_TIMEOUT(model() != nullptr, 20000);
        HomeScreenModel *m = model();
        auto home = m_app->registry().get<HomeViewModel>();
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && m->rows()->count() >= 2, 30000);
        QCOMPARE(m->rows()->count(), int(home->rows().size()));
        QCOMPARE(m->rows()->entries().front().id, home->rows().front()->id);
        QQuickItem *title = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowTitle_0"));
        QVERIFY(title);
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        if (!tv()) {
            shot(QStringLiteral("loaded"));
            return;
        }
        // The first row that could take focus when home opened has it.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(QLatin1String("LockedFocusRow:")), 10000);
        QVERIFY(m->activeRow() >= 0);
        QCOMPARE(focusedName(), QStringLiteral("LockedFocusRow:home_") + activeRowId());
        // The selected card's backdrop follows the focus.
        QTRY_VERIFY_WITH_TIMEOUT(!m->selectedTitle().isEmpty(), 5000);
        shot(QStringLiteral("loaded-focused"));
    }

    // Down twice at once moves one row; the swallowed repeat does not leak
    // out. Up from the first row reaches the media bar's place, down comes back.
    void verticalKeys()
    {
        if (!tv())
            QSKIP("first focus is placed on the TV layout");
        HomeScreenModel *m = model();
        QVERIFY(m->rows()->count() >= 3);
        while (m->activeRow() > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
            const int from = m->activeRow();
            key(Qt::Key_Up);
            QTRY_COMPARE(m->activeRow(), from - 1);
        }
        QCOMPARE(m->activeRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
        QElapsedTimer between;
        between.start();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Both presses are handled at once; the second, within 140 ms, moved nothing.
        QCOMPARE(m->activeRow(), between.elapsed() < 140 ? 1 : std::min(2, m->rows()->count() - 1));
        QVERIFY(focusedName().startsWith(QLatin1String("LockedFocusRow:")));
        QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
        while (m->activeRow() > 0) {
            const int from = m->activeRow();
            key(Qt::Key_Up);
            QTRY_COMPARE(m->activeRow(), from - 1);
            QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
        }
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        QCOMPARE(m->activeRow(), -1);
        // Leaving the rows clears the selection (150 ms later, past the move's debounce).
        QTRY_VERIFY_WITH_TIMEOUT(m->selectedTitle().isEmpty(), 5000);
        shot(QStringLiteral("media-bar-focused"));
        key(Qt::Key_Down);
        QTRY_COMPARE(m->activeRow(), 0);
        QVERIFY(focusedName().startsWith(QLatin1String("LockedFocusRow:")));
    }

    // Along a row and into an item; back on home the same card has focus.
    void openCardAndComeBack()
    {
        if (!tv())
            QSKIP("focus restoration is a TV behaviour");
        HomeScreenModel *m = model();
        QTRY_COMPARE(m->activeRow(), 0);
        const HomeRowEntry first = m->rows()->entries().front();
        QVERIFY(first.cards.size() >= 2);
        // Left at the row's start goes nowhere with the bar on top.
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedIndex(), 0);
        QVERIFY(focusedName().startsWith(QLatin1String("LockedFocusRow:")));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
        key(Qt::Key_Return);
        // The item's page (a library's, in the library row).
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/home"), 10000);
        QVERIFY2(router().location().contains(first.cards[1].itemId), qPrintable(router().location()));

        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("LockedFocusRow:home_") + first.id, 10000);
        QTRY_COMPARE(focusedIndex(), 1);
        QCOMPARE(activeRowId(), first.id);
    }
};

TARVO_TEST_MAIN(HomeEndToEndTest)
#include "test_home_e2e.moc"
