// The add to collection and add to playlist dialogs: how answers turn into
// entries and ids and failures into texts, and the flows against the
// loopback fake server (list, add, create, the search for a created
// collection on the fake clock, the busy guard, the failure texts).

#include "ui/components/dialogs/add_to_list_dialog.h"

#include "data/repositories/item_lists.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"
#include "l10n/app_localizations.h"
#include "server_core/http_client_exception.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_media_server.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

// Lets a QVariant hold the optional, which the "id" columns of the tables below rely on. The macro
// has to stand outside any namespace and before the type's first use in a column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A dialog over the signed-in fake server, its list loaded.
struct ListDialogRig : SignedInFakeServer {
    // Declared before the model, so it is destroyed after the model and the repository the model
    // shares.
    UserDataSync userData;
    // Shared with the model, so a test moves the dialog's time by hand. The waits of QTRY_COMPARE
    // still run on real time.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<AddToListDialogModel> model;
    std::unique_ptr<QSignalSpy> closes;
    std::unique_ptr<QSignalSpy> told;

    ListDialogRig() : SignedInFakeServer(FakeFlavour::jellyfin) {}

    // The mutation repository is made for collections alone; a playlist dialog gets a null pointer
    // and has to work without it. The spies are attached before load() so that nothing sent during
    // the load is missed. A failed list also ends loading, so true does not mean that entries
    // arrived.
    bool open(AddToListDialogModel::Kind kind, const QStringList &itemIds)
    {
        std::shared_ptr<ItemMutationRepository> mutations;
        if (kind == AddToListDialogModel::Collection)
            mutations = std::make_shared<ItemMutationRepository>(client, userData);
        model = std::make_unique<AddToListDialogModel>(kind, client, mutations, itemIds, clock);
        closes = std::make_unique<QSignalSpy>(model.get(), &AddToListDialogModel::closeRequested);
        told = std::make_unique<QSignalSpy>(model.get(), &AddToListDialogModel::message);
        model->load();
        return QTest::qWaitFor([this] { return !model->loading(); }, 10000);
    }
    // Names in row order, so that a comparison also checks the sorting.
    QStringList names() const
    {
        QStringList out;
        for (const ItemListEntry &e : model->entries()->rows())
            out << e.name;
        return out;
    }
    // Gives an empty text when no message came, because last() must not be called on an empty
    // list.
    QString lastMessage() const { return told->isEmpty() ? QString() : told->last().first().toString(); }
    // Ids follow the order of the argument, not the sorted order: {"Zeta", "Alpha <b>"} makes
    // box-0 Zeta and box-1 Alpha <b>.
    void putBoxSets(const QStringList &names)
    {
        // Starts as an array rather than null, so that no names still gives a valid, empty list.
        json items = json::array();
        for (int i = 0; i < names.size(); ++i)
            items.push_back({{"Id", QStringLiteral("box-%1").arg(i).toStdString()},
                             {"Name", names[i].toStdString()},
                             {"SortName", names[i].toStdString()},
                             {"Type", "BoxSet"},
                             {"IsFolder", true}});
        server.putItems(items);
    }
};

// Builds the error without throwing it. No status stands for a request that got no answer and
// gives a connectionError; any status, 403 for instance, gives a badResponse with its body.
std::exception_ptr httpFailure(std::optional<int> status, std::optional<QByteArray> body)
{
    return std::make_exception_ptr(HttpClientException(status ? HttpClientException::Kind::badResponse
                                                              : HttpClientException::Kind::connectionError,
                                                       QStringLiteral("refused"), status, body));
}

} // namespace

// The first tests feed JSON or errors straight to the item_lists functions through data tables and
// need no server. The flows after them build a fresh rig each, and one per table row where there
// is a table, so faults, holds and request counts don't carry over.
class ListDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void entriesOfAnswers_data()
    {
        QTest::addColumn<json>("answer");
        QTest::addColumn<QStringList>("entries"); // "id|name"
        // This row and the next two have an answer of the wrong shape, which has to give an empty
        // list and not an exception.
        QTest::newRow("no Items") << json{{"TotalRecordCount", 0}} << QStringList{};
        QTest::newRow("Items not a list") << json{{"Items", "x"}} << QStringList{};
        QTest::newRow("no answer object") << json::array() << QStringList{};
        // Beta stays before Alpha: sorting is the server's work and the entries are not sorted
        // again.
        QTest::newRow("server order kept")
            << json{{"Items", {{{"Id", "b"}, {"Name", "Beta"}}, {{"Id", "a"}, {"Name", "Alpha"}}}}}
            << QStringList{"b|Beta", "a|Alpha"};
        // An odd entry is kept, not dropped. The id 42 becomes the text "42", the name 7 is no
        // string and becomes empty, and an entry without an id keeps its name.
        QTest::newRow("no name, numeric id, no id")
            << json{{"Items", {{{"Id", 42}}, {{"Name", "Lost"}}, {{"Id", "c"}, {"Name", 7}}}}}
            << QStringList{"42|", "|Lost", "c|"};
    }
    void entriesOfAnswers()
    {
        QFETCH(json, answer);
        QStringList out;
        // Joins both parts into one text, so a failed comparison prints readable rows such as
        // "b|Beta".
        for (const ItemListEntry &e : item_lists::entriesOf(answer))
            out << e.id + u'|' + e.name;
        QFETCH(QStringList, entries);
        QCOMPARE(out, entries);
    }

    void createdCollectionIds_data()
    {
        QTest::addColumn<json>("answer");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::newRow("Id") << json{{"Id", "a"}} << std::optional<QString>("a");
        QTest::newRow("only collectionId") << json{{"collectionId", "b"}} << std::optional<QString>("b");
        // An empty id counts as none, so the next key is tried; taking it would send the items to
        // a collection without an id.
        QTest::newRow("empty Id, then ItemId") << json{{"Id", ""}, {"ItemId", "c"}} << std::optional<QString>("c");
        QTest::newRow("number") << json{{"CollectionId", 17}} << std::optional<QString>("17");
        // No value tells the caller that the id is still unknown, which is when the dialog
        // searches by name.
        QTest::newRow("nothing") << json::object() << std::optional<QString>();
        QTest::newRow("not an object") << json("x") << std::optional<QString>();
    }
    void createdCollectionIds()
    {
        QFETCH(json, answer);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(item_lists::collectionIdFromCreateAnswer(answer), id);
    }

    void createdCollectionAmongSearch_data()
    {
        QTest::addColumn<json>("answer");
        QTest::addColumn<std::optional<QString>>("id");
        // The first two entries can't be used, since one has no id and the other an empty one.
        // "Heist Films 2" comes earlier than the exact match and still loses to it, because "
        // heist FILMS " equals the wanted name once trimmed and compared without case.
        const json newestFirst = {{"Items",
                                   {{{"Name", "No id"}},
                                    {{"Id", ""}, {"Name", "Empty id"}},
                                    {{"Id", "newest"}, {"Name", "Heist Films 2"}},
                                    {{"Id", "exact"}, {"Name", "  heist FILMS "}}}}};
        QTest::newRow("exact name, trimmed and without case") << newestFirst << std::optional<QString>("exact");
        // With no exact match the first entry wins, which is the newest because the answer is
        // expected newest first.
        const json noMatch = {{"Items", {{{"Id", "newest"}, {"Name", "Heist Films 2"}}, {{"Id", "old"}, {"Name", "Heists"}}}}};
        QTest::newRow("no exact name: the newest") << noMatch << std::optional<QString>("newest");
        QTest::newRow("nothing found") << json{{"Items", json::array()}} << std::optional<QString>();
    }
    void createdCollectionAmongSearch()
    {
        QFETCH(json, answer);
        QFETCH(std::optional<QString>, id);
        // The wanted name is the same for all rows; the answers vary around it.
        QCOMPARE(item_lists::createdCollectionAmong(answer, QStringLiteral("Heist Films")), id);
    }

    void collectionErrorTexts_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // For a 403 the server's words come first: a message field in either spelling, then a
        // plain text body, and the fixed sentence when neither has anything to say.
        QTest::newRow("403 with a message") << 403 << QByteArray(R"({"message":"Ask your admin"})") << "Ask your admin";
        QTest::newRow("403 with Message") << 403 << QByteArray(R"({"Message":"Nope"})") << "Nope";
        QTest::newRow("403 text body") << 403 << QByteArray("Forbidden by policy") << "Forbidden by policy";
        QTest::newRow("403 blank body")
            << 403 << QByteArray("  ") << "Collection management not allowed for this account.";
        // The raw JSON must not reach the user, so an object without a message counts as having no
        // words.
        QTest::newRow("403 object without message")
            << 403 << QByteArray(R"({"error":1})") << "Collection management not allowed for this account.";
        QTest::newRow("500") << 500 << QByteArray() << "The server ran into a problem. Please try again later.";
        // For a 500 the body is ignored, or the markup of an error page would end up in the
        // dialog.
        QTest::newRow("500 html page") << 500 << QByteArray("<html><body><h1>Internal Server Error</h1></body></html>")
                                       << "The server ran into a problem. Please try again later.";
        QTest::newRow("no answer") << 0 << QByteArray() << "Failed to load";
    }
    void collectionErrorTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const std::exception_ptr error =
            httpFailure(status ? std::optional<int>(status) : std::nullopt,
                        body.isEmpty() ? std::nullopt : std::optional<QByteArray>(body));
        QFETCH(QString, text);
        QCOMPARE(item_lists::collectionErrorMessage(error, currentAppLocalizations()), text);
        // An exception of another type gets the general text too. It does not depend on the row
        // and is simply repeated with each.
        QCOMPARE(item_lists::collectionErrorMessage(std::make_exception_ptr(std::runtime_error("x")),
                                                    currentAppLocalizations()),
                 QStringLiteral("Failed to load"));
    }

    // The box sets in the server's name order; a row adds the item and the
    // dialog closes with true.
    void addToAnExistingCollection()
    {
        ListDialogRig rig;
        // The reversed names show that the list is sorted, and the <b> shows that a name reaches
        // the rows unchanged.
        rig.putBoxSets({QStringLiteral("Zeta"), QStringLiteral("Alpha <b>")});
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(rig.open(AddToListDialogModel::Collection, {film}));
        QAbstractItemModelTester tester(rig.model->entries());
        QCOMPARE(rig.names(), (QStringList{QStringLiteral("Alpha <b>"), QStringLiteral("Zeta")}));
        QCOMPARE(rig.model->title(), QStringLiteral("Add Collections"));
        QCOMPARE(rig.model->createRowLabel(), QStringLiteral("Create Collections"));
        // The argument is a row of the sorted list. Row 1 is Zeta, which was stored first, so the
        // film has to arrive in box-0.
        rig.model->add(1);
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.closes->first().first().toBool(), true);
        QCOMPARE(rig.server.detail().collectionAdds[QStringLiteral("box-0")], QStringList{film});
    }

    // A server without any, or a failed list: the empty text, and the
    // create row still works.
    void failedListLooksEmpty()
    {
        ListDialogRig rig;
        // Set before open(), because the list is requested there. Tests that need a loaded list
        // add their faults after it.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::text("boom", 500));
        QVERIFY(rig.open(AddToListDialogModel::Playlist, {QStringLiteral("x")}));
        QCOMPARE(rig.model->entries()->rows().size(), 0);
        QCOMPARE(rig.model->emptyText(), QStringLiteral("No playlists found"));
    }

    // The id of a new collection from each form of the create answer: the
    // items go to it without a search.
    void createCollectionTakesTheAnswersId_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Id") << "Id";
        QTest::newRow("collectionId") << "collectionId";
        QTest::newRow("ItemId") << "ItemId";
    }
    void createCollectionTakesTheAnswersId()
    {
        QFETCH(QString, key);
        ListDialogRig rig;
        // The answer holds nothing but the key under test. Its value has to be collection-1, the
        // id the fake server gives the first collection it creates, as the stored item below
        // confirms.
        rig.server.detail().collectionCreateAnswer = json{{key.toStdString(), "collection-1"}};
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(rig.open(AddToListDialogModel::Collection, {film}));
        // Opening has already requested the list once. Comparing with this count later proves that
        // creating sent no search.
        const int searchesBefore = rig.count(QStringLiteral("/Items$"), "GET");
        rig.model->create(QStringLiteral("  Heist Films "));
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.closes->first().first().toBool(), true);
        QCOMPARE(rig.server.detail().collectionAdds[QStringLiteral("collection-1")], QStringList{film});
        // The name was typed with blanks around it and is stored without them.
        QCOMPARE(rig.server.storedItem(QStringLiteral("collection-1")).value("Name", ""), std::string("Heist Films"));
        QCOMPARE(rig.count(QStringLiteral("/Items$"), "GET"), searchesBefore);
        QVERIFY(rig.told->isEmpty());
    }

    // No id in the answer: a search finds the new box set by its name.
    void createCollectionFindsItByName()
    {
        ListDialogRig rig;
        // An object without any id key makes the dialog look for the collection itself.
        rig.server.detail().collectionCreateAnswer = json::object();
        const QString film = rig.server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(rig.open(AddToListDialogModel::Collection, {film}));
        rig.model->create(QStringLiteral("Heist Films"));
        // The fake clock is never moved in this test, so the first search has to go out without a
        // delay.
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.server.detail().collectionAdds[QStringLiteral("collection-1")], QStringList{film});
        // The first request on this path is the list loaded by open(), so the search is the last
        // one.
        const QList<FakeRequest> searches = rig.requests(QStringLiteral("/Items$"), "GET");
        QCOMPARE(searches.last().queryValue(QStringLiteral("SearchTerm")), std::optional<QString>("Heist Films"));
        QCOMPARE(searches.last().queryValue(QStringLiteral("SortBy")), std::optional<QString>("DateCreated"));
        QCOMPARE(searches.last().queryValue(QStringLiteral("Limit")), std::optional<QString>("25"));
    }

    // Three empty searches, 150 ms apart on the clock: the dialog still
    // closes with true (the collection exists) and says the items were not
    // added.
    void threeEmptySearchesCloseWithTrue()
    {
        ListDialogRig rig;
        rig.server.detail().collectionCreateAnswer = json::object();
        QVERIFY(rig.open(AddToListDialogModel::Collection, {QStringLiteral("film")}));
        // Without a count the fault answers each later search as well. It is added after open(),
        // so the list itself still loads normally.
        rig.server.http().addFault("GET", QStringLiteral("/Items$"), FakeResponse::json({{"Items", json::array()}}));
        // Takes off the one request that open() made for the list, leaving the searches.
        const auto searches = [&rig] { return rig.count(QStringLiteral("/Items$"), "GET") - 1; };
        rig.model->create(QStringLiteral("Heist Films"));
        QTRY_COMPARE(searches(), 1);
        // The search is counted when the request reaches the server, but the timer starts after
        // its answer is handled. Moving the clock before the timer exists would not bring it any
        // closer to firing.
        QTRY_COMPARE(rig.clock->timers().size(), 1);
        QCOMPARE(rig.closes->count(), 0);
        // 149 ms must not be enough and one more has to be, which pins the pause at exactly 150
        // ms.
        rig.clock->advance(149);
        QCOMPARE(searches(), 1);
        rig.clock->advance(1);
        QTRY_COMPARE(searches(), 2);
        QTRY_COMPARE(rig.clock->timers().size(), 1);
        rig.clock->advance(150);
        // No pause follows the third search: the dialog closes without another step of the clock.
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(searches(), 3);
        QCOMPARE(rig.closes->first().first().toBool(), true);
        QVERIFY(rig.server.detail().collectionAdds.empty());
        QCOMPARE(rig.lastMessage(), currentAppLocalizations().collectionCreatedItemsNotAdded());
    }

    // A blank name creates nothing; a refused add keeps the dialog open with
    // the server's words or the 403 sentence.
    void blankNamesAndRefusals()
    {
        ListDialogRig rig;
        rig.putBoxSets({QStringLiteral("Alpha")});
        QVERIFY(rig.open(AddToListDialogModel::Collection, {QStringLiteral("film")}));
        rig.model->create(QStringLiteral("   "));
        // Read straight after the call: a blank name must not even start a request. The empty list
        // of created collections at the end confirms it.
        QCOMPARE(rig.model->busy(), false);
        // The final 1 limits the fault to a single request, so the next press meets the second
        // fault with its own body.
        rig.server.http().addFault("POST", QStringLiteral("^/Collections/.*/Items$"), FakeResponse::text("", 403), 1);
        rig.model->add(0);
        QTRY_COMPARE(rig.told->count(), 1);
        QCOMPARE(rig.lastMessage(), QStringLiteral("Collection management not allowed for this account."));
        rig.server.http().addFault("POST", QStringLiteral("^/Collections/.*/Items$"),
                                   FakeResponse::json({{"message", "Read-only library"}}, 403), 1);
        // The same row can be pressed again, which shows that a refusal ends the busy state.
        rig.model->add(0);
        QTRY_COMPARE(rig.told->count(), 2);
        QCOMPARE(rig.lastMessage(), QStringLiteral("Read-only library"));
        QCOMPARE(rig.closes->count(), 0);
        QCOMPARE(rig.server.detail().createdCollections, QStringList{});
    }

    // A row pressed twice while its request runs sends one request.
    void busyRowSendsOneRequest()
    {
        ListDialogRig rig;
        json list = json::array({{{"Id", "pl"}, {"Name", "Road trip"}, {"Type", "Playlist"}, {"IsFolder", true}}});
        rig.server.putItems(list);
        // Registers the playlist with the fake server without entries, so the size at the end
        // counts just what this test added.
        rig.server.detail().playlists[QStringLiteral("pl")] = {};
        QVERIFY(rig.open(AddToListDialogModel::Playlist, {QStringLiteral("song")}));
        QCOMPARE(rig.names(), QStringList{QStringLiteral("Road trip")});
        // The hold keeps the request unanswered until releaseAll(), so the presses below surely
        // happen while the first one is running.
        const std::shared_ptr<FakeHold> held = rig.server.http().hold("POST", QStringLiteral("^/Playlists/pl/Items$"));
        rig.model->add(0);
        QTRY_COMPARE(held->arrived(), 1);
        QVERIFY(rig.model->busy());
        rig.model->add(0);
        // The guard covers the whole dialog and not just the pressed row: creating is dropped as
        // well, and no POST to /Playlists is counted.
        rig.model->create(QStringLiteral("Another"));
        held->releaseAll();
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.count(QStringLiteral("^/Playlists/pl/Items$"), "POST"), 1);
        QCOMPARE(rig.count(QStringLiteral("^/Playlists$"), "POST"), 0);
        // The expected value is a std::size_t because QCOMPARE wants the same type on both sides.
        QCOMPARE(rig.server.detail().playlists[QStringLiteral("pl")].size(), std::size_t(1));
    }

    // A playlist is made with its items in one request; an empty answer
    // closes with false; failures keep the dialog open with their texts.
    void playlistCreateAndFailures()
    {
        ListDialogRig rig;
        QVERIFY(rig.open(AddToListDialogModel::Playlist, {QStringLiteral("song-1")}));
        rig.model->create(QStringLiteral("Mix"));
        QTRY_COMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.closes->last().first().toBool(), true);
        const QString created = rig.server.detail().createdPlaylists.value(0);
        QCOMPARE(rig.server.detail().playlists[created].size(), std::size_t(1));
        QCOMPARE(rig.server.detail().playlists[created][0].itemId, QStringLiteral("song-1"));

        // Each outcome gets its own rig, because a dialog that asked to close is done and its
        // spies already hold a signal.
        ListDialogRig empty;
        // Without an id in the answer the dialog can't tell that a playlist was made, so it closes
        // with false. There is no search by name as there is for collections.
        empty.server.detail().playlistCreateAnswer = json::object();
        QVERIFY(empty.open(AddToListDialogModel::Playlist, {QStringLiteral("song-1")}));
        empty.model->create(QStringLiteral("Mix"));
        QTRY_COMPARE(empty.closes->count(), 1);
        QCOMPARE(empty.closes->last().first().toBool(), false);

        ListDialogRig failing;
        failing.server.putItems(json::array({{{"Id", "pl"}, {"Name", "Road trip"}, {"Type", "Playlist"}}}));
        QVERIFY(failing.open(AddToListDialogModel::Playlist, {QStringLiteral("song-1")}));
        // The pattern has no end anchor, so this one fault covers both creating at /Playlists and
        // adding at /Playlists/pl/Items.
        failing.server.http().addFault("POST", QStringLiteral("^/Playlists"), FakeResponse::text("no", 500));
        failing.model->create(QStringLiteral("Mix"));
        QTRY_COMPARE(failing.told->count(), 1);
        // The server's "no" is not shown: playlists have a fixed text for each action, unlike the
        // refusals of collections.
        QCOMPARE(failing.lastMessage(), QStringLiteral("Failed to create playlist"));
        failing.model->add(0);
        QTRY_COMPARE(failing.told->count(), 2);
        QCOMPARE(failing.lastMessage(), QStringLiteral("Failed to add to playlist"));
        QCOMPARE(failing.closes->count(), 0);
    }

    // A dialog closed while its request runs drops the answer.
    void closedDialogDropsTheAnswer()
    {
        ListDialogRig rig;
        QVERIFY(rig.open(AddToListDialogModel::Playlist, {QStringLiteral("song-1")}));
        // closed is what the dialog reports once it is gone, while closeRequested, watched by the
        // rig, is its wish to be closed. Here the first has to come and the second must not.
        QSignalSpy gone(rig.model.get(), &AddToListDialogModel::closed);
        const std::shared_ptr<FakeHold> held = rig.server.http().hold("POST", QStringLiteral("^/Playlists$"));
        rig.model->create(QStringLiteral("Mix"));
        // The request has to be at the server before the dialog is dismissed, or the test would
        // not cover a running one.
        QTRY_COMPARE(held->arrived(), 1);
        rig.model->dismissed(QVariant());
        QCOMPARE(gone.count(), 1);
        // An invalid QVariant becomes no value, which keeps a dismissal apart from a close with
        // true or false.
        QCOMPARE(gone.first().first().value<std::optional<bool>>(), std::nullopt);
        held->releaseAll();
        // The checks below are for signals that must not come, so the test first waits until the
        // dialog is no longer busy.
        QTRY_VERIFY(!rig.model->busy());
        QCOMPARE(rig.closes->count(), 0);
        QVERIFY(rig.told->isEmpty());
    }
};

TARVO_TEST_MAIN(ListDialogsTest)
#include "test_list_dialogs.moc"
