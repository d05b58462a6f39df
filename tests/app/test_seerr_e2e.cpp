// The request service as the whole application reaches it: main's wiring
// against the loopback fake server with the companion plugin's request-service
// proxy mounted. The guest signs in by keys, home's trending row of the
// request service shows the proxy's titles, and a card opened by keys leads
// to the title's page with the record's title, status and overview, markup
// shown as plain text, while its similar titles still load; a request event
// of the plugin through the server's socket shows a banner over home whose
// tap opens its request-service route; a request's outcome shows in the
// window's snack bar over the title's page. TARVO_E2E_LAYOUT picks the layout
// (desktop by default); TARVO_E2E_SHOTS a folder for screenshots.
#include "data/services/plugin_sync_service.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/item_detail_seerr.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"
#include "ui/screens/home/home_row_list_model.h"
#include "ui/screens/home/home_screen_model.h"
#include "ui/screens/home/home_selection.h"
#include "ui/navigation/destinations.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "fakes/fake_server_frames.h"
#include "session_fakes/session_fakes.h"
#include "detail_row_walk.h"
#include "seerr_app_rig.h"
#include "test_registry.h"

#include <QPointer>
#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;
using T = pref::HomeSectionType;

namespace {

// kFilm is served with status 2, so its page says "Pending". The cases also use kFilm - 1
// (770001), the film listed before it, which is served without a status and therefore still offers
// a request. Changing this value moves both films, and the walk along the trending row expects
// kFilm within three presses of Right.
constexpr qint64 kFilm = 770002;
// The share comes from the sizes served in initTestCase: 3221225472 bytes in all with 1932735283
// left means 1288490189 fetched, which the download bar must show as 40%.
constexpr qint64 kDownloading = 770003; // 40 % of 3 GiB fetched
// It has no prepared answer in initTestCase. The case that requests it serves it from a route
// handler, because its record has to change once the request is posted.
constexpr qint64 kSeries = 880100;      // two seasons, never requested
constexpr qint64 kAvailable = 880200;   // an available film, with requests pending
// Several cases share this film, so its record carries everything they look for: the two statuses
// for the pills, the collection 4401, one recommendation and two trailers. A change to it has to
// be checked against the modern page, trailer, advanced options and collection cases.
constexpr qint64 kTagged = 770004;      // pending in HD, available in 4K, in a collection
constexpr qint64 kHeldSeries = 880300;  // the library's Deep Field: season 1 partly available, 2 processing
// The library's own id of the series, as opposed to kHeldSeries, the id under which the request
// service knows it. initTestCase joins the two by writing kHeldSeries into this item's Tmdb
// provider id; without that the item's page would have nothing to ask the service for.
const char *const kHeldSeriesId = "f2ba00456a61250f2471f6ffd9cc2b48";
// The tags are there on purpose: a title has to appear exactly as typed, tags included, while an
// overview is shown with its tags removed. Comparing whole strings tells the two treatments apart.
const char *const kTitle = "Harbour <b>Lights</b>";
const char *const kOverview = "A <i>quiet</i> film the library lacks.";

// The texts of the visible items below root.
void collectTexts(QQuickItem *root, QStringList &out)
{
    // isVisible() already takes the ancestors into account, so a hidden item can have no visible
    // child and its whole subtree can be skipped. A null root adds nothing to the list, which lets
    // callers pass on the result of a lookup.
    if (!root || !root->isVisible())
        return;
    // An item without a text property yields an invalid QVariant. Items whose text is empty are
    // left out too, so a failure message made by joining the list shows just what could be read on
    // the page.
    const QVariant text = root->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out << text.toString();
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        collectTexts(child, out);
}

// The first visible item below root whose text is `text`.
QQuickItem *seerrItemWithText(QQuickItem *root, const QString &text)
{
    // The search goes depth first, testing an item before its children, and wants the whole text
    // to match, markup included. It accepts null, so the result of findNamedItem can be handed in
    // directly. The text sought must not be empty: an item without a text property reads as an
    // empty string and would match.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = seerrItemWithText(child, text))
            return found;
    return nullptr;
}

} // namespace

// Runs the cases against one application that is started once and shared by all of them, in the
// order they are declared. Each case therefore leaves the application as the next expects it: on
// /home, with the classic detail style and with no route handler installed on the fake service.
// Cases that walk by keys wait for the focus to change after a press, since the interface may
// still be moving. Answers put into m_requests->answers stay for the cases that follow, and the
// collection sheet case reads film servers that the request dialog case put there.
class SeerrEndToEndTest : public QObject {
    Q_OBJECT

    SeerrAppRig m_rig;
    QString m_layout;
    // Borrowed from m_rig, like m_requests, m_app and m_window below: the rig owns the objects,
    // and initTestCase fills the pointers once they exist. They must not be used after
    // m_rig.stop().
    FakeMediaServer *m_server = nullptr;
    FakeSeerrService *m_requests = nullptr;
    // Built on the HTTP side of the rig's media server and declared after m_rig. Members are
    // destroyed in reverse order, so the endpoint goes before the server it refers to.
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    TarvoApplication *m_app = nullptr;
    QQuickWindow *m_window = nullptr;

    AppRouter &router() { return m_rig.router(); }
    QString focusedName() const { return m_rig.focusedName(); }
    void key(Qt::Key k) { m_rig.key(k); }
    HomeScreenModel *homeModel() { return m_rig.homeModel(); }
    // The id of the row that the home model calls active, or an empty string when there is no
    // model or no active row. activeRow() is signed and negative for "none", so it has to be
    // tested before the cast to size_t, which would turn -1 into a huge index.
    QString activeRowId()
    {
        HomeScreenModel *m = homeModel();
        return m && m->activeRow() >= 0 ? m->rows()->entries()[size_t(m->activeRow())].id : QString();
    }
    int rowIndex(const QString &id) { return m_rig.homeRowIndex(id); }
    // The item of the focused card; empty when no card of a row has focus.
    QString focusedCardItemId()
    {
        // Two sources are combined here: the model tells which row is active, and the focused
        // item's focusedIndex tells which card within it. The index is checked against the row's
        // present cards, since the item and the model need not change at the same moment; an index
        // outside them gives an empty string.
        HomeScreenModel *m = homeModel();
        QQuickItem *item = m_window->activeFocusItem();
        if (!m || m->activeRow() < 0 || !item)
            return {};
        const HomeRowEntry &entry = m->rows()->entries()[size_t(m->activeRow())];
        const int index = item->property("focusedIndex").toInt();
        return index >= 0 && index < entry.cards.size() ? entry.cards[index].itemId : QString();
    }
    // The keyboard focus rests on the row as a whole and not on a card. The row's name is this
    // prefix followed by "home_" and the row's id, for example LockedFocusRow:home_seerr_trending,
    // and the key walks cut the id out of it again.
    bool rowFocused() const { return focusedName().startsWith(QLatin1String("LockedFocusRow:")); }
    // From home by keys: down to the request service's trending row, along
    // it to the title's card, and Select opens the title's page.
    void openTrendingTitleByKeys(qint64 id)
    {
        // The checks in this helper return from the helper alone when they fail, so a caller has
        // to look at QTest::currentTestFailed() before it goes on, as
        // aRequestsOutcomeShowsOnTheTitlesPage does. Otherwise it would press keys on whatever
        // page happens to be open.
        const QString card = QString::number(id);
        if (router().path() != QLatin1String("/home"))
            router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(router().path() == QLatin1String("/home") && homeModel(), 20000);
        if (rowIndex(QStringLiteral("seerr_trending")) < 0) { // run alone: home has the row only once asked for
            const auto preferences = m_app->registry().get<UserPreferences>();
            awaitTask(preferences->setHomeSectionsConfig({HomeSectionConfig::builtin(T::seerrTrending, true, 0)}));
            // The new section list takes effect in the rows when the home view model loads, so the
            // load is awaited after the preference is written. The row may still reach the
            // screen's own model a little later, hence the wait that follows.
            awaitTask(m_app->registry().get<HomeViewModel>()->load(), 30000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(rowIndex(QStringLiteral("seerr_trending")) >= 0, 20000);
        const QString targetRow = QStringLiteral("LockedFocusRow:home_seerr_trending");
        for (int i = 0; i < 20 && focusedName() != targetRow; ++i) {
            const QString from = focusedName();
            // Cuts the row id out of the focused name. When the focus is on something other than a
            // row, such as a toolbar button, the remainder is meaningless, and the rowFocused()
            // test in the key choice keeps it from being used.
            const int at = rowIndex(from.mid(QStringLiteral("LockedFocusRow:home_").size()));
            // Up is right only when a row below the target has the focus. From a row above it, or
            // from a control that is not a row, Down leads towards it.
            key(rowFocused() && at > rowIndex(QStringLiteral("seerr_trending")) ? Qt::Key_Up : Qt::Key_Down);
            (void)QTest::qWaitFor([this, from] { return focusedName() != from; }, 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), targetRow, 5000);
        // A copy of the list: the indexes worked out below refer to it and stay valid even if home
        // rebuilds its rows during the walk. The focused card is looked up in the same copy by its
        // id, so both positions are counted alike.
        const QList<HomeCard> cards = homeModel()->rows()->entries()[size_t(rowIndex(QStringLiteral("seerr_trending")))].cards;
        int target = -1;
        for (int i = 0; i < cards.size(); ++i)
            if (cards[i].itemId == card)
                target = i;
        QVERIFY2(target >= 0, qPrintable(card));
        // The position of the focused card in the copied list, or -1 when its id is not found
        // there. With -1 the walk presses Right, as -1 is not greater than the target.
        const auto focusedIndex = [this, &cards] {
            const QString id = focusedCardItemId();
            for (int i = 0; i < cards.size(); ++i)
                if (cards[i].itemId == id)
                    return i;
            return -1;
        };
        // The selection follows the focus a moment later; the card opens once
        // it did. Home may still put back the focus it remembered meanwhile:
        // the walk goes on until both rest on the card.
        const auto selectedId = [this] {
            // The word "nothing" stands in when no item is selected. It cannot equal a numeric
            // card id, and it reads well in the failure message.
            const auto &selected = homeModel()->selection()->selected();
            return selected ? selected->id() : QStringLiteral("nothing");
        };
        const auto settled = [&] { return focusedCardItemId() == card && selectedId() == card; };
        // The bound grows with the row: three cards allow 4 * 3 + 4 = 16 rounds. That leaves room
        // for walking back when home moves the focus to the card it remembered, yet ends the walk
        // if the card is never reached.
        for (int i = 0; i < 4 * cards.size() + 4 && !settled(); ++i) {
            // On the right card while the selection still lags: wait and press nothing, because
            // another key would leave the card again. If home moves the focus away during the
            // wait, the next round sees that and walks back.
            if (focusedCardItemId() == card) {
                (void)QTest::qWaitFor(settled, 3000);
                continue;
            }
            const QString from = focusedCardItemId();
            key(focusedIndex() > target ? Qt::Key_Left : Qt::Key_Right);
            (void)QTest::qWaitFor([this, from] { return focusedCardItemId() != from; }, 2000);
        }
        QVERIFY2(settled(), qPrintable(selectedId() + u' ' + focusedCardItemId() + u' ' + focusedName()));
        // A press swallowed while home still moves is pressed again, on home only.
        for (int i = 0; i < 3 && router().path() == QLatin1String("/home"); ++i) {
            key(Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return router().path() != QLatin1String("/home"); }, 8000);
        }
        // path() carries no query, so it can be compared for equality although the route is also
        // given a media type. Where the query matters, the cases use location() instead.
        QTRY_VERIFY2_WITH_TIMEOUT(router().path() == QStringLiteral("/seerr/media/") + card, qPrintable(router().path()), 10000);
    }
    QQuickItem *detailPage() { return currentDetailScreen(router()); }
    // Looked up afresh on each call, because a navigation puts another page on top and the model
    // belongs to its page. Right after a push there may be none yet, so the waits test it for null
    // before they ask for its state; a pointer kept across a navigation could be stale.
    ItemDetailViewModel *pageModel() { return detailViewModelOf(detailPage()); }
    // A screenshot into TARVO_E2E_SHOTS, once the page's slide and its artwork settled.
    void shot(const QString &name)
    {
        // Without the environment variable nothing is saved and no time is spent. The file name
        // joins the given name and the layout, so runs in several layouts can share a folder:
        // "tags" on the desktop would become seerr-tags-desktop.png.
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(1200);
        m_window->grabWindow().save(folder + QStringLiteral("/seerr-") + name + u'-' + m_layout + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        // The fake server is brought up first and the application last, at m_rig.start().
        // Everything in between prepares answers, so that the application finds them from its
        // first request on.
        QVERIFY(m_rig.startServer());
        m_layout = m_rig.layout;
        m_server = m_rig.server.get();
        m_requests = m_rig.requests.get();
        // Made before the application starts, so that the endpoint is there when the application
        // opens its socket. The banner case later sends its event through it.
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // No library item has a backdrop: home opens on its rows.
        json items = json::array();
        // Iterates over copies, so the fake's library is not altered while it is being read; the
        // edited list is handed back in one go by putItems.
        for (json item : m_server->library()["Items"]) {
            item.erase("BackdropImageTags");
            // This provider id is what ties the library's series to the service's record with the
            // season statuses. value() with a default also copes with an item that has no Id.
            if (item.value("Id", "") == kHeldSeriesId)
                item["ProviderIds"]["Tmdb"] = std::to_string(kHeldSeries);
            items.push_back(item);
        }
        m_server->putItems(items);
        // The service's record of a series the library holds, with its
        // seasons' statuses (none for the specials).
        m_requests->answers[QStringLiteral("GET tv/%1").arg(kHeldSeries)] = {
            {"id", kHeldSeries}, {"mediaType", "tv"}, {"name", "Deep Field"}, {"overview", "Stars."},
            {"numberOfSeasons", 2},
            {"seasons", json::array({{{"id", 1}, {"seasonNumber", 1}, {"name", "Season 1"}, {"episodeCount", 2}},
                                     {{"id", 2}, {"seasonNumber", 2}, {"name", "Season 2"}, {"episodeCount", 2}}})},
            {"mediaInfo", {{"id", 9300}, {"tmdbId", kHeldSeries}, {"status", 4}, {"requests", json::array()},
                           {"seasons", json::array({{{"seasonNumber", 1}, {"status", 4}}, {{"seasonNumber", 2}, {"status", 3}}})}}}};
        // Related titles of the series are answered with empty pages, so the series page gets a
        // valid answer for both and shows no rows the cases would have to step over.
        for (const char *path : {"/recommendations", "/similar"})
            m_requests->answers[QStringLiteral("GET tv/%1").arg(kHeldSeries) + QLatin1String(path)] =
                FakeSeerrService::discoverPage(json::array());
        json downloading = FakeSeerrService::movieDetails(kDownloading, "Tide Clock", "Almost here.", 3);
        // The braces build a list holding one download object. Of 3221225472 bytes 1932735283 are
        // left, so (3221225472 - 1932735283) / 3221225472 gives 0.4, the 40% that the download
        // case reads from the bar.
        downloading["mediaInfo"]["downloadStatus"] = {{{"size", 3221225472LL}, {"sizeLeft", 1932735283LL}}};
        m_requests->serveMovies({FakeSeerrService::movieDetails(kFilm - 1, "Another film", "Before it."),
                                 FakeSeerrService::movieDetails(kFilm, kTitle, kOverview, 2), downloading});
        // A film the service knows more of: a recommendation and its collection.
        json tagged = FakeSeerrService::movieDetails(kTagged, "Lamp <b>Room</b>", "Kept lit.", 2);
        // The plain status of this film is 2 and its 4K status 5, two different values, so the
        // modern page has to show one pill for each: "HD · Pending" and "4K · Available". Equal
        // values could not show that the two are kept apart.
        tagged["mediaInfo"]["status4k"] = 5;
        // The backdrop is a bare path, as the service sends it. The page has to put the image host
        // in front of it, which the modern page case checks with the full address.
        tagged["collection"] = {{"id", 4401}, {"name", "Lamp Set"}, {"backdropPath", "/lamp.jpg"}};
        // Two trailers on the fake, neither of which plays.
        const std::string origin = m_server->origin().toStdString();
        // Both entries point at the fake server, which makes their addresses predictable. Their
        // order matters: the trailer case expects lamp-1 to be tried first and lamp-2 after it.
        tagged["relatedVideos"] = json::array({{{"site", "Local"}, {"type", "Trailer"}, {"key", "t1"}, {"url", origin + "/trailers/lamp-1.mp4"}},
                                               {{"site", "Local"}, {"type", "Teaser"}, {"key", "t2"}, {"url", origin + "/trailers/lamp-2.mp4"}}});
        const QString taggedPath = QStringLiteral("GET movie/") + QString::number(kTagged);
        m_requests->answers[taggedPath] = tagged;
        // Its collection: the tagged film and one the server has not got.
        json missing = FakeSeerrService::discoverEntry(770010, "movie", "Lamp Shade");
        json held = FakeSeerrService::discoverEntry(kTagged, "movie", "Lamp <b>Room</b>");
        // The same two statuses as in the film's own record, so that the collection and the film's
        // page agree. The other part carries no record here and is the one that can still be
        // requested.
        held["mediaInfo"] = {{"id", 9}, {"tmdbId", kTagged}, {"status", 2}, {"status4k", 5}};
        m_requests->answers[QStringLiteral("GET collection/4401")] = {
            {"id", 4401}, {"name", "Lamp Set"}, {"overview", "Two lamps."}, {"parts", json::array({held, missing})}};
        // One recommendation and, below, no similar titles. The service tab of the modern page
        // thus has exactly three stops for the keys: the tags chip, the recommendations row and
        // the collection banner. A similar title added here would put another row between the last
        // two and break that walk.
        m_requests->answers[taggedPath + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(
            json::array({FakeSeerrService::discoverEntry(kFilm - 1, "movie", "Another film", "Before it.", std::nullopt)}));
        m_requests->answers[taggedPath + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        // Trending titles with posters (the image host below answers none).
        for (json &entry : m_requests->answers[QStringLiteral("GET discover/trending")]["results"])
            entry["posterPath"] = "/p" + std::to_string(entry["id"].get<qint64>()) + ".jpg";

        // From here on the application is running and reads the answers prepared above. The raw
        // pointers are taken afterwards, because the rig has no application and no window before.
        QVERIFY(m_rig.start());
        m_app = m_rig.app.get();
        m_window = m_rig.window;
    }

    void cleanupTestCase() { m_rig.stop(); }

    void aTrendingTitleOpensByKeysOnItsPage()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        // The service becomes available once the application has learned of the plugin from the
        // server, which happens some time after sign-in. Without this wait the home load below
        // could run before the row has anything to ask.
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        const auto preferences = m_app->registry().get<UserPreferences>();
        // Trending is made the one section of home, so few rows lie between the first focus and
        // the target. The setting stays for the later cases; a case run alone sets it again in
        // openTrendingTitleByKeys.
        awaitTask(preferences->setHomeSectionsConfig({HomeSectionConfig::builtin(T::seerrTrending, true, 0)}));
        const auto home = m_app->registry().get<HomeViewModel>();
        awaitTask(home->load(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(homeModel() && !home->isLoading() && rowIndex(QStringLiteral("seerr_trending")) >= 0, 30000);
        // The pattern is anchored at both ends, so it counts requests for the trending list
        // through the plugin's proxy and nothing below that path. At least one is asked for and
        // not exactly one, because home may load more than once.
        QVERIFY(m_requests->count(QStringLiteral("^/Velkora/Seerr/Api/discover/trending$")) >= 1);
        // The cards' artwork comes from the movie database's image host the application was given.
        const HomeRowEntry trending = homeModel()->rows()->entries()[size_t(rowIndex(QStringLiteral("seerr_trending")))];
        // Without this check an empty row would pass the loop below, which then has nothing to
        // compare.
        QVERIFY(!trending.cards.isEmpty());
        for (const HomeCard &card : trending.cards)
            QVERIFY2(card.imageUrl.startsWith(m_server->origin() + QStringLiteral("/moviedb/")), qPrintable(card.imageUrl));

        // Focus on the row (the TV layout places it; elsewhere a key brings it).
        for (int i = 0; i < 4 && !rowFocused(); ++i) {
            // Waits before it presses: if home is about to focus a row by itself, an early Down
            // would move one row too far.
            if (!QTest::qWaitFor([this] { return rowFocused(); }, 1500))
                key(Qt::Key_Down);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(rowFocused(), qPrintable(focusedName()), 10000);
        // Row by row to the request service's row (a press within 140 ms of
        // the last move is swallowed: it is pressed again).
        const int target = rowIndex(QStringLiteral("seerr_trending"));
        const QString targetRow = QStringLiteral("LockedFocusRow:home_seerr_trending");
        for (int i = 0; i < 20 && focusedName() != targetRow; ++i) {
            const QString from = focusedName();
            // A row is known to have the focus here, so the rest of the name after the prefix is a
            // row id and its index can be compared with the target's directly.
            const int at = rowIndex(from.mid(QStringLiteral("LockedFocusRow:home_").size()));
            key(at > target ? Qt::Key_Up : Qt::Key_Down);
            (void)QTest::qWaitFor([this, from] { return focusedName() != from; }, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), targetRow, 5000);
        // The focused item and the model's active row are separate pieces of state; this makes
        // sure they agree before cards are looked up through the active row.
        QCOMPARE(activeRowId(), QStringLiteral("seerr_trending"));
        // Along the row to the second title.
        for (int i = 0; i < 3 && focusedCardItemId() != QString::number(kFilm); ++i) {
            key(Qt::Key_Right);
            (void)QTest::qWaitFor([this] { return focusedCardItemId() == QString::number(kFilm); }, 2000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(focusedCardItemId() == QString::number(kFilm), qPrintable(focusedCardItemId()), 10000);
        // The selection follows the focus a moment later; the card opens once it did.
        const auto selectedId = [this] {
            // Used both as the condition and in the failure message, where "nothing" shows that
            // home had selected no item at all. Opening before the selection has caught up could
            // act on the card focused earlier.
            const auto &selected = homeModel()->selection()->selected();
            return selected ? selected->id() : QStringLiteral("nothing");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(selectedId() == QString::number(kFilm),
                                  qPrintable(selectedId() + QLatin1Char(' ') + focusedName() + QLatin1Char(' ')
                                             + focusedCardItemId() + QLatin1Char(' ') + activeRowId()),
                                  15000);
        const QString page = QStringLiteral("/seerr/media/") + QString::number(kFilm);
        // The title's similar titles and recommendations wait: its page shows
        // with its details meanwhile.
        const auto related = m_requests->http().hold("GET", QStringLiteral("/Api/movie/%1/(similar|recommendations)$").arg(kFilm));
        // A press swallowed while home still moves is pressed again, on home only.
        for (int i = 0; i < 3 && router().path() == QLatin1String("/home"); ++i) {
            key(Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return router().path() != QLatin1String("/home"); }, 8000);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(router().path().startsWith(page), qPrintable(router().path() + QLatin1Char(' ') + focusedName()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        // The title must be recognised as one the library lacks. Such a page takes its content
        // from the service alone, which the request for the film's details confirms next.
        QVERIFY(pageModel()->isSeerrOnly());
        QVERIFY(m_requests->count(QStringLiteral("^/Velkora/Seerr/Api/movie/%1$").arg(kFilm)) >= 1);

        QQuickItem *screen = detailPage();
        QQuickItem *title = findNamedItem(screen, QStringLiteral("itemDetailTitle"));
        QVERIFY(title);
        // Compared with the raw string: the <b> tags must stand in the text, and the plain text
        // format on the next check is what keeps them from being rendered as bold.
        QCOMPARE(title->property("text").toString(), QString::fromUtf8(kTitle));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QQuickItem *status = nullptr;
        // The lookup is repeated on every poll because the status line appears only once the
        // service's details are in. The assignment inside the condition keeps the item that
        // finally passed for the comparison after it.
        QTRY_VERIFY_WITH_TIMEOUT((status = findNamedItem(screen, QStringLiteral("seerrStatsStatus"))) && status->isVisible(), 20000);
        QCOMPARE(status->property("text").toString(), QStringLiteral("Pending"));
        QStringList texts;
        // Starts with an empty list on each poll and fills the outer one, so that when the wait
        // runs out the message shows the texts of the last attempt.
        const auto overviewShown = [&] {
            texts.clear();
            collectTexts(screen, texts);
            // The page shows an overview's text without its tags, as it does a server's.
            return texts.contains(QStringLiteral("A quiet film the library lacks."));
        };
        QVERIFY2(QTest::qWaitFor(overviewShown, 20000), qPrintable(texts.join(QStringLiteral(" | "))));
        QQuickItem *overview = findNamedItem(screen, QStringLiteral("detailHeaderOverview"));
        // The property is tested for validity first, since Qt::PlainText is 0 and a missing
        // property also converts to 0. An item that has no text format is passed over here.
        if (overview && overview->property("textFormat").isValid())
            QCOMPARE(overview->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(m_window->activeFocusItem());
        // Both requests, for similar titles and for recommendations, have reached the fake and are
        // still held, which proves that the page became ready without them. Releasing them lets
        // the page finish loading before it is left.
        QTRY_COMPARE_WITH_TIMEOUT(related->arrived(), 2, 10000);
        related->releaseAll();

        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(1500); // the page's slide and its artwork settle
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-") + m_layout + QStringLiteral(".png"));
        }
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
    }

    // In the modern layout a running download shows as a bar under the
    // title's action row, at the row's start edge.
    void aDownloadShowsUnderTheModernActionRow()
    {
        const auto preferences = m_app->registry().get<UserPreferences>();
        const auto modern = pref::DetailScreenStyle::modern;
        // The style is stored and awaited before the page is pushed, so the page is built in the
        // modern layout from the start.
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, modern));
        router().push(Destinations::seerrMedia(QString::number(kDownloading), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QQuickItem *screen = detailPage();
        // The tab bar belongs to the modern layout, so finding it confirms that the style took
        // effect before anything about the download bar is judged.
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(screen, QStringLiteral("modernTabBar")), 10000);
        QQuickItem *bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((bar = findNamedItem(screen, QStringLiteral("seerrItemDownload_HD"))) && bar->isVisible(), 20000);
        // Looked up below this bar and not on the whole page, so that the percentage is sure to be
        // the HD download's own.
        QQuickItem *percent = findNamedItem(bar, QStringLiteral("seerrDownloadCaptionPercent"));
        QVERIFY(percent);
        QCOMPARE(percent->property("text").toString(), QStringLiteral("40%"));
        QQuickItem *row = findNamedItem(screen, QStringLiteral("detailActions"));
        QVERIFY(row);
        // The bar and the action row have different parents, so their own y values cannot be
        // compared. Mapping both origins to the scene puts them into one coordinate system, where
        // a greater y lies further down.
        const QPointF rowTop = row->mapToScene(QPointF(0, 0));
        const QPointF barTop = bar->mapToScene(QPointF(0, 0));
        QVERIFY2(barTop.y() > rowTop.y(), qPrintable(QStringLiteral("%1 / %2").arg(barTop.y()).arg(rowTop.y())));
        QVERIFY(bar->height() > 0);
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(1200); // the page's slide and its artwork settle
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-modern-download-") + m_layout + QStringLiteral(".png"));
        }
        // Back to classic before leaving: the cases that follow share the preference, and some of
        // them look for the classic page's content by name.
        const auto classic = pref::DetailScreenStyle::classic;
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, classic));
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // The modern page of a title the service knows: its status as two pills
    // in the facts row, and its request-service tab reached by keys (the tags
    // chip, the recommendations row, the collection banner, which opens the
    // collection).
    void theModernPageShowsTheStatusPillsAndTheServiceTab()
    {
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::modern));
        router().push(Destinations::seerrMedia(QString::number(kTagged), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QQuickItem *screen = detailPage();
        QQuickItem *pills = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pills = findNamedItem(screen, QStringLiteral("modernSeerrPills"))) && pills->isVisible(), 20000);
        // Looks at the direct children alone and filters them by name, so that helper items in the
        // row, such as a repeater, are not counted as pills. The order of the children is the
        // order in which the pills are compared.
        const auto pillTexts = [pills] {
            QStringList texts;
            for (QQuickItem *child : pills->childItems())
                if (child->objectName() == u"modernSeerrPill")
                    texts << child->property("text").toString();
            return texts;
        };
        // The number of pills is waited for and the texts compared once. A plain comparison
        // straight away could meet the row while it holds just one of them.
        QTRY_COMPARE_WITH_TIMEOUT(pillTexts().size(), 2, 10000);
        QCOMPARE(pillTexts(), (QStringList{QString::fromUtf8("HD \u00B7 Pending"), QString::fromUtf8("4K \u00B7 Available")}));
        shot(QStringLiteral("modern-pills"));
        QObject *modern = findNamedItem(screen, QStringLiteral("modernDetailContent"))->property("page").value<QObject *>();
        QVERIFY(modern);
        QTRY_VERIFY_WITH_TIMEOUT(modern->property("tabIds").toStringList().contains(QStringLiteral("seerr")), 20000);
        // The tab's position is looked up and not fixed, since the tabs depend on what the title
        // has. The tab items are named by that position: index 3 would be modernTab_3. It is read
        // after the list is known to contain the service's tab, because indexOf would otherwise
        // give -1.
        const int tab = int(modern->property("tabIds").toStringList().indexOf(QStringLiteral("seerr")));
        // Climbs from the focused item through its parents, because the focus often rests on a
        // card deep inside the named section. With no focus at all the loop does not run and the
        // answer is false.
        const auto focusInside = [this](const QString &name) {
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
                if (item->objectName() == name)
                    return true;
            return false;
        };
        // Presses a key up to twelve times until the condition holds, and reports whether it does.
        // After each press it waits for the focus to move or the condition to come true, so one
        // press is not piled on another. The earlier focus item is merely compared by address and
        // never dereferenced, so it does no harm if that item has been destroyed meanwhile.
        const auto pressUntil = [this](Qt::Key k, const std::function<bool()> &done) {
            for (int i = 0; i < 12 && !done(); ++i) {
                const QQuickItem *before = m_window->activeFocusItem();
                key(k);
                (void)QTest::qWaitFor([&] { return m_window->activeFocusItem() != before || done(); }, 3000);
            }
            return done();
        };
        if (!m_rig.phone()) {
            // The first key may land below the tab bar while the page is
            // still being laid out (the focus then goes to what lies first
            // on screen): Up reaches the bar from there.
            const auto onTab = [&] { return focusedName().startsWith(QLatin1String("modernTab_")); };
            if (!pressUntil(Qt::Key_Down, onTab))
                QVERIFY2(pressUntil(Qt::Key_Up, onTab), qPrintable(focusedName()));
            const QString tabName = QStringLiteral("modernTab_%1").arg(tab);
            QVERIFY2(pressUntil(tab > 0 ? Qt::Key_Right : Qt::Key_Left, [&] { return focusedName() == tabName; }),
                     qPrintable(focusedName()));
            key(Qt::Key_Return);
        } else {
            // The phone is not walked by keys, so the tab is chosen through the page object. The
            // checks after it then hold for both ways in.
            QMetaObject::invokeMethod(modern, "selectTab", Q_ARG(int, tab));
        }
        QTRY_COMPARE_WITH_TIMEOUT(modern->property("bodyKind").toString(), QStringLiteral("seerr"), 10000);
        QTRY_VERIFY(modern->property("seerrStats").toBool());
        QCOMPARE(modern->property("seerrCollectionName").toString(), QStringLiteral("Lamp Set"));
        // The bare path /lamp.jpg from the collection's record has become a full address on the
        // image host given to the application, in the size meant for backdrops.
        QCOMPARE(modern->property("seerrCollectionImageUrl").toString(), m_server->origin() + QStringLiteral("/moviedb/t/p/w1280/lamp.jpg"));
        if (m_rig.phone()) {
            shot(QStringLiteral("modern-tab"));
            awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::classic));
            router().go(QStringLiteral("/home"));
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
            return;
        }
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrTagsChip"), 10000);
        key(Qt::Key_Down);
        // The names from the focused item up to the root, joined by slashes and innermost first.
        // It serves the failure message: a focused card often has no telling name of its own, and
        // its parents show where the focus went.
        const auto focusChain = [this] {
            QStringList names;
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
                names << item->objectName();
            return names.join(u'/');
        };
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(QStringLiteral("seerrRecommendationsFirst")), qPrintable(focusChain()), 10000);
        key(Qt::Key_Down);
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(QStringLiteral("seerrCollectionBanner")), qPrintable(focusedName()), 10000);
        shot(QStringLiteral("modern-tab"));
        // The same stops in reverse. The last Up has to arrive at the service's tab and not at the
        // first one, so the bar must remember which tab is open.
        key(Qt::Key_Up);
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(QStringLiteral("seerrRecommendationsFirst")), qPrintable(focusedName()), 10000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrTagsChip"), 10000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("modernTab_%1").arg(tab), 10000);
        // A second walk down to the banner, this time without naming the stops, to open the
        // collection. Its id 4401 from the film's record must turn up in the route.
        QVERIFY(pressUntil(Qt::Key_Down, [&] { return focusInside(QStringLiteral("seerrCollectionBanner")); }));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/collection/4401"), 10000);
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::classic));
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A title only the service knows plays its trailers from its Trailer
    // button: the first in the trailer page, which closes when it cannot
    // play it since another follows, then the second.
    void aServiceTitlesTrailerButtonTriesItsTrailersInTurn()
    {
        router().push(Destinations::seerrMedia(QString::number(kTagged), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        // Taken with its query, so that the comparison at the end proves a return to this very
        // page, media type included, and not just to the same path.
        const QString page = router().location();
        DetailRowWalk walk(m_window, router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.focusEntry(QStringLiteral("trailer")), 20000);
        key(Qt::Key_Return);
        // Gives an empty string on any page other than the trailer player, so one comparison
        // checks both the page and the film it was given. The address sits percent-encoded inside
        // the route's own query, hence the full decoding.
        const auto trailerUrl = [this] {
            const QUrl location(router().location());
            return location.path() == u"/player/trailer" ? QUrlQuery(location).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded)
                                                         : QString();
        };
        const QString first = m_server->origin() + QStringLiteral("/trailers/lamp-1.mp4");
        const QString second = m_server->origin() + QStringLiteral("/trailers/lamp-2.mp4");
        QTRY_COMPARE_WITH_TIMEOUT(trailerUrl(), first, 10000);
        // The longer limit allows for the player to open the first address, fail on it and hand
        // over to the second one.
        QTRY_COMPARE_WITH_TIMEOUT(trailerUrl(), second, 30000);
        // The last one shows its own failure; Back returns to the title.
        key(Qt::Key_Escape);
        // A single Back arrives at the title, which means that the first trailer's page is not
        // left underneath the second.
        QTRY_COMPARE_WITH_TIMEOUT(router().location(), page, 10000);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // The request dialog's advanced options by keys: the panel opens from its
    // header, the server row's list picks the 4K server, and the profile row
    // follows it.
    void theRequestDialogsAdvancedOptionsChooseTheServer()
    {
        // Builds one film server. Both are marked as default, one for HD and one for 4K, and the
        // profile passed in is the one preselected for that server.
        const auto server = [](qint64 id, bool uhd, const char *name, qint64 profile) {
            return json{{"id", id}, {"name", name}, {"is4k", uhd}, {"isDefault", true},
                        {"activeProfileId", profile}, {"activeDirectory", "/films"}};
        };
        const json servers = json::array({server(1, false, "Radarr <b>HD</b>", 10), server(2, true, "Radarr UHD", 20)});
        // These answers stay after this case. The collection sheet case that follows expects the
        // HD server's name from this list, so a rename has to be made there as well.
        m_requests->answers[QStringLiteral("GET service/radarr")] = servers;
        for (const json &s : servers) {
            const qint64 id = s["id"].get<qint64>();
            // The profile ids must match the activeProfileId values above: server 1 has profile 10
            // and server 2 profile 20, each being id * 10. That match lets the dialog show the
            // profile by its name, "HD-1080p" or "Ultra-HD".
            m_requests->answers[QStringLiteral("GET service/radarr/%1").arg(id)] = {
                {"server", s},
                {"profiles", json::array({{{"id", id * 10}, {"name", id == 1 ? "HD-1080p" : "Ultra-HD"}}})},
                {"rootFolders", json::array({{{"id", 1}, {"path", "/films"}}})}};
        }
        router().push(Destinations::seerrMedia(QString::number(kTagged), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        DetailRowWalk walk(m_window, router());
        QTRY_VERIFY_WITH_TIMEOUT(walk.focusEntry(QStringLiteral("seerrRequest")), 20000);
        key(Qt::Key_Return);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = findNamedItem(m_window->contentItem(), QStringLiteral("seerrRequestAdvanced")))
                                     && panel->isVisible(), 10000);
        // Where the dialog puts its first focus depends on whether the 4K switch takes it. The
        // header of the advanced panel lies between the two, below the switch and above the submit
        // button, so one Down or one Up reaches it.
        QTRY_VERIFY_WITH_TIMEOUT(focusedName() == u"seerrRequest4kSwitch" || focusedName() == u"seerrRequestSubmit", 5000);
        if (focusedName() == u"seerrRequest4kSwitch")
            key(Qt::Key_Down);
        else
            key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrAdvancedHeader"), 5000);
        key(Qt::Key_Return);
        QQuickItem *serverRow = findNamedItem(panel, QStringLiteral("seerrAdvancedServer"));
        QQuickItem *profileRow = findNamedItem(panel, QStringLiteral("seerrAdvancedProfile"));
        QVERIFY(serverRow && profileRow);
        // The two rows exist before the panel is opened and are merely hidden, so finding them
        // says nothing yet; their visibility shows that the header reacted to Select.
        QTRY_VERIFY_WITH_TIMEOUT(serverRow->isVisible(), 10000);
        // The HD server is the one chosen at first, shown with its tags as typed. Its profile, id
        // 10, appears by name in the row below.
        QCOMPARE(serverRow->property("value").toString(), QStringLiteral("Radarr <b>HD</b>"));
        QCOMPARE(profileRow->property("value").toString(), QStringLiteral("HD-1080p"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrAdvancedServer"), 5000);
        key(Qt::Key_Return);
        // The list opens on the chosen server.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trackRow_0"), 10000);
        shot(QStringLiteral("advanced-picker"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("trackRow_1"), 5000);
        key(Qt::Key_Return);
        // The server is served as "Radarr UHD"; the "(4K)" after it is added by the application
        // from the is4k flag, so that the user can tell the servers apart.
        QTRY_COMPARE_WITH_TIMEOUT(serverRow->property("value").toString(), QStringLiteral("Radarr UHD (4K)"), 10000);
        // Checked without waiting: once the server row shows the new server, the profile row has
        // to have followed it already, here from profile 10 to profile 20.
        QCOMPARE(profileRow->property("value").toString(), QStringLiteral("Ultra-HD"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrAdvancedServer"), 5000);
        shot(QStringLiteral("advanced"));
        // Leaves the dialog without submitting, so the film's record stays as the later cases know
        // it.
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A film collection's request sheet by keys: the page's request button
    // opens it, and for this user, who may choose where requests go, it holds
    // the advanced panel, whose rows show the service's defaults.
    void theCollectionSheetShowsTheAdvancedPanel()
    {
        router().push(QStringLiteral("/seerr/collection/4401"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestCollection"), 20000);
        key(Qt::Key_Return);
        QQuickItem *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = findNamedItem(m_window->contentItem(), QStringLiteral("seerrCollectionAdvanced")))
                                     && panel->isVisible(), 10000);
        // The sheet begins on its "select all" control, with the advanced panel further down.
        // Waiting for this first focus keeps the Down presses from going to the page behind the
        // sheet.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCollectionSelectAll"), 5000);
        QVERIFY2(pressUntilFocused(m_window, Qt::Key_Down, QStringLiteral("seerrAdvancedHeader")), qPrintable(focusedName()));
        key(Qt::Key_Return);
        QQuickItem *serverRow = findNamedItem(panel, QStringLiteral("seerrAdvancedServer"));
        QVERIFY(serverRow);
        QTRY_VERIFY_WITH_TIMEOUT(serverRow->isVisible(), 10000);
        // The HD server again, as served by the answers that the request dialog case installed.
        // The dialog's choice of the 4K server was not submitted and must not show here.
        QCOMPARE(serverRow->property("value").toString(), QStringLiteral("Radarr <b>HD</b>"));
        shot(QStringLiteral("collection-sheet"));
        // Down through the panel's rows reaches the request button; Cancel,
        // beside it, closes the sheet.
        QVERIFY2(pressUntilFocused(m_window, Qt::Key_Down, QStringLiteral("seerrCollectionSubmit")), qPrintable(focusedName()));
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCollectionCancel"), 5000);
        // The sheet is destroyed as it closes, and its panel with it.
        const QPointer<QQuickItem> closing(panel);
        key(Qt::Key_Return);
        // Destroyed or hidden both count as closed. A QPointer turns null when its object is
        // deleted, whereas the raw panel pointer would dangle and could not be asked for its
        // visibility.
        QTRY_VERIFY_WITH_TIMEOUT(!closing || !closing->isVisible(), 10000);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A person the request service knows: their credits fill the page's two
    // request-service rows by keys (credits without a poster and thank-you
    // credits left out, titles and roles as typed), and the page's request
    // button opens the service's page of the person.
    void aPersonPageShowsTheRequestServiceCredits()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        const QString person = QStringLiteral("9e9e9e9e9e9e9e9e9e9e9e9e9e9e9e9e");
        // The person carries the Tmdb id 5, and that number is the link to everything below: the
        // credits are asked for under person/5, and the page's button opens /seerr/person/5.
        m_server->putItems(json::array({{{"Id", person.toStdString()}, {"Name", "Casey Crew"}, {"Type", "Person"},
                                         {"ProviderIds", {{"Tmdb", "5"}}}}}));
        // A credit with usual values that the last argument can add to or replace. For film 802
        // the posterPath of null overrides "/c.jpg", which makes it the credit without a poster.
        const auto credit = [](qint64 id, const char *title, const json &extra) {
            json c = {{"id", id}, {"mediaType", "movie"}, {"title", title}, {"posterPath", "/c.jpg"}};
            c.update(extra);
            return c;
        };
        // Of these five credits three may show. 802 has no poster and 804 is a thank-you, so both
        // are dropped. 803 comes twice with different work and stays as two cards, "Writer" and
        // "Directing", the second taken from its department because it has no job.
        m_requests->answers[QStringLiteral("GET person/5/combined_credits")] = {
            {"id", 5},
            {"cast", json::array({credit(801, "Second <b>Sight</b>", {{"character", "Ada <i>Lane</i>"}}),
                                  credit(802, "No Poster", {{"character", "Guard"}, {"posterPath", nullptr}})})},
            {"crew", json::array({credit(803, "Harbour Nights", {{"job", "Writer"}}),
                                  credit(803, "Harbour Nights", {{"department", "Directing"}}),
                                  credit(804, "Thanks List", {{"job", "Thanks"}})})}};
        router().push(QStringLiteral("/item/") + person);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        // The cast is an optional that holds a value once the service has answered, which is later
        // than the page being ready. An empty list would also be a value, so the cards themselves
        // are checked further down.
        QTRY_VERIFY_WITH_TIMEOUT(pageModel()->seerr().cast().has_value(), 20000);
        QVERIFY(m_requests->count(QStringLiteral("^/Velkora/Seerr/Api/person/5/combined_credits$")) >= 1);

        QQuickItem *content = findNamedItem(detailPage(), QStringLiteral("classicDetailContent"));
        QObject *classic = content ? content->property("page").value<QObject *>() : nullptr;
        QVERIFY(classic);
        // Asks the page object by name for the card model of a section and reads one role from
        // each of its rows. The role's number is found from its name, so the test does not depend
        // on the model's enumeration. Should the section have no model, the list stays empty and
        // the comparison fails with readable output.
        const auto rowTexts = [classic](const QString &section, const QByteArray &role) {
            QObject *row = nullptr;
            QMetaObject::invokeMethod(classic, "cards", Q_RETURN_ARG(QObject *, row), Q_ARG(QString, section));
            auto *list = qobject_cast<QAbstractItemModel *>(row);
            QStringList out;
            for (int i = 0; list && i < list->rowCount(); ++i)
                out << list->data(list->index(i, 0), list->roleNames().key(role)).toString();
            return out;
        };
        // Not merged (the display option is off): one card per credit, by title.
        QTRY_COMPARE_WITH_TIMEOUT(rowTexts(QStringLiteral("detailPersonSeerrCrewCredits"), "subtitle"),
                                  (QStringList{"Writer", "Directing"}), 10000);
        QCOMPARE(rowTexts(QStringLiteral("detailPersonSeerrAppearances"), "title"), QStringList{"Second <b>Sight</b>"});
        // Outside the phone the page has the person's fixed profile panel at its left.
        QQuickItem *panel = findNamedItem(detailPage(), QStringLiteral("personProfilePanel"));
        QVERIFY(panel);
        // The panel is present in every layout and merely hidden on the phone, so the check is on
        // its visibility and works in both directions.
        QCOMPARE(panel->isVisible(), m_layout != QLatin1String("phone"));

        // Down from the favourite button into each row, then back up.
        const auto section = [this] {
            // The name of the credits section around the focus, or the focused item's own name
            // when it is outside both. Moving between two cards of one section therefore does not
            // look like progress to the walk below.
            for (QQuickItem *item = m_window->activeFocusItem(); item; item = item->parentItem())
                if (item->objectName().startsWith(QLatin1String("detailPersonSeerr")))
                    return item->objectName();
            return focusedName();
        };
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        // The order of the two ids is the order of the rows on the page, crew above appearances.
        // The walk presses Down alone, so it could not reach them the other way round.
        for (const QString id : {QStringLiteral("detailPersonSeerrCrewCredits"), QStringLiteral("detailPersonSeerrAppearances")}) {
            for (int i = 0; i < 10 && section() != id; ++i) {
                const QString before = section();
                key(Qt::Key_Down);
                (void)QTest::qWaitFor([&] { return section() != before; }, 3000);
            }
            QTRY_COMPARE_WITH_TIMEOUT(section(), id, 5000);
        }
        QStringList texts;
        collectTexts(detailPage(), texts);
        // Title and role must both be found as typed, tags included. The texts are gathered once
        // the focus has reached the appearances row, when its cards are built and shown.
        QVERIFY2(texts.contains(QStringLiteral("Second <b>Sight</b>")) && texts.contains(QStringLiteral("Ada <i>Lane</i>")),
                 qPrintable(texts.join(QStringLiteral(" | "))));
        for (int i = 0; i < 10 && focusedName() != u"detailPlayButton"; ++i) {
            const QString before = focusedName();
            key(Qt::Key_Up);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 5000);
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(1500);
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-person-") + m_layout + QStringLiteral(".png"));
        }
        // Right past the display button to the request service's button.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_display"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailAction_seerrPerson"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/person/5"), 10000);
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A request-only series by keys: its Request button opens the request
    // dialog; "All Seasons" off, S1 and S2 chosen, Submit sends those seasons
    // and, the title read again, the page offers no request any more.
    void aSeriesIsRequestedByKeys()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        // Stands for the service's memory: false until the POST arrives, after which the series is
        // served with its request. The route handler refers to this variable and does not copy it.
        bool requested = false;
        // The series as the service would tell it before or after the request. Its season ids are
        // kSeries * 10 + n, so season 2 has 8801002. Season 0 is included although just seasons 1
        // and 2 are to be requested, which the posted body confirms. After the request the status
        // goes from 1 to 2 and one request covering both seasons is listed.
        const auto seriesJson = [](bool afterRequest) {
            json seasons = json::array();
            for (int n = 0; n <= 2; ++n)
                seasons.push_back({{"id", kSeries * 10 + n}, {"seasonNumber", n}, {"name", "Season " + std::to_string(n)}});
            json info = {{"id", 9100}, {"tmdbId", kSeries}, {"status", afterRequest ? 2 : 1}, {"requests", json::array()}};
            if (afterRequest)
                info["requests"] = json::array({{{"id", 55}, {"status", 1}, {"type", "tv"}, {"is4k", false},
                                                 {"requestedBy", {{"id", 7}, {"username", "ada"}}},
                                                 {"seasons", json::array({{{"id", 1}, {"seasonNumber", 1}, {"status", 1}},
                                                                          {{"id", 2}, {"seasonNumber", 2}, {"status", 1}}})}}});
            return json{{"id", kSeries}, {"name", "Tidewater <i>Days</i>"}, {"overview", "Two seasons."},
                        {"status", "Ended"}, {"numberOfSeasons", 2}, {"seasons", seasons}, {"mediaInfo", info}};
        };
        // Called for each request with its method and path, such as "GET tv/880100". Returning
        // nullopt leaves the request to the prepared answers. The details must match exactly,
        // while any path below them, such as recommendations, gets an empty page.
        m_requests->route = [&requested, seriesJson](const QString &key, const FakeRequest &) -> std::optional<std::pair<int, json>> {
            if (key == QStringLiteral("GET tv/%1").arg(kSeries))
                return std::pair<int, json>{200, seriesJson(requested)};
            if (key.startsWith(QStringLiteral("GET tv/%1/").arg(kSeries)))
                return std::pair<int, json>{200, FakeSeerrService::discoverPage(json::array())};
            if (key == QStringLiteral("POST request")) {
                // The order of events matters: the flag is set before the answer goes out, so when
                // the page reads the title again it already gets the version with the request.
                requested = true;
                return std::pair<int, json>{201, json{{"id", 55}, {"status", 1}, {"type", "tv"}}};
            }
            return std::nullopt;
        };
        router().push(Destinations::seerrMedia(QString::number(kSeries), QStringLiteral("tv")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        QQuickItem *primary = findNamedItem(detailPage(), QStringLiteral("detailPlayButton"));
        QVERIFY(primary);
        QCOMPARE(primary->property("label").toString(), QStringLiteral("Request"));
        key(Qt::Key_Return);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findNamedItem(m_window->contentItem(), QStringLiteral("seerrRequestDialogBody")))
                                     && dialog->isVisible(), 10000);
        // The dialog may begin on the 4K switch, which lies above "All Seasons"; one Down then
        // leads to the control the case starts from.
        const QString first = focusedName();
        if (first == QLatin1String("seerrRequest4kSwitch"))
            key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestAllSeasons"), 5000);
        key(Qt::Key_Return); // off
        QQuickItem *seasons = nullptr;
        // The season chips are shown only while "All Seasons" is off, so their becoming visible
        // confirms that the press was taken.
        QTRY_VERIFY_WITH_TIMEOUT((seasons = findNamedItem(dialog, QStringLiteral("seerrRequestSeasons"))) && seasons->isVisible(), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrSeasonChip_1"), 5000);
        key(Qt::Key_Return);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrSeasonChip_2"), 5000);
        key(Qt::Key_Return);
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(600);
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-request-series-") + m_layout + QStringLiteral(".png"));
        }
        for (int i = 0; i < 6 && focusedName() != QLatin1String("seerrRequestSubmit"); ++i) {
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("seerrRequestSubmit"); }, 1000);
            // Going down can end on Cancel, which stands to the left of Submit in the same line.
            // Down would lead no further from there, so the step is sideways.
            if (focusedName() == QLatin1String("seerrRequestCancel"))
                key(Qt::Key_Right);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestSubmit"), 5000);
        // Half the dialog's width keeps the label whole, on a phone too.
        QQuickItem *submitLabel =
            seerrItemWithText(findNamedItem(dialog, QStringLiteral("seerrRequestSubmit")), QStringLiteral("Submit Request"));
        QVERIFY(submitLabel);
        QVERIFY(!submitLabel->property("truncated").toBool());
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(requested, 10000);
        // The handler has set the flag, so at least one such request is recorded and constLast()
        // has something to return. The newest is taken because the list may hold requests posted
        // by earlier cases.
        const FakeRequest sent = m_requests->requests(QStringLiteral("/Api/request$")).constLast();
        const json body = json::parse(sent.body.toStdString());
        // The comparison is exact and in order: both seasons as numbers, and no season 0. A
        // request for all seasons would look different and fail here.
        QVERIFY2(body["seasons"] == json::array({1, 2}), body.dump().c_str());
        QVERIFY(body["mediaType"] == "tv");
        // Read again: both seasons requested, so no request is offered.
        QTRY_VERIFY_WITH_TIMEOUT(findNamedItem(detailPage(), QStringLiteral("detailPlayButton")) == nullptr
                                     || findNamedItem(detailPage(), QStringLiteral("detailPlayButton"))->property("label").toString()
                                            != QStringLiteral("Request"),
                                 10000);
        // The handler keeps a reference to a local variable, so it has to be gone before that
        // variable is. It would also answer the later cases' requests.
        m_requests->route = nullptr;
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // The outcome of a request made by keys on the page of a title only the
    // service knows, opened by keys from home's trending row: the service's
    // acceptance shows "Request submitted" on the accent colour, a refusal
    // the service's words, as plain text, on the error colour.
    // A series the library holds shows its seasons' request statuses as
    // dots on its season cards (modern) and its season selector (nouveau),
    // and none once the availability badges are switched off.
    void aSeriesShowsItsSeasonsRequestStatus_data()
    {
        QTest::addColumn<pref::DetailScreenStyle>("style");
        QTest::addColumn<bool>("badges");
        // Each style runs with the badges on and off. The pair shows that the dots come from the
        // setting and are not simply missing or always there.
        QTest::newRow("modern") << pref::DetailScreenStyle::modern << true;
        QTest::newRow("modern, badges off") << pref::DetailScreenStyle::modern << false;
        QTest::newRow("nouveau") << pref::DetailScreenStyle::nouveau << true;
        QTest::newRow("nouveau, badges off") << pref::DetailScreenStyle::nouveau << false;
    }
    void aSeriesShowsItsSeasonsRequestStatus()
    {
        QFETCH(pref::DetailScreenStyle, style);
        QFETCH(bool, badges);
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, style));
        awaitTask(preferences->set(PreferenceDeclarations::showSeerrAvailabilityBadges, badges));
        // Runs at whatever point the function is left, also when a check fails and returns early.
        // Both preferences and the route are shared with the later cases, which would otherwise
        // begin in the wrong style.
        const auto restore = qScopeGuard([&] {
            awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::classic));
            awaitTask(preferences->set(PreferenceDeclarations::showSeerrAvailabilityBadges, true));
            router().go(QStringLiteral("/home"));
        });
        // Opens the library's item and not the service's title page. The statuses reach it through
        // the Tmdb id that initTestCase gave this item.
        router().push(Destinations::item(QString::fromLatin1(kHeldSeriesId)));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QQuickItem *screen = detailPage();
        // Season number -> the status its dot shows (0: no dot).
        std::function<std::map<int, int>()> dots;
        // The two layouts show the seasons with different items, so each branch supplies its own
        // way of reading them. The checks after it work on the same map from season to status for
        // both.
        if (style == pref::DetailScreenStyle::modern) {
            QQuickItem *content = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(content = findNamedItem(screen, QStringLiteral("modernDetailContent")), 20000);
            QObject *modern = content->property("page").value<QObject *>();
            QVERIFY(modern);
            QTRY_VERIFY_WITH_TIMEOUT(modern->property("tabIds").toStringList().contains(QStringLiteral("seasons")), 20000);
            const int tab = int(modern->property("tabIds").toStringList().indexOf(QStringLiteral("seasons")));
            // The tab is chosen through the page object, as the keys on the tab bar are covered by
            // another case. That makes this one work in the phone layout too.
            QMetaObject::invokeMethod(modern, "selectTab", Q_ARG(int, tab));
            QTRY_COMPARE_WITH_TIMEOUT(modern->property("bodyKind").toString(), QStringLiteral("seasonGrid"), 10000);
            dots = [screen] {
                std::map<int, int> out;
                QQuickItem *grid = findNamedItem(screen, QStringLiteral("modernSeasonGrid"));
                // The first card has a name of its own, seasonsFirst, and is used to find the
                // container: its parent holds all the season cards. The grid is searched again on
                // every call, since cards may be rebuilt when the statuses arrive.
                const QQuickItem *view = grid ? findNamedItem(grid, QStringLiteral("seasonsFirst")) : nullptr;
                if (!view)
                    return out;
                for (QQuickItem *card : view->parentItem()->childItems()) {
                    const QString name = card->objectName();
                    // The container also holds children that are no season cards. The name picks
                    // the cards, and the title test drops an item that has such a name but nothing
                    // to read a season from.
                    if ((name != u"seasonsFirst" && !name.startsWith(QLatin1String("modernSeason_"))) || !card->property("title").isValid())
                        continue;
                    const QString title = card->property("title").toString();
                    QQuickItem *dot = findNamedItem(card, QStringLiteral("modernSeasonStatus"));
                    // "Season " has seven characters, so "Season 2" gives 2. A title of another
                    // form, such as that of the specials, counts as season 0. A missing or hidden
                    // dot gives status 0, the same as "no dot".
                    out[title.startsWith(QLatin1String("Season ")) ? title.mid(7).toInt() : 0] =
                        dot && dot->isVisible() ? dot->property("status").toInt() : 0;
                }
                return out;
            };
        } else {
            QQuickItem *selector = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(selector = findNamedItem(screen, QStringLiteral("nouveauPhoneSeasonSelector")), 20000);
            // The selector keeps the season numbers and their statuses in two parallel lists. The
            // loop stops at the shorter one, as they may be filled at different moments. Negative
            // statuses are raised to 0, so that "no dot" reads the same as in the modern grid.
            dots = [selector] {
                std::map<int, int> out;
                QObject *rail = selector->property("rail").value<QObject *>();
                if (!rail)
                    return out;
                const QVariantList seasons = rail->property("seasons").toList();
                const QVariantList statuses = rail->property("seasonDots").toList();
                for (int i = 0; i < seasons.size() && i < statuses.size(); ++i)
                    out[seasons[i].toInt()] = std::max(0, statuses[i].toInt());
                return out;
            };
        }
        // The expected values repeat the record from initTestCase: season 1 has status 4 and
        // season 2 status 3, while the specials have none. With the badges off all three seasons
        // must still be present, each with 0.
        const std::map<int, int> shown = badges ? std::map<int, int>{{0, 0}, {1, 4}, {2, 3}}
                                                : std::map<int, int>{{0, 0}, {1, 0}, {2, 0}};
        if (badges) {
            // For the failure message: season and status pairs such as "1:4 2:3", followed by the
            // service title that the page has loaded. A -1 there means that the page has no such
            // title, which tells a failed lookup from a wrong dot.
            const auto described = [&] {
                QStringList out;
                for (const auto &[season, status] : dots())
                    out << QStringLiteral("%1:%2").arg(season).arg(status);
                const SeerrMediaDetailViewModel *title = pageModel()->seerr().titleModel();
                out << QStringLiteral("title %1").arg(title ? title->state().titleId() : -1);
                return out.join(u' ');
            };
            QTRY_VERIFY2_WITH_TIMEOUT(dots() == shown, qPrintable(described()), 20000);
            shot(QStringLiteral("season-status-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        } else {
            // The seasons are there, the service answered, and still no dot.
            QTRY_COMPARE_WITH_TIMEOUT(int(dots().size()), 3, 20000);
            // The absence of dots proves something only once the statuses are known to the page.
            // This waits until the right title is loaded and its season statuses are filled;
            // before that the map would show zeros in any case.
            const auto answered = [this] {
                const SeerrMediaDetailViewModel *title = pageModel()->seerr().titleModel();
                return title && title->state().titleId() == kHeldSeries && !title->state().hd().seasonStatus().empty();
            };
            QTRY_VERIFY_WITH_TIMEOUT(answered(), 20000);
            QVERIFY(dots() == shown);
        }
    }

    void aRequestsOutcomeShowsOnTheTitlesPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failed");
        // The first text is the application's own, the second comes from the service's answer. The
        // tags in the refusal show that a message from outside is displayed as typed.
        QTest::newRow("submitted") << 201 << "Request submitted" << false;
        QTest::newRow("refused") << 409 << "Already <b>requested</b> by bo" << true;
    }
    void aRequestsOutcomeShowsOnTheTitlesPage()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, failed);
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        const qint64 film = kFilm - 1; // never requested
        // Shared with the handler, which holds its own copy of the pointer. The counter thus lives
        // as long as the handler does, however this function is left.
        const auto posted = std::make_shared<int>(0);
        m_requests->route = [status, text, posted](const QString &key, const FakeRequest &) -> std::optional<std::pair<int, json>> {
            if (key != QStringLiteral("POST request"))
                return std::nullopt;
            ++*posted;
            // A refusal carries its explanation in "message", the words the snack bar must show. A
            // success carries none of the expected text, so "Request submitted" has to come from
            // the application.
            if (status >= 400)
                return std::pair<int, json>{status, json{{"message", text.toStdString()}}};
            return std::pair<int, json>{status, json{{"id", 61}, {"status", 1}, {"type", "movie"}}};
        };
        SnackBarQueue &snackBars = m_app->registry().get<ChromeSystem>()->snackBars();
        openTrendingTitleByKeys(film);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QVERIFY(pageModel()->isSeerrOnly());
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        QCOMPARE(findNamedItem(detailPage(), QStringLiteral("detailPlayButton"))->property("label").toString(),
                 QStringLiteral("Request"));
        // Empties the queue before the request is sent, so that the text read later can only
        // belong to this request and not to a notice still showing from before.
        snackBars.clear();
        key(Qt::Key_Return);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findNamedItem(m_window->contentItem(), QStringLiteral("seerrRequestDialogBody")))
                                     && dialog->isVisible(), 10000);
        for (int i = 0; i < 6 && focusedName() != QLatin1String("seerrRequestSubmit"); ++i) {
            key(focusedName() == QLatin1String("seerrRequestCancel") ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([this] { return focusedName() == QLatin1String("seerrRequestSubmit"); }, 1000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrRequestSubmit"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        // Exactly one request must have been posted. A Return that took effect twice, for
        // instance, would be noticed here.
        QTRY_COMPARE_WITH_TIMEOUT(*posted, 1, 10000);
        // The window's snack bar shows the outcome over the title's page.
        QTRY_COMPARE_WITH_TIMEOUT(snackBars.text(), text, 10000);
        QCOMPARE(snackBars.tone(), failed ? SnackBarQueue::Tone::Error : SnackBarQueue::Tone::Accent);
        QQuickItem *bar = findNamedItem(m_window->contentItem(), QStringLiteral("snackBar"));
        QVERIFY(bar);
        // Visible and fully faded in, so the bar can really be read and the picture taken below
        // shows it whole.
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->opacity() == 1.0, 5000);
        QQuickItem *shown = seerrItemWithText(bar, text);
        QVERIFY(shown);
        QCOMPARE(shown->property("textFormat").toInt(), int(Qt::PlainText));
        // The outcome is reported over the page it was asked from: neither success nor refusal may
        // navigate away.
        QVERIFY(router().path().startsWith(QStringLiteral("/seerr/media/%1").arg(film)));
        shot(QStringLiteral("request-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        m_requests->route = nullptr;
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // An available film only the service knows, with two HD requests pending
    // approval (the demo user's own and another's): by keys its Report Issue
    // sends the chosen kind and the message; Manage Requests approves one;
    // Cancel Request asks about both (the demo user manages requests) and
    // Keep deletes nothing, while the red button deletes them in order.
    void anAvailableFilmsIssuesAndRequestsByKeys()
    {
        const auto plugin = m_app->registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(plugin->seerrAvailable(), 20000);
        // The handler below works on these three variables by reference and the checks read them:
        // how many requests are approved, the issue as it was posted, and the ids deleted in the
        // order they arrived.
        int approved = 0;
        json issue;
        QList<QString> deleted;
        const auto filmJson = [&approved] {
            json requests = json::array();
            // The status follows from the counter: a request is approved (2) when id - 70 is not
            // above it. With 0 both stay pending (1); with 1, request 71 gives 1 <= 1 and is
            // approved, while 72 gives 2 <= 1 and stays pending.
            for (qint64 id : {71, 72})
                requests.push_back({{"id", id}, {"status", id - 70 <= approved ? 2 : 1}, {"type", "movie"}, {"is4k", false},
                                    {"requestedBy", {{"id", id == 71 ? 7 : 8}, {"username", id == 71 ? "ada" : "bo"}}}});
            json details = FakeSeerrService::movieDetails(kAvailable, "Quay <b>Song</b>", "Here already.", 4);
            details["mediaInfo"]["requests"] = requests;
            return details;
        };
        m_requests->route = [&](const QString &key, const FakeRequest &request) -> std::optional<std::pair<int, json>> {
            if (key == QStringLiteral("GET movie/%1").arg(kAvailable))
                return std::pair<int, json>{200, filmJson()};
            if (key.startsWith(QStringLiteral("GET movie/%1/").arg(kAvailable)))
                return std::pair<int, json>{200, FakeSeerrService::discoverPage(json::array())};
            if (key == QStringLiteral("POST issue")) {
                issue = json::parse(request.body.toStdString());
                return std::pair<int, json>{201, json{{"id", 3}, {"issueType", issue["issueType"]}, {"status", 1}}};
            }
            // Just request 71 has an approval route, as that is the one the case approves. Raising
            // the counter before the answer makes the next read of the film show it as approved.
            if (key == QStringLiteral("POST request/71/approve")) {
                approved = 1;
                return std::pair<int, json>{200, json::object()};
            }
            if (key.startsWith(QStringLiteral("DELETE request/"))) {
                // The last part of the path is the request's id: "DELETE request/71" gives "71".
                // Appending keeps the order of arrival, which is compared at the end.
                deleted << key.section(u'/', -1);
                return std::pair<int, json>{200, json::object()};
            }
            return std::nullopt;
        };
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        // Hides the member function of the same name within this case. It waits a shorter time,
        // since here dialogs are pictured and not pages that slide in.
        const auto shot = [&](const QString &name) {
            if (folder.isEmpty())
                return;
            QTest::qWait(600);
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-") + name + u'-' + m_layout + QStringLiteral(".png"));
        };
        router().push(Destinations::seerrMedia(QString::number(kAvailable), QStringLiteral("movie")));
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        DetailRowWalk walk(m_window, router());
        // The manage button is offered once the service's record of the requests is in, so its
        // appearance is the sign that the other buttons can be judged as well.
        QTRY_VERIFY_WITH_TIMEOUT(walk.allKeys().contains(QStringLiteral("seerrManage")), 20000);
        QVERIFY2(walk.allKeys().contains(QStringLiteral("seerrReportIssue")), qPrintable(walk.allKeys().join(u',')));
        // Partly available: Request More leads, its cancel right after it.
        QCOMPARE(walk.allKeys().mid(0, 2), (QStringList{QStringLiteral("seerrRequest"), QStringLiteral("seerrCancel")}));
        // The page puts its first focus on the action row some time after the row is built.
        // Walking before that could have the focus moved back underneath it.
        QTRY_VERIFY_WITH_TIMEOUT(!walk.focusedKey().isEmpty(), 10000);

        // Report Issue: Audio, a message, Submit Report.
        QVERIFY(walk.focusEntry(QStringLiteral("seerrReportIssue")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrIssueKind_1"), 10000);
        // The second kind is chosen because the dialog begins on the first: a posted issueType of
        // 2 then proves that the choice was taken over and is not merely the default.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrIssueKind_2"), 5000);
        key(Qt::Key_Return);
        QQuickItem *dialog = findNamedItem(m_window->contentItem(), QStringLiteral("seerrReportIssueBody"));
        QVERIFY(dialog);
        QObject *issueModel = nullptr;
        // Climbs from the dialog's body to the first ancestor whose model knows an issueType.
        // Should none be found, the wait below passes at once, and the choice is still proved by
        // the body that is posted.
        for (QQuickItem *p = dialog; p && !issueModel; p = p->parentItem())
            if (p->property("model").value<QObject *>() && p->property("model").value<QObject *>()->property("issueType").isValid())
                issueModel = p->property("model").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(!issueModel || issueModel->property("issueType").toInt() == 2, 5000);
        for (int i = 0; i < 4 && !focusedName().startsWith(QLatin1String("seerrTextField")) && focusedName() != u"seerrIssueMessage"; ++i) {
            const QString at = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        QQuickItem *field = findNamedItem(dialog, QStringLiteral("seerrIssueMessage"));
        QVERIFY(field);
        QVERIFY2(field->hasActiveFocus(), qPrintable(focusedName()));
        // Two spaces in front and one behind: the posted message must come without them but with
        // its tags, as the comparison with the sent body shows.
        const QString message = QStringLiteral("  no sound <b>after</b> the intro ");
        if (m_layout == u"tv") {
            // The on-screen keyboard's typing belongs to its own tests: Select
            // opens it, Back closes only it, and the text is set.
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(field->property("keyboardOpen").toBool(), 5000);
            shot(QStringLiteral("report-issue-keyboard"));
            key(Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!field->property("keyboardOpen").toBool(), 5000);
            QVERIFY(field->hasActiveFocus());
            QVERIFY(dialog->isVisible());
            field->setProperty("text", message);
            // Setting the property from outside does not count as typing, so the signal that the
            // field emits for an edit is raised by hand. Without it the dialog's model would not
            // learn of the text.
            QMetaObject::invokeMethod(field, "edited", Q_ARG(QString, message));
        } else {
            for (const QChar c : message)
                QTest::keyClick(m_window, c.toLatin1());
        }
        shot(QStringLiteral("report-issue"));
        for (int i = 0; i < 4 && focusedName() != u"seerrIssueSubmit"; ++i) {
            const QString at = focusedName();
            key(focusedName() == u"seerrIssueCancel" ? Qt::Key_Right : Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != at; }, 2000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrIssueSubmit"), 5000);
        key(Qt::Key_Return);
        // The variable stays null until the handler has parsed the body, so this waits for the
        // arrival of the request itself.
        QTRY_VERIFY_WITH_TIMEOUT(!issue.is_null(), 10000);
        QCOMPARE(issue["issueType"].get<int>(), 2);
        QCOMPARE(issue["message"].get<std::string>(), std::string("no sound <b>after</b> the intro"));
        // The issue is filed against the service's media record and not against the film's own id:
        // 880200 + 100000 = 980200. Sending the film's id here would be easy to mix up, and the
        // check tells them apart.
        QCOMPARE(issue["mediaId"].get<qint64>(), kAvailable + 100000);
        QCOMPARE(issue["problemSeason"].get<int>(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(walk.focusedKey(), QStringLiteral("seerrReportIssue"), 5000);

        // Manage Requests: both rows, the first approved; the sheet stays
        // with the other.
        QVERIFY(walk.focusEntry(QStringLiteral("seerrManage")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrApprove_71"), 10000);
        QQuickItem *sheet = findNamedItem(m_window->contentItem(), QStringLiteral("seerrManageRequestsBody"));
        QVERIFY(sheet);
        QVERIFY(seerrItemWithText(sheet, QStringLiteral("Requested by bo")));
        shot(QStringLiteral("manage-requests"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(approved, 1, 10000);
        // The film is read again after the approval and 71 is no longer pending, so its button
        // disappears. The sheet remains open, and the focus has to pass to the button of 72
        // instead of getting lost.
        QTRY_VERIFY_WITH_TIMEOUT(!findNamedItem(sheet, QStringLiteral("seerrApprove_71")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrApprove_72"), 5000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isVisible(), 5000);

        // Cancel Request: Keep deletes nothing; the red button both, in order.
        QTRY_VERIFY_WITH_TIMEOUT(walk.focusEntry(QStringLiteral("seerrCancel")), 10000);
        key(Qt::Key_Return);
        // The question begins on the harmless answer, so a second press of Return deletes nothing.
        // Deleting takes a deliberate step to the right.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCancelKeep"), 10000);
        QQuickItem *question = findNamedItem(m_window->contentItem(), QStringLiteral("seerrCancelQuestion"));
        QVERIFY(question);
        // Both requests are counted, the approved 71 as well as the pending 72. The title stands
        // in the question as typed.
        QCOMPARE(question->property("text").toString(), QStringLiteral("Cancel 2 requests for \"Quay <b>Song</b>\"?"));
        shot(QStringLiteral("cancel-request"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!question->isVisible(), 5000);
        QVERIFY(deleted.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(walk.focusedKey(), QStringLiteral("seerrCancel"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCancelKeep"), 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrCancelConfirm"), 5000);
        key(Qt::Key_Return);
        // Comparing the lists checks three things at once: both requests are deleted, neither of
        // them twice, and 71 before 72.
        QTRY_COMPARE_WITH_TIMEOUT(deleted, (QList<QString>{QStringLiteral("71"), QStringLiteral("72")}), 10000);

        // Genres and Tags: Close first, Down to the first genre, which opens
        // the browse grid filtered by it.
        for (int i = 0; i < 8 && focusedName() != u"seerrTagsChip"; ++i) {
            // Joins the focused item's name with the key of the focused action, so a change in
            // either counts as movement. The name alone may stay the same between two buttons of
            // the action row.
            const QString at = focusedName() + walk.focusedKey();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() + walk.focusedKey() != at; }, 2000);
        }
        QCOMPARE(focusedName(), QStringLiteral("seerrTagsChip"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrTagsClose"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrTagChip_genre_0"), 5000);
        shot(QStringLiteral("tags"));
        key(Qt::Key_Return);
        // The whole location is compared, because the filter is in its query: the genre's id and
        // name, the media type, and that the filter is a genre.
        QTRY_COMPARE_WITH_TIMEOUT(
            router().location(),
            QStringLiteral("/seerr/browse?filterId=18&filterName=Drama&mediaType=movie&filterType=genre"), 10000);
        m_requests->route = nullptr;
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // The same person in the modern layout: the two request-service credit
    // tabs, reached by keys; a card opens the service's page of its title
    // (a credit without a media type as a film).
    void aPersonPageShowsTheRequestServiceCreditTabs()
    {
        const auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::modern));
        const QString person = QStringLiteral("9e9e9e9e9e9e9e9e9e9e9e9e9e9e9e9e");
        m_server->putItems(json::array({{{"Id", person.toStdString()}, {"Name", "Casey Crew"}, {"Type", "Person"},
                                         {"ProviderIds", {{"Tmdb", "5"}}}}}));
        // Film 811 deliberately has no mediaType and must still open a page, while 812 is a series
        // and carries its title in "name". The answer replaces the one with the same key from the
        // earlier case of this person.
        m_requests->answers[QStringLiteral("GET person/5/combined_credits")] = {
            {"id", 5},
            {"cast", json::array({{{"id", 811}, {"title", "Quiet <b>Harbour</b>"}, {"posterPath", "/q.jpg"},
                                   {"character", "Ada"}}})},
            {"crew", json::array({{{"id", 812}, {"mediaType", "tv"}, {"name", "Night Shift"}, {"posterPath", "/n.jpg"},
                                   {"job", "Writer"}}})}};
        router().push(QStringLiteral("/item/") + person);
        QTRY_VERIFY_WITH_TIMEOUT(pageModel() && pageModel()->state() == ItemDetailState::ready, 20000);
        QQuickItem *content = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((content = findNamedItem(detailPage(), QStringLiteral("modernDetailContent"))), 10000);
        QObject *page = content->property("page").value<QObject *>();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->property("tabIds").toStringList().contains(QStringLiteral("seerrCrewContributions")),
                                 20000);
        const QStringList ids = page->property("tabIds").toStringList();
        // The tabs are named by position, so the index is needed to recognise the right one under
        // the focus. It is checked against -1, with the list of tabs as the message.
        const int appearances = int(ids.indexOf(QStringLiteral("seerrAppearances")));
        QVERIFY2(appearances >= 0, qPrintable(ids.join(u',')));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
        for (int i = 0; i < 10 && !focusedName().startsWith(u"modernTab_"); ++i) {
            const QString before = focusedName();
            key(Qt::Key_Down);
            (void)QTest::qWaitFor([&] { return focusedName() != before; }, 3000);
        }
        for (int i = 0; i < 10 && focusedName() != QStringLiteral("modernTab_%1").arg(appearances); ++i) {
            key(Qt::Key_Right);
            QTest::qWait(0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("modernTab_%1").arg(appearances), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(page->property("bodyKind").toString(), QStringLiteral("similar"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailCard_0"), 5000);
        QStringList texts;
        collectTexts(detailPage(), texts);
        QVERIFY2(texts.contains(QStringLiteral("Quiet <b>Harbour</b>")), qPrintable(texts.join(QStringLiteral(" | "))));
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty()) {
            QTest::qWait(1200);
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-modern-person-") + m_layout + QStringLiteral(".png"));
        }
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/seerr/media/811"), 10000);
        // Goes back one step and not straight home, to confirm that the title's page was opened on
        // top of the person's page and that the latter is still there.
        router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + person, 10000);
        awaitTask(preferences->set(PreferenceDeclarations::detailScreenStyle, pref::DetailScreenStyle::classic));
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A request event shows a banner over home, its markup as plain text; a
    // tap opens its request-service route, and a banner routed elsewhere
    // opens nothing. The TV layout's banners take no taps.
    void aRequestEventShowsABanner_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("opened");
        // The spaces around the first route belong to the test: the application has to trim them
        // and still recognise its own route. The second is a valid route of the application but
        // not one of the request service, so the banner must leave the user on home.
        QTest::newRow("request route") << "  /seerr/requests " << "/seerr/requests";
        QTest::newRow("another route") << "/settings" << "/home";
    }
    void aRequestEventShowsABanner()
    {
        QFETCH(QString, route);
        QFETCH(QString, opened);
        if (router().path() != QLatin1String("/home"))
            router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
        FloatingNotifications &cards = m_app->registry().get<ChromeSystem>()->notifications();
        // With the queue empty, the card at index 0 below can only be the one from this event.
        cards.clear();
        QTRY_COMPARE(cards.count(), 0);
        // Home, come back to, places the keys on one of its controls first.
        QTRY_VERIFY_WITH_TIMEOUT(!focusedName().isEmpty() && focusedName() != QLatin1String("homeScreen"), 10000);
        // Remembered to show that the banner does not take the focus away from what the user is
        // doing. It is read after home has placed its focus, as that would otherwise look like a
        // change caused by the banner.
        const QString focusedBefore = focusedName();
        // The plugin's event arrives through the server's socket.
        QTRY_VERIFY_WITH_TIMEOUT(m_socket->openCount() > 0, 20000);
        m_socket->broadcast(frames::serverEvent(FakeFlavour::jellyfin, QStringLiteral("VelkoraEvent"),
                                                {{"type", "seerrNotification"},
                                                 {"title", "New <b>request</b>"},
                                                 {"body", "Ada asked for Harbour Lights"},
                                                 {"route", route.toStdString()},
                                                 {"requestId", "42"},
                                                 {"kind", "request"}}));
        QTRY_COMPARE(cards.count(), 1);
        const QModelIndex card = cards.index(0);
        QCOMPARE(card.data(FloatingNotifications::TitleRole).toString(), QStringLiteral("New <b>request</b>"));
        QQuickItem *shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = seerrItemWithText(m_window->contentItem(), QStringLiteral("New <b>request</b>"))), 5000);
        QCOMPARE(shown->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(focusedName(), focusedBefore); // the banner takes no focus
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty() && opened != QLatin1String("/home")) {
            QTest::qWait(600);
            m_window->grabWindow().save(folder + QStringLiteral("/seerr-banner-") + m_layout + QStringLiteral(".png"));
        }
        const bool tv = m_layout == QLatin1String("tv");
        // A card can be tapped only if its route belongs to the request service and the layout is
        // not the TV one. For the TV this gives false in both rows of data.
        QCOMPARE(card.data(FloatingNotifications::TappableRole).toBool(), !tv && opened != QLatin1String("/home"));
        // The tap goes to the model and not through the mouse, and is made even when the card is
        // not tappable: in those cases it must have no effect.
        cards.tap(card.data(FloatingNotifications::CardIdRole).toInt());
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), tv ? QStringLiteral("/home") : opened, 10000);
        // Where nothing is to open, the path is right from the start and the wait above ends at
        // once. The pause gives an unwanted navigation time to happen, and the path is then
        // compared again.
        QTest::qWait(200);
        QCOMPARE(router().path(), tv ? QStringLiteral("/home") : opened);
    }
};

TARVO_TEST_MAIN(SeerrEndToEndTest)
#include "test_seerr_e2e.moc"
