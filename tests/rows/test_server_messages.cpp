// The administrator's messages through the companion plugin against the
// loopback fake server: the answer's shapes, the scope of server and user, the
// read marks kept across a restart and pruned with the list, the cache shown
// while the plugin does not serve messages.
#include "rows_fixture.h"

#include "data/services/server_messages_service.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QString kMessagesServer = QStringLiteral("server-1");

// The initializer list becomes a JSON object because each element is a pair that starts with a
// string. With delivery "popup" a message is also counted in pendingPopups(); the default "inbox"
// is not.
json message(const char *id, const char *title, const char *delivery = "inbox")
{
    return {{"id", id}, {"title", title}, {"body", "Body"}, {"delivery", delivery}};
}

// Holds what outlives a service: the store, the fake server and the cache folder. Calling make() a
// second time therefore plays a restart, since the new service can know only what the first one
// wrote there.
struct MessagesHarness {
    RowsHarness h{FakeFlavour::jellyfin};
    QTemporaryDir cache;

    // Supplies the user half of the scope, the "_user-1" at the end of the scope keys and storage
    // keys the tests compare.
    MessagesHarness() { h.await(h.store->setString(QStringLiteral("pref_last_user_id"), QStringLiteral("user-1"))); }
    std::shared_ptr<ServerMessagesService> make()
    {
        ServerMessagesService::Collaborators c;
        c.store = h.store.get();
        const QString folder = cache.path();
        // The path is copied into the closure, so the coroutine does not reach back into the
        // harness. A coroutine lambda reads its captures from the closure object, which must exist
        // while the coroutine runs.
        c.cacheFolder = [folder]() -> QCoro::Task<QString> { co_return folder; };
        auto service = std::make_shared<ServerMessagesService>(std::move(c));
        service->setSupported(true);
        return service;
    }
    void refresh(ServerMessagesService &service, std::optional<QString> serverId = kMessagesServer)
    {
        h.await(service.refresh(h.client, serverId));
    }
    // Counted on the server's side, so a refresh answered from the cache leaves the number
    // unchanged.
    int fetches() const { return h.count(QStringLiteral("^/Velkora/Messages$")); }
};

} // namespace

class TestServerMessages : public QObject {
    Q_OBJECT

private slots:
    void answerShapes_data()
    {
        QTest::addColumn<json>("answer");
        QTest::addColumn<QStringList>("ids");
        const json two = json::array({message("a", "A"), message("b", "B")});
        QTest::newRow("a list") << two << QStringList{"a", "b"};
        QTest::newRow("under Items") << json{{"Items", two}} << QStringList{"a", "b"};
        // A null under the first name must not end the search; the list under the second name
        // still counts.
        QTest::newRow("items null, then Items") << json{{"items", nullptr}, {"Items", two}} << QStringList{"a", "b"};
        // Four entries, one survivor: a title of one space with an empty body counts as no text,
        // and the bare 3 is skipped without losing the valid message after it.
        QTest::newRow("without an id, without text, not an object")
            << json::array({json{{"title", "No id"}}, json{{"id", "c"}, {"title", " "}, {"body", ""}}, 3, message("d", "D")})
            << QStringList{"d"};
        // An unknown wrapper gives an empty list rather than an error.
        QTest::newRow("another shape") << json{{"messages", two}} << QStringList{};
    }
    void answerShapes()
    {
        QFETCH(json, answer);
        QFETCH(QStringList, ids);
        QStringList got;
        for (const ServerMessage &m : ServerMessagesService::parse(answer))
            got << m.id;
        QCOMPARE(got, ids);
    }

    void readMarksSurviveARestartAndFollowTheList()
    {
        MessagesHarness m;
        m.h.server.contentPlugin().messages = json::array({message("a", "A"), message("b", "B", "popup")});
        auto service = m.make();
        m.refresh(*service);
        // A pop-up counts as unread like an inbox message, so the two messages give 2 unread but 1
        // pending pop-up.
        QCOMPARE(service->unreadCount(), 2);
        QCOMPARE(service->pendingPopups().size(), 1);
        // Created after the refresh, so only signals from the marking are counted.
        QSignalSpy changed(service.get(), &ServerMessagesService::changed);
        m.h.await(service->markAllRead());
        // Nothing is left to mark on the second call, so it must not signal again and the count
        // stays at 1.
        m.h.await(service->markAllRead());
        QCOMPARE(changed.count(), 1);
        const QString key = QStringLiteral("pref_server_messages_read_server-1_user-1");
        QCOMPARE(m.h.store->getStringList(key).value_or(QStringList()), (QStringList{"a", "b"}));

        // A restart: the read pop-up stays read for the same server and user.
        auto again = m.make();
        // The messages are fetched anew, but the marks can only come from the store, under the
        // same server and user.
        m.refresh(*again);
        QCOMPARE(again->unreadCount(), 0);
        QVERIFY(again->pendingPopups().isEmpty());

        // The plugin stops sending "a": its mark goes at the next fetch.
        m.h.server.contentPlugin().messages = json::array({message("b", "B", "popup")});
        m.refresh(*again);
        // Pruning keeps the stored list from growing: of "a" and "b" only "b" is still sent, so
        // only its mark remains.
        QCOMPARE(m.h.store->getStringList(key).value_or(QStringList()), QStringList{"b"});
    }

    void cacheWithoutThePluginAndFailedFetches()
    {
        MessagesHarness m;
        // A failed fetch at the first start: nothing to show.
        m.h.server.contentPlugin().messages = json();
        auto first = m.make();
        m.refresh(*first);
        QCOMPARE(first->unreadCount(), 0);
        QVERIFY(first->messages().isEmpty());

        m.h.server.contentPlugin().messages = json::array({message("a", "A")});
        m.refresh(*first);
        QCOMPARE(first->messages().size(), 1);
        // The plugin no longer serves messages: the cached list, and no request.
        auto later = m.make();
        later->setSupported(false);
        // Taken before the refresh, so the comparison below shows that an unsupported service
        // sends no request at all.
        const int asked = m.fetches();
        m.refresh(*later);
        // This service never fetched; its one message comes from the file the first service left
        // in the shared cache folder.
        QCOMPARE(later->messages().size(), 1);
        QCOMPARE(m.fetches(), asked);
        // Clearing drops the list in memory and the scope, so scopeKey() has no value until a
        // scope is set again.
        later->clear();
        QVERIFY(later->messages().isEmpty());
        QVERIFY(!later->supported());
        QCOMPARE(later->scopeKey(), std::optional<QString>());
    }

    void scopeNamesASafeFile()
    {
        MessagesHarness m;
        m.h.server.contentPlugin().messages = json::array({message("a", "A")});
        auto service = m.make();
        m.refresh(*service, QStringLiteral("../../evil/ id"));
        // The scope key keeps the server id as it came; only the file name made from it is
        // cleaned.
        QCOMPARE(service->scopeKey(), std::optional<QString>(QStringLiteral("../../evil/ id_user-1")));
        const QStringList files = QDir(m.cache.path()).entryList(QDir::Files);
        // Each run of unsuitable characters becomes one underscore: "../../" gives "_" and "/ "
        // gives "_", so the file stays directly inside the cache folder.
        QCOMPARE(files, QStringList{QStringLiteral("_evil_id_user-1.json")});
        // Without a server id: the address's form.
        QCOMPARE(ServerMessagesService::scopeKeyFor(QStringLiteral("HTTP://Host:8096/"), QStringLiteral("  "), QString()),
                 QStringLiteral("http_host_8096_"));
    }
};

TARVO_TEST_MAIN(TestServerMessages)
#include "test_server_messages.moc"
