// The home screen as main composes it, against the loopback fake server: the
// guest signs in by keys and lands on home, whose rows come from the
// session's home view model. Sections still loading show their placeholder
// rows. On the TV layout the first row takes focus, elsewhere the first key
// brings it; the keys move between rows (at most one move per 140 ms), up to
// the media bar, the navigation bar and back, and along a row; left at a
// row's start reaches a bar on the left only; on the desktop layout a row's
// arrows move it along for the mouse. A card opens its item, and
// coming back puts focus (TV) and the list (TV, desktop) where they were. A
// film's card, focused a moment, plays its preview in place, filling the card
// (TV, desktop). A
// library change on the server's socket reloads the progress rows; a failed
// section leaves the other rows and the focus; a new home view model shows
// the rows kept from the last load while the sections reload; offline keeps
// the rows. No item has a backdrop, so the media bar has no slides: home
// opens on a row card, and Up from the first row reaches the bar's status box.
// TARVO_E2E_LAYOUT picks the layout (tv by default); TARVO_E2E_SHOTS a folder
// for screenshots of each state.

#include "app/tarvo_application.h"
#include <QAbstractItemModel>
#include <QAccessible>
#include "application_start.h"
#include "data/models/aggregated_item.h"
#include "data/services/connectivity_service.h"
#include "data/services/progress_refresh_coordinator.h"
#include "data/viewmodels/home_view_model.h"
#include "di/app_state_providers.h"
#include "di/modules/app_module.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/nav_library_model.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/focus/item_context_actions.h"
#include "ui/components/images/artwork_source.h"
#include "ui/components/media/card_label_line.h"
#include "ui/components/media/media_card_item.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/home_selection.h"
#include "util/services/service_registry.h"
#include "server_core/media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "compare_eq.h"
#include "focus_frames.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_clips.h"
#include "test_registry.h"
#include "util/device/platform_detection.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QAbstractAnimation>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

using namespace tarvo;
using namespace tarvo::test;

class HomeEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    // The server answers from a thread of its own, as a server in another
    // process would: a busy UI thread slows the application, not its server.
    // Everything of the server is touched inside onServer().
    std::unique_ptr<ThreadedFakeServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    // The first answers of two sections, held while home opens.
    std::shared_ptr<FakeHold> m_heldLatest;
    std::shared_ptr<FakeHold> m_heldResume;

    AppRouter &router() { return m_app->navigation().router(); }
    // Runs f(server) on the server's thread and gives back what it returns.
    template <typename F>
    auto onServer(F f)
    {
        using Result = decltype(f(m_server->server()));
        if constexpr (std::is_void_v<Result>) {
            m_server->run([&] { f(m_server->server()); });
        } else {
            Result result{};
            m_server->run([&] { result = f(m_server->server()); });
            return result;
        }
    }
    QList<FakeRequest> requests()
    {
        return onServer([](FakeMediaServer &server) { return server.http().requests(); });
    }
    std::shared_ptr<FakeHold> hold(const QString &path)
    {
        return onServer([&](FakeMediaServer &server) { return server.http().hold("GET", path, 1); });
    }
    int arrived(const std::shared_ptr<FakeHold> &held)
    {
        return onServer([&](FakeMediaServer &) { return held->arrived(); });
    }
    void release(const std::shared_ptr<FakeHold> &held)
    {
        onServer([&](FakeMediaServer &) { held->releaseAll(); });
    }
    QString focusedName() const { return focusedItemName(m_window); }
    // The pointer leaves the window: a card that comes to lie under a
    // resting pointer (the list scrolls beneath it) is hovered and takes the
    // selection, so no corner of the window is a place where it rests unseen.
    void parkPointer() { QTest::mouseMove(m_window, QPoint(-50, -50)); }
    void key(Qt::Key k) { QTest::keyClick(m_window, k); }
    // The first text of the rows drawn in the window above `barBottom`, its
    // drawn part being what the window and the clipping items around it
    // leave; empty when none is.
    QString textUnderTheBar(qreal barBottom) const
    {
        QQuickItem *rows = findNamedItem(m_window->contentItem(), QStringLiteral("homeRows"));
        if (!rows)
            return QStringLiteral("no rows");
        QString found;
        const auto visit = [&](auto &&self, QQuickItem *item) -> void {
            if (!found.isEmpty() || !item->isVisible() || item->opacity() <= 0)
                return;
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                QRectF drawn = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                               & QRectF(0, 0, m_window->width(), m_window->height());
                for (QQuickItem *up = item->parentItem(); up && !drawn.isEmpty(); up = up->parentItem())
                    if (up->clip())
                        drawn &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
                if (!drawn.isEmpty() && drawn.top() < barBottom - 0.5)
                    found = QStringLiteral("\"%1\" drawn at %2..%3 under the bar ending at %4")
                                .arg(item->property("text").toString())
                                .arg(drawn.top())
                                .arg(drawn.bottom())
                                .arg(barBottom);
            }
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        visit(visit, rows);
        return found;
    }
    bool tv() const { return m_layout == QLatin1String("tv"); }
    bool phone() const { return m_layout == QLatin1String("phone"); }
    QQuickItem *screen() { return findNamedItem(m_window->contentItem(), QStringLiteral("homeScreen")); }
    HomeScreenModel *model()
    {
        QQuickItem *page = screen();
        return page ? qobject_cast<HomeScreenModel *>(page->property("homeModel").value<QObject *>()) : nullptr;
    }
    QQuickItem *rowsView() { return findNamedItem(m_window->contentItem(), QStringLiteral("homeRows")); }
    NavigationChrome *chrome() { return qmlSingleton<NavigationChrome>(m_app->engine()); }
    bool chromeHasFocus()
    {
        NavigationChrome *c = chrome();
        return c && m_window->activeFocusItem() && c->isInsideChrome(m_window->activeFocusItem());
    }
    int focusedIndex() const
    {
        QQuickItem *item = m_window->activeFocusItem();
        return item ? item->property("focusedIndex").toInt() : -1;
    }
    bool rowFocused() const { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); }
    // The item of the focused card; empty when no card of a row has focus.
    QString focusedItemId()
    {
        HomeScreenModel *m = model();
        if (!m || m->activeRow() < 0)
            return {};
        const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
        const int index = focusedIndex();
        return index >= 0 && index < entry.cards.size() ? entry.cards[index].itemId : QString();
    }
    // The selection follows focus 150 ms later: once it shows the focused
    // card, the 140 ms between vertical moves have passed too.
    bool selectionSettled()
    {
        HomeScreenModel *m = model();
        const QString focused = focusedItemId();
        return m && !focused.isEmpty() && m->selection()->selected() && m->selection()->selected()->id() == focused;
    }
    // What selectionSettled() compares, for its failure messages.
    QString selectionReport()
    {
        HomeScreenModel *m = model();
        if (!m || m->activeRow() < 0)
            return QStringLiteral("no active row");
        const auto &selected = m->selection()->selected();
        return QStringLiteral("row %1 (%2), focused card %3 (%4), selected %5")
            .arg(m->activeRow())
            .arg(activeRowId())
            .arg(focusedIndex())
            .arg(focusedItemId(), selected ? selected->id() : QStringLiteral("nothing"));
    }
    // The list at rest: no scroll animation and the page slid in.
    bool settled()
    {
        QQuickItem *page = screen();
        QQuickItem *list = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowList"));
        return page && list && qFuzzyIsNull(page->mapToScene(QPointF()).x()) && !list->property("scrolling").toBool();
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        (void)QTest::qWaitFor([this] { return settled(); }, 3000);
        QTest::qWait(300); // lets artwork already fetched reach the screen
        m_window->grabWindow().save(folder + QLatin1Char('/') + m_layout + QLatin1Char('-') + name + QStringLiteral(".png"));
    }
    // The share of pixels on a line across `item`, `from` its top as a part
    // of its height, that are not black: the preview's picture fills the card,
    // so lines near its top and bottom cross the picture, not bars.
    double litShare(QQuickItem *item, double from)
    {
        const QImage frame = m_window->grabWindow();
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const double scale = frame.width() / double(m_window->width());
        const int y = int((box.top() + box.height() * from) * scale);
        int lit = 0;
        int all = 0;
        for (int x = int((box.left() + box.width() * 0.1) * scale); x < int((box.right() - box.width() * 0.1) * scale); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            lit += std::max({pixel.red(), pixel.green(), pixel.blue()}) > 40 ? 1 : 0;
            ++all;
        }
        return all > 0 ? double(lit) / all : 0;
    }
    // A round avatar leaves its image's corner to what lies around it: the
    // pixel just inside the corner matches the one just outside. Empty when
    // it does, else what was found.
    QString avatarCornerFault(const QString &name)
    {
        QQuickItem *avatar = findVisibleNamedItem(m_window->contentItem(), name);
        if (!avatar || avatar->property("status").toInt() != 1 /* Image.Ready */)
            return QStringLiteral("no avatar image shown");
        const QImage frame = m_window->grabWindow();
        const double scale = frame.width() / double(m_window->width());
        const QPointF corner = avatar->mapToScene(QPointF(0, 0)) * scale;
        const QPoint in(int(corner.x()) + 1, int(corner.y()) + 1);
        const QPoint around(int(corner.x()) - 2, int(corner.y()) - 2);
        if (!frame.rect().contains(in) || !frame.rect().contains(around))
            return QStringLiteral("avatar out of sight");
        const QColor inside = frame.pixelColor(in);
        const QColor outside = frame.pixelColor(around);
        const int apart = std::max({qAbs(inside.red() - outside.red()), qAbs(inside.green() - outside.green()),
                                    qAbs(inside.blue() - outside.blue())});
        return apart <= 24 ? QString() : QStringLiteral("corner %1, around it %2").arg(inside.name(), outside.name());
    }
    QStringList rowIds()
    {
        QStringList ids;
        if (HomeScreenModel *m = model()) {
            for (const HomeRowEntry &entry : m->rows()->entries())
                ids << entry.id;
        }
        return ids;
    }
    QString activeRowId()
    {
        HomeScreenModel *m = model();
        return m && m->activeRow() >= 0 ? m->rows()->entries()[size_t(m->activeRow())].id : QString();
    }
    // Where the list stands, in the offsets of the screen's model.
    double scrollOffset()
    {
        QQuickItem *list = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowList"));
        QVariant offset;
        if (list)
            QMetaObject::invokeMethod(list, "scrollOffset", Q_RETURN_ARG(QVariant, offset));
        return offset.toDouble();
    }
    // Where the list stands and why, for the failure messages of its checks.
    QString listReport()
    {
        QQuickItem *list = rowsView();
        HomeScreenModel *m = model();
        if (!list || !m)
            return QStringLiteral("no list");
        return QStringLiteral("offset %1 (contentY %2, originY %3, top margin %4), settled %5, active row %6, "
                              "resting at top %7, focus on %8")
            .arg(scrollOffset())
            .arg(list->property("contentY").toDouble())
            .arg(list->property("originY").toDouble())
            .arg(list->property("topMargin").toDouble())
            .arg(settled())
            .arg(m->activeRow())
            .arg(m->placement()->restingAtTop())
            .arg(focusedName());
    }
    int requestsEndingWith(const QString &suffix)
    {
        int count = 0;
        for (const FakeRequest &request : requests())
            count += request.path.endsWith(suffix) ? 1 : 0;
        return count;
    }
    // Focus on a row: on the TV layout home places it; elsewhere the first
    // key press while focus is nowhere on home brings it into the content.
    bool focusRows()
    {
        HomeScreenModel *m = model();
        for (int i = 0; i < 4 && !rowFocused(); ++i) {
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return rowFocused(); }, 1000);
        }
        return rowFocused() && m->activeRow() >= 0;
    }
    // Up, row by row, to the first row.
    bool toFirstRow()
    {
        HomeScreenModel *m = model();
        while (m->activeRow() > 0) {
            if (!QTest::qWaitFor([this] { return selectionSettled(); }, 5000)) {
                qWarning() << "no settled selection:" << selectionReport() << focusedName();
                return false;
            }
            const int from = m->activeRow();
            // A press within 140 ms of the last move is swallowed: press again.
            bool moved = false;
            for (int i = 0; i < 3 && !moved; ++i) {
                key(Qt::Key_Up);
                moved = QTest::qWaitFor([m, from] { return m->activeRow() == from - 1; }, 1000);
            }
            if (!moved) {
                qWarning() << "up from row" << from << "reached" << m->activeRow() << focusedName();
                return false;
            }
        }
        return m->activeRow() == 0 && QTest::qWaitFor([this] { return selectionSettled(); }, 5000);
    }

    // From the rows up into the top bar and along it, by keys, to the entry
    // of `key` ("toolbar_" + key); a failed step fails the test.
    void toBarEntry(const QString &key)
    {
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        this->key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        this->key(Qt::Key_Up);
        QTRY_VERIFY2(chromeHasFocus(), qPrintable(focusedName()));
        const QString wanted = QStringLiteral("toolbar_") + key;
        for (int i = 0; i < 12 && focusedName() != wanted; ++i) {
            const QString before = focusedName();
            this->key(Qt::Key_Right);
            QTRY_VERIFY(focusedName() != before);
        }
        QCOMPARE(focusedName(), wanted);
    }

    // Down, row by row, each move once the selection has settled, to `target`.
    bool downToRow(int target)
    {
        HomeScreenModel *m = model();
        while (m->activeRow() < target) {
            if (!QTest::qWaitFor([this] { return selectionSettled(); }, 15000))
                return false;
            const int from = m->activeRow();
            key(Qt::Key_Down);
            if (!QTest::qWaitFor([m, from] { return m->activeRow() > from; }, 5000))
                return false;
        }
        return m->activeRow() == target;
    }

    // Focus on a card of the first row of media items, not libraries, settled.
    bool toFirstMediaCard()
    {
        HomeScreenModel *m = model();
        if (!m || !focusRows() || !toFirstRow())
            return false;
        const auto onLibraries = [&] {
            const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
            const int index = std::max(0, focusedIndex());
            return entry.kind != HomeRowKind::Media || entry.cards.isEmpty()
                   || entry.cards[std::min<qsizetype>(index, entry.cards.size() - 1)].itemType == u"CollectionFolder";
        };
        for (int i = 0; i < 6 && onLibraries(); ++i) {
            if (!QTest::qWaitFor([this] { return selectionSettled(); }, 15000))
                return false;
            const int from = m->activeRow();
            key(Qt::Key_Down);
            if (!QTest::qWaitFor([m, from] { return m->activeRow() != from; }, 5000))
                return false;
        }
        return !onLibraries() && QTest::qWaitFor([this] { return selectionSettled(); }, 15000);
    }
    // The card's menu open by its key, the focus walked down to the row of
    // the action `kind` (an ItemContextMenuModel::Kind) and pressed.
    bool chooseFromCardMenu(int kind)
    {
        QQuickItem *layer = findNamedItem(m_window->contentItem(), QStringLiteral("homeContextMenu"));
        if (!layer || layer->isVisible())
            return false;
        key(Qt::Key_Menu);
        const auto inMenu = [&] { return m_window->activeFocusItem() && layer->isAncestorOf(m_window->activeFocusItem()); };
        if (!QTest::qWaitFor([&] { return layer->isVisible() && inMenu(); }, 10000))
            return false;
        const QString wanted = QStringLiteral("contextAction_") + QString::number(kind);
        for (int i = 0; i < 12 && focusedName() != wanted; ++i) {
            const QString from = focusedName();
            key(Qt::Key_Down);
            if (!QTest::qWaitFor([&] { return focusedName() != from; }, 3000))
                return false;
        }
        if (focusedName() != wanted)
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor([&] { return !layer->isVisible(); }, 10000);
    }
    // The favourite requests the server received for an item: "POST" adds, "DELETE" removes.
    QStringList favouriteRequests(const QString &itemId)
    {
        QStringList out;
        for (const FakeRequest &r : requests())
            if (r.path.endsWith(QStringLiteral("FavoriteItems/") + itemId))
                out.append(QString::fromLatin1(r.method));
        return out;
    }

    // Right on a modern row: the next card widens to its landscape picture
    // while the one left narrows to its poster, both animated. Each keeps a
    // picture on show the whole time (the one it had until the next is
    // ready) and asks for its next picture once, at the size it settles at,
    // not at every frame's size. With TARVO_E2E_SHOTS set the first frames
    // of the widening are saved.
    void widenTheNextCard(const HomeRowEntry &entry, int focused, const std::function<QQuickItem *(int)> &slot)
    {
        const auto cardOf = [](QQuickItem *slotItem) -> MediaCardItem * {
            const auto cards = slotItem ? slotItem->findChildren<MediaCardItem *>() : QList<MediaCardItem *>();
            return cards.isEmpty() ? nullptr : cards.first();
        };
        const int next = focused + 1;
        MediaCardItem *growing = cardOf(slot(next));
        MediaCardItem *narrowing = cardOf(slot(focused));
        QVERIFY(growing && narrowing);
        QTRY_VERIFY_WITH_TIMEOUT(growing->artworkReady() && narrowing->artworkReady(), 20000);
        struct Watch {
            int blank = 0;
            QStringList urls;
        };
        std::map<MediaCardItem *, Watch> watched;
        QList<QMetaObject::Connection> connections;
        for (MediaCardItem *card : {growing, narrowing}) {
            Watch &watch = watched[card];
            connections << connect(card, &MediaCardItem::artworkStateChanged, this, [card, &watch] {
                if (!card->artworkReady())
                    ++watch.blank;
            });
            for (ArtworkSource *source : card->findChildren<ArtworkSource *>())
                connections << connect(source, &ArtworkSource::urlChanged, this, [source, &watch] {
                    watch.urls << source->url();
                });
        }
        const QString folder = m_layout == QLatin1String("tv") ? qEnvironmentVariable("TARVO_E2E_SHOTS") : QString();
        int frames = 0;
        if (!folder.isEmpty()) {
            connections << connect(m_window, &QQuickWindow::frameSwapped, this, [this, &frames, folder] {
                if (frames < 12)
                    m_window->grabWindow().save(folder + QStringLiteral("/tv-widening-%1.png").arg(frames++, 2, 10, QLatin1Char('0')));
            }, Qt::QueuedConnection);
        }
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(focusedIndex() == next, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(slot(next) && qFuzzyCompare(slot(next)->width(), entry.cards[next].expandedWidth)
                                     && qFuzzyCompare(slot(focused)->width(), entry.cards[focused].width)
                                     && growing->artworkReady() && narrowing->artworkReady(),
                                 20000);
        for (const QMetaObject::Connection &c : connections)
            disconnect(c);
        for (MediaCardItem *card : {growing, narrowing}) {
            const Watch &watch = watched[card];
            const QString which = card == growing ? QStringLiteral("widened") : QStringLiteral("narrowed");
            QVERIFY2(watch.blank == 0, qPrintable(QStringLiteral("the %1 card showed no picture %2 times").arg(which).arg(watch.blank)));
            QVERIFY2(watch.urls.size() == 1, qPrintable(QStringLiteral("the %1 card asked for %2 pictures: %3")
                                                            .arg(which)
                                                            .arg(watch.urls.size())
                                                            .arg(watch.urls.join(u' '))));
        }
        // Back where the walk was.
        key(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(focusedIndex() == focused, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        // Every item streams the same short clip (the card previews).
        FakeMediaServerOptions serverOptions;
        serverOptions.mediaDir = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(serverOptions.mediaDir));
        QVERIFY(makeVideoClip(serverOptions.mediaDir + QStringLiteral("/default.mp4"), 320, 180, 40));
        m_server = std::make_unique<ThreadedFakeServer>();
        QVERIFY(m_server->start(serverOptions));
        onServer([this](FakeMediaServer &server) {
            m_socket = std::make_unique<FakeSocketEndpoint>(server.http());
            // No item has a backdrop: the media bar has no slides to show,
            // so home opens on its rows (the bar's own test has them).
            nlohmann::json items = nlohmann::json::array();
            // Overviews long enough to fill the three lines an expanded
            // card's section gives them.
            for (nlohmann::json item : server.library()["Items"]) {
                item.erase("BackdropImageTags");
                if (item.contains("Overview") && item["Overview"].is_string()) {
                    const std::string overview = item["Overview"].get<std::string>();
                    item["Overview"] = overview + " " + overview + " " + overview;
                }
                items.push_back(item);
            }
            server.putItems(items);
        });
        m_heldLatest = hold(QStringLiteral("/Items/Latest$"));
        m_heldResume = hold(QStringLiteral("/Items/Resume$"));
        const QString preferenceFile = m_dir.filePath(QStringLiteral("preferences.json"));
        {
            PreferenceStore store(preferenceFile);
            store.initBlocking();
            awaitTask(store.setString(QStringLiteral("pref_interface_layout"), m_layout));
            store.flushBlocking();
        }
        ApplicationOptions options;
        options.dependencies.preferenceFile = preferenceFile;
        options.serverAddress = onServer([](FakeMediaServer &server) { return server.origin(); });
        options.imageCacheRoot = m_dir.filePath(QStringLiteral("cache"));
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        m_window->resize(phone() ? QSize(420, 860) : tv() ? QSize(1920, 1080) : QSize(1280, 720));

        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
        // The picker opens on its first card in every layout.
        const bool signedIn = signInGuestByKeys(m_window);
        QVERIFY2(signedIn, qPrintable(focusedName()));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        // The pointer rests over no card: a hovered card would take the selection.
        parkPointer();
    }

    // A test that stopped half-way leaves no pointer over the rows for the next.
    void cleanup() { parkPointer(); }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        // The server's objects go on its thread, before the server.
        if (m_server)
            onServer([this](FakeMediaServer &) {
                m_socket.reset();
                m_heldLatest.reset();
                m_heldResume.reset();
            });
        m_server.reset();
    }

    // While a section's answer is held its row is a titled placeholder; the
    // others are drawn already. Released, every row loads.
    void placeholdersWhileSectionsLoad()
    {
        QTRY_VERIFY_WITH_TIMEOUT(model() != nullptr, 20000);
        HomeScreenModel *m = model();
        QTRY_VERIFY_WITH_TIMEOUT(arrived(m_heldLatest) == 1, 20000);
        const auto loadingRow = [m] {
            for (const HomeRowEntry &entry : m->rows()->entries()) {
                if (entry.kind == HomeRowKind::Loading)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loadingRow(), 10000);
        QVERIFY(!m->showSkeleton());
        QVERIFY(m->loading());
        shot(QStringLiteral("loading"));
        release(m_heldLatest);
        release(m_heldResume);
        QTRY_VERIFY_WITH_TIMEOUT(!m->loading() && !loadingRow(), 30000);
    }

    // Home shows the session's rows; on the TV layout the first row takes focus.
    void rowsLoadAndFirstRowTakesFocus()
    {
        HomeScreenModel *m = model();
        auto home = m_app->registry().get<HomeViewModel>();
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && m->rows()->count() >= 3, 30000);
        QCOMPARE(m->rows()->count(), int(home->rows().size()));
        QCOMPARE(m->rows()->entries().front().id, home->rows().front()->id);
        QQuickItem *title = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowTitle_0"));
        QVERIFY(title);
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        if (!tv()) {
            // Nothing is focused for the user off the TV layout, and the
            // list stands at its top, the media bar in view.
            QCOMPARE(m->activeRow(), -1);
            QTRY_VERIFY2(settled() && qAbs(scrollOffset()) < 1, qPrintable(listReport()));
            shot(QStringLiteral("loaded"));
        }
        // The first row that could take focus when home opened has it; off the
        // TV layout the first key brings focus there.
        if (tv())
            QTRY_VERIFY_WITH_TIMEOUT(rowFocused(), 10000);
        QVERIFY2(focusRows(), qPrintable(focusedName()));
        QCOMPARE(focusedName(), QStringLiteral("LockedFocusRow:home_") + activeRowId());
        // The selected card's information follows the focus.
        QTRY_VERIFY_WITH_TIMEOUT(!m->selectedTitle().isEmpty(), 5000);
        shot(QStringLiteral("loaded-focused"));
    }

    // Down twice at once moves one row; the swallowed repeat does not leak
    // out. Up from the first row reaches the media bar's place, up again the
    // navigation bar; down comes back.
    void verticalKeys()
    {
        HomeScreenModel *m = model();
        QVERIFY(m->rows()->count() >= 3);
        QVERIFY(toFirstRow());
        QElapsedTimer between;
        between.start();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Both presses are handled at once; the second, within 140 ms, moved
        // nothing. The elapsed time bounds the gap between the two only from
        // above: past 140 ms (a loaded machine) the second may still have
        // come within the limit, so either row is right.
        if (between.elapsed() < 140)
            QCOMPARE(m->activeRow(), 1);
        else
            QVERIFY2(m->activeRow() == 1 || m->activeRow() == std::min(2, m->rows()->count() - 1),
                     qPrintable(QString::number(m->activeRow())));
        QVERIFY(rowFocused());
        QVERIFY(toFirstRow());
        QVERIFY(m->listLayout()->mediaBarIncluded());
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        QCOMPARE(m->activeRow(), -1);
        QTRY_VERIFY(qAbs(scrollOffset()) < 1);
        // Leaving the rows clears the selection (150 ms later, past the move's debounce).
        QTRY_VERIFY_WITH_TIMEOUT(m->selectedTitle().isEmpty(), 5000);
        shot(QStringLiteral("media-bar-focused"));
        // Without slides the bar says why, in plain text, with a retry.
        QQuickItem *message = findVisibleNamedItem(screen(), QStringLiteral("mediaBarErrorMessage"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), QStringLiteral("No items with backdrop images found"));
        QCOMPARE(message->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(findVisibleNamedItem(screen(), QStringLiteral("mediaBarRetry")));
        // The bar's frame, and the focus ring on it, start below the toolbar over the bar.
        if (QQuickItem *toolbar = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("TopToolbarScope"))) {
            QQuickItem *frame = findNamedItem(screen(), QStringLiteral("mediaBarStatusFrame"));
            QVERIFY(frame);
            QVERIFY2(frame->mapToScene(QPointF()).y() >= toolbar->mapToScene(QPointF(0, toolbar->height())).y(),
                     qPrintable(QStringLiteral("frame top %1").arg(frame->mapToScene(QPointF()).y())));
        }
        key(Qt::Key_Down);
        QTRY_COMPARE(m->activeRow(), 0);
        QVERIFY(rowFocused());
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("homeMediaBar"));
        // The bar's own focus scope holds focus once it is reached.
        key(Qt::Key_Up);
        QTRY_VERIFY2(chromeHasFocus(), qPrintable(focusedName()));
        QTest::qWait(200); // the bar's arrival check runs a few frames: focus must stay there
        QVERIFY2(chromeHasFocus(), qPrintable(focusedName()));
        // The bar with focus shows the avatar (the TV one slides in).
        if (!chrome()->sidebarFocused())
            QTRY_VERIFY2_WITH_TIMEOUT(avatarCornerFault(QStringLiteral("toolbarAvatar")).isEmpty(),
                                      qPrintable(avatarCornerFault(QStringLiteral("toolbarAvatar"))), 10000);
        if (phone())
            return; // the bottom bar hands focus back by its own keys
        // Down from the top bar enters the content at the media bar.
        key(Qt::Key_Down);
        QTRY_VERIFY2(focusedName() == QLatin1String("homeMediaBar") || rowFocused(), qPrintable(focusedName()));
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(rowFocused() && m->activeRow() == 0, 5000);
    }

    // Left at a row's start goes nowhere with the bar on top, and to the bar
    // when it stands on the left.
    void leftEdge()
    {
        if (phone())
            QSKIP("the phone layout has no bar on the left");
        HomeScreenModel *m = model();
        QVERIFY(toFirstRow());
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedIndex(), 0);
        key(Qt::Key_Left);
        QTest::qWait(200);
        QVERIFY2(rowFocused(), qPrintable(focusedName()));
        QCOMPARE(m->activeRow(), 0);

        chrome()->requestPosition(NavigationChrome::Left);
        QTRY_VERIFY(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("LeftSidebar")) != nullptr);
        // Home reads the stored position once its write went through.
        QTRY_VERIFY(m->keyMoves()->leftEdgeTarget().kind == home::FocusTargetKind::navbar);
        if (!rowFocused())
            QVERIFY(focusRows());
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        QCOMPARE(focusedIndex(), 0);
        key(Qt::Key_Left);
        QTRY_VERIFY2(chromeHasFocus() && chrome()->sidebarFocused(), qPrintable(focusedName()));
        // The sidebar, open while it has focus, shows the avatar.
        QTRY_VERIFY2_WITH_TIMEOUT(avatarCornerFault(QStringLiteral("sidebarAvatar")).isEmpty(),
                                  qPrintable(avatarCornerFault(QStringLiteral("sidebarAvatar"))), 10000);
        // Right goes back to the row it came from, the list where it stood:
        // from the first row and from a lower one.
        const auto rightReturns = [this, m]() -> bool {
            const int row = m->activeRow();
            if (!QTest::qWaitFor([this] { return settled(); }, 5000))
                return false;
            const double offset = scrollOffset();
            key(Qt::Key_Right);
            if (!QTest::qWaitFor([this] { return rowFocused() && !chrome()->sidebarFocused(); }, 5000)) {
                qWarning() << "focus stayed on" << focusedName();
                return false;
            }
            (void)QTest::qWaitFor([this] { return settled(); }, 5000);
            if (m->activeRow() != row || qAbs(scrollOffset() - offset) > 1.5) {
                qWarning() << "back on row" << m->activeRow() << "at" << scrollOffset() << "from row" << row << "at" << offset;
                return false;
            }
            return true;
        };
        QVERIFY(rightReturns());
        QCOMPARE(m->activeRow(), 0);
        const int lower = std::min(3, m->rows()->count() - 1);
        while (m->activeRow() < lower) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            QTRY_VERIFY2(m->activeRow() > from, qPrintable(focusedName() + QStringLiteral(" row %1 index %2").arg(m->activeRow()).arg(focusedIndex())));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled() && settled(), qPrintable(selectionReport()), 15000);
        QCOMPARE(focusedIndex(), 0);
        key(Qt::Key_Left);
        QTRY_VERIFY2(chromeHasFocus() && chrome()->sidebarFocused(), qPrintable(focusedName()));
        QVERIFY(rightReturns());
        chrome()->requestPosition(NavigationChrome::Top);
        QTRY_VERIFY(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("LeftSidebar")) == nullptr);
        QVERIFY(focusRows());
    }

    // On the desktop layout a row's arrows move it along for the mouse,
    // 480 px a click within its ends, and leave focus where it is; the other
    // layouts show none.
    void rowArrowsForTheMouse()
    {
        HomeScreenModel *m = model();
        if (!m_layout.startsWith(QLatin1String("desktop"))) {
            // Keys move the rows on TV, touch on phones.
            for (int i = 0; i < m->rows()->count(); ++i) {
                QQuickItem *arrow = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowRight_%1").arg(i));
                QVERIFY(!arrow || !arrow->isVisible());
            }
            return;
        }
        // A row wider than the window.
        int target = -1;
        for (int i = 0; i < m->rows()->count() && target < 0; ++i) {
            const HomeRowEntry &entry = m->rows()->entries()[size_t(i)];
            if (entry.kind == HomeRowKind::Media && entry.cards.size() * (entry.itemExtent + entry.spacing) > m->listLayout()->viewportWidth() + 100)
                target = i;
        }
        QVERIFY(target >= 0);
        // The row comes into view with focus.
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        while (m->activeRow() < target) {
            const int from = m->activeRow();
            bool moved = false;
            for (int i = 0; i < 3 && !moved; ++i) {
                key(Qt::Key_Down);
                moved = QTest::qWaitFor([m, from] { return m->activeRow() > from; }, 1000);
            }
            QVERIFY(moved);
        }
        QQuickItem *row = findNamedItem(m_window->contentItem(),
                                        QStringLiteral("LockedFocusRow:home_") + m->rows()->entries()[size_t(target)].id);
        QVERIFY(row);
        QQuickItem *strip = row->property("listView").value<QQuickItem *>();
        QVERIFY(strip);
        QTRY_VERIFY_WITH_TIMEOUT(settled() && selectionSettled(), 15000);
        QQuickItem *arrow = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowRight_%1").arg(target));
        QQuickItem *back = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowLeft_%1").arg(target));
        QVERIFY(arrow && back && arrow->isVisible());
        const auto click = [this](QQuickItem *item) {
            QTest::mouseClick(m_window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        const QString focused = focusedName();
        // The row's end as the list knows it: an estimate that moves as cards
        // of other widths come into view.
        const auto rowEnd = [strip] {
            return strip->property("originX").toDouble() + strip->property("contentWidth").toDouble()
                   + strip->property("rightMargin").toDouble() - strip->width();
        };
        const auto contentX = [strip] { return strip->property("contentX").toDouble(); };
        const auto resting = [strip] {
            const auto animations = strip->findChildren<QAbstractAnimation *>();
            return std::none_of(animations.cbegin(), animations.cend(),
                                [](QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
        };
        const double before = contentX();
        const double endBefore = rowEnd();
        const auto stripReport = [&] {
            return QStringLiteral("contentX %1 from %2, originX %3, content width %4, end %5 then %6")
                .arg(contentX())
                .arg(before)
                .arg(strip->property("originX").toDouble())
                .arg(strip->property("contentWidth").toDouble())
                .arg(endBefore)
                .arg(rowEnd());
        };
        click(arrow);
        // At rest 480 px along, or at the row's end (as the list knew it
        // between the click and now) when that is nearer.
        const auto along = [&] {
            const double low = std::min(before + 480, std::min(endBefore, rowEnd()));
            const double high = std::min(before + 480, std::max(endBefore, rowEnd()));
            return resting() && contentX() > low - 1 && contentX() < high + 1;
        };
        QTRY_VERIFY2(along(), qPrintable(stripReport()));
        QCOMPARE(focusedName(), focused);
        QQuickItem *list = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowList"));
        QTRY_VERIFY(list && !list->property("scrolling").toBool());
        QTRY_VERIFY(!strip->property("moving").toBool());
        const double moved = contentX();
        click(back);
        parkPointer(); // a card under the pointer would take the selection
        const double start = strip->property("originX").toDouble() - strip->property("leftMargin").toDouble();
        QTRY_VERIFY2(resting() && qAbs(contentX() - std::max(start, moved - 480)) < 1, qPrintable(stripReport()));
    }

    // Along a lower row and into an item; back on home the TV layout focuses
    // the same card, and the TV and desktop layouts put the list back.
    void openCardAndComeBack()
    {
        if (phone())
            QSKIP("the phone layout restores neither focus nor scroll");
        HomeScreenModel *m = model();
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        // The lowest row with at least two cards, a few rows down.
        int target = -1;
        for (int i = std::min(3, m->rows()->count() - 1); i > 0 && target < 0; --i) {
            if (m->rows()->entries()[size_t(i)].focusable && m->rows()->entries()[size_t(i)].cards.size() >= 2)
                target = i;
        }
        QVERIFY(target > 0);
        QVERIFY2(downToRow(target), qPrintable(selectionReport()));
        const HomeRowEntry row = m->rows()->entries()[size_t(target)];
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedIndex(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled() && settled(), qPrintable(selectionReport()), 15000);
        const double offset = scrollOffset();
        QVERIFY2(offset > 0, qPrintable(QString::number(offset)));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/home"), 10000);
        QVERIFY2(router().location().contains(row.cards[1].itemId), qPrintable(router().location()));

        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        if (tv()) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("LockedFocusRow:home_") + row.id, 10000);
            QTRY_COMPARE(focusedIndex(), 1);
            QCOMPARE(activeRowId(), row.id);
        }
        // The return refresh of the progress rows keeps the list where it was.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(scrollOffset() - offset) < 1.5 && settled(), 5000);
        QTest::qWait(600); // past the refresh 300 ms after the return
        QVERIFY2(qAbs(scrollOffset() - offset) < 1.5, qPrintable(QStringLiteral("%1 %2").arg(scrollOffset()).arg(offset)));
    }

    // Two Downs from the first row: the focused row's card stands in the
    // window, clear of the top bar, where its frame can be seen.
    void twoDownsLeaveTheFocusInSight()
    {
        HomeScreenModel *m = model();
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            QTRY_VERIFY(m->activeRow() > from || m->activeRow() == m->rows()->count() - 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        QVERIFY(rowFocused());
        QQuickItem *row = m_window->activeFocusItem();
        const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        qreal barBottom = 0;
        if (QQuickItem *toolbar = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("TopToolbarScope")))
            barBottom = toolbar->mapToScene(QPointF(0, toolbar->height())).y();
        QVERIFY2(box.top() >= barBottom - 1 && box.bottom() <= m_window->height() + 1,
                 qPrintable(QStringLiteral("row %1..%2, bar bottom %3").arg(box.top()).arg(box.bottom()).arg(barBottom)));
        // The scrolled rows' texts are cut at the bar's edge: none shows
        // through its band beside the pill.
        QQuickItem *list = findNamedItem(m_window->contentItem(), QStringLiteral("homeRows"));
        QVERIFY(list);
        const qreal fromTop = list->property("contentY").toReal()
                              - (list->property("originY").toReal() - list->property("topMargin").toReal());
        QVERIFY2(fromTop > 0, qPrintable(QString::number(fromTop)));
        const QString under = textUnderTheBar(barBottom);
        QVERIFY2(under.isEmpty(), qPrintable(under));
        shot(QStringLiteral("two-downs"));
    }

    // Back from the favourites page before its items came: their answer,
    // landing while the page leaves, takes no focus from home, whose bar
    // keeps it on the favourites entry all along (TV).
    void backBeforeTheFavouritesCameKeepsTheFocusOnTheEntry()
    {
        if (!tv())
            QSKIP("only the TV layout gives the focus back on return");
        toBarEntry(QStringLiteral("favorites"));
        if (QTest::currentTestFailed())
            return;
        const QString wanted = QStringLiteral("toolbar_favorites");
        const auto held = onServer([](FakeMediaServer &server) {
            return server.http().holdWhen("GET", QStringLiteral("/Items$"), [](const FakeRequest &request) {
                return std::any_of(request.query.begin(), request.query.end(), [](const auto &pair) {
                    return pair.first.contains(QLatin1String("Favorite"), Qt::CaseInsensitive)
                           || pair.second.contains(QLatin1String("Favorite"), Qt::CaseInsensitive);
                });
            }, 1);
        });
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/favorites"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(arrived(held), 1, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        // From here on every focus the window gives lies on home.
        QStringList strays;
        const QMetaObject::Connection watch = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, [&] {
            for (QQuickItem *node = m_window->activeFocusItem(); node; node = node->parentItem()) {
                if (node->objectName() == QLatin1String("favoritesScreen")) {
                    strays << focusedName();
                    return;
                }
            }
        });
        auto unwatch = qScopeGuard([watch] { QObject::disconnect(watch); });
        release(held);
        QTRY_VERIFY_WITH_TIMEOUT(!findNamedItem(m_window->contentItem(), QStringLiteral("favoritesScreen")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), wanted, 10000);
        QTest::qWait(800); // past the return's placement and refresh: the focus stays
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QLatin1String(", "))));
        QCOMPARE(focusedName(), wanted);
        shot(QStringLiteral("back-before-favourites"));
        key(Qt::Key_Down);
        QTRY_VERIFY2(focusedName() == QLatin1String("homeMediaBar") || rowFocused(), qPrintable(focusedName()));
    }

    // A page opened by an entry of the top bar: Back gives the focus to
    // that entry again, not to the row home was on before (TV).
    void backFromATopBarPageFocusesItsEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("search") << QStringLiteral("search") << QStringLiteral("/search");
        QTest::newRow("genres") << QStringLiteral("genres") << QStringLiteral("/genres");
        QTest::newRow("favourites") << QStringLiteral("favorites") << QStringLiteral("/favorites");
    }
    void backFromATopBarPageFocusesItsEntry()
    {
        if (!tv())
            QSKIP("only the TV layout gives the focus back on return");
        QFETCH(QString, entry);
        QFETCH(QString, path);
        toBarEntry(entry);
        if (QTest::currentTestFailed())
            return;
        const QString wanted = QStringLiteral("toolbar_") + entry;
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), path, 10000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), wanted, 10000);
        QTest::qWait(800); // past the return's placement and refresh: the focus stays
        QCOMPARE(focusedName(), wanted);
        // Down goes on into the content, which opens rows as before.
        key(Qt::Key_Down);
        QTRY_VERIFY2(focusedName() == QLatin1String("homeMediaBar") || rowFocused(), qPrintable(focusedName()));
    }

    // On the phone the bar is used by touch: a tap on its libraries entry
    // opens the menu wholly inside the narrow window, 8 from its edges.
    void librariesMenuStaysInsideThePhoneWindow()
    {
        QQuickItem *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("toolbar_libraries"))),
                                 10000);
        const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("librariesMenuList"))), 10000);
        QQuickItem *menu = list->parentItem();
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->opacity() > 0.99 && menu->width() > 0, 5000);
        const QRectF box = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        QVERIFY2(box.left() >= 8 - 0.5 && box.right() <= m_window->width() - 8 + 0.5 && box.top() >= 0
                     && box.bottom() <= m_window->height() - 8 + 0.5,
                 qPrintable(QStringLiteral("menu at %1,%2 %3x%4 in a window %5x%6")
                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                .arg(m_window->width()).arg(m_window->height())));
        shot(QStringLiteral("libraries-menu"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("librariesMenuList")), 5000);
        parkPointer();
    }

    // The libraries entry of the top bar opens its menu by keys: the first
    // library takes the focus, Down moves it to the second and Return opens
    // that one, one focus frame on the focused row all along. Back comes home
    // with the focus, and its frame, on the entry again (TV).
    void librariesMenuOpensTheFocusedLibrary()
    {
        if (phone()) {
            librariesMenuStaysInsideThePhoneWindow();
            return;
        }
        toBarEntry(QStringLiteral("libraries"));
        if (QTest::currentTestFailed())
            return;
        const QString wanted = QStringLiteral("toolbar_libraries");
        key(Qt::Key_Return);
        // The menu takes the keys as soon as it shows: a Down at once moves.
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("librariesMenuList"))), 10000);
        auto *libraries = qobject_cast<NavLibraryModel *>(list->property("model").value<QObject *>());
        QVERIFY(libraries);
        QVERIFY(libraries->rowCount() >= 2);
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        // 4 px under its button and from its left edge, in the window's
        // pixels: the TV's scaled canvas too.
        QQuickItem *entry = findVisibleNamedItem(m_window->contentItem(), wanted);
        QVERIFY(entry);
        QQuickItem *menu = list->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(menu->opacity() > 0.99 && menu->width() > 0, 5000);
        const QRectF button = entry->mapRectToScene(QRectF(0, 0, entry->width(), entry->height()));
        const QRectF box = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
        QVERIFY2(qAbs(box.top() - button.bottom() - 4) < 0.5 && qAbs(box.left() - button.left()) < 0.5,
                 qPrintable(QStringLiteral("menu at %1,%2 under a button at %3,%4 %5x%6")
                                .arg(box.x()).arg(box.y()).arg(button.x()).arg(button.y())
                                .arg(button.width()).arg(button.height())));
        // A pointer left over the first entry lights it while it moves; the
        // Down that follows leaves only the keys' entry lit.
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0))
                                     && first, 5000);
        QTest::mouseMove(m_window, first->mapToScene(QPointF(first->width() / 2, first->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(first->property("lit").toBool(), 5000);
        key(Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(list->hasActiveFocus() && list->property("currentIndex").toInt() == 1,
                                  qPrintable(QStringLiteral("focus on %1, row %2")
                                                 .arg(describeItem(m_window->activeFocusItem()))
                                                 .arg(list->property("currentIndex").toInt())), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("libraries-menu-second"));
        parkPointer();
        const QString route = libraries->get(1).value(QStringLiteral("route")).toString();
        QVERIFY(!route.isEmpty());
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().location(), route, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("librariesMenuList")), 5000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        if (!tv())
            return; // only the TV layout gives the focus back on return
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), wanted, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        QTest::qWait(800); // past the return's placement and refresh: the focus stays
        QCOMPARE(focusedName(), wanted);
        QVERIFY2(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)));
    }

    // A refresh of the progress rows that ends while the item menu or a
    // dialog holds the focus leaves the focus there; it goes back to the
    // card when the menu or dialog closes.
    void returnRefreshLeavesTheFocusInAMenuOrDialog_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("item menu") << false;
        QTest::newRow("dialog over the window") << true;
    }
    void returnRefreshLeavesTheFocusInAMenuOrDialog()
    {
        QFETCH(bool, dialog);
        if (!tv())
            QSKIP("only the TV layout places the focus on return");
        HomeScreenModel *m = model();
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        const QString rowName = focusedName();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/home"), 10000);
        const std::shared_ptr<FakeHold> resume = hold(QStringLiteral("/Items/Resume$"));
        QSignalSpy refreshed(m, &HomeScreenModel::returnRefreshDone);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(arrived(resume) > 0, 10000);
        QCOMPARE(refreshed.count(), 0);

        QQuickItem *layer = findNamedItem(m_window->contentItem(), QStringLiteral("homeContextMenu"));
        QVERIFY(layer);
        const auto held = [&] {
            QQuickItem *focus = m_window->activeFocusItem();
            if (!focus)
                return false;
            return dialog ? !screen()->isAncestorOf(focus) && !chrome()->isInsideChrome(focus)
                          : layer->isAncestorOf(focus);
        };
        if (dialog)
            m_app->registry().get<ChromeSystem>()->dialogs().requestPanel(QStringLiteral("shuffle"));
        else
            key(Qt::Key_Menu);
        QTRY_VERIFY2_WITH_TIMEOUT(held(), qPrintable(focusedName()), 10000);
        const QString holder = focusedName();

        release(resume);
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 10000);
        QCoreApplication::processEvents();
        QVERIFY2(held(), qPrintable(focusedName() + QStringLiteral(" took the focus of ") + holder));

        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 10000);
    }

    // The context-menu key on a card opens the item's menu over home, named
    // for the focused item; Back closes it and gives the card its focus again.
    void contextMenuKeyOpensTheItemMenu()
    {
        HomeScreenModel *m = model();
        QVERIFY(toFirstMediaCard());
        const QString itemId = focusedItemId();
        const QString rowName = focusedName();
        QQuickItem *layer = findNamedItem(m_window->contentItem(), QStringLiteral("homeContextMenu"));
        QVERIFY(layer);
        QVERIFY(!layer->isVisible());
        key(Qt::Key_Menu);
        QTRY_VERIFY(layer->isVisible());
        QTRY_VERIFY(m_window->activeFocusItem() && layer->isAncestorOf(m_window->activeFocusItem()));
        QCOMPARE(layer->parentItem()->property("contextItem").toMap().value(QStringLiteral("id")).toString(), itemId);
        // The item's actions, the first of them focused.
        QQuickItem *menu = layer->childItems().value(0);
        QVERIFY(menu);
        const auto *actions = qobject_cast<QAbstractItemModel *>(menu->property("actions").value<QObject *>());
        QVERIFY(actions);
        QTRY_VERIFY(actions->rowCount() > 0);
        shot(QStringLiteral("context-menu"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(!layer->isVisible());
        QTRY_COMPARE(focusedName(), rowName);
        QCOMPARE(focusedItemId(), itemId);
        QCOMPARE(router().path(), QStringLiteral("/home"));
        (void)m;
    }

    // A card's menu changes the favourite on the item's server by keys:
    // "Add to Favorites" sends its request and the card learns the change,
    // so the next menu offers "Remove from Favorites", which sends the removal.
    void cardMenuFavouriteReachesTheServer()
    {
        QVERIFY(toFirstMediaCard());
        const QString itemId = focusedItemId();
        const QString rowName = focusedName();
        QVERIFY(favouriteRequests(itemId).isEmpty());
        const bool wasFavourite = model()->contextItem(model()->activeRow(), focusedIndex())
                                      .value(QStringLiteral("favorite")).toBool();
        QVERIFY2(chooseFromCardMenu(ItemContextMenuModel::ToggleFavorite), qPrintable(focusedName()));
        const QString first = wasFavourite ? QStringLiteral("DELETE") : QStringLiteral("POST");
        QTRY_COMPARE_WITH_TIMEOUT(favouriteRequests(itemId), QStringList{first}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model()->contextItem(model()->activeRow(), focusedIndex())
                                      .value(QStringLiteral("favorite")).toBool(), !wasFavourite, 10000);

        QVERIFY2(chooseFromCardMenu(ItemContextMenuModel::ToggleFavorite), qPrintable(focusedName()));
        const QString second = wasFavourite ? QStringLiteral("POST") : QStringLiteral("DELETE");
        QTRY_COMPARE_WITH_TIMEOUT(favouriteRequests(itemId), (QStringList{first, second}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), rowName, 10000);
        QCOMPARE(focusedItemId(), itemId);
    }

    // A library change on the server's socket reaches the progress rows
    // through the home screen's refresh coordinator, a moment later.
    void libraryChangeReloadsTheProgressRows()
    {
        HomeScreenModel *m = model();
        QVERIFY(m->progressCoordinator());
        QTRY_VERIFY_WITH_TIMEOUT(onServer([this](FakeMediaServer &) { return m_socket->openCount(); }) > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m->progressCoordinator()->isRunning() && !m->progressCoordinator()->debouncePending(), 10000);
        const int before = requestsEndingWith(QStringLiteral("/Resume"));
        onServer([this](FakeMediaServer &) {
            m_socket->broadcast(QStringLiteral(
                R"({"MessageType":"LibraryChanged","Data":{"ItemsAdded":["x"],"ItemsUpdated":[],"ItemsRemoved":[],"FoldersAddedTo":[],"FoldersRemovedFrom":[]}})"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(m->progressCoordinator()->debouncePending() || m->progressCoordinator()->isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(requestsEndingWith(QStringLiteral("/Resume")) > before, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m->progressCoordinator()->isRunning(), 10000);
    }

    // The card of a Recently Added row shows the user data the server last
    // sent: a part-watched film its progress, the same film played to its end
    // the check mark and no progress (the server's whole user data then has
    // no percentage at all).
    void latestRowCardFollowsTheServersUserData()
    {
        HomeScreenModel *m = model();
        QTRY_VERIFY_WITH_TIMEOUT(onServer([this](FakeMediaServer &) { return m_socket->openCount(); }) > 0, 10000);
        const auto latestCard = [m]() -> std::optional<HomeCard> {
            for (const HomeRowEntry &row : m->rows()->entries())
                if (row.id.startsWith(QLatin1String("latest_")))
                    for (const HomeCard &card : row.cards)
                        if (card.itemType == QLatin1String("Movie"))
                            return card;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(latestCard(), 10000);
        const QString film = latestCard()->itemId;
        const auto cardOf = [m, film]() -> std::optional<HomeCard> {
            for (const HomeRowEntry &row : m->rows()->entries())
                if (row.id.startsWith(QLatin1String("latest_")))
                    for (const HomeCard &card : row.cards)
                        if (card.itemId == film)
                            return card;
            return std::nullopt;
        };
        const QString user = m_app->registry().get<MediaServerClient>()->userId().value_or(QString());
        QVERIFY(!user.isEmpty());
        const auto send = [this, film, user](const QString &userData) {
            onServer([&](FakeMediaServer &) {
                m_socket->broadcast(QStringLiteral(R"({"MessageType":"UserDataChanged","Data":{"UserId":"%1",)"
                                                   R"("UserDataList":[{"ItemId":"%2","Key":"%2",%3}]}})")
                                        .arg(user, film, userData));
            });
        };
        send(QStringLiteral(R"("Played":false,"PlayCount":0,"IsFavorite":false,"PlaybackPositionTicks":60000000,)"
                            R"("PlayedPercentage":10.5)"));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf() && qFuzzyCompare(cardOf()->playedPercentage, 10.5), 10000);
        QVERIFY(!cardOf()->played);

        send(QStringLiteral(R"("Played":true,"PlayCount":1,"IsFavorite":false,"PlaybackPositionTicks":0)"));
        QTRY_VERIFY_WITH_TIMEOUT(cardOf() && cardOf()->played, 10000);
        TARVO_COMPARE_EQ(cardOf()->playedPercentage, 0.0);
    }

    // A section that fails on reload leaves the other rows, and focus stays
    // on the row it was on.
    void failedSectionKeepsTheOtherRows()
    {
        HomeScreenModel *m = model();
        auto home = m_app->registry().get<HomeViewModel>();
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        const QString focusedRow = activeRowId();
        QStringList before;
        for (const HomeRowEntry &entry : m->rows()->entries())
            before << entry.id;
        onServer([](FakeMediaServer &server) {
            server.http().addFault("GET", QStringLiteral("/Items/Latest$"), FakeResponse::text("boom", 500));
        });
        QSignalSpy loading(home.get(), &HomeViewModel::isLoadingChanged);
        m->retry();
        QTRY_VERIFY_WITH_TIMEOUT(loading.count() >= 2 && !home->isLoading(), 30000);
        QStringList after;
        for (const HomeRowEntry &entry : m->rows()->entries())
            after << entry.id;
        QVERIFY2(after.size() < before.size(), qPrintable(after.join(u',')));
        QVERIFY(after.contains(focusedRow));
        for (const HomeRowEntry &entry : m->rows()->entries())
            QVERIFY2(entry.kind != HomeRowKind::Loading, qPrintable(entry.id));
        QTRY_VERIFY_WITH_TIMEOUT(rowFocused() && activeRowId() == focusedRow, 5000);
        shot(QStringLiteral("failed-row"));
        onServer([](FakeMediaServer &server) { server.http().clearFaults(); });
        m->retry();
        QTRY_VERIFY_WITH_TIMEOUT(!home->isLoading() && m->rows()->count() == before.size(), 30000);
    }

    // With previews on, a film's card that keeps focus plays the film's
    // stream in place; moving to another row ends it and the server is asked
    // to stop the stream's transcode.
    void focusedCardPlaysAPreview()
    {
        if (phone())
            QSKIP("the phone layout plays no card previews");
        HomeScreenModel *m = model();
        auto prefs = m_app->registry().get<UserPreferences>();
        awaitTask(prefs->set(UserPreferences::episodePreviewEnabled, true));
        awaitTask(prefs->set(UserPreferences::previewAudioEnabled, false));
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        int films = -1;
        for (int i = 0; i < m->rows()->count() && films < 0; ++i) {
            const HomeRowEntry &entry = m->rows()->entries()[size_t(i)];
            if (entry.cards.size() >= 2 && entry.cards[1].itemType == QLatin1String("Movie"))
                films = i;
        }
        QVERIFY(films > 0);
        while (m->activeRow() < films) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            QTRY_VERIFY(m->activeRow() > from);
        }
        // The row takes the focus at the card it remembers, which need not be
        // its first: its focused title moves along when a progress row is
        // reordered (a reload under load may do so). From the first card, one
        // Right moves one card.
        while (focusedIndex() > 0) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = focusedIndex();
            key(Qt::Key_Left);
            QTRY_VERIFY(focusedIndex() < from);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedIndex(), 1);
        // The row may still take the last answers of its load, which can put
        // another card under the focus: the preview plays the focused card.
        QTRY_VERIFY2_WITH_TIMEOUT(m->previewReady() && !focusedItemId().isEmpty() && m->previewKey().contains(focusedItemId()),
                                  qPrintable(m->previewKey() + QStringLiteral(" for ") + focusedItemId()), 20000);
        const QString film = focusedItemId();
        QQuickItem *preview = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homePreview"));
        QVERIFY(preview);
        // The wide clip covers the tall card, cut at its sides, with no bars above or below.
        QTRY_VERIFY_WITH_TIMEOUT(litShare(preview, 0.1) > 0.8 && litShare(preview, 0.9) > 0.8, 10000);
        QString playId;
        for (const FakeRequest &request : requests()) {
            if (request.path.endsWith(film + QStringLiteral("/stream"))) {
                QVERIFY(request.queryValue(QStringLiteral("ApiKey")).has_value());
                playId = request.queryValue(QStringLiteral("PlaySessionId")).value_or(QString());
            }
        }
        QVERIFY(!playId.isEmpty());
        shot(QStringLiteral("preview"));

        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        key(Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(m->previewKey().isEmpty() && !m->previewReady(), 5000);
        const auto stopped = [this, &playId] {
            for (const FakeRequest &request : requests()) {
                if (request.method == "DELETE" && request.path.endsWith(QStringLiteral("/Videos/ActiveEncodings"))
                    && request.queryValue(QStringLiteral("PlaySessionId")) == playId)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
        awaitTask(prefs->set(UserPreferences::episodePreviewEnabled, false));
    }

    // The user's services made anew, as a sign-in makes them: the new home
    // view model shows the rows kept from the last load at once, while the
    // sections are still being asked for.
    void cachedRowsWhileSectionsReload()
    {
        // The preview's player goes with the old screen only once the window
        // has freed its picture.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("freed off its render thread")));
        const QStringList before = rowIds();
        QQuickItem *oldScreen = screen();
        std::shared_ptr<FakeHold> latest = hold(QStringLiteral("/Items/Latest$"));
        std::shared_ptr<FakeHold> resume = hold(QStringLiteral("/Items/Resume$"));
        resetUserScopedSingletons(m_app->registry());
        router().go(QStringLiteral("/?bootstrap=1"));
        QTRY_VERIFY_WITH_TIMEOUT(screen() && screen() != oldScreen && model() && router().path() == QLatin1String("/home"),
                                 20000);
        HomeScreenModel *m = model();
        QTRY_VERIFY_WITH_TIMEOUT(arrived(latest) == 1 && m->rows()->count() > 0, 20000);
        QVERIFY(m->loading());
        QVERIFY(!m->showSkeleton());
        // The kept rows, drawn with their cards, beside placeholders of the
        // sections the kept file did not hold (the progress row joins when
        // its section answers).
        int kept = 0;
        for (const HomeRowEntry &entry : m->rows()->entries()) {
            QVERIFY2(before.contains(entry.id) || entry.kind == HomeRowKind::Loading, qPrintable(entry.id));
            kept += before.contains(entry.id) && !entry.cards.isEmpty() ? 1 : 0;
        }
        QVERIFY(kept > 0);
        shot(QStringLiteral("cached"));
        release(latest);
        release(resume);
        onServer([&](FakeMediaServer &) {
            latest.reset();
            resume.reset();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!m->loading() && rowIds() == before, 30000);
    }

    // The server goes away: home says so and keeps its rows; back, it reloads.
    void offlineKeepsTheRows()
    {
        HomeScreenModel *m = model();
        auto connectivity = m_app->registry().get<ConnectivityService>();
        const int rows = m->rows()->count();
        const quint16 port = onServer([](FakeMediaServer &server) {
            const quint16 listening = server.http().port();
            server.http().stop();
            return listening;
        });
        awaitTask(connectivity->probe(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(m->offline(), 30000);
        // Outside the TV layout the rows are answered from the downloads
        // (none here); the TV layout never switches to them and keeps its rows.
        const bool fromDownloads = PlatformDetection::supportsOfflineDownloads();
        QTRY_COMPARE_WITH_TIMEOUT(m->rows()->count(), fromDownloads ? 0 : rows, 30000);
        shot(QStringLiteral("offline"));
        QVERIFY(onServer([port](FakeMediaServer &server) { return server.http().listen(port); }));
        awaitTask(connectivity->probe(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!m->offline(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->registry().get<HomeViewModel>()->isLoading(), 30000);
        QVERIFY(m->rows()->count() > 0);
    }

    // The modern style (chosen on the phone, the default elsewhere): the
    // focused card of a row grows to its landscape width while its
    // neighbours stay posters. The classic style with the row-information
    // header: the selected item's information area (its title, facts line
    // and overview) is pinned above the rows; never on the phone layout.
    void expandedCardsAndTheInformationArea()
    {
        HomeScreenModel *m = model();
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::homeRowsStyle(), pref::HomeRowsStyle::v2));
        // The companion plugin knows an outside rating of every film.
        onServer([](FakeMediaServer &server) {
            server.http().route("GET", QStringLiteral("/Velkora/MdbList/Ratings"), [](const FakeRequest &) {
                return FakeResponse::json({{"success", true}, {"ratings", nlohmann::json::array({{{"source", "imdb"}, {"value", 8.1}}})}});
            });
        });
        awaitTask(preferences->set(UserPreferences::enableAdditionalRatings, true));
        QTRY_VERIFY_WITH_TIMEOUT(m->listLayout()->modernStyle(), 10000);
        QVERIFY2(focusRows(), qPrintable(focusedName()));
        const auto slot = [this](int index) -> QQuickItem * {
            QQuickItem *row = m_window->activeFocusItem();
            QObject *strip = row ? row->property("listView").value<QObject *>() : nullptr;
            QQuickItem *item = nullptr;
            if (strip)
                QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
            return item;
        };
        QTRY_VERIFY_WITH_TIMEOUT(m->activeRow() >= 0 && m->rows()->entries()[size_t(m->activeRow())].modern, 10000);
        const HomeRowEntry entry = m->rows()->entries()[size_t(m->activeRow())];
        QVERIFY(entry.cards.size() > 1);
        const int focused = focusedIndex();
        const HomeCard card = entry.cards[focused];
        QVERIFY(card.expandedWidth > card.width);
        QTRY_VERIFY2(slot(focused) && qFuzzyCompare(slot(focused)->width(), card.expandedWidth),
                     qPrintable(QStringLiteral("card %1 of row %2: %3 wide, expanded %4; expanded cards %5")
                                    .arg(focused)
                                    .arg(m->activeRow())
                                    .arg(slot(focused) ? slot(focused)->width() : -1)
                                    .arg(card.expandedWidth)
                                    .arg(m->cardExpansion()->expandedCardKeys().join(u' '))));
        const int neighbour = focused + 1 < entry.cards.size() ? focused + 1 : focused - 1;
        QTRY_VERIFY(slot(neighbour) && qFuzzyCompare(slot(neighbour)->width(), entry.cards[neighbour].width));
        if (focused + 1 < entry.cards.size())
            widenTheNextCard(entry, focused, slot);
        if (QTest::currentTestFailed())
            return;
        // Down to a card with a rating and an overview: under it, expanded, its ratings
        // (the server's star) and the start of its overview in plain text.
        const auto described = [m, this] {
            const HomeRowEntry &row = m->rows()->entries()[size_t(m->activeRow())];
            const int index = focusedIndex();
            return row.modern && index >= 0 && index < row.cards.size() && !row.cards[index].overview.isEmpty()
                   && row.cards[index].communityRating > 0;
        };
        for (int i = 0; i < m->rows()->count() && !described(); ++i) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            QTRY_VERIFY(m->activeRow() != from);
        }
        QVERIFY(described());
        const HomeCard film = m->rows()->entries()[size_t(m->activeRow())].cards[focusedIndex()];
        QQuickItem *section = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(slot(focusedIndex())
                                     && (section = findVisibleNamedItem(slot(focusedIndex()), QStringLiteral("homeCardSection"))),
                                 10000);
        QQuickItem *overview = findVisibleNamedItem(section, QStringLiteral("homeCardOverview"));
        QVERIFY(overview);
        QCOMPARE(overview->property("text").toString(), film.overview);
        QCOMPARE(overview->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_VERIFY(findVisibleNamedItem(section, QStringLiteral("rating_stars")));
        // The additional ratings, asked of the plugin for the focused film.
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(section, QStringLiteral("rating_imdb")), 10000);
        // The section reaches past the card (on the phone the card is as wide
        // as the row allows already), and only the expanded card has one.
        QVERIFY2(phone() ? section->width() >= slot(focusedIndex())->width() - 0.5
                         : section->width() > slot(focusedIndex())->width(),
                 qPrintable(QStringLiteral("section %1 wide, card %2").arg(section->width()).arg(slot(focusedIndex())->width())));
        const int other = focusedIndex() > 0 ? focusedIndex() - 1 : focusedIndex() + 1;
        QVERIFY(!slot(other) || !findVisibleNamedItem(slot(other), QStringLiteral("homeCardSection")));
        shot(QStringLiteral("expanded-card"));
        awaitTask(preferences->set(UserPreferences::enableAdditionalRatings, false));
        QVERIFY(toFirstRow());

        awaitTask(preferences->set(UserPreferences::homeRowsStyle(), pref::HomeRowsStyle::v1));
        awaitTask(preferences->set(UserPreferences::homeRowInfoOverlay(), true));
        QTRY_VERIFY_WITH_TIMEOUT(!m->listLayout()->modernStyle(), 10000);
        QVERIFY2(focusRows(), qPrintable(focusedName()));
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(selectionSettled(), 5000);
        QTRY_COMPARE(m->selectedItem().value(QStringLiteral("Id")).toString(), focusedItemId());
        if (phone()) {
            QVERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homeInfoHeader")));
        } else {
            QQuickItem *header = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (header = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homeInfoHeader"))), 10000);
            QQuickItem *title = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((title = findVisibleNamedItem(header, QStringLiteral("infoTitle")))
                                         && title->property("text").toString().contains(m->selectedTitle()),
                                     10000);
            QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
            QQuickItem *facts = findVisibleNamedItem(header, QStringLiteral("infoFacts"));
            QVERIFY(facts);
            QTRY_VERIFY(facts->property("count").toInt() > 0);
            shot(QStringLiteral("information-area"));
        }
        // Back in the modern style the header goes.
        awaitTask(preferences->set(UserPreferences::homeRowsStyle(), pref::HomeRowsStyle::v2));
        QTRY_VERIFY_WITH_TIMEOUT(m->listLayout()->modernStyle(), 10000);
        QTRY_VERIFY(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homeInfoHeader")));
    }

    // Down a modern home, the rows coming into view make their cards: each
    // takes its item's width at once, from the stand-in width of a card
    // without one (100); only a card that expands or narrows animates, at
    // its rest width or more.
    void newCardsTakeTheirWidthAtOnce()
    {
        HomeScreenModel *m = model();
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::homeRowsStyle(), pref::HomeRowsStyle::v2));
        QTRY_VERIFY_WITH_TIMEOUT(m->listLayout()->modernStyle(), 10000);
        QVERIFY2(focusRows(), qPrintable(focusedName()));
        QVERIFY(toFirstRow());
        double narrowest = std::numeric_limits<double>::max();
        for (const HomeRowEntry &row : m->rows()->entries())
            for (const HomeCard &c : row.cards)
                narrowest = std::min(narrowest, c.width);
        // Each card's widths until it first stands at its rest width or more.
        std::map<const MediaCardItem *, QList<double>> made;
        QQuickItem *const rowList = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("homeRows"));
        QVERIFY(rowList);
        // The watcher's calls end with it, also those still queued when a step fails.
        QObject watcher;
        const auto look = [&made, &watcher, rowList, narrowest] {
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                if (auto *card = qobject_cast<MediaCardItem *>(item)) {
                    auto [at, added] = made.try_emplace(card);
                    if (added)
                        connect(card, &QObject::destroyed, &watcher, [&made, card] { made.erase(card); });
                    QList<double> &widths = at->second;
                    if (widths.isEmpty() || widths.last() < narrowest - 0.5)
                        widths.append(card->width());
                    return;
                }
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            walk(rowList);
        };
        connect(m_window, &QQuickWindow::frameSwapped, &watcher, look, Qt::QueuedConnection);
        for (int i = 0; i + 1 < m->rows()->count(); ++i) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            if (!QTest::qWaitFor([m, from] { return m->activeRow() != from; }, 2000))
                break; // the last row
        }
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
        QVERIFY(!made.empty());
        for (const auto &[card, widths] : made) {
            QStringList grown;
            for (double w : widths) {
                if (std::abs(w - 100) > 0.5 && w < narrowest - 0.5)
                    grown << QString::number(w);
            }
            QVERIFY2(grown.isEmpty(), qPrintable(QStringLiteral("the card of %1 grew from the stand-in width: %2 (rest width %3 or more)")
                                                     .arg(card->titleLabel() ? card->titleLabel()->text() : QString(),
                                                          grown.join(u' '))
                                                     .arg(narrowest)));
        }
        QVERIFY(toFirstRow());
    }

    // A click or tap on a card of a modern row opens its item; on the phone
    // the first tap expands the card (with its section) and the second opens it.
    void tapOnACard()
    {
        if (tv())
            QSKIP("the TV layout is driven by keys");
        HomeScreenModel *m = model();
        QVERIFY(m->listLayout()->modernStyle());
        QVERIFY2(focusRows(), qPrintable(focusedName()));
        // A row of items, not libraries.
        const auto onItems = [m] {
            const HomeRowEntry &row = m->rows()->entries()[size_t(m->activeRow())];
            return row.kind == HomeRowKind::Media && row.cards.size() > 1
                   && row.cards[0].itemType != u"CollectionFolder" && row.cards[1].itemType != u"CollectionFolder";
        };
        for (int i = 0; i < m->rows()->count() && !onItems(); ++i) {
            QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 15000);
            const int from = m->activeRow();
            key(Qt::Key_Down);
            QTRY_VERIFY(m->activeRow() != from);
        }
        QVERIFY(onItems());
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled() && settled(), qPrintable(selectionReport()), 15000);
        const int row = m->activeRow();
        QVERIFY(m->rows()->entries()[size_t(row)].modern);
        QObject *strip = m_window->activeFocusItem()->property("listView").value<QObject *>();
        QVERIFY(strip);
        const int index = focusedIndex() == 0 ? 1 : 0;
        // The card at the tapped place as the row holds it now (a row that
        // reloads may put another item there between two taps).
        const auto tapped = [m, row, index] { return m->rows()->entries()[size_t(row)].cards[index]; };
        const auto tap = [this, m, strip, index, tapped] {
            QQuickItem *card = nullptr;
            QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, index));
            QVERIFY(card);
            // A press on a row still scrolling or a card still growing only
            // stops it, as under a finger: the tap waits until both rest.
            const auto resting = [m, strip, card, tapped] {
                const HomeCard now = tapped();
                const double width = m->cardExpansion()->expandedCardKeys().contains(now.key) ? now.expandedWidth : now.width;
                return !strip->property("moving").toBool() && qFuzzyCompare(card->width(), width);
            };
            QTRY_VERIFY_WITH_TIMEOUT(resting(), 10000);
            // The row brought to show the card, as a swipe would; then the
            // middle of the part of the card inside the window.
            QMetaObject::invokeMethod(strip, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 4 /* Contain */));
            const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()))
                                     .intersected(QRectF(0, 0, m_window->width(), m_window->height()));
            QVERIFY2(shown.width() >= 8, qPrintable(QStringLiteral("card %1 is outside the window").arg(index)));
            QVERIFY(!strip->property("moving").toBool());
            const QPoint at = QPointF(shown.center().x(), card->mapToScene(QPointF(0, 40)).y()).toPoint();
            QTest::mouseMove(m_window, at);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
        };
        int expandingTaps = 0;
        for (int i = 0; i < 4 && router().path() == QLatin1String("/home"); ++i) {
            const HomeCard card = tapped();
            if (!phone() || m->cardExpansion()->expandedCardKeys().contains(card.key)) {
                tap();
                QTRY_VERIFY2_WITH_TIMEOUT(router().location().startsWith(QStringLiteral("/item/") + card.itemId),
                                          qPrintable(router().location() + QStringLiteral(" after a tap on ") + card.key),
                                          10000);
                break;
            }
            tap();
            QTRY_VERIFY_WITH_TIMEOUT(m->cardExpansion()->expandedCardKeys() == QStringList{card.key}, 5000);
            QCOMPARE(router().path(), QStringLiteral("/home"));
            // The expanded card's section (ratings, overview) ends above the
            // next row's title: that row moves down to make room.
            const auto sectionClear = [this, row, strip, index, tapped] {
                QQuickItem *grown = nullptr;
                QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, grown), Q_ARG(int, index));
                if (!grown || !qFuzzyCompare(grown->width(), tapped().expandedWidth))
                    return QStringLiteral("the card still grows");
                QQuickItem *rowItem = findNamedItem(m_window->contentItem(), QStringLiteral("homeRow_%1").arg(row));
                QQuickItem *next = findNamedItem(m_window->contentItem(), QStringLiteral("homeRowTitle_%1").arg(row + 1));
                if (!rowItem || !next)
                    return QStringLiteral("row %1 or the next one's title not found").arg(row);
                QQuickItem *section = findVisibleNamedItem(rowItem, QStringLiteral("homeCardSection"));
                if (!section)
                    return QStringLiteral("no section shown");
                const qreal bottom = section->mapToScene(QPointF(0, section->height())).y();
                const qreal title = next->mapToScene(QPointF(0, 0)).y();
                return bottom <= title + 0.5 ? QString()
                                             : QStringLiteral("section ends at %1, the next row's title starts at %2").arg(bottom).arg(title);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(sectionClear().isEmpty(), qPrintable(sectionClear()), 5000);
            if (expandingTaps++ == 0)
                shot(QStringLiteral("tapped-card"));
            QTRY_VERIFY(settled());
        }
        QVERIFY(router().path() != QLatin1String("/home"));
        QCOMPARE(expandingTaps > 0, phone());
        parkPointer();
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_VERIFY(m->cardExpansion()->expandedCardKeys().isEmpty() || !phone());
    }

    // A title of the progress row, opened and meanwhile played elsewhere (its
    // last play now the newest), moves to the row's front while its page is
    // open: Back focuses that title at its new place, not the one that came
    // to lie at its old place, even once the refresh on return has
    // re-ordered the row, and its card stands in the window (TV). Last, as it
    // re-orders the row for good.
    void backFromAReorderedProgressRowFocusesTheSameTitle()
    {
        if (!tv())
            QSKIP("only the TV layout gives the focus back on return");
        HomeScreenModel *m = model();
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        const int target = int(rowIds().indexOf(QStringLiteral("resume")));
        QVERIFY2(target >= 0, qPrintable(rowIds().join(u' ')));
        QVERIFY2(downToRow(target), qPrintable(selectionReport()));
        const auto cardIds = [&] {
            QStringList ids;
            for (const HomeCard &card : m->rows()->entries()[size_t(target)].cards)
                ids << card.itemId;
            return ids;
        };
        const QStringList before = cardIds();
        QVERIFY2(before.size() >= 2, qPrintable(before.join(u' ')));
        while (focusedIndex() < before.size() - 1) {
            const int from = focusedIndex();
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedIndex(), from + 1);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled() && settled(), qPrintable(selectionReport()), 15000);
        const QString opened = focusedItemId();
        QCOMPARE(opened, before.last());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path() != QLatin1String("/home"), 10000);
        onServer([&](FakeMediaServer &server) {
            for (nlohmann::json item : server.library()["Items"]) {
                if (item.value("Id", std::string()) != opened.toStdString())
                    continue;
                item["UserData"]["LastPlayedDate"] =
                    QDateTime::currentDateTimeUtc().addSecs(60).toString(Qt::ISODateWithMs).toStdString();
                server.putItems(nlohmann::json::array({item}));
            }
        });
        QSignalSpy refreshed(m, &HomeScreenModel::returnRefreshDone);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, 10000);
        const int now = int(cardIds().indexOf(opened));
        QVERIFY2(now >= 0 && now != before.size() - 1, qPrintable(cardIds().join(u' ')));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("LockedFocusRow:home_resume"), 10000);
        QTRY_COMPARE(focusedIndex(), now);
        QCOMPARE(focusedItemId(), opened);
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled(), qPrintable(selectionReport()), 5000);
        QCOMPARE(m->selection()->selected()->id(), opened);
        QQuickItem *strip = m_window->activeFocusItem()->property("listView").value<QQuickItem *>();
        QVERIFY(strip);
        QQuickItem *card = nullptr;
        QTRY_VERIFY([&] {
            QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, now));
            if (!card)
                return false;
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            return box.left() >= -0.5 && box.right() <= m_window->width() + 0.5;
        }());
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
    }

    // Back on home asks "Exit TarvoTV?"; Cancel gives the focus to the
    // navigation bar's avatar, and it stays there, its frame shown. Last of
    // the walks: it leaves the focus outside home's rows.
    // The pill behind a toolbar entry: drawn (a colour or a ring) or not.
    static bool pillDrawn(const QQuickItem *entry)
    {
        for (const QQuickItem *child : entry->childItems()) {
            const QObject *border = child->property("border").value<QObject *>();
            if (child->isVisible() && (child->property("color").value<QColor>().alpha() > 0
                                       || (border && border->property("width").toReal() > 0)))
                return true;
        }
        return false;
    }

    // The account menu shows the user's picture cut round, as the bar does.
    void accountMenuAvatarIsRound()
    {
        m_app->registry().get<ChromeSystem>()->dialogs().showAccountMenu();
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("accountPanel")), 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(avatarCornerFault(QStringLiteral("accountAvatar")).isEmpty(),
                                  qPrintable(avatarCornerFault(QStringLiteral("accountAvatar"))), 10000);
        shot(QStringLiteral("account-menu"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!findVisibleNamedItem(m_window->contentItem(), QStringLiteral("accountPanel")), 5000);
    }

    void exitPromptCancelFocusesTheAvatar()
    {
        QVERIFY(focusRows());
        QVERIFY(toFirstRow());
        QTRY_VERIFY2_WITH_TIMEOUT(selectionSettled() && settled(), qPrintable(selectionReport()), 15000);
        // On a TV the settings open first from the bar's gear and close again,
        // which leaves the focus on the gear.
        QQuickItem *gear = nullptr;
        if (tv()) {
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("homeMediaBar"));
            key(Qt::Key_Up);
            QTRY_VERIFY2(chromeHasFocus(), qPrintable(focusedName()));
            for (int i = 0; i < 12 && focusedName() != u"toolbar_settings"; ++i) {
                const QString before = focusedName();
                key(Qt::Key_Right);
                QTRY_VERIFY(focusedName() != before);
            }
            QCOMPARE(focusedName(), QStringLiteral("toolbar_settings"));
            gear = m_window->activeFocusItem();
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(focusedName() != u"toolbar_settings", 10000);
            QTest::qWait(300); // the panel opened
            key(Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("toolbar_settings"), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        }
        // A first Back may take home to its top first.
        for (int i = 0; i < 3 && focusedName() != u"ExitDialogCancel"; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([this] { return focusedName() == u"ExitDialogCancel"; }, 3000);
        }
        QCOMPARE(focusedName(), QStringLiteral("ExitDialogCancel"));
        key(Qt::Key_Return);
        const QString account = currentAppLocalizations().account();
        const auto focusedAccessibleName = [this] {
            QAccessibleInterface *a = m_window->activeFocusItem()
                ? QAccessible::queryAccessibleInterface(m_window->activeFocusItem()) : nullptr;
            return a ? a->text(QAccessible::Name) : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(focusedAccessibleName(), account, 5000);
        QTest::qWait(300); // past the frames after the sheet closed
        QCOMPARE(focusedAccessibleName(), account);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("exit-cancelled"));
        if (gear) {
            // The gear the focus left shows no pill, nor after the focus moves on.
            QTRY_VERIFY_WITH_TIMEOUT(!pillDrawn(gear), 5000);
            key(Qt::Key_Right);
            QTRY_VERIFY(focusedAccessibleName() != account);
            QTest::qWait(300); // past the fills' fades
            QVERIFY(focusedName() != u"toolbar_settings");
            QVERIFY(!pillDrawn(gear));
            QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        }
    }
};

TARVO_TEST_MAIN(HomeEndToEndTest)
#include "test_home_e2e.moc"
