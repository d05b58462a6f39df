// The anime marker badges over the session's marker repository, against the
// companion plugin's routes on the fake server: which pills an episode, a
// season and an item get, the placement rule, the pending pill, badges of one
// series sharing one request, and no request without a series id or a
// signed-in session; the pills drawn in QML with their catalogue labels.
#include "data/repositories/anime_marker_repository.h"
#include "l10n/l10n_qml.h"
#include "l10n/locale_tag.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/media/anime_badges.h"
#include "ui/components/media/media_services.h"

#include <fakes/fake_anime_markers.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "quick_items.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// A signed-in session's marker repository over the fake server and its plugin.
struct AnimeRig {
    // Declaration order matters here: plugin is constructed from server, so server must come
    // first. Destruction runs in reverse, so services and repository are gone before the server
    // they talk to.
    FakeMediaServer server;
    FakeAnimeMarkers plugin{server};
    std::shared_ptr<AnimeMarkerRepository> repository;
    std::unique_ptr<MediaServices> services;

    // Both variants build the same client with a token and user id. With signedIn false only the
    // repository hook stays unset, and that alone is what the badges see as signed out.
    explicit AnimeRig(bool signedIn = true)
    {
        // baseUrl() is read just below, so a failed start aborts the whole run here instead of
        // showing up later as badges that never load.
        if (!server.start())
            qFatal("fake server did not start");
        auto client = std::make_shared<JellyfinMediaServerClient>(
            server.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                         QStringLiteral("0.1.0")});
        client->setAccessToken(server.issueToken(server.demoUserId()));
        client->setUserId(server.demoUserId());
        repository = std::make_shared<AnimeMarkerRepository>(client);
        MediaServiceHooks hooks;
        // The hook captures this, so a rig must stay at the address where it was built. It hands
        // out the same repository on every call, which is what lets separate badges share cached
        // answers and requests.
        if (signedIn)
            hooks.animeMarkers = [this] { return repository; };
        services = std::make_unique<MediaServices>(std::move(hooks));

        // The ids are chosen for the lookups below: ep-9 and season-2 are left out on purpose, to
        // stand for an episode and a season without a marker in a series that does have some.
        plugin.setSeries(QStringLiteral("show-a"),
                         {{"ep-1", {{"kind", "Filler"}, {"recap", true}}},
                          {"ep-2", {{"audio", "Dubbed"}}},
                          {"ep-3", {{"kind", "MangaCanon"}, {"audio", "SubbedAndDubbed"}}}},
                         {{"season-1", {{"audio", "Subbed"}}}});
        plugin.setPending(QStringLiteral("show-p"));
        // Registered with a capital I, while the QML test asks for item-7, so that test also
        // depends on item ids matching without regard to case.
        plugin.setItemAudio(QStringLiteral("Item-7"), QStringLiteral("SubbedAndDubbed"));
    }
};

// Drives a badge state through the steps the QML engine takes for a parser-status object:
// classBegin, property assignments, componentComplete. The state keeps working with the services
// it was given, so callers declare the rig before the badge and the badge is destroyed first.
template <class State>
std::unique_ptr<State> startedBadge(MediaServices *services, const std::function<void(State &)> &setUp)
{
    auto state = std::make_unique<State>(services);
    state->classBegin();
    // The ids go in between the two calls, as QML bindings would, so the badge has its full set of
    // ids by the time it is completed. setUp runs before this function returns, so it may capture
    // the caller's locals by reference.
    setUp(*state);
    state->componentComplete();
    return state;
}

} // namespace

// Tests that count requests build a rig of their own, so the counters start at zero and no cached
// series carries over from one test or data row to the next.
class MediaAnimeBadgesTest : public QObject {
    Q_OBJECT

private slots:
    // Pill keys in drawing order, and the catalogue text each one shows.
    void pillsOfAMarker_data()
    {
        // A plain int column carries an optional enum: -1 is below every enumerator used in the
        // rows, so the test can tell an absent value from a real one.
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<bool>("recap");
        QTest::addColumn<int>("audio"); // -1: none
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("kind, recap, audio") << int(AnimeEpisodeKind::mangaCanon) << true
                                            << int(AnimeAudioKind::subbedAndDubbed)
                                            << QStringList{"mangaCanon", "recap", "subbedAndDubbed"}
                                            << QStringList{"Manga Canon", "Recap", "Subbed/Dubbed"};
        QTest::newRow("anime canon") << int(AnimeEpisodeKind::animeCanon) << false << -1 << QStringList{"animeCanon"}
                                     << QStringList{"Anime Canon"};
        QTest::newRow("mixed, subbed") << int(AnimeEpisodeKind::mixed) << false << int(AnimeAudioKind::subbed)
                                       << QStringList{"mixed", "subbed"} << QStringList{"Mixed", "Subbed"};
        QTest::newRow("filler, dubbed") << int(AnimeEpisodeKind::filler) << false << int(AnimeAudioKind::dubbed)
                                        << QStringList{"filler", "dubbed"} << QStringList{"Filler", "Dubbed"};
        QTest::newRow("recap alone") << -1 << true << -1 << QStringList{"recap"} << QStringList{"Recap"};
        QTest::newRow("nothing") << -1 << false << -1 << QStringList{} << QStringList{};
    }
    void pillsOfAMarker()
    {
        QFETCH(int, kind);
        QFETCH(bool, recap);
        QFETCH(int, audio);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, labels);
        AnimeEpisodeMarker marker;
        // For -1 the field keeps its default. The row "recap alone" thus sets only the flag and
        // must give exactly one pill.
        if (kind >= 0)
            marker.kind = AnimeEpisodeKind(kind);
        marker.recap = recap;
        if (audio >= 0)
            marker.audio = AnimeAudioKind(audio);
        // Lists compare element by element, so this checks the drawing order too: kind, then
        // recap, then audio.
        QCOMPARE(anime_pills::forMarker(marker), keys);

        // The locale is fixed to English, so the expected labels do not depend on the language of
        // the machine running the test.
        L10nTexts english(lookupAppLocalizations(LocaleTag::parse(QStringLiteral("en"))));
        QStringList shown;
        for (const QString &key : keys)
            shown << english.value(anime_pills::message(key)).toString();
        QCOMPARE(shown, labels);
        // No marker row yields the pending key, so its label is checked apart from the table. An
        // unknown key must map to an empty message.
        QCOMPARE(english.value(anime_pills::message(QStringLiteral("pending"))).toString(), QStringLiteral("Pending"));
        QCOMPARE(anime_pills::color(QStringLiteral("recap")), QColor(0xFF, 0xA7, 0x26));
        QVERIFY(anime_pills::message(QStringLiteral("unknown")).isEmpty());
    }

    // An episode's badge: what the plugin says of it, as the placement allows.
    void episodeBadge_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("pluginPlacement");
        QTest::addColumn<QString>("seriesId");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<int>("placement");
        QTest::addColumn<QStringList>("pills");
        QTest::addColumn<int>("requests");
        using S = AnimeMarkerBadgeState;
        QTest::newRow("kind and recap") << true << "below" << "show-a" << "ep-1" << int(S::AnyPlacement)
                                        << QStringList{"filler", "recap"} << 1;
        // EP3 finds the marker stored as ep-3: with the dash dropped and case ignored, both become
        // the same id.
        QTest::newRow("ids compared without dashes or case")
            << true << "below" << "show-a" << "EP3" << int(S::AnyPlacement) << QStringList{"mangaCanon", "subbedAndDubbed"} << 1;
        // The request is made for the series, not the episode, so an episode without a marker
        // still costs one.
        QTest::newRow("episode without marker") << true << "below" << "show-a" << "ep-9" << int(S::AnyPlacement)
                                                << QStringList{} << 1;
        QTest::newRow("series being prepared") << true << "below" << "show-p" << "ep-1" << int(S::AnyPlacement)
                                               << QStringList{"pending"} << 1;
        QTest::newRow("the placement chosen") << true << "beside" << "show-a" << "ep-2" << int(S::Beside)
                                              << QStringList{"dubbed"} << 1;
        // The plugin says below and the badge sits beside, so the filler and recap pills of ep-1
        // are withheld. The request count is still 1: a placement mismatch hides the pills but
        // does not save the request.
        QTest::newRow("another placement") << true << "below" << "show-a" << "ep-1" << int(S::Beside) << QStringList{}
                                           << 1;
        QTest::newRow("no series id") << true << "below" << "" << "ep-1" << int(S::AnyPlacement) << QStringList{} << 0;
        QTest::newRow("signed out") << false << "below" << "show-a" << "ep-1" << int(S::AnyPlacement) << QStringList{}
                                    << 0;
    }
    void episodeBadge()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, pluginPlacement);
        QFETCH(QString, seriesId);
        QFETCH(QString, itemId);
        QFETCH(int, placement);
        QFETCH(QStringList, pills);
        QFETCH(int, requests);
        AnimeRig rig(signedIn);
        // Set before the badge starts, because the badge's single request may be answered at any
        // time after that.
        rig.plugin.setPlacement(pluginPlacement);
        auto badge = startedBadge<AnimeMarkerBadgeState>(rig.services.get(), [&](AnimeMarkerBadgeState &b) {
            b.setSeriesId(seriesId);
            b.setItemId(itemId);
            b.setPlacement(AnimeMarkerBadgeState::Placement(placement));
        });
        // Waiting for loading to end makes the rows with no pills meaningful: an empty list then
        // is the final result, not one read too early. Rows that send no request pass at once.
        QTRY_VERIFY_WITH_TIMEOUT(!badge->loading(), 10000);
        QCOMPARE(badge->pills(), pills);
        QCOMPARE(rig.plugin.seriesRequests(), requests);
        // An episode badge goes through the series route only, whatever the row.
        QCOMPARE(rig.plugin.itemRequests(), 0);
    }

    // Badges of one series share one request; a badge given other ids later
    // reads the cached series at once.
    void badgesOfOneSeriesShareOneRequest()
    {
        AnimeRig rig;
        std::vector<std::unique_ptr<AnimeMarkerBadgeState>> badges;
        // The three badges are started with no wait in between, so they all ask for show-a while
        // no answer has been handled yet. This covers joining a request in flight, not just
        // reading a cache.
        for (const char *episode : {"ep-1", "ep-2", "ep-3"}) {
            badges.push_back(startedBadge<AnimeMarkerBadgeState>(rig.services.get(), [&](AnimeMarkerBadgeState &b) {
                b.setSeriesId(QStringLiteral("show-a"));
                b.setItemId(QString::fromLatin1(episode));
            }));
        }
        // A season badge is a different state type but reads from the same series answer, so four
        // badges still add up to one request.
        auto season = startedBadge<AnimeAudioBadgeState>(rig.services.get(), [](AnimeAudioBadgeState &b) {
            b.setSeriesId(QStringLiteral("show-a"));
            b.setSeasonId(QStringLiteral("season-1"));
        });
        QTRY_COMPARE_WITH_TIMEOUT(season->audio(), QStringLiteral("subbed"), 10000);
        for (const auto &badge : badges)
            QTRY_VERIFY(!badge->loading());
        QCOMPARE(badges[1]->pills(), QStringList{QStringLiteral("dubbed")});
        QCOMPARE(rig.plugin.seriesRequests(), 1);

        // The spy is attached after loading, so it counts only what the id change causes: filler
        // and recap to empty, then empty to dubbed, which makes two signals.
        QSignalSpy changed(badges[0].get(), &AnimeMarkerBadgeState::pillsChanged);
        badges[0]->setItemId(QStringLiteral("ep-2"));
        // A plain compare with no waiting: the new pills must be there as soon as the setter
        // returns.
        QCOMPARE(badges[0]->pills(), QStringList{QStringLiteral("dubbed")});
        QVERIFY(!badges[0]->loading());
        QCOMPARE(rig.plugin.seriesRequests(), 1);
        // The id change clears the old marker first.
        QCOMPARE(changed.count(), 2);

        // season-2 has no audio in the cached series. The badge must settle on an empty value at
        // once, without loading and without asking again.
        auto otherSeason = startedBadge<AnimeAudioBadgeState>(rig.services.get(), [](AnimeAudioBadgeState &b) {
            b.setSeriesId(QStringLiteral("show-a"));
            b.setSeasonId(QStringLiteral("season-2"));
        });
        QVERIFY(!otherSeason->loading());
        QCOMPARE(otherSeason->audio(), QString());
        QCOMPARE(rig.plugin.seriesRequests(), 1);
    }

    // Item badges created together are asked for in one request; an item the
    // plugin does not know stays without a pill and is not asked for again.
    void itemBadgesAreAskedTogether()
    {
        AnimeRig rig;
        const auto itemBadge = [&](const char *id) {
            return startedBadge<AnimeAudioBadgeState>(rig.services.get(),
                                                      [id](AnimeAudioBadgeState &b) { b.setItemId(QString::fromLatin1(id)); });
        };
        // Both badges start before the test first waits, which gives the repository the chance to
        // put their ids into one request.
        auto known = itemBadge("Item-7");
        auto unknown = itemBadge("item-8");
        QTRY_COMPARE_WITH_TIMEOUT(known->audio(), QStringLiteral("subbedAndDubbed"), 10000);
        QTRY_VERIFY(!unknown->loading());
        QCOMPARE(unknown->audio(), QString());
        QCOMPARE(rig.plugin.itemRequests(), 1);

        // The earlier answer had nothing for item-8, and that absence is remembered too: a new
        // badge for it is not loading right after its start, and the count checked below stays at
        // 1.
        auto again = itemBadge("item-8");
        QVERIFY(!again->loading());
        QCOMPARE(again->audio(), QString());
        auto none = itemBadge("");
        QVERIFY(!none->loading());
        QCOMPARE(rig.plugin.itemRequests(), 1);
        QCOMPARE(rig.plugin.seriesRequests(), 0);
    }

    // In QML: the card's audio pill, an episode badge's pills after its
    // leading part, and a badge of another placement with its leading part alone.
    void badgesInQml()
    {
        AnimeRig rig;
        rig.plugin.setPlacement(QStringLiteral("below"));
        QQmlEngine engine;
        // The services must be in place before the component is created, since the badges in it
        // look them up as they start.
        provideQmlSingleton(&engine, rig.services.get());
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The three show-a badges differ in what they should draw: one matches the plugin's
        // placement, one does not, and the season badge reads audio. The lead text has an object
        // name in only one of them, which pillTexts relies on.
        component.setData(
            "import QtQuick\nimport TarvoTV\nWindow { width: 600; height: 400; visible: true\n Column {\n"
            "  MediaCard { objectName: 'card'; cardWidth: 150; title: 'Show'; animeAudioItemId: 'item-7' }\n"
            "  AnimeMarkerBadge { objectName: 'below'; seriesId: 'show-a'; itemId: 'ep-1';"
            "   placement: AnimeMarkerBadgeState.Below; leading: Text { objectName: 'lead'; text: 'S1:E1' } }\n"
            "  AnimeMarkerBadge { objectName: 'beside'; seriesId: 'show-a'; itemId: 'ep-1';"
            "   placement: AnimeMarkerBadgeState.Beside; leading: Text { text: 'S1:E1' } }\n"
            "  AnimeMarkerBadge { objectName: 'pending'; seriesId: 'show-p'; itemId: 'ep-1'; solid: true }\n"
            "  AnimeSeasonAudioBadge { objectName: 'season'; seriesId: 'show-a'; seasonId: 'season-1' }\n"
            " }\n}",
            QUrl());
        // Declared after the engine and the rig, so the window and its badges are destroyed before
        // what they use.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        const auto named = [window](const QString &name) { return findNamedItem(window->contentItem(), name); };
        // Walks the item tree breadth first, so texts at the same depth come out in child order.
        // An invisible item is skipped with everything below it, and a name that is not found
        // gives an empty list.
        const auto pillTexts = [&](const QString &badge) {
            QStringList texts;
            QList<QQuickItem *> items{named(badge)};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                if (!item || !item->isVisible())
                    continue;
                // The text named lead is left out so that the below badge reports its pills alone.
                // The beside badge's leading text has no name and is therefore reported.
                if (item->inherits("QQuickText") && item->objectName() != QLatin1String("lead"))
                    texts << item->property("text").toString();
                items.append(item->childItems());
            }
            return texts;
        };

        // The card also shows its title, so the pill is looked for among the texts instead of
        // being compared with the whole list. Pills are drawn in upper case, unlike the catalogue
        // labels.
        QTRY_COMPARE_WITH_TIMEOUT(pillTexts(QStringLiteral("card")).contains(QStringLiteral("SUBBED/DUBBED")), true,
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(pillTexts(QStringLiteral("below")), (QStringList{"FILLER", "RECAP"}), 10000);
        QVERIFY(named(QStringLiteral("lead"))->isVisible());
        QVERIFY(named(QStringLiteral("beside"))->isVisible());
        // No waiting is needed: the below badge already shows pills from the same series, so that
        // answer has arrived. Only the leading text may be there, with no pill beside it.
        QCOMPARE(pillTexts(QStringLiteral("beside")), QStringList{QStringLiteral("S1:E1")});
        QTRY_COMPARE(pillTexts(QStringLiteral("pending")), QStringList{QStringLiteral("PENDING")});
        // The pending pill is outlined even on a solid badge.
        QCOMPARE(findNamedItem(named(QStringLiteral("pending")), QStringLiteral("animeMarkerPill"))->property("solid").toBool(),
                 false);
        QTRY_COMPARE(pillTexts(QStringLiteral("season")), QStringList{QStringLiteral("SUBBED")});
        QCOMPARE(rig.plugin.seriesRequests(), 2); // the marked series and the one being prepared
        // Only the card asks by item id; the other badges go through their series.
        QCOMPARE(rig.plugin.itemRequests(), 1);
    }
};

TARVO_TEST_MAIN(MediaAnimeBadgesTest)
#include "test_media_anime_badges.moc"
