// The card menu's and the item page's actions on an item, against two
// loopback servers: each change goes to the item's own server and is
// published once the server took it; with no client for the item's server
// nothing is sent and the caller learns it.
#include "data/models/aggregated_item.h"
#include "data/services/item_user_actions.h"
#include "data/services/user_data_sync.h"
#include "preference/user_preferences.h"
#include "server_core/errors.h"

#include "await_task.h"
#include "repo_fixtures.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// A running fake Jellyfin server and a client signed in to it as the demo user. What the client
// sends is recorded by the server, where methodsOf finds it.
struct SignedInFake {
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;

    SignedInFake() : server(FakeMediaServerOptions{FakeFlavour::jellyfin})
    {
        if (!server.start())
            qFatal("fake server did not start");
        // Made after start, because the client needs the address of the running server.
        client = makeClient(ServerType::jellyfin, server.baseUrl());
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
    }
    // The methods of the requests whose path matches pattern.
    QStringList methodsOf(const QString &pattern)
    {
        QStringList out;
        const QRegularExpression re(pattern);
        // Repeated requests are kept, so comparing the result with a list of one method proves
        // both the method and that it was sent once.
        for (const FakeRequest &r : server.http().requests())
            if (re.match(r.path).hasMatch())
                out.append(QString::fromLatin1(r.method));
        return out;
    }
};

// The service over two servers, "a" (also the active one, for an item that
// names none) and "b"; any other key has no client.
struct ActionsRig {
    SignedInFake a;
    SignedInFake b;
    QTemporaryDir dir;
    // Declared after dir, whose path its initialiser needs. It is also destroyed before dir, which
    // removes the folder at its end.
    PreferenceStore store{dir.filePath(QStringLiteral("p.json"))};
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<UserDataSync> userData = std::make_shared<UserDataSync>();
    std::unique_ptr<ItemUserActions> actions;

    ActionsRig()
    {
        store.initBlocking();
        preferences = std::make_shared<UserPreferences>(store);
        ItemUserActions::Collaborators c;
        // Captures this, so the rig has to stay where it was built for as long as actions is used;
        // the tests keep it as a local variable.
        c.clientOf = [this](const QString &key) -> std::shared_ptr<MediaServerClient> {
            if (key == u"a" || key.isEmpty())
                return a.client;
            // Null for an unknown key is what the StateError test depends on.
            return key == u"b" ? b.client : nullptr;
        };
        c.userData = userData;
        c.preferences = preferences;
        actions = std::make_unique<ItemUserActions>(std::move(c));
    }
    // Agrees with clientOf for "a", "b" and the empty key. An unknown key gives a here but no
    // client there, so this is meant for keys that have a server.
    SignedInFake &fake(const QString &key) { return key == u"b" ? b : a; }
};

// Favourite and played each have an on and an off value, so one table column names both the call
// and the flag passed to it.
enum class Change { favourite, unfavourite, played, unplayed, refresh };

} // namespace

// Qt Test carries column values in a QVariant, so addColumn and QFETCH need the enum known as a
// metatype. The macro has to stand at global scope.
Q_DECLARE_METATYPE(Change)

class TestItemUserActions : public QObject {
    Q_OBJECT

private slots:
    void aChangeGoesToTheItemsOwnServer_data()
    {
        // A route ending in a slash has the item id appended by the test. In a refresh path the id
        // comes before "/Refresh", so that route is used as it stands.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("serverKey");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("userDataKey"); // empty: nothing published
        QTest::newRow("favourite on b") << Change::favourite << "b" << "FavoriteItems/" << "POST" << "IsFavorite";
        QTest::newRow("unfavourite, no server named") << Change::unfavourite << "" << "FavoriteItems/" << "DELETE"
                                                      << "IsFavorite";
        QTest::newRow("played on a") << Change::played << "a" << "PlayedItems/" << "POST" << "Played";
        QTest::newRow("unplayed on b") << Change::unplayed << "b" << "PlayedItems/" << "DELETE" << "Played";
        QTest::newRow("refresh on b") << Change::refresh << "b" << "/Refresh" << "POST" << "";
    }
    void aChangeGoesToTheItemsOwnServer()
    {
        QFETCH(Change, change);
        QFETCH(QString, serverKey);
        QFETCH(QString, route);
        QFETCH(QString, method);
        QFETCH(QString, userDataKey);
        ActionsRig rig;
        SignedInFake &target = rig.fake(serverKey);
        // Compares addresses to pick the server that must stay untouched: b for "a" and for the
        // empty key, a for "b".
        SignedInFake &other = &target == &rig.a ? rig.b : rig.a;
        // The refresh row brings its own answer, an empty 204, and sets it before the call.
        if (change == Change::refresh)
            target.server.http().addFault("POST", QStringLiteral("^/Items/[^/]+/Refresh$"), FakeResponse::empty(204));
        // The id is taken from the target's own library; front needs at least one film there.
        const QString id = target.server.itemIds(QStringLiteral("Movie")).front();
        switch (change) {
        case Change::favourite:
        case Change::unfavourite:
            awaitTask(rig.actions->setFavorite(serverKey, id, change == Change::favourite));
            break;
        case Change::played:
        case Change::unplayed:
            awaitTask(rig.actions->setPlayed(serverKey, id, change == Change::played));
            break;
        case Change::refresh:
            awaitTask(rig.actions->refreshMetadata(serverKey, id));
            break;
        }
        // For the favourite row the pattern is FavoriteItems/ followed by the id, which proves
        // that the right item was changed. Both parts are escaped so that they match literally.
        const QString pattern = QRegularExpression::escape(route) + (route.endsWith(u'/') ? QRegularExpression::escape(id)
                                                                                            : QString());
        // One request with the expected method: a repeated call or a second method would make the
        // list longer.
        QCOMPARE(target.methodsOf(pattern), QStringList{method});
        // Looks for all three kinds of change, so a request sent to both servers fails too.
        QVERIFY(other.methodsOf(QStringLiteral("FavoriteItems|PlayedItems|Refresh")).isEmpty());
        if (userDataKey.isEmpty()) {
            // A refresh changes no user data, so there must be no patch for the item.
            QVERIFY(!rig.userData->patchFor(id));
        } else {
            QVERIFY(rig.userData->patchFor(id));
            // The rows that switch something off publish an explicit false; a missing patch would
            // not do.
            const bool value = change == Change::favourite || change == Change::played;
            QVERIFY((*rig.userData->patchFor(id))[userDataKey.toStdString()] == json(value));
        }
    }

    // A refused change publishes nothing and reaches the caller.
    void aRefusedChangeIsThrownAndNotPublished()
    {
        ActionsRig rig;
        // Set on b, the server the change is addressed to; the client is signed in, so the 500 is
        // the only reason for the failure.
        rig.b.server.http().addFault("", QStringLiteral("FavoriteItems"), FakeResponse::text("no", 500));
        const QString id = rig.b.server.itemIds(QStringLiteral("Movie")).front();
        // Only std::exception is asked for, which leaves open the kind of error a refused request
        // raises.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(rig.actions->setFavorite(QStringLiteral("b"), id, true)));
        QVERIFY(!rig.userData->patchFor(id));
    }

    // An item of a server nobody is signed in to: StateError, nothing sent anywhere.
    void noClientForTheItemsServerSendsNothing()
    {
        ActionsRig rig;
        // A real id from a: the unknown server key alone is at fault, and a wrong fall-back to the
        // active server would find the item and leave a request behind.
        const QString id = rig.a.server.itemIds(QStringLiteral("Movie")).front();
        const QString unknown = QStringLiteral("other-server");
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(rig.actions->setFavorite(unknown, id, true)));
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(rig.actions->setPlayed(unknown, id, true)));
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(rig.actions->refreshMetadata(unknown, id)));
        QVERIFY_THROWS_EXCEPTION(StateError, awaitTask(rig.actions->fullItem(unknown, id)));
        // "/Items/" is in the pattern because fullItem would read the item and not change it.
        for (SignedInFake *fake : {&rig.a, &rig.b})
            QVERIFY(fake->methodsOf(QStringLiteral("FavoriteItems|PlayedItems|Refresh|/Items/")).isEmpty());
        QVERIFY(!rig.userData->patchFor(id));
    }

    void hidingIsKeptInThePreferences()
    {
        ActionsRig rig;
        // The two calls use different ids so that the last check can show that the lists are
        // separate: series-1 is hidden from continue watching and must not turn up under next up.
        awaitTask(rig.actions->hideFromContinueWatching(QStringLiteral("series-1")));
        awaitTask(rig.actions->hideFromNextUp(QStringLiteral("series-2")));
        QVERIFY(rig.preferences->getHiddenContinueWatchingItems().contains(QStringLiteral("series-1")));
        QVERIFY(rig.preferences->getHiddenNextUpSeries().contains(QStringLiteral("series-2")));
        QVERIFY(!rig.preferences->getHiddenNextUpSeries().contains(QStringLiteral("series-1")));
    }

    // The menu's play and "go to series" get their records from the service:
    // the whole item is read from its own server, and the series is read
    // only when the caller does not know it.
    void recordsAreReadFromTheItemsServer()
    {
        ActionsRig rig;
        const QString episode = rig.b.server.itemIds(QStringLiteral("Episode")).front();
        const AggregatedItem item = awaitTask(rig.actions->fullItem(QStringLiteral("b"), episode));
        QCOMPARE(item.id(), episode);
        // The record carries the key it was asked under, so later actions on it can find the same
        // server.
        QCOMPARE(item.serverId(), QStringLiteral("b"));
        QCOMPARE(item.type().value_or(QString()), QStringLiteral("Episode"));
        const QString series = item.seriesId().value_or(QString());
        // Without this check, two empty strings would pass as equal in the seriesOf comparison
        // below.
        QVERIFY(!series.isEmpty());
        QCOMPARE(rig.b.methodsOf(QStringLiteral("/Items/") + episode + QLatin1Char('$')).size(), 1);

        // The empty last argument means the series is not known, so the episode is read again and
        // the count goes from one to two.
        QCOMPARE(awaitTask(rig.actions->seriesOf(QStringLiteral("b"), episode, QString())), series);
        QCOMPARE(rig.b.methodsOf(QStringLiteral("/Items/") + episode + QLatin1Char('$')).size(), 2);
        // A known series is returned as given: the answer is "known", not the episode's real
        // series, and the count stays at two.
        QCOMPARE(awaitTask(rig.actions->seriesOf(QStringLiteral("b"), episode, QStringLiteral("known"))),
                 QStringLiteral("known"));
        QCOMPARE(rig.b.methodsOf(QStringLiteral("/Items/") + episode + QLatin1Char('$')).size(), 2);
        // The active server was not asked for any of this, although it could have answered.
        QVERIFY(rig.a.methodsOf(QStringLiteral("/Items/")).isEmpty());
    }
};

TARVO_TEST_GUILESS_MAIN(TestItemUserActions)
#include "test_item_user_actions.moc"
