// The row data source's frame against both fake server flavours: the field
// lists and their token, the retry with fewer fields, refused parents, the
// resume and next-up deadlines on a hand-driven clock, and bad answers.
#include "rows_fixture.h"
#include "data/services/row_paging.h"
#include "data/services/library_row_loader.h"

#include "server_core/http_client_exception.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using namespace std::chrono_literals;


namespace {

// Reads the message back out of a stored exception, which can only be done by throwing it again. A
// null pointer gives an empty string, as rethrowing null is undefined and QVERIFY2 may build its
// message even when the check holds. An exception that does not derive from std::exception passes
// through to the caller.
QString describe(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// The paging path of next up, which carries the deadlines.
QCoro::Task<HomeRow> pageNextUp(std::shared_ptr<RowDataSource> rows, QString serverId)
{
    // The row is empty but claims a total of 50, so offset 0 leaves items to fetch and the pager
    // sends a request. With a total of 0 it would answer without one, as the Jellyfin cases of
    // resumeRows expect.
    HomeRow row;
    row.id = QStringLiteral("nextUp");
    row.rowType = HomeRowType::nextUp;
    row.totalCount = 50;
    // The source and the server id came in by value, so the coroutine frame owns them while it is
    // suspended here; references to a caller's temporaries would dangle.
    auto page = co_await rows->paging().loadMore(0, row, serverId);
    row.items = page.first;
    co_return row;
}

// Gives the HTTP status of a failure, 0 for a client exception that carries no status, and -1 for
// any other exception type. The pointer must not be null.
int statusOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &e) {
        return e.statusCode().value_or(0);
    } catch (...) {
        return -1;
    }
}

} // namespace

// Slots that need a server build their own RowsHarness, so faults, recorded refusals and the
// clock's position do not carry over between data rows. A slot ending in _data fills the table for
// the slot of the same name, which runs once per row.
class TestRowFrame : public QObject {
    Q_OBJECT

private slots:
    void fieldListsAndToken()
    {
        // Splitting keeps empty parts, so a doubled or trailing comma changes the count just as an
        // added or lost name does.
        QCOMPARE(RowFields::standard().split(QLatin1Char(',')).size(), 26);
        QCOMPARE(RowFields::fallback().split(QLatin1Char(',')).size(), 19);
        QCOMPARE(RowFields::minimal().split(QLatin1Char(',')).size(), 9);
        QCOMPARE(RowFields::music(), RowFields::standard() + QStringLiteral(",Artists,AlbumArtist"));
        QCOMPARE(RowFields::musicFallback(), RowFields::fallback() + QStringLiteral(",Artists,AlbumArtist"));
        // The fallback list is the standard one without the texts, ratings and primary image facts.
        QStringList reduced = RowFields::standard().split(QLatin1Char(','));
        // Seven names go, and 26 - 7 gives the 19 counted above. removeAll matches whole entries,
        // so "Status" cannot take a longer name with it, and the join below also holds the
        // remaining names to the same order.
        for (const char *dropped : {"Overview", "Genres", "CommunityRating", "CriticRating", "Status", "PrimaryImageTag",
                                    "PrimaryImageAspectRatio"})
            reduced.removeAll(QString::fromLatin1(dropped));
        QCOMPARE(reduced.join(QLatin1Char(',')), RowFields::fallback());
        QCOMPARE(RowFields::shapeToken(), QStringLiteral("6addbe74"));
        // Any changed character gives another token.
        const QString joined = QStringList{RowFields::standard(), RowFields::fallback(), RowFields::minimal(),
                                           RowFields::music(), RowFields::musicFallback()}
                                   .join(QLatin1Char('|'));
        // Rebuilding the token by hand shows what it covers: the five lists in this order with a
        // bar between them. A deliberate change to a list therefore needs new counts and a new
        // literal in each comparison here.
        QCOMPARE(RowFields::fnv1aHex(joined), QStringLiteral("6addbe74"));
        QString changed = joined;
        // Position 10 lies inside the standard list, which comes first. The character there must
        // not already be an x, or the hash would stay the same.
        changed[10] = QLatin1Char('x');
        QVERIFY(RowFields::fnv1aHex(changed) != QStringLiteral("6addbe74"));
        // With no input nothing is mixed in, so the start value of 32-bit FNV-1a comes out as it
        // is.
        QCOMPARE(RowFields::fnv1aHex(QString()), QStringLiteral("811c9dc5"));
    }

    void stableIdsAndAudioSort_data()
    {
        QTest::addColumn<QString>("rowId");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("itemId");
        // An id has five parts between colons: prefix, source, server, section and item. Here the
        // second gives "genres" and the fifth "1234".
        QTest::newRow("genres") << "pluginDynamic:genres:srv:section:1234" << "genres" << "1234";
        // An unknown source is not an error: it is read as "collections" and the item id 77 is
        // kept.
        QTest::newRow("unknown source") << "pluginDynamic:weird:srv:section:77" << "collections" << "77";
        // The trailing colon makes an empty fifth part, which still counts, so this parses with an
        // empty item id.
        QTest::newRow("custom without server") << "pluginDynamic:custom:custom:sec:" << "custom" << "";
        QTest::newRow("other prefix") << "builtin:genres:srv:section:1" << "" << "";
        // Three colons give four parts, one too few, and the id is refused. An empty source in
        // this table means that nothing may be parsed.
        QTest::newRow("three colons") << "pluginDynamic:genres:section:1" << "" << "";
    }
    void stableIdsAndAudioSort()
    {
        QFETCH(QString, rowId);
        QFETCH(QString, source);
        QFETCH(QString, itemId);
        const auto parsed = RowDataSource::parseStableId(rowId);
        if (source.isEmpty()) {
            QVERIFY(!parsed);
        } else {
            QVERIFY(parsed);
            QCOMPARE(parsed->source, source);
            QCOMPARE(parsed->itemId, itemId);
        }
        using Sort = std::pair<QString, QString>;
        // The same sort name depends on the item type: by release year, album artists fall back to
        // the name ascending, while albums sort by year descending with the name as second key.
        // These checks use no column, so they simply repeat for each row.
        QCOMPARE(RowDataSource::resolveAudioSort(QStringLiteral("release_year"), QStringLiteral("AlbumArtist")),
                 Sort(QStringLiteral("SortName"), QStringLiteral("Ascending")));
        QCOMPARE(RowDataSource::resolveAudioSort(QStringLiteral("release_year"), QStringLiteral("MusicAlbum")),
                 Sort(QStringLiteral("ProductionYear,SortName"), QStringLiteral("Descending")));
        QCOMPARE(RowDataSource::resolveAudioSort(QStringLiteral("date_added"), QStringLiteral("Playlist")),
                 Sort(QStringLiteral("DateCreated"), QStringLiteral("Descending")));
        // Either argument is enough to ask for the music fields: the media type alone here, the
        // list of item types alone in the next line.
        QVERIFY(RowDataSource::wantsMusicFields(std::nullopt, QStringLiteral("Audio")));
        QVERIFY(RowDataSource::wantsMusicFields(QStringList{QStringLiteral("MusicAlbum")}, std::nullopt));
        QVERIFY(!RowDataSource::wantsMusicFields(QStringList{QStringLiteral("Book")}, std::nullopt));
    }

    // Each fetch operation: a 5xx costs one retry with fewer fields, a 404 none.
    void fetchWithFallback_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("outcome"); // 0 answered, else the status that propagates
        for (const FakeFlavour flavour : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            for (const char *operation : {"items", "resumeAudio", "nextUp", "latest", "recentlyReleased"}) {
                const QString name = flavourName(flavour) + QLatin1Char(' ') + QLatin1String(operation);
                // The fault takes the first request and the second reaches the route, hence 2
                // requests and outcome 0. The plain C strings in these rows become QString values
                // when streamed, which is what the column type needs.
                QTest::newRow(qPrintable(name + " 503 once")) << flavour << operation << 503 << 1 << 2 << 0;
                // Both attempts fail, and the second status reaches the caller. The count of 2
                // also rules out a third try.
                QTest::newRow(qPrintable(name + " 503 twice")) << flavour << operation << 503 << 2 << 2 << 503;
                QTest::newRow(qPrintable(name + " 404")) << flavour << operation << 404 << 1 << 1 << 404;
            }
        }
    }
    void fetchWithFallback()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(int, failures);
        QFETCH(int, requests);
        QFETCH(int, outcome);
        RowsHarness h(flavour);
        const json answer = listOf(json::array({item(QStringLiteral("a"))}), 1);
        // The routes all answer well, so the fault added below is the sole cause of failure. Its
        // path pattern must fit the chosen operation, or no request would fail.
        for (const char *route : {"items", "resume", "nextUp"})
            h.answer(QString::fromLatin1(route), answer);
        h.answer(QStringLiteral("latest"), answer["Items"]); // a bare list, as the servers answer
        // This default serves "items" and "recentlyReleased", which share the path. The end anchor
        // keeps it from matching /Items/Latest as well.
        QString path = QStringLiteral("/Items$");
        if (operation == QLatin1String("resumeAudio"))
            path = QStringLiteral("Resume$");
        else if (operation == QLatin1String("nextUp"))
            path = QStringLiteral("/Shows/NextUp$");
        else if (operation == QLatin1String("latest"))
            path = QStringLiteral("/Items/Latest$");
        h.server.http().addFault("GET", path, FakeResponse::text("busy", status), failures);

        // The lambda has no co_return, so it is an ordinary function that hands on the task. As a
        // coroutine it would lose its captures once the temporary closure was destroyed at the end
        // of this statement, while the task was still running.
        QCoro::Task<Json> task = [&]() -> QCoro::Task<Json> {
            if (operation == QLatin1String("items")) {
                RowItemsRequest request;
                // The folder key is there so that the retry can be seen to drop it.
                request.sortBy = QStringLiteral("IsFolder,SortName");
                return h.rows->getItemsWithFallback(request);
            }
            if (operation == QLatin1String("resumeAudio"))
                return h.rows->getResumeItemsWithFallback(std::nullopt, QStringLiteral("Audio"), std::nullopt, std::nullopt);
            if (operation == QLatin1String("nextUp"))
                return h.rows->getNextUpWithFallback(std::nullopt);
            if (operation == QLatin1String("latest"))
                return h.rows->getLatestItemsWithFallback(15, QStringLiteral("lib"));
            return h.rows->getRecentlyReleasedItemsWithFallback(QStringList{QStringLiteral("Movie")}, 15,
                                                                QStringLiteral("lib"), true);
        }();
        auto result = start(std::move(task));
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 20000);
        if (outcome == 0) {
            QVERIFY2(!result->error, qPrintable(describe(result->error)));
            // "latest" was answered with a bare list, yet it is read through Items like the
            // others, so the data source has to wrap it into the common shape.
            QCOMPARE((*result->value)["Items"].size(), std::size_t(1));
        } else {
            QCOMPARE(statusOf(result->error), outcome);
        }
        const QList<FakeRequest> sent = h.requests(path);
        QCOMPARE(int(sent.size()), requests);
        // Jellyfin's next-up query carries the binding's own fields.
        const bool fieldsVisible = !(flavour == FakeFlavour::jellyfin && operation == QLatin1String("nextUp"));
        // The audio resume call passes "Audio" as its media type, which selects the music lists
        // for the first request and for the retry.
        const QString firstFields = operation == QLatin1String("resumeAudio") ? RowFields::music() : RowFields::standard();
        if (fieldsVisible)
            QCOMPARE(query(sent.first(), QStringLiteral("Fields")), firstFields);
        // The four image types must stand together in this order. Jellyfin's next-up query passes
        // whatever it carries.
        QCOMPARE(query(sent.first(), QStringLiteral("EnableImageTypes")).contains(QLatin1String("Primary,Backdrop,Thumb,Banner"))
                     || (flavour == FakeFlavour::jellyfin && operation == QLatin1String("nextUp")),
                 true);
        if (requests == 2 && fieldsVisible) {
            const QString fallback = operation == QLatin1String("resumeAudio") ? RowFields::musicFallback() : RowFields::fallback();
            QCOMPARE(query(sent.last(), QStringLiteral("Fields")), fallback);
        }
        if (operation == QLatin1String("items")) {
            QCOMPARE(query(sent.first(), QStringLiteral("SortBy")), QStringLiteral("IsFolder,SortName"));
            if (requests == 2) {
                // The retry is cheaper in more than its fields: "IsFolder,SortName" shrinks to
                // "SortName" and the total count is switched off.
                QCOMPARE(query(sent.last(), QStringLiteral("SortBy")), QStringLiteral("SortName"));
                QCOMPARE(query(sent.last(), QStringLiteral("EnableTotalRecordCount")), QStringLiteral("false"));
            }
        }
    }

    void refusedParents_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::newRow("jellyfin") << FakeFlavour::jellyfin;
        QTest::newRow("emby") << FakeFlavour::emby;
    }
    void refusedParents()
    {
        QFETCH(FakeFlavour, flavour);
        RowsHarness h(flavour);
        h.answer(QStringLiteral("items"), RowsHarness::Answer([](const FakeRequest &r) {
            // A missing parent and an empty one both become an empty string here, so the unscoped
            // calls further down are refused just like parent A.
            const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
            if (parent == QLatin1String("A") || parent.isEmpty())
                return FakeResponse::text("forbidden", 403);
            return FakeResponse::json(listOf(json::array({item(QStringLiteral("b1"))}), 1));
        }));
        // Uses start rather than await because some of these calls must fail: the error is kept in
        // the result for inspection, where await would throw it into the test.
        auto fetch = [&](std::optional<QString> parent) {
            RowItemsRequest request;
            request.parentId = parent;
            return start(h.rows->getItemsWithFallback(request));
        };
        auto first = fetch(QStringLiteral("A"));
        QTRY_VERIFY(first->done);
        // The first refusal still reaches the caller as an error; remembering the parent only
        // changes later calls.
        QCOMPARE(statusOf(first->error), 403);
        QVERIFY(h.rows->isAccessDenied(QStringLiteral("A")));

        // The log is emptied so that the zero below proves the second call for A never left the
        // client.
        h.clearRequests();
        const Json again = h.await(h.rows->getItemsWithFallback([] {
            RowItemsRequest r;
            r.parentId = QStringLiteral("A");
            return r;
        }()));
        // A remembered refusal is answered in the shape of an empty server page, not as an error.
        // The inner parentheses keep the commas of the braced list inside one macro argument.
        QVERIFY(again == (Json{{"Items", Json::array()}, {"TotalRecordCount", 0}}));
        QCOMPARE(h.count(QStringLiteral("/Items$")), 0);

        auto other = fetch(QStringLiteral("B"));
        QTRY_VERIFY(other->done);
        QVERIFY(!other->error);
        QCOMPARE(h.count(QStringLiteral("/Items$")), 1);

        // A refusal without a parent records nothing: the next call asks again.
        auto unscoped = fetch(std::nullopt);
        QTRY_VERIFY(unscoped->done);
        QCOMPARE(statusOf(unscoped->error), 403);
        auto unscopedAgain = fetch(std::nullopt);
        QTRY_VERIFY(unscopedAgain->done);
        // The count runs on from the last clearing: one request for B and one for each unscoped
        // call. It also shows that a 403 is not retried with fewer fields.
        QCOMPARE(h.count(QStringLiteral("/Items$")), 3);
    }

    // Resume and next up wait 8 s, retry once with fewer fields and wait 6 s.
    void deadlines_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("script"); // per request: s = stalls, e = 500, o = answers after a moment
        QTest::addColumn<int>("outcome");    // 0 answered, else the failure kind's status (-2 time-out)
        for (const FakeFlavour flavour : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            for (const char *row : {"resume", "nextUp"}) {
                const QString name = flavourName(flavour) + QLatin1Char(' ') + QLatin1String(row);
                // The first request stalls until its wait runs out, and the retry is answered in
                // time.
                QTest::newRow(qPrintable(name + " stall, answer")) << flavour << row << "so" << 0;
                QTest::newRow(qPrintable(name + " stall twice")) << flavour << row << "ss" << -2;
                // The first request fails at once with a 500, so no wait has to expire before the
                // retry.
                QTest::newRow(qPrintable(name + " 500, slow answer")) << flavour << row << "eo" << 0;
            }
        }
    }
    void deadlines()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, row);
        QFETCH(QString, script);
        QFETCH(int, outcome);
        RowsHarness h(flavour);
        // The handler is copied when it is handed to the harness, and a plain captured int would
        // be copied with it and be read-only inside the lambda. The shared pointer keeps one count
        // for all copies.
        auto calls = std::make_shared<int>(0);
        const RowsHarness::Answer scripted = [calls, script](const FakeRequest &) {
            // Requests past the end of the script repeat its last letter. A surplus third request
            // in "so" is thus answered without trouble and is caught by the final count instead.
            const QChar step = script.at(std::min<qsizetype>((*calls)++, script.size() - 1));
            FakeResponse answer = FakeResponse::json(listOf(json::array({item(QStringLiteral("e1"), QStringLiteral("Episode"))}), 1));
            // Two minutes is far more than both waits together, so a stalled request can only end
            // through its deadline.
            if (step == QLatin1Char('s'))
                answer.delayMs = 120000;
            else if (step == QLatin1Char('e'))
                answer = FakeResponse::text("broken", 500);
            else
                answer.delayMs = 200;
            return answer;
        };
        h.answer(row == QLatin1String("resume") ? QStringLiteral("resume") : QStringLiteral("nextUp"), scripted);
        const QString path = row == QLatin1String("resume") ? QStringLiteral("Resume$") : QStringLiteral("NextUp$");
        const QString serverId = h.client->baseUrl();
        // Both arms must have the same type, which is why pageNextUp packs its page into a
        // HomeRow.
        auto result = row == QLatin1String("resume") ? start(h.rows->loadResume(serverId))
                                                     : start(pageNextUp(h.rows, serverId));
        // The clock may move only after the first request is out: a wait that began after the
        // advance would still have its full 8 s ahead.
        QTRY_VERIFY(h.count(path) >= 1);
        if (script.startsWith(QLatin1Char('s'))) {
            // One millisecond short of the deadline nothing may happen, and processEvents gives a
            // premature retry the chance to show. The last millisecond then triggers it.
            h.clock->advance(7999ms);
            QCoreApplication::processEvents();
            QCOMPARE(h.count(path), 1);
            h.clock->advance(1ms);
        }
        QTRY_COMPARE_WITH_TIMEOUT(h.count(path), 2, 10000);
        // The second wait is 6 s after a stall; none after a server error.
        if (script == QLatin1String("ss"))
            h.clock->advance(6000ms);
        else if (script == QLatin1String("eo"))
            h.clock->advance(60000ms);
        // In "so" the clock stands still from here, so the answer arrives with the whole second
        // wait left. In "eo" 60 s have gone by on the clock and the answer must still be accepted.
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        if (outcome == 0) {
            QVERIFY2(!result->error, qPrintable(describe(result->error)));
            QCOMPARE(result->value->items.size(), std::size_t(1));
        } else {
            try {
                // A time-out is told by the exception's kind rather than by a status, so it is
                // read here directly and not through statusOf.
                std::rethrow_exception(result->error);
            } catch (const HttpClientException &e) {
                QCOMPARE(e.kind(), HttpClientException::Kind::receiveTimeout);
            }
        }
        // Checked again at the end, because a third attempt could only follow once the second had
        // finished.
        QCOMPARE(h.count(path), 2);
        if (flavour == FakeFlavour::emby) // Jellyfin's video progress queries name their own fields
            QCOMPARE(query(h.requests(path).last(), QStringLiteral("Fields")), RowFields::fallback());
    }

    void nextUpCutoff_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<qint64>("maxDays");
        QTest::addColumn<QString>("cutoff");
        // The expected value lies exactly 365 days before the harness's time, so this row depends
        // on where that clock starts.
        QTest::newRow("jellyfin 365") << FakeFlavour::jellyfin << qint64(365) << "2025-06-01T12:00:00.000Z";
        QTest::newRow("jellyfin 0") << FakeFlavour::jellyfin << qint64(0) << "<none>";
        QTest::newRow("emby 30") << FakeFlavour::emby << qint64(30) << "<emby>";
    }
    void nextUpCutoff()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(qint64, maxDays);
        QFETCH(QString, cutoff);
        RowsHarness h(flavour);
        // The preference has to be stored before the row is loaded, since the cut-off is worked
        // out from it for that request.
        h.await(h.preferences->set(PreferenceDeclarations::nextUpMaxDays, maxDays));
        const HomeRow row = h.await(h.rows->loadNextUp(h.client->baseUrl()));
        QCOMPARE(row.id, QStringLiteral("nextUp"));
        QCOMPARE(row.title, QStringLiteral("Next Up"));
        const FakeRequest sent = h.requests(QStringLiteral("NextUp$")).first();
        if (cutoff != QLatin1String("<emby>")) // Emby ignores the cut-off
            QCOMPARE(query(sent, QStringLiteral("NextUpDateCutoff")), cutoff);
        QCOMPARE(query(sent, QStringLiteral("Limit")), QStringLiteral("15"));
    }

    void badAnswers_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<qint64>("total");
        for (const FakeFlavour flavour : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            const QString name = flavourName(flavour);
            // A missing list gives an empty row, but the total the server sent is kept, here 3
            // beside no items.
            QTest::newRow(qPrintable(name + " no Items")) << flavour << QByteArray(R"({"TotalRecordCount": 3})")
                                                          << QStringList() << qint64(3);
            QTest::newRow(qPrintable(name + " empty object")) << flavour << QByteArray("{}") << QStringList() << qint64(0);
            // Of six entries three survive: "a", the one without an id, which gets an empty id,
            // and the number 42, which becomes text. The numeric Type, the array as SeriesName and
            // the bare 5 each cost just that entry. With no total in the body, the total is the 3
            // items kept.
            QTest::newRow(qPrintable(name + " bad field skips one item"))
                << flavour
                << QByteArray(R"({"Items": [{"Id": "a", "Type": "Movie"}, {"Id": "b", "Type": 7},
                                            {"Id": "c", "SeriesName": ["x"]}, {"Name": "no id"}, 5, {"Id": 42}]})")
                << QStringList{"a", "", "42"} << qint64(3);
        }
    }
    void badAnswers()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(qint64, total);
        RowsHarness h(flavour);
        h.answer(QStringLiteral("items"), RowsHarness::Answer([body](const FakeRequest &) {
            return FakeResponse::text(body, 200, "application/json");
        }));
        const HomeRow row = h.await(h.rows->libraries().loadLibraryCollections(QStringLiteral("lib"), QStringLiteral("srv")));
        // The qualifier is needed because the fetched column named ids hides the helper function.
        QCOMPARE(test::ids(row.items), ids);
        QCOMPARE(row.totalCount, total);
        // The server id comes from the call, not from the answer, so even the item without an id
        // has it.
        for (const auto &i : row.items)
            QCOMPARE(i.serverId(), QStringLiteral("srv"));
    }

    void parentalFilterDropsBlockedItems()
    {
        RowsHarness h(FakeFlavour::jellyfin);
        h.await(h.preferences->set(PreferenceDeclarations::blockedParentalRatings, QStringLiteral("R")));
        // "a" is dropped although its rating has spaces around it, so the value is trimmed before
        // the comparison. "c" has a number where text belongs and goes too, like the badly typed
        // items in badAnswers. "b" has another rating and "d" none, so both stay.
        h.answer(QStringLiteral("items"), listOf(json::array({item(QStringLiteral("a"), QStringLiteral("Movie"), {{"OfficialRating", " R "}}),
                                                              item(QStringLiteral("b"), QStringLiteral("Movie"), {{"OfficialRating", "PG"}}),
                                                              item(QStringLiteral("c"), QStringLiteral("Movie"), {{"OfficialRating", 12}}),
                                                              item(QStringLiteral("d"))}),
                                                 40));
        const HomeRow row = h.await(h.rows->libraries().loadLibraryCollections(QStringLiteral("lib"), QStringLiteral("srv")));
        QCOMPARE(ids(row.items), (QStringList{"b", "d"}));
        QCOMPARE(row.totalCount, qint64(40)); // the server's count
    }
};

// The moc include that follows supplies the meta-object code for the Q_OBJECT class above; it is
// named after this source file and has to follow a renaming.
TARVO_TEST_MAIN(TestRowFrame)
#include "test_row_frame.moc"
