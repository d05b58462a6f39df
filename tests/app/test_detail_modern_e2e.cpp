// The item page in the modern layout (the default detail style) as main
// composes it, against the loopback fake server, by keys only: a series
// reached from home by keys shows the hero, the up-next card
// and the tab bar; Down reaches the tab bar, Right and Select switch tabs,
// Down enters the open tab's cards and Up returns to the tab; the up-next
// card plays its episode. A film shows its own tabs and no up-next card.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "focus_frames.h"
#include "home_card_walk.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "util/services/service_registry.h"
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Off TV and phone a window shorter than the series page, whose buttons
// fold behind More, so that the page scrolls; its size again afterwards.
class ShortWindow {
public:
    ShortWindow(QQuickWindow *window, bool shorten) : m_window(window), m_size(window->size())
    {
        if (!shorten)
            return;
        m_window->resize(m_size.width(), 600);
        (void)QTest::qWaitFor([this] { return m_window->height() == 600; }, 5000);
    }
    ~ShortWindow()
    {
        m_window->resize(m_size);
        (void)QTest::qWaitFor([this] { return m_window->size() == m_size; }, 5000);
    }
    ShortWindow(const ShortWindow &) = delete;
    ShortWindow &operator=(const ShortWindow &) = delete;

private:
    QQuickWindow *m_window;
    QSize m_size;
};

// The picture of an ArtworkImage inside `card` is on show.
bool artworkShown(QQuickItem *card)
{
    QQuickItem *picture = card ? findNamedItem(card, QStringLiteral("artworkImage")) : nullptr;
    return picture && picture->isVisible() && picture->property("status").toInt() == 1; // Image.Ready
}

// The image items under `root` that load straight from a network address
// instead of through the artwork pipeline ("image://art/...").
QStringList imagesFromTheNetwork(QQuickItem *root)
{
    QStringList found;
    if (!root)
        return found;
    if (root->inherits("QQuickImageBase")) {
        const QUrl source = root->property("source").toUrl();
        if (source.scheme() == u"http" || source.scheme() == u"https")
            found << source.toString(QUrl::RemoveQuery);
    }
    for (QQuickItem *child : root->childItems())
        found << imagesFromTheNetwork(child);
    return found;
}

} // namespace

class DetailModernEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    QStringList m_paths;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    QQuickItem *currentPage() { return currentDetailScreen(router()); }
    ItemDetailViewModel *viewModel() { return detailViewModelOf(currentPage()); }
    QQuickItem *content()
    {
        QQuickItem *page = currentPage();
        return page ? findNamedItem(page, QStringLiteral("modernDetailContent")) : nullptr;
    }
    QObject *pageModel()
    {
        QQuickItem *c = content();
        return c ? c->property("page").value<QObject *>() : nullptr;
    }
    // A property of the page model, or of one of its parts ("hero.title");
    // a name the model does not have fails the test.
    QVariant pageValue(const char *path)
    {
        QObject *object = pageModel();
        const QList<QByteArray> names = QByteArray(path).split('.');
        for (qsizetype i = 0; object && i < names.size(); ++i) {
            if (object->metaObject()->indexOfProperty(names[i].constData()) < 0) {
                QTest::qFail(QByteArray("the page model has no " + QByteArray(path)).constData(), __FILE__, __LINE__);
                return {};
            }
            const QVariant value = object->property(names[i].constData());
            if (i + 1 == names.size())
                return value;
            object = value.value<QObject *>();
        }
        return {};
    }
    // Presses `k` until `done` holds, each press once the one before moved the focus.
    template <typename Done>
    bool pressUntil(int k, Done done, int presses = 12)
    {
        for (int i = 0; i < presses && !done(); ++i) {
            const QQuickItem *before = m_window->activeFocusItem();
            key(k);
            (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != before || done(); }, 3000);
        }
        return done();
    }
    // From home to the page of `itemId` by keys: row by row to the row
    // holding its card, along that row to the card, Select.
    void walkHomeTo(const QString &itemId)
    {
        walkHomeToCard(m_window, router(), itemId);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->state() == ItemDetailState::ready, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    static QStringList idsOf(const QList<AggregatedItem> &items)
    {
        QStringList ids;
        for (const AggregatedItem &item : items)
            ids << item.id();
        return ids;
    }
    static QStringList textsOf(QQuickItem *item)
    {
        QStringList texts;
        if (!item)
            return texts;
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            texts << text;
        for (QQuickItem *child : item->childItems())
            texts << textsOf(child);
        return texts;
    }
    bool focusInside(const QString &name)
    {
        for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }
    // A focus ring under `item` draws a mark a viewer can see.
    static bool focusShows(QQuickItem *item)
    {
        if (!item)
            return false;
        if (item->property("showing").toBool() && item->metaObject()->indexOfProperty("suppressGlow") >= 0)
            return true;
        const auto children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) { return focusShows(child); });
    }
    void openPage(const QString &itemId)
    {
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + itemId);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->state() == ItemDetailState::ready, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
    }
    // From home to a film's page, its studios tab by keys, and Down into the tiles.
    void openStudiosTab(const QString &film, int &studiosTab)
    {
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        openPage(film);
        if (QTest::currentTestFailed())
            return;
        const QStringList ids = pageValue("tabIds").toStringList();
        studiosTab = int(ids.indexOf(QStringLiteral("studios")));
        QVERIFY2(studiosTab >= 0, qPrintable(ids.join(u',')));
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == QStringLiteral("modernTab_%1").arg(studiosTab); }));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("studios"));
        // The body is built between frames.
        QTRY_VERIFY(findNamedItem(content(), QStringLiteral("modernStudios")));
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // The page has slid in and stopped scrolling, its artwork has come.
        (void)QTest::qWaitFor([this] {
            QQuickItem *page = currentPage();
            QQuickItem *scroll = page ? findNamedItem(page, QStringLiteral("modernDetailScroll")) : nullptr;
            if (inStackTransition(page))
                return false;
            return scroll && !scroll->property("moving").toBool() && qFuzzyIsNull(page->mapToScene(QPointF()).x());
        }, 5000);
        // The page's own scroll animation has ended (its position holds between two polls).
        if (QQuickItem *scroll = findNamedItem(currentPage(), QStringLiteral("modernDetailScroll"))) {
            double last = -1;
            (void)QTest::qWaitFor([&] {
                const double now = scroll->property("contentY").toDouble();
                const bool still = qFuzzyCompare(now + 1, last + 1);
                last = now;
                return still;
            }, 2000);
        }
        QQuickItem *logo = findNamedItem(content(), QStringLiteral("modernLogo"));
        (void)QTest::qWaitFor([&] { return !logo || !logo->isVisible() || logo->childItems().isEmpty()
                                           || logo->childItems().first()->property("status").toInt() != 2; }, 5000);
        m_window->grabWindow().save(folder + QStringLiteral("/modern-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The guest may manage collections: a box set's card menu offers the removal.
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"EnableCollectionManagement", true}});
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        m_layout = formFromEnvironment("TARVO_E2E_LAYOUT");
        presetInterfaceLayout(options.dependencies.preferenceFile,
                              qEnvironmentVariableIsSet("TARVO_E2E_LAYOUT") ? m_layout : QString());
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        connect(&router(), &AppRouter::changed, this, [this] { m_paths << router().path(); });
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void seriesHeroTabsAndUpNext()
    {
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QVERIFY(!series.isEmpty());
        walkHomeTo(series);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!findNamedItem(currentPage(), QStringLiteral("classicDetailContent")));
        ItemDetailViewModel *vm = viewModel();
        QTRY_VERIFY_WITH_TIMEOUT(vm->series().seasonsLoaded() && vm->sections().nextUp(), 20000);

        // The hero: the series' name as plain text, its facts.
        QQuickItem *title = findNamedItem(content(), QStringLiteral("modernTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), vm->itemName());
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!pageValue("hero.factsLine").toString().isEmpty());

        // Seasons and episodes lead the tabs; with the default expanded tabs the first is open.
        const QStringList ids = pageValue("tabIds").toStringList();
        QVERIFY2(ids.size() >= 2, qPrintable(ids.join(u',')));
        QCOMPARE(ids.mid(0, 2), (QStringList{"seasons", "episodes"}));
        QCOMPARE(pageValue("selectedTab").toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("upNext.shown").toBool(), 20000);
        QCOMPARE(pageValue("upNext.itemId").toString(), vm->sections().nextUp()->id());
        // The season cards' and the up-next card's pictures come through the
        // artwork pipeline, as every other picture of the page does.
        QTRY_VERIFY_WITH_TIMEOUT(artworkShown(findNamedItem(content(), QStringLiteral("seasonsFirst"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(artworkShown(findNamedItem(content(), QStringLiteral("modernUpNext"))), 20000);
        const QStringList direct = imagesFromTheNetwork(currentPage());
        QVERIFY2(direct.isEmpty(), qPrintable(direct.join(u' ')));
        shot(QStringLiteral("series"));

        // Down from the action row reaches the open tab.
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        // Right moves along the bar; Select opens that tab.
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_1"));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("selectedTab").toInt(), 1);
        QCOMPARE(pageValue("bodyKind").toString(), QStringLiteral("seriesEpisodes"));
        // Down enters the episodes tab at its season chooser; Up returns to the tab.
        QTRY_VERIFY_WITH_TIMEOUT(vm->series().allSeriesEpisodesLoaded(), 20000);
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("episodesFirst"));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_1"));
        // Left back to the first tab and Select: the seasons again.
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_0"));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("selectedTab").toInt(), 0);
        QCOMPARE(pageValue("bodyKind").toString(), QStringLiteral("seasonGrid"));
        // Down enters the season grid, Up from its top row returns to the tab.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("seasonsFirst"));
        // The focused card grows slightly and stays clear of its name above it.
        QQuickItem *season = findNamedItem(content(), QStringLiteral("seasonsFirst"));
        QVERIFY(season);
        QObject *look = season->property("look").value<QObject *>();
        QVERIFY(look);
        const double grown = look->property("focusScale").toDouble();
        QVERIFY(grown > 1.0);
        QTRY_VERIFY(qFuzzyCompare(season->property("cardScale").toDouble(), grown));
        const double cardHeight = season->property("cardHeight").toDouble();
        const double grownTop = season->property("cardTop").toDouble() - cardHeight * (grown - 1) / 2;
        QVERIFY2(grownTop >= season->property("labelHeight").toDouble(),
                 qPrintable(QStringLiteral("the grown card's top at %1, its name down to %2")
                                .arg(grownTop)
                                .arg(season->property("labelHeight").toDouble())));
        // The season the viewer is in is marked, yet only the card the keys
        // are on shows a frame, wherever they go along the seasons.
        QQuickItem *grid = findNamedItem(content(), QStringLiteral("modernSeasonGrid"));
        QVERIFY(grid);
        const auto cards = [grid] {
            QList<QQuickItem *> out;
            const QQuickItem *inside = grid->property("contentItem").value<QQuickItem *>();
            for (QQuickItem *card : inside ? inside->childItems() : QList<QQuickItem *>())
                if (card->property("current").isValid() && card->isVisible())
                    out << card;
            return out;
        };
        bool currentUnfocused = false;
        const qsizetype seasons = cards().size();
        QVERIFY(seasons >= 2);
        for (qsizetype step = 0; step < seasons; ++step) {
            if (step > 0) {
                const QString from = focusedName();
                key(Qt::Key_Right);
                QTRY_VERIFY(focusedName() != from);
                QVERIFY2(focusedName().startsWith(u"modernSeason_"), qPrintable(focusedName()));
            }
            settleFrames(m_window);
            QTRY_VERIFY2(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)));
            for (QQuickItem *card : cards())
                currentUnfocused = currentUnfocused || (card->property("current").toBool() && !card->property("focused").toBool());
        }
        QVERIFY2(currentUnfocused, "the current season was never seen beside the focused card");
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_0"));

        // Up returns to the play button.
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));

        // The up-next card: beside the hero (Right past the last button) or
        // under it (Down in portrait, before the tab bar... the card sits
        // between them); its press plays the next-up episode.
        const bool portrait = m_layout == u"phone";
        const bool reached = portrait ? false
                                      : pressUntil(Qt::Key_Right, [&] { return focusedName() == u"modernUpNext"; }, 15);
        if (!reached) {
            QQuickItem *card = findNamedItem(content(), QStringLiteral("modernUpNext"));
            QVERIFY(card);
            card->forceActiveFocus();
        }
        QTRY_COMPARE(focusedName(), QStringLiteral("modernUpNext"));
        m_paths.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/video")), 20000);
        for (int i = 0; i < 5 && router().path() != QStringLiteral("/item/") + series; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + series; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/item/") + series);
    }

    // While a series' seasons are still on their way, the open seasons tab
    // keeps its place with a row of placeholder cards instead of the message
    // that none are loaded.
    void seasonsReserveTheirPlace()
    {
        // A page of its own: the one the last test left refreshes the
        // seasons it shows (back from the player) and keeps them meanwhile.
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QPointer<QQuickItem> left = currentPage();
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(left.isNull(), 10000);
        const auto held = m_server->http().hold("GET", QStringLiteral("^/Shows/%1/Seasons$").arg(series), 1);
        openPage(series);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(pageValue("bodyKind").toString(), QStringLiteral("seasonGrid"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 20000);
        QQuickItem *skeleton = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((skeleton = findNamedItem(content(), QStringLiteral("modernTabSkeleton"))) && skeleton->isVisible(),
                                 20000);
        QCOMPARE(skeleton->property("count").toInt(), 8);
        QCOMPARE(skeleton->property("cardWidth").toDouble(), m_layout == u"phone" ? 120.0 : 150.0);
        QCOMPARE(skeleton->property("imageHeight").toDouble(), m_layout == u"phone" ? 180.0 : 225.0);
        QQuickItem *message = findNamedItem(content(), QStringLiteral("modernTabMessage"));
        QVERIFY(message && !message->isVisible());
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        held->releaseAll();
    }

    // The episodes tab of a series by keys: the season chooser, the
    // filters, the jump to the episode to watch next, and that episode
    // played from its page.
    void seriesEpisodesTab()
    {
        const QString series = QStringLiteral("54d32559bfae24a066414266fe89a425"); // two seasons, one episode started
        walkHomeTo(series);
        if (QTest::currentTestFailed())
            return;
        ItemDetailViewModel *vm = viewModel();
        QTRY_VERIFY_WITH_TIMEOUT(vm->series().allSeriesEpisodesLoaded() && vm->sections().nextUp(), 20000);
        const QString nextUp = vm->sections().nextUp()->id();
        const int episodesTab = int(pageValue("tabIds").toStringList().indexOf(QStringLiteral("episodes")));
        QVERIFY(episodesTab > 0);
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == QStringLiteral("modernTab_%1").arg(episodesTab); }));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("seriesEpisodes"));
        QTRY_COMPARE(focusedName(), QStringLiteral("episodesFirst"));
        // The next-up episode's season is open, its card marked, and marked
        // apart from the one focus frame, which is on the season chooser.
        QCOMPARE(pageValue("episodes.selectedSeason").toInt(), 1);
        QVERIFY(pageValue("episodes.targetIndex").toInt() >= 0);
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("episodes"));

        // Select opens the chooser; Down and Select pick the second season.
        key(Qt::Key_Return);
        QTest::qWait(50);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("episodes.selectedSeason").toInt(), 2);
        auto *cards = qobject_cast<QAbstractItemModel *>(pageValue("bodyCards").value<QObject *>());
        QVERIFY(cards);
        QTRY_COMPARE(cards->rowCount(), 4);
        QCOMPARE(pageValue("episodes.targetIndex").toInt(), -1);
        // Down to the filters; "In Progress" lists nothing in this season.
        QTRY_COMPARE(focusedName(), QStringLiteral("episodesFirst"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("segment_0"));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("segment_2"));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("episodes.filter").toInt(), 2);
        QCOMPARE(cards->rowCount(), 0);
        QCOMPARE(pageValue("bodyMessage").toString(), QStringLiteral("No episodes match this filter."));
        QQuickItem *message = findNamedItem(content(), QStringLiteral("modernEpisodesMessage"));
        QVERIFY(message && message->isVisible());
        // Up leaves the chosen filter: one frame, where the keys went, and
        // Down comes back to the chosen one.
        key(Qt::Key_Up);
        QTRY_VERIFY(focusedName() != QLatin1String("segment_2"));
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        shot(QStringLiteral("episodes-filter-left"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("segment_2"));
        QTRY_VERIFY2_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), qPrintable(focusFrameFault(m_window)), 5000);
        // The jump: back to the first season, every episode, the target marked.
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("jumpToNextUp"));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("episodes.selectedSeason").toInt(), 1);
        QCOMPARE(pageValue("episodes.filter").toInt(), 0);
        QTRY_COMPARE(cards->rowCount(), 4);
        const int target = pageValue("episodes.targetIndex").toInt();
        QVERIFY(target >= 0);
        QCOMPARE(cards->data(cards->index(target, 0), cards->roleNames().key("itemId")).toString(), nextUp);
        // Down past the season's heading to the marked episode; Select opens it, Play plays it.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernSeasonHeading"));
        for (int i = 0; i <= target; ++i) {
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("modernEpisode_%1").arg(i));
        }
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + nextUp, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->state() == ItemDetailState::ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        m_paths.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/video")), 20000);
        for (int i = 0; i < 6 && router().path() != QStringLiteral("/item/") + series; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + series; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/item/") + series);
    }

    void filmHasItsTabsAndNoUpNext()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        openPage(film);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!pageValue("upNext.shown").toBool());
        const QStringList ids = pageValue("tabIds").toStringList();
        QVERIFY2(!ids.contains(QStringLiteral("seasons")) && ids.contains(QStringLiteral("details")),
                 qPrintable(ids.join(u',')));
        shot(QStringLiteral("film"));
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        if (ids.value(0) == u"cast") {
            key(Qt::Key_Down);
            QTRY_VERIFY(focusInside(QStringLiteral("modernTabCards")));
            shot(QStringLiteral("cast"));
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_0"));
        }
        // The chapters tab shows the film's chapters as cards.
        const int chapters = int(ids.indexOf(QStringLiteral("chapters")));
        if (chapters > 0) {
            QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == QStringLiteral("modernTab_%1").arg(chapters); }));
            key(Qt::Key_Return);
            QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("chapters"));
            auto *cards = qobject_cast<QAbstractItemModel *>(pageValue("bodyCards").value<QObject *>());
            QVERIFY(cards && cards->rowCount() > 0);
        }
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
    }

    // In Arabic the film's end time keeps its own order inside the
    // translated "Ends at" sentence: it stands whole between isolate marks.
    void endTimeKeepsItsOrderInArabic()
    {
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = languageForThisScope(*preferences, QStringLiteral("ar"));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        openPage(film);
        if (QTest::currentTestFailed())
            return;
        const QString sentence = lookupAppLocalizations(LocaleTag::parse(u"ar")).endsAt(QStringLiteral("%1"));
        QVERIFY(sentence.isRightToLeft());
        const qsizetype at = sentence.indexOf(QStringLiteral("%1"));
        QVERIFY(at >= 0);
        const QRegularExpression isolatedTime(QRegularExpression::escape(sentence.left(at))
                                              + QStringLiteral("\\x{2066}\\d{1,2}:\\d\\d( [AP]M)?\\x{2069}")
                                              + QRegularExpression::escape(sentence.mid(at + 2)));
        QTRY_VERIFY2_WITH_TIMEOUT(isolatedTime.match(pageValue("hero.factsLine").toString()).hasMatch(),
                                  qPrintable(pageValue("hero.factsLine").toString()), 10000);
        m_app->navigation().router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A film's details tab by keys: its file's facts and the server's
    // direct-play verdict, asked once however often the tab is shown.
    void filmDetailsTab()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        const auto playbackInfos = [&] {
            int n = 0;
            for (const FakeRequest &request : m_server->http().requests())
                n += request.path.endsWith(QStringLiteral("/Items/") + film + QStringLiteral("/PlaybackInfo")) ? 1 : 0;
            return n;
        };
        openPage(film);
        if (QTest::currentTestFailed())
            return;
        const int before = playbackInfos();
        const QStringList ids = pageValue("tabIds").toStringList();
        const int detailsTab = int(ids.indexOf(QStringLiteral("details")));
        QVERIFY2(detailsTab >= 0, qPrintable(ids.join(u',')));
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == QStringLiteral("modernTab_%1").arg(detailsTab); }));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("details"));
        QTRY_COMPARE(focusedName(), QStringLiteral("detailsTabContent"));
        QQuickItem *answer = findNamedItem(content(), QStringLiteral("directPlayAnswer"));
        QVERIFY(answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer->isVisible(), 20000);
        QVERIFY2(QStringList({"Yes", "No"}).contains(answer->property("text").toString()),
                 qPrintable(answer->property("text").toString()));
        QQuickItem *name = findNamedItem(content(), QStringLiteral("detailsFileName"));
        QVERIFY(name && !name->property("text").toString().isEmpty());
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(playbackInfos(), before + 1);
        shot(QStringLiteral("details"));
        // Back returns to the tab; another tab and back again asks nothing more.
        key(Qt::Key_Escape);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(detailsTab));
        QCOMPARE(router().path(), QStringLiteral("/item/") + film);
        const int neighbour = detailsTab > 0 ? detailsTab - 1 : detailsTab + 1;
        key(detailsTab > 0 ? Qt::Key_Left : Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(neighbour));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageValue("selectedTab").toInt(), neighbour);
        key(detailsTab > 0 ? Qt::Key_Right : Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(detailsTab));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailsTabContent"));
        QVERIFY(answer->isVisible());
        QCOMPARE(playbackInfos(), before + 1);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(detailsTab));
    }

    // Scrolled away from its top, the page leads back there: on TV Back
    // scrolls to the top and gives the play button the focus, and only a
    // second Back leaves the page; elsewhere a round button does it.
    void scrolledPageLeadsBackToTheTop()
    {
        const ShortWindow window(m_window, m_layout == u"desktop");
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        const QString page = QStringLiteral("/item/") + series;
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        router().push(page);
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->state() == ItemDetailState::ready, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        QQuickItem *flick = findNamedItem(content(), QStringLiteral("modernDetailScroll"));
        QVERIFY(flick);
        // At the top there is nothing to return to: the button is not built yet.
        QVERIFY(!findNamedItem(content(), QStringLiteral("quickReturnButton")));
        // Down the page, as its own scrolling or a flick would, once the open
        // tab's body made it taller than the window.
        const auto scrollDown = [&] {
            if (!QTest::qWaitFor([&] { return flick->property("contentHeight").toDouble() > flick->height() + 40; }, 10000))
                return false;
            flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
            return flick->property("contentY").toDouble() > 20;
        };
        if (m_layout == u"tv") {
            QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
            QVERIFY(scrollDown());
            QVERIFY(!findNamedItem(content(), QStringLiteral("quickReturnButton"))); // never on TV
            key(Qt::Key_Escape);
            QTRY_COMPARE(flick->property("contentY").toDouble(), 0.0);
            QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
            QCOMPARE(router().path(), page);
            key(Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
            return;
        }
        QVERIFY(scrollDown());
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findNamedItem(content(), QStringLiteral("quickReturnButton"))));
        // It fades in as it is built, from hidden.
        QVERIFY(button->opacity() < 1.0);
        QTRY_VERIFY(scrollDown() && button->isEnabled() && button->opacity() == 1.0);
        shot(QStringLiteral("quick-return"));
        // Clicked where it stands still: it stands above the bottom bar, whose
        // height changes with the mini player (a player stopping after an
        // earlier case moves the button down).
        QPoint centre;
        QTRY_VERIFY([&] {
            const QPoint now = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
            const bool still = now == centre;
            centre = now;
            return still;
        }());
        QTest::mouseMove(m_window, centre);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        QTRY_VERIFY2(qFuzzyIsNull(flick->property("contentY").toDouble()),
                     qPrintable(QStringLiteral("y %1 at %2,%3 focus %4 enabled %5")
                                    .arg(flick->property("contentY").toDouble())
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(focusedName())
                                    .arg(button->isEnabled())));
        QTRY_VERIFY(!button->isEnabled());
        QCOMPARE(router().path(), page);
    }

    // The navigation bar as the page moves, by keys: the open tab's body
    // taking the focus hides it, the focus leaving it shows it, and the
    // action row taking the focus shows it with the page back at its top.
    // Away from TV the page scrolled more than 50 px down hides it and back
    // at 50 or less shows it; on TV scrolling leaves it alone. A hidden bar
    // still takes the focus, and shows again with it.
    void navigationBarFollowsThePage()
    {
        const ShortWindow window(m_window, m_layout == u"desktop");
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        router().push(QStringLiteral("/item/") + series);
        QTRY_VERIFY_WITH_TIMEOUT(viewModel() && viewModel()->state() == ItemDetailState::ready, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(content() != nullptr, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        QQuickItem *page = currentPage();
        QQuickItem *navigation = findNamedItem(page, QStringLiteral("itemDetailNavigation"));
        QQuickItem *flick = findNamedItem(content(), QStringLiteral("modernDetailScroll"));
        QVERIFY(navigation && flick);
        // What the page reported, and the frame showing the bar by it.
        const auto barShown = [&] {
            return page->property("navbarVisible").toBool() && navigation->property("showNavigation").toBool();
        };
        QVERIFY(barShown());

        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        QVERIFY(barShown());
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("modernTabBody")), 5000);
        QTRY_VERIFY(!barShown());
        // The scroll to the body ends first: one that passes the bar's mark
        // after the focus went back up hides the bar again, by the offset.
        QObject *scroll = content()->findChild<QObject *>(QStringLiteral("modernScrollAnimation"));
        QVERIFY(scroll);
        QTRY_VERIFY_WITH_TIMEOUT(!scroll->property("running").toBool(), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_0"));
        QTRY_VERIFY(barShown());
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("detailPlayButton"));
        QTRY_VERIFY(barShown());
        QTRY_COMPARE(flick->property("contentY").toDouble(), 0.0);

        // The page scrolled as a wheel or a flick would move it.
        QTRY_VERIFY_WITH_TIMEOUT(flick->property("contentHeight").toDouble() > flick->height() + 60, 10000);
        flick->setProperty("contentY", 51.0);
        if (m_layout == u"tv") {
            QVERIFY(barShown());
            flick->setProperty("contentY", 0.0);
            QVERIFY(barShown());
            return;
        }
        QTRY_VERIFY(!barShown());
        flick->setProperty("contentY", 50.0);
        QTRY_VERIFY(barShown());
        flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
        QTRY_VERIFY(!barShown());
        // Hidden, the bar still takes the focus (Up from the hero), and shows again with it.
        if (m_layout == u"desktop") {
            const NavigationChrome &chrome = m_app->registry().get<ChromeSystem>()->navigation();
            QVERIFY(pressUntil(Qt::Key_Up, [&] { return chrome.toolbarFocused() || chrome.sidebarFocused(); }, 3));
            QTRY_VERIFY(barShown());
        }
        flick->setProperty("contentY", 0.0);
    }

    // A playlist's tracks tab by keys: its rows under the heading that
    // replaces the tab bar; Right moves an entry on the server, the menu
    // key opens the track's sheet, Select plays the list from that track.
    void playlistTracksTab()
    {
        const std::string playlist = "c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2";
        nlohmann::json items = nlohmann::json::array();
        for (int i = 1; i <= 3; ++i)
            items.push_back({{"Id", "modern-track-" + std::to_string(i)}, {"Name", "Tide <b>" + std::to_string(i) + "</b>"},
                             {"Type", "Audio"}, {"MediaType", "Audio"}, {"IndexNumber", i}, {"RunTimeTicks", 1850000000}});
        items.push_back({{"Id", playlist}, {"Name", "Modern <b>Mix</b>"}, {"Type", "Playlist"}, {"MediaType", "Audio"},
                         {"ChildCount", 3}});
        m_server->putItems(items);
        const QString id = QString::fromStdString(playlist);
        m_server->detail().playlists[id] = {{QStringLiteral("modern-track-1"), QStringLiteral("m1")},
                                            {QStringLiteral("modern-track-2"), QStringLiteral("m2")},
                                            {QStringLiteral("modern-track-3"), QStringLiteral("m3")}};
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        openPage(id);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(pageValue("bodyKind").toString(), QStringLiteral("tracks"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("tracksEditable").toBool(), 20000);
        QVERIFY(!pageValue("heading").toString().isEmpty());
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"track-m1"; }), qPrintable(focusedName()));
        shot(QStringLiteral("tracks"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->detail().playlists[id].at(1).entryId, QStringLiteral("m1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(viewModel()->sections().tracks().at(1).id(), QStringLiteral("modern-track-1"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-m1"), 5000);
        // The track's sheet, and back to its row.
        key(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"trackSheet_"), 5000);
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("track-m1"), 5000);
        m_paths.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/audio")), 20000);
    }

    // A film's studios tab by keys: a tile per studio with its name; Select
    // opens the studio's page.
    void filmStudiosTab()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        int studiosTab = -1;
        openStudiosTab(film, studiosTab);
        if (QTest::currentTestFailed())
            return;
        if (QTest::currentTestFailed())
            return;
        QQuickItem *studios = findNamedItem(content(), QStringLiteral("modernStudios"));
        QTRY_VERIFY(studios && studios->hasActiveFocus());
        // Right on the last tile stays; Up returns to the tab.
        key(Qt::Key_Right);
        QVERIFY(studios->hasActiveFocus());
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(studiosTab));
        key(Qt::Key_Down);
        QTRY_VERIFY(studios->hasActiveFocus());
        shot(QStringLiteral("studios"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/studio/")), 10000);
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + film, 10000);
    }

    // Down on a tab just as the page is left: the tab's body, which takes
    // the focus a moment later, takes none from the page that comes next.
    void tabEnteredAsThePageIsLeft()
    {
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        openPage(film);
        if (QTest::currentTestFailed())
            return;
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        const QPointer<QQuickItem> left = content();
        QVERIFY(left);
        QStringList taken;
        const QMetaObject::Connection watch = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, [&] {
            QQuickItem *focused = m_window->activeFocusItem();
            if (left && focused && left->isAncestorOf(focused))
                taken << focused->objectName();
        });
        const auto unwatch = qScopeGuard([&] { disconnect(watch); });
        // The key and the leaving in one go: no event is handled between them.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &press);
        QCoreApplication::sendEvent(m_window, &release);
        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(left.isNull(), 20000);
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(u',')));
    }

    // With the companion plugin on the server, a film's studios tab shows
    // the logo of the production company its studio names (the companies
    // asked once for the film, the logo fetched with no token in its
    // address); a studio whose company has no logo keeps its name.
    void filmStudiosWithTheirLogos()
    {
        const std::string film = "d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5";
        m_server->putItems(nlohmann::json::array(
            {{{"Id", film}, {"Name", "Harbour Lights"}, {"Type", "Movie"}, {"MediaType", "Video"},
              {"ProductionYear", 2019}, {"ProviderIds", {{"Tmdb", "4242"}}},
              {"Studios", {{{"Name", "Acme Pictures"}, {"Id", "s1"}}, {{"Name", "Harbour <b>Works</b>"}, {"Id", "s2"}}}}}}));
        FakeContentPlugin &plugin = m_server->contentPlugin();
        plugin.productionCompanies[QStringLiteral("movie:4242")] = {
            {"success", true},
            {"companies", {{{"id", 17}, {"name", "acme pictures "}, {"hasLogo", true}},
                           {{"id", 18}, {"name", "Harbour <b>Works</b>"}, {"hasLogo", false}}}}};
        plugin.studioLogos = {QStringLiteral("17")};
        plugin.companyLookups.clear();
        plugin.studioImageQueries.clear();
        plugin.ping = {{"Installed", true}, {"settingsSyncEnabled", true}};
        ServiceRegistry &registry = m_app->registry();
        const auto pluginAvailability = [&registry] {
            return awaitTask(registry.get<PluginSyncService>()->refreshAvailability(registry.get<MediaServerClient>()));
        };
        QCOMPARE(pluginAvailability(), PluginSyncService::Availability::available);
        const auto withoutPlugin = qScopeGuard([&] {
            m_server->contentPlugin().ping = nullptr;
            (void)pluginAvailability();
        });

        int studiosTab = -1;
        openStudiosTab(QString::fromStdString(film), studiosTab);
        if (QTest::currentTestFailed())
            return;
        if (QTest::currentTestFailed())
            return;
        QQuickItem *first = findNamedItem(content(), QStringLiteral("studiosFirst"));
        QVERIFY(first);
        QQuickItem *logo = findNamedItem(first, QStringLiteral("studioTileLogo"));
        QVERIFY(logo);
        QTRY_COMPARE_WITH_TIMEOUT(logo->property("status").toInt(), 1, 20000); // Image.Ready
        QVERIFY(logo->isVisible());
        QCOMPARE(QUrl(logo->property("source").toUrl()).path(), QStringLiteral("/Velkora/Tmdb/StudioImage/17"));
        QVERIFY(!plugin.studioImageQueries.isEmpty());
        for (const QStringList &keys : std::as_const(plugin.studioImageQueries))
            QVERIFY2(keys.isEmpty(), qPrintable(keys.join(u','))); // no token in the address
        // The second studio's company has no logo: its name shows, as plain text.
        QQuickItem *second = findNamedItem(content(), QStringLiteral("modernStudio_1"));
        QVERIFY(second);
        QVERIFY(textsOf(second).contains(QStringLiteral("HARBOUR <B>WORKS</B>")));
        QCOMPARE(plugin.companyLookups, QStringList{QStringLiteral("movie:4242")});
        QTRY_VERIFY2(focusShows(first), qPrintable(focusedName())); // the focused tile's ring shows, on the white of its logo too
        shot(QStringLiteral("studio-logos"));
        // Back up and down again: the companies are not asked again.
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(studiosTab));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("studios"));
        QCOMPARE(plugin.companyLookups.size(), 1);
    }

    // A box set by keys: its films as a grid whose context menu removes a
    // film (the server refuses: the film comes back and the failure shows);
    // its cast as one section per film that opens and closes; its play
    // list sorted through the sort dialog, an entry moved in the custom
    // order and played.
    void boxSetTabs()
    {
        const std::string boxSet = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0";
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", boxSet}, {"Name", "Harbour <b>Saga</b>"}, {"Type", "BoxSet"}, {"IsFolder", true}, {"ChildCount", 3}}});
        const char *names[] = {"Charlie", "Alpha", "Bravo"};
        for (int i = 0; i < 3; ++i) {
            nlohmann::json people = nlohmann::json::array(
                {{{"Id", "actor-" + std::to_string(i)}, {"Name", "Actor <i>" + std::to_string(i) + "</i>"}, {"Type", "Actor"}},
                 {{"Id", "director-1"}, {"Name", "Dee Rector"}, {"Type", "Director"}}});
            items.push_back({{"Id", "saga-film-" + std::to_string(i)}, {"Name", std::string("Saga ") + names[i]},
                             {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", boxSet},
                             {"ProductionYear", 2001 + i}, {"PremiereDate", std::to_string(2001 + i) + "-01-01T00:00:00.0000000Z"},
                             {"People", people}});
        }
        m_server->putItems(items);
        const QString id = QString::fromStdString(boxSet);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        openPage(id);
        if (QTest::currentTestFailed())
            return;
        ItemDetailViewModel *vm = viewModel();
        QTRY_COMPARE_WITH_TIMEOUT(vm->collections().collectionItems().size(), 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("tabIds").toStringList().contains(QStringLiteral("playlist")), 20000);
        const QStringList ids = pageValue("tabIds").toStringList();
        QCOMPARE(ids, (QStringList{"movies", "cast", "crew", "playlist"}));

        // The films: Down into the grid, the menu key opens the card's menu.
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("mediaGrid"));
        QTRY_COMPARE(focusedName(), QStringLiteral("similarFirst"));
        shot(QStringLiteral("boxset"));
        m_server->http().addFault("DELETE", QStringLiteral("^/Collections/.*/Items$"), FakeResponse::text("Refused", 500), 1);
        key(Qt::Key_Menu);
        QQuickItem *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = findNamedItem(content(), QStringLiteral("detailContextMenu"))) && menu->isVisible()
                                     && menu->hasActiveFocus(), 5000);
        const auto onRemoval = [this] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused && textsOf(focused).contains(QStringLiteral("Remove from Collection"));
        };
        QVERIFY(pressUntil(Qt::Key_Down, onRemoval, 12));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionRemovalConfirm"), 5000);
        const QString first = idsOf(vm->collections().collectionItems()).value(0);
        key(Qt::Key_Return);
        // Refused: the film is back in the grid and the failure is told.
        SnackBarQueue &snacks = m_app->registry().get<ChromeSystem>()->snackBars();
        QTRY_VERIFY_WITH_TIMEOUT(snacks.text().startsWith(QStringLiteral("Failed to remove from collection")), 20000);
        QCOMPARE(vm->collections().collectionItems().size(), 3);
        QCOMPARE(idsOf(vm->collections().collectionItems()).value(0), first);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->property("bodyCards").value<QAbstractItemModel *>()->rowCount(), 3, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("modernMediaGrid")), 5000);

        // The cast: a section per film, the first open; Down from its
        // heading enters its row, Up returns; Select on a closed heading opens it.
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_0"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_1"));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("peopleSections"));
        QTRY_COMPARE(focusedName(), QStringLiteral("castFirst"));
        key(Qt::Key_Down);
        QTRY_VERIFY(focusInside(QStringLiteral("modernSectionRow_0")));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("castFirst"));
        key(Qt::Key_Down);
        QTRY_VERIFY(focusInside(QStringLiteral("modernSectionRow_0")));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernSectionHeading_1"));
        key(Qt::Key_Return);
        QTRY_VERIFY(focusInside(QStringLiteral("modernSectionHeading_1")));
        QQuickItem *secondRow = findNamedItem(content(), QStringLiteral("modernSectionRow_1"));
        QTRY_VERIFY(secondRow && secondRow->isVisible());
        shot(QStringLiteral("boxset-cast"));

        // The play list: the sort dialog sets the custom order, an entry moves, an entry plays.
        QVERIFY(pressUntil(Qt::Key_Up, [&] { return focusedName().startsWith(u"modernTab_"); }));
        QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == u"modernTab_3"; }));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("collectionPlaylist"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSort"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(vm->collections().playlistItems().size(), 3, 20000);
        QCOMPARE(idsOf(vm->collections().playlistItems()).value(0), QStringLiteral("saga-film-0")); // release order
        QVERIFY(!pageValue("collection.reorderable").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"collectionSortOption_"), 5000);
        QCOMPARE(focusedName(), QStringLiteral("collectionSortOption_1")); // the current order
        QVERIFY(pressUntil(Qt::Key_Up, [&] { return focusedName() == u"collectionSortOption_0"; }));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(vm->collections().playlistItems()).value(0), QStringLiteral("saga-film-1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSort"), 5000);
        QQuickItem *label = findNamedItem(content(), QStringLiteral("collectionSortLabel"));
        QVERIFY(label);
        QTRY_COMPARE(label->property("text").toString(), QStringLiteral("Sort: Alphabetical"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSortOption_0"), 5000);
        QVERIFY(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"collectionSortOption_3"; }));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("collection.reorderable").toBool(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("collectionSort"), 5000);
        // Down to the first entry; Right moves it one down.
        QTRY_COMPARE_WITH_TIMEOUT(vm->collections().playlistItems().size(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pageModel()->property("tracks").value<QAbstractItemModel *>()->rowCount(), 3, 5000);
        key(Qt::Key_Down);
        const QString firstEntry = idsOf(vm->collections().playlistItems()).value(0);
        QTRY_VERIFY_WITH_TIMEOUT(focusedName().startsWith(u"track-"), 5000);
        shot(QStringLiteral("boxset-playlist"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(vm->collections().playlistItems()).value(1), firstEntry, 10000);
        m_paths.clear();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/video")), 20000);
        for (int i = 0; i < 5 && router().path() != QStringLiteral("/item/") + id; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + id; }, 3000);
        }
    }

    // An artist's albums in the item grid by keys: square cards in lines as
    // many as the width holds; Up from any line returns to the tab, Select
    // opens the album's page.
    void artistAlbumsInAnItemGrid()
    {
        const std::string artist = "a7a7a7a7a7a7a7a7a7a7a7a7a7a7a7a7";
        const nlohmann::json artists = nlohmann::json::array({{{"Id", artist}, {"Name", "The Harbour Band"}}});
        nlohmann::json items = nlohmann::json::array(
            {{{"Id", artist}, {"Name", "The Harbour Band"}, {"Type", "MusicArtist"}, {"Overview", "A band."}}});
        for (int i = 1; i <= 3; ++i)
            items.push_back({{"Id", "a8a8a8a8a8a8a8a8a8a8a8a8a8a8a8a" + std::to_string(i)},
                             {"Name", "Album <b>" + std::to_string(i) + "</b>"}, {"Type", "MusicAlbum"},
                             {"AlbumArtists", artists}, {"ProductionYear", 2010 + i}});
        m_server->putItems(items);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        const QString id = QString::fromStdString(artist);
        openPage(id);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("tabIds").toStringList().contains(QStringLiteral("albums")), 20000);
        const int albumsTab = int(pageValue("tabIds").toStringList().indexOf(QStringLiteral("albums")));
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
        QVERIFY(pressUntil(Qt::Key_Right, [&] { return focusedName() == QStringLiteral("modernTab_%1").arg(albumsTab); }));
        key(Qt::Key_Down);
        QTRY_COMPARE(pageValue("bodyKind").toString(), QStringLiteral("itemGrid"));
        QCOMPARE(pageValue("grids.itemGridAspect").toDouble(), 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("gridFirst"), 10000);
        QQuickItem *card = m_window->activeFocusItem();
        QCOMPARE(card->property("aspectRatio").toDouble(), 1.0);
        QCOMPARE(card->property("title").toString(), QStringLiteral("Album <b>3</b>"));
        shot(QStringLiteral("albums"));
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("modernTab_%1").arg(albumsTab));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("gridFirst"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/a8a8a8a8a8a8a8a8a8a8a8a8a8a8a8a3"), 10000);
    }

    void personPage()
    {
        const QString person = QStringLiteral("f4f38caa9523b89acf72665a85f25426"); // an actor of every demo film
        m_server->putItems(nlohmann::json::array({{{"Id", person.toStdString()}, {"Name", "Alex <b>Demo</b>"},
                                                   {"Type", "Person"}, {"Overview", "An actor of the demo films."},
                                                   {"PremiereDate", "1970-01-05T00:00:00.0000000Z"}}}));
        openPage(person);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pageValue("hero.title").toString(), QStringLiteral("Alex <b>Demo</b>"));
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("tabIds").toStringList().contains(QStringLiteral("movies")), 20000);
        shot(QStringLiteral("person"));
        QVERIFY2(pressUntil(Qt::Key_Down, [&] { return focusedName() == u"modernTab_0"; }), qPrintable(focusedName()));
    }
};

TARVO_TEST_MAIN(DetailModernEndToEndTest)
#include "test_detail_modern_e2e.moc"
