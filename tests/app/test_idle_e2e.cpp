// The application as main composes it, against the loopback fake server, at
// rest: once a screen has settled, nothing on it moves and the window draws
// no frame (one at most, for the clock's minute), on the user picker, on home
// after the guest signed in by keys (its media bar's slideshow, which moves
// by design, held by its setting), on a film's page and on the film
// library's grid. Back home, the pointer over one card while another has the
// focus: one card shows focus. TARVO_E2E_LAYOUT picks the layout (tv by
// default); TARVO_E2E_SHOTS a folder for screenshots of home.

#include "frame_counter.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

using namespace tarvo;
using namespace tarvo::test;

class IdleEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    std::unique_ptr<ThreadedFakeServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_film;
    QString m_movies;

    AppRouter &router() { return m_app->navigation().router(); }
    bool focusedOnPage(const QString &name)
    {
        RoutePage *page = router().currentPage();
        QQuickItem *top = page ? page->item() : nullptr;
        QQuickItem *focused = m_window->activeFocusItem();
        return top && focused && focused->objectName() == name && top->isAncestorOf(focused);
    }
    // Waits until the window drew nothing for a second (transitions, images
    // arriving and focus moves are over), then counts the frames of the next
    // two seconds.
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            m_window->grabWindow().save(folder + QLatin1Char('/') + m_layout + QLatin1Char('-') + name + QStringLiteral(".png"));
    }
    // The home cards on screen, and those of them drawing a focus frame.
    QList<QQuickItem *> homeCards(bool ringed = false)
    {
        QList<QQuickItem *> out;
        QList<QQuickItem *> todo{m_window->contentItem()};
        const QRectF window(QPointF(), m_window->size());
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeLast();
            if (!item->isVisible())
                continue;
            if (item->inherits("tarvo::MediaCardItem")) {
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                if (window.contains(box) && (!ringed || item->property("ringShown").toBool()))
                    out << item;
                continue;
            }
            todo << item->childItems();
        }
        return out;
    }
    // The fewest frames drawn in two seconds, over up to three tries, each
    // after the window drew nothing for a second: a late answer (an image,
    // a row) on a loaded machine draws once, where something that keeps
    // moving draws in every try (drawing at most a frame each 50 ms, as the
    // end-to-end entries do, some forty in each).
    int framesAtRest()
    {
        int fewest = std::numeric_limits<int>::max();
        for (int attempt = 0; attempt < 3 && fewest > 1; ++attempt) {
            QElapsedTimer spent;
            spent.start();
            while (spent.elapsed() < 30000) {
                test::FrameCounter frame(m_window);
                if (!frame.waitForNext(1000))
                    break;
            }
            test::FrameCounter frames(m_window);
            QTest::qWait(2000);
            fewest = std::min(fewest, frames.count());
        }
        return fewest;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<ThreadedFakeServer>();
        QVERIFY(m_server->start());
        QString origin;
        m_server->run([&] {
            for (const auto &item : m_server->server().library()["Items"]) {
                const std::string type = item.value("Type", "");
                if (type == "CollectionFolder" && item.value("CollectionType", "") == "movies" && m_movies.isEmpty())
                    m_movies = QString::fromStdString(item.value("Id", ""));
                if (type == "Movie" && m_film.isEmpty())
                    m_film = QString::fromStdString(item.value("Id", ""));
            }
            origin = m_server->server().origin();
        });
        QVERIFY(!m_film.isEmpty() && !m_movies.isEmpty());
        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        {
            PreferenceStore store(preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_interface_layout"), m_layout));
            store.flushBlocking();
        }
        ApplicationOptions options;
        options.dependencies.preferenceFile = preferenceFile;
        options.serverAddress = origin;
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        m_window->resize(m_layout == QLatin1String("phone") ? QSize(420, 860)
                         : m_layout == QLatin1String("tv")  ? QSize(1920, 1080)
                                                             : QSize(1280, 800));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_server.reset();
    }

    void screensAtRestDrawNothing()
    {
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("userCard_0"), 20000);
        QVERIFY2(framesAtRest() <= 1, "the user picker keeps drawing");

        QVERIFY(signInGuestByKeys(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        // The slideshow holds still from the next time home shows.
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::mediaBarAutoAdvance, false));
        router().push(Destinations::item(m_film));
        QTRY_VERIFY_WITH_TIMEOUT(focusedOnPage(QStringLiteral("detailPlayButton")), 20000);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QVERIFY2(framesAtRest() <= 1, "home keeps drawing");
        shot(QStringLiteral("home-first-view"));

        router().push(Destinations::item(m_film));
        QTRY_VERIFY_WITH_TIMEOUT(focusedOnPage(QStringLiteral("detailPlayButton")), 20000);
        QVERIFY2(framesAtRest() <= 1, "the film's page keeps drawing");

        router().push(Destinations::library(m_movies));
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(router().currentPage()->item(), QStringLiteral("libraryCard_0")), 20000);
        QVERIFY2(framesAtRest() <= 1, "the library grid keeps drawing");
    }

    void pointerOverACardWhileAnotherHasFocus()
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        // Keys bring the focus to a card (on the TV layout it is there already).
        for (int i = 0; i < 6 && homeCards(true).isEmpty(); ++i) {
            QTest::keyClick(m_window, Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return !homeCards(true).isEmpty(); }, 2000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(homeCards(true).size(), 1, 10000);
        (void)framesAtRest(); // the list has scrolled to the focused row
        QQuickItem *focused = homeCards(true).first();
        QQuickItem *other = nullptr;
        for (QQuickItem *card : homeCards()) {
            if (card != focused && (!other || qAbs(card->mapToScene(QPointF()).y() - focused->mapToScene(QPointF()).y()) < 1))
                other = card;
        }
        QVERIFY(other);
        const QPoint over = other->mapToScene(QPointF(other->width() / 2, other->width() / 2)).toPoint();
        QTest::mouseMove(m_window, over + QPoint(3, 3));
        QTest::mouseMove(m_window, over);
        QTRY_VERIFY_WITH_TIMEOUT(other->property("hovered").toBool(), 10000);
        (void)framesAtRest();
        shot(QStringLiteral("home-pointer-over-a-card"));
        // The card the keys are on keeps its frame; the card under the
        // pointer shows its ring too, except on a TV, where the pointer
        // draws none.
        const QList<QQuickItem *> ringed = homeCards(true);
        const bool tv = m_layout == QLatin1String("tv");
        QVERIFY2(ringed.size() == (tv ? 1 : 2), qPrintable(QStringLiteral("%1 frames; under the pointer: hovered %2, look %3, ring %4")
                                                              .arg(ringed.size())
                                                              .arg(other->property("hovered").toBool())
                                                              .arg(other->property("focusLook").toBool())
                                                              .arg(other->property("ringShown").toBool())));
        QVERIFY(ringed.contains(focused));
        if (!tv)
            QVERIFY(ringed.contains(other));
    }
};

TARVO_TEST_MAIN(IdleEndToEndTest)
#include "test_idle_e2e.moc"
