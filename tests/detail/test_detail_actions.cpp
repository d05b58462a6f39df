// What the user changes on a detail page: favourite, played and ratings with
// their rollbacks, deletion, playlist edits, and a collection's pages, play
// order and removals; against a loopback fake server.

#include "data/viewmodels/collection_order_client.h"
#include "detail_fixture.h"
#include "l10n/app_localizations.h"
#include "server_core/errors.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Both ids are 32 characters long, the length childId() gives the films. They serve as stored item
// ids, as map keys on the fake server and as path segments of requests.
const char *kBoxSet = "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0";
const char *kPlaylist = "p1a1p1a1p1a1p1a1p1a1p1a1p1a1p1a1";

// Pads the index with zeros to 31 digits behind a "c", so childId(7) is "c", thirty zeros and "7".
// Equal lengths keep text order the same as index order.
QString childId(int i) { return QStringLiteral("c%1").arg(i, 31, 10, QLatin1Char('0')); }

// A box set of `count` films; film i premiered in 1900 + i, every fifth has
// only a production year, the last has no date at all.
void addBoxSet(DetailRig &rig, int count)
{
    json items = json::array({{{"Id", kBoxSet}, {"Name", "Saga"}, {"Type", "BoxSet"}, {"IsFolder", true}}});
    for (int i = 0; i < count; ++i) {
        json film{{"Id", childId(i).toStdString()},
                  {"Name", QStringLiteral("Film %1").arg(i).toStdString()},
                  {"Type", "Movie"},
                  {"ParentId", kBoxSet}};
        // The empty branch leaves the last film without either date field. It comes before the
        // fifth-film rule and so wins over it; with 120 films, film 119 is the undated one.
        if (i == count - 1) {
        } else if (i % 5 == 0) {
            // Films 0, 5, 10 and so on have a year but no premiere date, so a sort by release must
            // read two fields. Film 5 (1905, year only) has to land between film 4 and film 6,
            // which carry full dates.
            film["ProductionYear"] = 1900 + i;
        } else {
            film["PremiereDate"] = QStringLiteral("%1-06-01T00:00:00.0000000Z").arg(1900 + i).toStdString();
        }
        items.push_back(film);
    }
    // Served newest first, so that the play order has work to do.
    std::reverse(items.begin() + 1, items.end());
    // The reversal began one past the start, so the box set is still the first element and only
    // its films run from newest to oldest.
    rig.server.putItems(items);
}

// Stores three songs and a playlist of four entries. Songs live in the item store and the entries
// in the server's playlist map, each entry pairing an item id with its own entry id. The first
// song appears as "entry-0" and again as "entry-again".
void addPlaylist(DetailRig &rig)
{
    json items = json::array({{{"Id", kPlaylist}, {"Name", "Road Trip"}, {"Type", "Playlist"}}});
    std::vector<FakePlaylistEntry> entries;
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("a%1").arg(i, 31, 10, QLatin1Char('0'));
        items.push_back({{"Id", id.toStdString()}, {"Name", QStringLiteral("Song %1").arg(i).toStdString()}, {"Type", "Audio"}});
        entries.push_back({id, QStringLiteral("entry-%1").arg(i)});
    }
    // The same song twice.
    entries.push_back({entries.front().itemId, QStringLiteral("entry-again")});
    rig.server.putItems(items);
    // The vector's order is the playlist's order on the server, which later moves and removals
    // change.
    rig.server.detail().playlists[QString::fromLatin1(kPlaylist)] = entries;
}

// Reads the entry ids in display order. Item ids would not do for these checks, because "entry-0"
// and "entry-again" share one song and would look the same.
QStringList entryIds(const QList<AggregatedItem> &tracks)
{
    QStringList out;
    for (const AggregatedItem &t : tracks)
        out << jsonread::str(t.raw("PlaylistItemId"));
    return out;
}

} // namespace

// Each slot that talks to the server builds its own DetailRig, so faults, holds and request counts
// do not carry over from one test or data row to the next. The usual order is rig, page, load(),
// then faults or holds, then the action.
class DetailActionsTest : public QObject {
    Q_OBJECT

private slots:
    // The flag starts false. Three toggles take it to true, false and true, and only then does the
    // refusal of the first one arrive. Undoing that first toggle blindly would leave false
    // although the user's last choice was true.
    void favoriteRollsBackOnlyItsOwnChange()
    {
        DetailRig rig;
        const QString id = rig.first("Movie");
        auto page = rig.page(id);
        awaitTask(page->load());
        // The first change fails late, after two newer changes of the same flag.
        FakeResponse late = FakeResponse::text("boom", 500);
        // The delay keeps the failure back while the two later toggles run to their end over
        // loopback. The fault counts for one request, so the third toggle's POST goes through.
        late.delayMs = 300;
        rig.server.http().addFault("POST", "FavoriteItems", late, 1);
        // The task is kept instead of awaited, so the flag can be read while the request is still
        // open. It is awaited only after the newer toggles have finished.
        auto first = page->actions().toggleFavorite();
        QVERIFY(page->item()->isFavorite());
        awaitTask(page->actions().toggleFavorite());
        awaitTask(page->actions().toggleFavorite());
        // The refusal does not come out as an exception: toggleFavorite() handles it inside,
        // unlike clearRating(), which throws.
        awaitTask(std::move(first));
        QVERIFY(page->item()->isFavorite());

        // A lone failure flips the one key back and leaves the map in place.
        rig.server.http().addFault("DELETE", "FavoriteItems", FakeResponse::text("boom", 500), 1);
        // Here no newer toggle follows, so the failure does count: true becomes false at once, and
        // the refused DELETE brings it back to true.
        awaitTask(page->actions().toggleFavorite());
        QVERIFY(page->item()->isFavorite());
        QVERIFY(page->item()->rawData()["UserData"].is_object());
    }

    void playedToggleRereadsTheItem()
    {
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        awaitTask(page->load());
        // Forgets the requests of load(), which would otherwise be part of the two counts below.
        rig.server.http().clearRequests();
        awaitTask(page->actions().togglePlayed());
        QVERIFY(page->item()->isPlayed());
        QCOMPARE(rig.count("PlayedItems", "POST"), 1);
        // The end anchor limits the count to reads of the item itself, so a longer path beneath
        // the item is not counted.
        QCOMPARE(rig.count("/Items/[0-9a-f]+$", "GET"), 1);
    }

    // The rows sit on the edges of the rule: 6.5 is the lowest like and 10 is still accepted. The
    // likes column means nothing in refused rows, since ratings() returns before it is used.
    void ratings_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("likes");
        QTest::newRow("6.5 likes") << 6.5 << true << true;
        QTest::newRow("6.4 dislikes") << 6.4 << true << false;
        QTest::newRow("10 accepted") << 10.0 << true << true;
        QTest::newRow("10.5 refused") << 10.5 << false << false;
        QTest::newRow("negative refused") << -1.0 << false << false;
        // Every ordered comparison with NaN is false, so a plain test for "below 0 or above 10"
        // would let it pass. This row makes sure it is refused as well.
        QTest::newRow("nan refused") << std::numeric_limits<double>::quiet_NaN() << false << false;
        QTest::newRow("infinity refused") << std::numeric_limits<double>::infinity() << false << false;
    }
    void ratings()
    {
        QFETCH(double, rating);
        QFETCH(bool, accepted);
        QFETCH(bool, likes);
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        awaitTask(page->load());
        const json before = page->item()->rawData()["UserData"];
        // Created after load(), so the signals of loading are not counted and a refused rating
        // must leave the count at 0.
        QSignalSpy changed(page.get(), &ItemDetailViewModel::changed);
        // Keeps the server's answer back until releaseAll(), which gives the accepted rows a
        // moment where the request has arrived but nothing has been confirmed. In refused rows no
        // request may reach it.
        auto held = rig.server.http().hold("POST", "/UserItems/", 1);
        auto task = page->actions().setNumericRating(rating);
        if (!accepted) {
            bool refused = false;
            try {
                // An exception thrown in the coroutine comes out when the task is awaited, so the
                // try block surrounds the await and not the call above.
                awaitTask(std::move(task));
            } catch (const ArgumentError &) {
                refused = true;
            }
            QVERIFY(refused);
            // A refused value must leave no trace: no signal, no request and the same user data.
            QCOMPARE(changed.count(), 0);
            QCOMPARE(rig.count("/UserItems/"), 0);
            QCOMPARE(page->item()->rawData()["UserData"], before);
            return;
        }
        // Shown before the server answers.
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        QCOMPARE(page->item()->personalRatingLikes(), std::optional<bool>(likes));
        QCOMPARE(page->item()->personalRating(), std::optional<double>(rating));
        // The answer must be released before the task is awaited, or the wait could not end.
        held->releaseAll();
        awaitTask(std::move(task));
    }

    // Covers three rules in a row on one page: a second rating change is dropped while one runs, a
    // refused clear restores the user data, and a thumb leaves the number alone. Each part starts
    // from the state the one before it left.
    void ratingOneAtATimeAndRollback()
    {
        DetailRig rig;
        auto page = rig.page(rig.first("Movie"));
        awaitTask(page->load());
        auto held = rig.server.http().hold("POST", "/UserItems/", 1);
        auto running = page->actions().setNumericRating(8);
        QTRY_COMPARE_WITH_TIMEOUT(held->arrived(), 1, 10000);
        // A change while one runs sends nothing and ends at once.
        awaitTask(page->actions().clearRating());
        awaitTask(page->actions().setThumbRating(false));
        // Still the one request of the held rating. The two calls above ended normally without
        // queueing anything for later.
        QCOMPARE(rig.count("/UserItems/"), 1);
        QCOMPARE(page->item()->personalRating(), std::optional<double>(8));
        held->releaseAll();
        awaitTask(std::move(running));

        // A refused clear puts the whole map back as it was.
        const json before = page->item()->rawData()["UserData"];
        // The fault is tied to the rating path and not to a method, and it is used up by one
        // request, so the thumb further down succeeds.
        rig.server.http().addFault({}, "/UserItems/.*/Rating", FakeResponse::text("no", 500), 1);
        bool failed = false;
        try {
            awaitTask(page->actions().clearRating());
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        // Comparing the whole map catches a rollback that restores the number but loses the like
        // or some other key.
        QCOMPARE(page->item()->rawData()["UserData"], before);

        // A thumb changes the like and keeps the number.
        auto thumb = rig.server.http().hold("POST", "/UserItems/", 1);
        // Taken from the page before the thumb is sent, so the check does not depend on how the
        // server's earlier answers were merged.
        const std::optional<double> number = page->item()->personalRating();
        auto liking = page->actions().setThumbRating(false);
        QTRY_COMPARE_WITH_TIMEOUT(thumb->arrived(), 1, 10000);
        QCOMPARE(page->item()->personalRatingLikes(), std::optional<bool>(false));
        QCOMPARE(page->item()->personalRating(), number);
        thumb->releaseAll();
        awaitTask(std::move(liking));
    }

    // Status 0 means that no fault is set and the server really deletes. The other rows name the
    // status with which it refuses.
    void deletion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("deleted") << 0 << true;
        QTest::newRow("forbidden") << 403 << false;
        QTest::newRow("server error") << 500 << false;
    }
    void deletion()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        DetailRig rig;
        const QString id = rig.first("Movie");
        if (status)
            rig.server.http().addFault("DELETE", "/Items/", FakeResponse::text("nope", status), 1);
        auto page = rig.page(id);
        awaitTask(page->load());
        // Success is an empty optional and a refusal a filled one. A refused deletion is reported
        // by value, so no try block is needed.
        const std::optional<DeleteItemFailure> failure = awaitTask(page->actions().deleteItem());
        QCOMPARE(!failure, ok);
        if (ok) {
            // Comparing with a list of one also shows that nothing else was deleted.
            QCOMPARE(rig.server.detail().deleted, QStringList{id});
            return;
        }
        QCOMPARE(failure->statusCode, std::optional<int>(status));
        QVERIFY(failure->message && !failure->message->isEmpty());
    }

    // The rows show which fact wins: 403 beats a message, a message beats the general text, and
    // the playlist flag picks between the two general texts.
    void deleteFailureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("playlist");
        QTest::addColumn<QString>("expected");
        QTest::newRow("forbidden whatever the message") << 403 << "nope" << false << "You don't have permission to make this request";
        QTest::newRow("offline") << 0 << "Not available offline" << false
                                 << "Deletion operation failed with the following error: Not available offline";
        QTest::newRow("nothing known, playlist") << 0 << "" << true << "Failed to delete playlist";
        QTest::newRow("nothing known, item") << 0 << "" << false << "Failed to delete item";
    }
    void deleteFailureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, playlist);
        QFETCH(QString, expected);
        DeleteItemFailure failure;
        // Status 0 and an empty message stand for facts nobody knows, so their fields stay unset
        // instead of holding a zero or an empty text.
        if (status)
            failure.statusCode = status;
        if (!message.isEmpty())
            failure.message = message;
        QCOMPARE(deleteFailureMessage(lookupAppLocalizations(LocaleTag::parse(u"en")), failure, playlist), expected);
    }

    void playlistEdits()
    {
        DetailRig rig;
        addPlaylist(rig);
        auto page = rig.page(QString::fromLatin1(kPlaylist));
        awaitTask(page->load());
        // Polled rather than read once, as the tracks need not be listed yet when load() ends.
        // Four tracks for three songs show that the repeated song keeps both entries.
        QTRY_COMPARE_WITH_TIMEOUT(page->sections().tracks().size(), 4, 10000);
        QVERIFY(page->canManagePlaylistTracks());

        // The second index is the place the entry ends up at: taking out "entry-0" and putting it
        // at 2 gives 1, 2, 0, again. Reading it as "insert before 2" would give 1, 0, 2, again.
        awaitTask(page->reorderPlaylistTrack(0, 2));
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-0", "entry-again"}));
        // Out of range: nothing is sent.
        awaitTask(page->reorderPlaylistTrack(0, 4));
        QCOMPARE(rig.count("/Move/"), 1);

        // Only the given entry of a song listed twice goes.
        awaitTask(page->removeTrackFromPlaylist(page->sections().tracks().at(3)));
        // Index 3 was "entry-again". Removing by song id would have taken "entry-0" with it.
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-0"}));

        // A refused move shows the previous order again.
        rig.server.http().addFault("POST", "/Move/", FakeResponse::text("no", 500), 1);
        awaitTask(page->reorderPlaylistTrack(2, 0));
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-0"}));

        // Without its outer blanks this is the current name, so no request goes out. The count of
        // one POST at the end of this test belongs to the next rename.
        awaitTask(page->renamePlaylist(QStringLiteral("  Road Trip  ")));
        awaitTask(page->renamePlaylist(QStringLiteral("Night Drive")));
        QCOMPARE(page->itemName(), QStringLiteral("Night Drive"));
        QCOMPARE(rig.server.storedItem(QString::fromLatin1(kPlaylist))["Name"], "Night Drive");
        // The pattern allows nothing after the playlist id, which keeps the move requests out of
        // the count.
        QCOMPARE(rig.count("^/Playlists/[^/]+$", "POST"), 1);
    }

    // The listing that follows a move is answered only after the user's next
    // edit (a removal) has shown and sent its own change: that older answer,
    // which still lists the removed entry, changes nothing.
    void anOlderEditsListingComesLate()
    {
        DetailRig rig;
        addPlaylist(rig);
        auto page = rig.page(QString::fromLatin1(kPlaylist));
        awaitTask(page->load());
        QTRY_COMPARE_WITH_TIMEOUT(page->sections().tracks().size(), 4, 10000);
        // Set after the first listing has been shown, so the held request is the one the move
        // causes. The hold takes a single request; the removal's own listing is answered at once.
        const auto listing = rig.server.http().hold(
            "GET", QStringLiteral("^/Playlists/%1/Items$").arg(QString::fromLatin1(kPlaylist)), 1);
        QCoro::Task<void> move = page->reorderPlaylistTrack(0, 2);
        QTRY_COMPARE_WITH_TIMEOUT(listing->arrived(), 1, 10000);
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-0", "entry-again"}));
        // Index 2 is "entry-0" in the order the move has already put on show, though the move's
        // task has not ended.
        awaitTask(page->removeTrackFromPlaylist(page->sections().tracks().at(2)));
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-again"}));
        listing->releaseAll();
        awaitTask(std::move(move));
        QCOMPARE(entryIds(page->sections().tracks()), (QStringList{"entry-1", "entry-2", "entry-again"}));
    }

    // With 120 films and pages of 50, a list grows from 50 to 100 to 120, and only the third page
    // ends it. The shown children and the play list are paged separately, each with its own call
    // for more.
    void boxSetPagesAndPlayOrder()
    {
        DetailRig rig;
        addBoxSet(rig, 120);
        auto page = rig.page(QString::fromLatin1(kBoxSet));
        awaitTask(page->load());
        QTRY_COMPARE_WITH_TIMEOUT(page->collections().playlistItems().size(), 50, 10000);
        QCOMPARE(page->collections().collectionItems().size(), 50);
        QVERIFY(page->collections().collectionHasMore());
        QCOMPARE(page->collections().collectionSort(), CollectionSortOption::releaseAscending);
        // Release order: dated or year-only films oldest first, the undated one last.
        QCOMPARE(page->collections().playlistItems().first().id(), childId(0));
        // The flattened ids cover all 120 films although just 50 are shown. That is why the
        // undated film can be found at the end before its page is loaded.
        QCOMPARE(page->collections().flattenedIds()->last(), childId(119));
        QCOMPARE(page->collections().flattenedIds()->mid(0, 3), (QStringList{childId(0), childId(1), childId(2)}));
        // The box set's next-up follows the play order and not the order in which the server lists
        // the films.
        QCOMPARE(page->sections().nextUp()->id(), childId(0));

        awaitTask(page->collections().loadMoreCollectionItems());
        awaitTask(page->collections().loadMoreCollectionItems());
        QCOMPARE(page->collections().collectionItems().size(), 120);
        QVERIFY(!page->collections().collectionHasMore());

        awaitTask(page->collections().setCollectionSort(CollectionSortOption::releaseDescending));
        // Descending is the full reverse of ascending, so the undated film now comes first and
        // film 118, the newest dated one, second.
        QCOMPARE(page->collections().playlistItems().first().id(), childId(119));
        QCOMPARE(page->collections().playlistItems().at(1).id(), childId(118));
        awaitTask(page->collections().loadMorePlaylistItems());
        awaitTask(page->collections().loadMorePlaylistItems());
        QCOMPARE(page->collections().playlistItems().size(), 120);
        QVERIFY(!page->collections().playlistHasMore());
    }

    // A removal takes one off several counters and drops the id from the flattened list before the
    // server agrees. A refusal must undo all of it; the second call then shows the same removal
    // succeeding.
    void collectionRemovalRollsBackEveryCounter()
    {
        DetailRig rig;
        addBoxSet(rig, 30);
        auto page = rig.page(QString::fromLatin1(kBoxSet));
        awaitTask(page->load());
        QTRY_COMPARE_WITH_TIMEOUT(page->collections().playlistItems().size(), 30, 10000);
        // A copy, so it stays usable after the list has dropped the film and put it back.
        const AggregatedItem child = page->collections().playlistItems().at(3);
        const auto flattened = page->collections().flattenedIds();
        rig.server.http().addFault("DELETE", "/Collections/", FakeResponse::text("no", 500), 1);
        bool failed = false;
        try {
            awaitTask(page->collections().removeFromCollection(child));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(page->collections().collectionTotalCount(), 30);
        QCOMPARE(page->collections().collectionStartIndex(), 30);
        QCOMPARE(page->collections().playlistOffset(), 30);
        // The full id list is compared, so the film must return to its old position and not just
        // to the end.
        QCOMPARE(page->collections().flattenedIds(), flattened);
        QCOMPARE(page->collections().playlistItems().size(), 30);

        awaitTask(page->collections().removeFromCollection(child));
        // The start index and the offset go down together with the total. Left at 30 with 29 films
        // remaining, a later page request would begin one film too far.
        QCOMPARE(page->collections().collectionTotalCount(), 29);
        QCOMPARE(page->collections().collectionStartIndex(), 29);
        QCOMPARE(page->collections().playlistOffset(), 29);
        QVERIFY(!page->collections().flattenedIds()->contains(child.id()));
        // Membership is the ParentId that addBoxSet() wrote, so its absence shows that the second
        // request took effect on the server.
        QVERIFY(!rig.server.storedItem(child.id()).contains("ParentId"));
    }

    void customOrderFromThePlugin()
    {
        DetailRig rig;
        addBoxSet(rig, 5);
        // Deliberately neither release order nor its reverse, so it can only be matched by reading
        // the stored order.
        const QStringList stored{childId(4), childId(2), childId(0), childId(1), childId(3)};
        rig.server.contentPlugin().collectionOrders[QString::fromLatin1(kBoxSet)] = nlohmann::json(
            [&stored] { std::vector<std::string> ids; for (const QString &id : stored) ids.push_back(id.toStdString()); return ids; }());
        ItemDetailCollaborators c = rig.collaborators();
        // Both hooks below capture the shared pointer by value, so the client lives as long as
        // either of them.
        auto orders = std::make_shared<CollectionOrderClient>(rig.client);
        c.plugin.available = [] { return true; };
        c.plugin.collectionOrder = [orders](QString id) { return orders->fetch(id); };
        c.plugin.saveCollectionOrder = [orders](QString id, QStringList ids) { return orders->save(id, ids); };
        // Built directly, because its collaborators carry the plugin hooks set above. It is
        // declared after them and after the rig, and is therefore destroyed first.
        ItemDetailViewModel page(c, {QString::fromLatin1(kBoxSet), std::nullopt, std::nullopt, std::nullopt});
        awaitTask(page.load());
        QTRY_COMPARE_WITH_TIMEOUT(page.collections().playlistItems().size(), 5, 10000);
        // A stored order switches the page to custom sorting by itself; nobody has chosen a sort
        // yet.
        QCOMPARE(page.collections().collectionSort(), CollectionSortOption::custom);
        QCOMPARE(idsOf(page.collections().playlistItems()), stored);
        // The index of all children is built only when another order is chosen.
        QCOMPARE(rig.count("/Items$"), 2);
        QCOMPARE(rig.count("/Velkora/Collections/[^/]+/Order$", "GET"), 1);
        // The play list 4, 2, 0, 1, 3 becomes 0, 4, 2, 1, 3, and the new order is written back to
        // the plugin's store, where film 0 must now come first.
        awaitTask(page.collections().reorderCollectionPlaylistItem(2, 0));
        QCOMPARE(QString::fromStdString(rig.server.contentPlugin().collectionOrders[QString::fromLatin1(kBoxSet)].at(0).get<std::string>()), childId(0));
        awaitTask(page.collections().setCollectionSort(CollectionSortOption::alphabetical));
        QCOMPARE(page.collections().playlistItems().first().id(), childId(0));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class is complete.
TARVO_TEST_MAIN(DetailActionsTest)
#include "test_detail_actions.moc"
