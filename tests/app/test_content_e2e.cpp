// The content services as the whole application composes them, after a
// sign-in by keys on the loopback fake server: companion-plugin sections
// through the session's row loader (the plugin's own collection order, an
// external list), the merged-progress identities, the launcher channels, and
// the backdrop service, whose clearing reaches the application's image
// pipeline. One application per process.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_stack.h"
#include "data/services/background_service.h"
#include "data/services/row_data_source.h"
#include "data/services/section_row_loader.h"
#include "data/services/tarvo_progress_resolver.h"
#include "data/services/tv_channels_service.h"
#include "preference/preference_enum_types.h"
#include "server_core/media_server_client.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <algorithm>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

// Checks content services taken from the registry of one signed-in application against one fake
// server. The server starts first and the session signs in to its origin; the three tests then
// share both, so whatever one test sets on the server stays there for the next. Asynchronous
// results are unwrapped with awaitTask, while the backdrop's address is read from a signal.
class ContentEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    // Declared after m_server and so destroyed before it: the application never outlives the
    // server it talks to.
    GuestAtHome m_session;

    ServiceRegistry &registry() { return m_session.registry(); }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        // A failed check returns from this function at once, so the session is never started
        // against a server that is not running.
        QVERIFY(m_server->start());
        QVERIFY(m_session.start(m_server->origin()));
    }

    void cleanupTestCase() { m_session.stop(); }

    void pluginSectionsThroughTheSessionRowLoader()
    {
        const auto rows = registry().get<RowDataSource>();
        const QString serverId = rows->client()->baseUrl();
        const QString library = QStringLiteral("7058485de9c4974d49dd77d6c86786a5"); // the demo films
        // The server's own order turned round: with two or more films, a loader that ignored the
        // plugin's order and kept the server's would fail the comparison below.
        QStringList reversed = m_server->itemIds(QStringLiteral("Movie"));
        std::reverse(reversed.begin(), reversed.end());
        nlohmann::json order = nlohmann::json::array();
        for (const QString &id : reversed)
            order.push_back(id.toStdString());
        // Keyed by the library id, the same string the loader is given as its section source in
        // the next call.
        m_server->contentPlugin().collectionOrders.insert(library, order);
        const HomeRow collection = awaitTask(rows->sections().loadDynamicSection(library, false, pref::HomeSectionPluginSource::collections,
                                                                      QStringLiteral("section-films"), QStringLiteral("films"),
                                                                      serverId, QStringLiteral("Films")));
        QStringList shown;
        for (const AggregatedItem &item : collection.items)
            shown << item.id();
        QCOMPARE(shown, reversed);
        QCOMPARE(collection.items.front().serverId(), serverId);

        // The nested braces make an array of one object with three keys, providerIds itself being
        // an object, so exactly one item is expected back.
        m_server->contentPlugin().customRows["items"] =
            nlohmann::json::array({{{"providerIds", {{"Imdb", "tt0113277"}}}, {"name", "Heat"}, {"type", "Movie"}}});
        // Unlike the collection call, the source is a JSON description instead of a library id,
        // the flag is true and the server id is empty. The item still has to come back with a
        // server id, "seerr".
        const HomeRow list = awaitTask(rows->sections().loadDynamicSection(QStringLiteral(R"({"source":"imdb","type":"chart"})"), true,
                                                                pref::HomeSectionPluginSource::custom, QStringLiteral("section-chart"),
                                                                QStringLiteral("chart"), QString(), QStringLiteral("Chart")));
        QCOMPARE(list.items.size(), std::size_t(1));
        QCOMPARE(list.items.front().serverId(), QStringLiteral("seerr"));
        QCOMPARE(list.rowType, HomeRowType::pluginDynamic);
    }

    void progressIdentitiesAndLauncherChannels()
    {
        const auto client = registry().get<MediaServerClient>();
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        const auto resolver = TarvoProgressResolver::create({client});
        // The item carries just an id and a type, with no provider ids; the identity is expected
        // to be "local" and to keep the film's id.
        const ProgressIdentity identity = awaitTask(resolver->describe(
            AggregatedItem(film, client->baseUrl(), nlohmann::json{{"Id", film.toStdString()}, {"Type", "Movie"}})));
        QCOMPARE(identity.kind, QStringLiteral("local"));
        QCOMPARE(identity.item.id(), film);

        const auto channels = awaitTask(registry().get<TvChannelsService>()->buildChannels(client, client->baseUrl(), 0));
        // Checked before channels[1] is read: a mismatch ends the test here, so the index below
        // stays in range.
        QCOMPARE(channels.size(), std::size_t(5));
        QVERIFY(!channels[1]["items"].empty()); // the newest demo films
        QVERIFY(registry().get<TopShelfService>());
    }

    void clearingTheBackdropEvictsItsPictures()
    {
        const auto client = registry().get<MediaServerClient>();
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        const auto background = registry().get<BackgroundService>();
        // The spy has to be connected before setBackground, because the count is compared straight
        // after the call without running the event loop. The address must therefore be published
        // within the call itself.
        QSignalSpy published(background.get(), &BackgroundService::backgroundPublished);
        // The single backdrop tag becomes a one-element array, which matches the index 0 at the
        // end of the expected address.
        background->setBackground(AggregatedItem(film, client->baseUrl(),
                                                 nlohmann::json{{"Id", film.toStdString()}, {"Type", "Movie"},
                                                                {"BackdropImageTags", {"6fd6ea24d651"}}}));
        QCOMPARE(published.size(), 1);
        const QString address = published.first().first().toString();
        QVERIFY(address.contains(QStringLiteral("/Items/") + film + QStringLiteral("/Images/Backdrop/0")));

        // The running application's own pipeline, not one built for the test, so the eviction seen
        // below is the one the service triggers there.
        ArtworkPipeline &pipeline = m_session.app->artwork()->pipeline();
        ArtworkRequest request;
        request.source = address;
        request.width = 320;
        request.priority = ImageFetchPriority::High;
        request.withAuthorization = true;
        QVERIFY(!awaitTask(pipeline.load(request), 20000).isNull());
        // Shows the picture really was cached; without this the last check could pass with nothing
        // evicted.
        QVERIFY(pipeline.cached(request));
        background->clearBackgrounds();
        QCOMPARE(published.last().first().toString(), QString());
        // The empty address is expected at once, but the eviction may come later, so the cache is
        // polled for up to ten seconds while events run.
        QTRY_VERIFY_WITH_TIMEOUT(!pipeline.cached(request), 10000);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in this .cpp, and it
// must come after the class.
TARVO_TEST_MAIN(ContentEndToEndTest)
#include "test_content_e2e.moc"
