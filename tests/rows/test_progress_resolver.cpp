// Merging copies of one title across ordinary and video-on-demand libraries,
// against both fake server flavours: the progress identities with their
// library kinds, the merged progress feed, and the de-duplication of browsing.
#include "home_fixture.h"

#include "data/services/tarvo_browse_dedupe.h"
#include "data/services/tarvo_progress_resolver.h"

#include "test_registry.h"

#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A server whose libraries hold copies of a few titles: "Movies" and
// "Vodafone Movies" are ordinary, "VOD Movies" and "TV-VOD" belong to a
// provider, "Music" is not a film or series library.
template <typename Harness>
struct CopiesWorldOf {
    // The harness is declared first, so it outlives the resolver built on its client. The handlers
    // set in the constructor capture this, so a world must stay where it was built and not be
    // copied or moved.
    Harness h;
    // One clock is shared with the resolver. It stands still until a test calls advance(), which
    // makes cache ages and lookup bounds exact instead of dependent on machine speed.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    std::shared_ptr<TarvoProgressResolver> resolver;
    // Item id -> (library, raw item as the server has it)
    std::map<QString, std::pair<QString, json>> items;

    // The default is the resolver's own bound. A test that wants a lookup to run out passes a
    // short one and advances the clock by the same amount.
    explicit CopiesWorldOf(FakeFlavour flavour, std::chrono::milliseconds bound = TarvoProgressResolver::kLookupBound)
        : h(flavour)
    {
        // The last view has a name but no id, so each test also checks that such an entry does not
        // upset the library list. "Vodafone Movies" begins with the letters of "VOD" and must
        // still count as ordinary.
        h.answer(QStringLiteral("views"),
                 listOf(json::array({view("L1", "Movies", "movies"), view("L2", "Vodafone Movies", "movies"),
                                     view("V1", "VOD Movies", "movies"), view("V2", "TV-VOD", "tvshows"),
                                     view("MU", "Music", "music"), json{{"Name", "no id"}}})));
        // Both Heat copies carry the same TMDB id although their names differ, so they can be
        // merged by id alone.
        add("heat-l", "L1", film("heat-l", "Heat", 1995, {{"Tmdb", "949"}}));
        add("heat-v", "V1", film("heat-v", "Heat (1995) (English)", 1995, {{"Tmdb", "949"}}));
        // Dune has no provider ids. It can only be matched by name and year, after the "(2021)"
        // has been taken off the name.
        add("dune-v", "V1", item(QStringLiteral("dune-v"), QStringLiteral("Movie"), {{"Name", "Dune (2021)"}, {"ProductionYear", 2021}}));
        // The two Alien copies share an IMDb id, and the search handler below finds neither in L1.
        // They stand for a title that only a provider library holds.
        add("alien-v", "V1", film("alien-v", "Alien", 1979, {{"Imdb", "tt0078748"}}));
        add("alien-v2", "V1", film("alien-v2", "Alien", 1979, {{"Imdb", "tt0078748"}}));
        add("show", "L2", item(QStringLiteral("show"), QStringLiteral("Series"), {{"Name", "Dark"}}));
        add("vodshow", "V2", item(QStringLiteral("vodshow"), QStringLiteral("Series"), {{"Name", "Lost"}}));
        add("song", "MU", item(QStringLiteral("song"), QStringLiteral("Audio")));
        // This film is ordinary in every respect except that its ancestors answer is delayed, see
        // the handler below.
        add("slow", "L1", film("slow", "Slow", 2000, {{"Tmdb", "1"}}));

        // The id is the last path segment, and items is read at request time. An id that was not
        // added gets a 404, which a lookup sees as a failure and not as an empty item.
        h.answer(QStringLiteral("item"), typename Harness::Answer([this](const FakeRequest &r) {
            const auto it = items.find(r.path.section(QLatin1Char('/'), -1));
            return it == items.end() ? FakeResponse::json(json::object(), 404) : FakeResponse::json(it->second.second);
        }));
        // Here the id is the segment before the last: "/Items/slow/Ancestors" gives "slow". The
        // library id sits between a folder and the root, so the resolver has to compare each
        // ancestor with the views and cannot simply take the first or last one.
        h.answer(QStringLiteral("ancestors"), typename Harness::Answer([this](const FakeRequest &r) {
            const QString id = r.path.section(QLatin1Char('/'), -2, -2);
            const auto it = items.find(id);
            FakeResponse answer = FakeResponse::json(
                it == items.end() ? json::array()
                                  : json::array({json{{"Id", "folder"}}, json{{"Id", it->second.first.toStdString()}},
                                                 json{{"Id", "root"}}}));
            // Later than any test waits: only the resolver's bound ends it.
            if (id == QLatin1String("slow"))
                answer.delayMs = 120000;
            return answer;
        }));
        // The ordinary film library finds Heat by its TMDB id and Dune by its name.
        h.answer(QStringLiteral("items"), typename Harness::Answer([](const FakeRequest &r) {
            // Searches under any other parent, L2 included, get an empty list, so a title counts
            // as held by the ordinary libraries only through L1.
            json found = json::array();
            if (query(r, QStringLiteral("ParentId")) == QLatin1String("L1")) {
                if (query(r, QStringLiteral("AnyProviderIdEquals")).contains(QLatin1String("Tmdb.949")))
                    found.push_back(film("heat-l", "Heat", 1995, {{"Tmdb", "949"}}));
                // The comparison is exact: a search for "Dune (2021)" would find nothing, so the
                // match depends on the resolver searching with the normalized name.
                if (query(r, QStringLiteral("SearchTerm")) == QLatin1String("Dune"))
                    found.push_back(item(QStringLiteral("dune-l"), QStringLiteral("Movie"), {{"Name", "Dune"}, {"ProductionYear", 2021}}));
            }
            return FakeResponse::json(listOf(found));
        }));
        // The resolver comes last, when the handlers it may call upon are all in place.
        resolver = TarvoProgressResolver::create({h.client, clock, bound});
    }

    static json view(const char *id, const char *name, const char *type)
    {
        return json{{"Id", id}, {"Name", name}, {"CollectionType", type}};
    }
    static json film(const char *id, const char *name, int year, json providerIds)
    {
        return item(QString::fromLatin1(id), QStringLiteral("Movie"),
                    {{"Name", name}, {"ProductionYear", year}, {"ProviderIds", std::move(providerIds)}});
    }
    // Adding an id a second time replaces the earlier library and item.
    void add(const char *id, const char *library, json raw) { items[QString::fromLatin1(id)] = {QString::fromLatin1(library), raw}; }

    // A listed item: a known item by id, "ep<n>:<series>" an episode, "<id>@<server>" on another server,
    // "+resume" marked as coming from the resume feed.
    AggregatedItem listed(QString spec) const
    {
        // The resume mark is cut off before the rest is split, or it would end up in the id or
        // server name. "alien-v2+resume" becomes the known item "alien-v2" with the feed mark set;
        // "heat-l@other" becomes "heat-l" on the server "other".
        const bool resume = spec.endsWith(QLatin1String("+resume"));
        spec.remove(QStringLiteral("+resume"));
        QString server = QStringLiteral("srv");
        if (spec.contains(QLatin1Char('@'))) {
            // The server has to be read before the next line shortens spec to the part in front of
            // the "@".
            server = spec.section(QLatin1Char('@'), 1);
            spec = spec.section(QLatin1Char('@'), 0, 0);
        }
        json raw;
        // The prefix is tested before the known items, so an id given to add() must not begin with
        // "ep". With "ep3:" the part after the colon is empty and the episode gets no SeriesId,
        // which leaves it without a series to be identified by.
        if (spec.startsWith(QLatin1String("ep"))) {
            raw = item(spec.section(QLatin1Char(':'), 0, 0), QStringLiteral("Episode"));
            if (!spec.section(QLatin1Char(':'), 1).isEmpty())
                raw["SeriesId"] = spec.section(QLatin1Char(':'), 1).toStdString();
        } else if (const auto it = items.find(spec); it != items.end()) {
            raw = it->second.second;
        } else {
            // An unknown spec becomes an item with a name but no id, the case that the "no id"
            // rows need.
            raw = item(spec);
            raw.erase("Id");
        }
        if (resume)
            raw["TarvoProgressFeed"] = "resume";
        // The id is read back from the raw item, so that erasing "Id" above also leaves the listed
        // item without one.
        return AggregatedItem(jsonread::str(raw, "Id"), server, raw);
    }
    AggregatedItemList list(const QStringList &specs) const
    {
        AggregatedItemList out;
        for (const QString &spec : specs)
            out.push_back(listed(spec));
        return out;
    }
};

using CopiesWorld = CopiesWorldOf<RowsHarness>;

// The source as given; "hang" never answers.
QCoro::Task<QString> answerSource(QString source)
{
    if (source == QLatin1String("hang")) {
        // Nothing ever fires this notifier, so the coroutine stays suspended and only the caller's
        // time bound can end the wait. The notifier lives in the coroutine frame, as does source,
        // which is taken by value for that reason.
        CompletionNotifier never;
        co_await qCoro(&never, &CompletionNotifier::fired);
    }
    co_return source;
}

// Turns a result into comparable strings: the id, or the name if there is no id, followed by "@"
// and the server unless it is "srv". Heat on the second server reads "heat-l@other", so copies
// that differ only by server stay distinguishable.
QStringList keys(const AggregatedItemList &items)
{
    QStringList out;
    for (const AggregatedItem &i : items)
        out << (i.id().isEmpty() ? i.name() : i.id()) + (i.serverId() == QLatin1String("srv") ? QString() : QLatin1Char('@') + i.serverId());
    return out;
}

} // namespace

// The resolver tests run against the fake server world above. The browse tests at the end need no
// server, as they are handed each item's source directly.
class TestProgressResolver : public QObject {
    Q_OBJECT

private slots:
    // The identity column names the item that progress is tracked under: a film stands for itself,
    // an episode for its series.
    void libraryKinds_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("identity");
        forBothFlavours([](FakeFlavour f, const QString &n) {
            QTest::newRow(qPrintable(n + "ordinary film library")) << f << "heat-l" << "local" << "heat-l";
            QTest::newRow(qPrintable(n + "VOD Movies")) << f << "heat-v" << "vod" << "heat-v";
            // The series "show" lies in L2, so this row proves that a name merely beginning with
            // "Vod" does not make a provider library.
            QTest::newRow(qPrintable(n + "Vodafone Movies is ordinary")) << f << "ep1:show" << "local" << "show";
            QTest::newRow(qPrintable(n + "TV-VOD")) << f << "ep2:vodshow" << "vod" << "vodshow";
            QTest::newRow(qPrintable(n + "music is not listed")) << f << "song" << "unknown" << "song";
            // Without a SeriesId there is no series to look up, so the episode remains its own
            // identity and its kind stays unknown.
            QTest::newRow(qPrintable(n + "episode without a series")) << f << "ep3:" << "unknown" << "ep3";
        });
    }

    void libraryKinds()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, item);
        QFETCH(QString, kind);
        QFETCH(QString, identity);
        CopiesWorld w(flavour);
        // describe() handles a single item and does no merging, so the kind and identity can be
        // checked before resolve() builds on them.
        const ProgressIdentity described = w.h.await(w.resolver->describe(w.listed(item)));
        QCOMPARE(described.kind, kind);
        QCOMPARE(described.item.id(), identity);
        QCOMPARE(described.item.serverId(), QStringLiteral("srv"));
    }

    void resolve_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the ordinary copy wins") << QStringList{"heat-v", "heat-l"} << QStringList{"heat-l"};
        // No ordinary copy is in the list itself. The provider copy disappears because a search of
        // L1 finds TMDB id 949, so the result is empty.
        QTest::newRow("a provider copy of a title the library holds") << QStringList{"heat-v"} << QStringList{};
        QTest::newRow("found in the library by name and year") << QStringList{"dune-v"} << QStringList{};
        // The song has an unknown kind and passes through untouched, while the second Alien copy
        // folds into the first.
        QTest::newRow("provider copies alone: the first")
            << QStringList{"alien-v", "alien-v2", "song"} << QStringList{"alien-v", "song"};
        // The resume mark outweighs list order: the second copy is kept although the first one
        // comes earlier.
        QTest::newRow("provider copies alone: the resumed one") << QStringList{"alien-v", "alien-v2+resume"} << QStringList{"alien-v2"};
        // Both episodes have the identity "show", so one card is left, the resumed one, standing
        // where the series first appeared.
        QTest::newRow("one series: the resumed episode")
            << QStringList{"ep1:show", "ep2:show+resume", "heat-l"} << QStringList{"ep2", "heat-l"};
        // Items that cannot be identified must not be taken for copies of each other just because
        // each of them lacks an identity.
        QTest::newRow("without identity: each alone") << QStringList{"ep3:", "no id", "ep4:"} << QStringList{"ep3", "no id", "ep4"};
        // Both Heat entries have the same id and TMDB number, yet both stay, since the server is
        // part of the identity. The provider copy on the other server is kept as well.
        QTest::newRow("other servers never merge")
            << QStringList{"heat-l", "heat-l@other", "alien-v@other"} << QStringList{"heat-l", "heat-l@other", "alien-v@other"};
        QTest::newRow("a late lookup keeps the item") << QStringList{"slow", "heat-l"} << QStringList{"slow", "heat-l"};
    }

    void resolve()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, expected);
        // The bound of 500 ms equals the step by which the clock is advanced below; change both
        // together.
        CopiesWorld w(FakeFlavour::jellyfin, std::chrono::milliseconds(500));
        // A QCoro task starts running when it is called, so the lookups are already under way
        // before the result is awaited.
        QCoro::Task<AggregatedItemList> resolved = w.resolver->resolve(w.list(listed));
        // A lookup the server answers late ends at the bound, on the resolver's clock.
        if (listed.contains(QStringLiteral("slow"))) {
            const auto askedSlow = [&w] {
                const QList<FakeRequest> requests = w.h.server.http().requests();
                return std::any_of(requests.begin(), requests.end(),
                                   [](const FakeRequest &r) { return r.path.contains(QLatin1String("/slow/Ancestors")); });
            };
            // The clock may only move once the slow request has reached the server. Advanced
            // earlier, the time would have passed before the lookup began, and its bound would not
            // run out.
            QTRY_VERIFY_WITH_TIMEOUT(askedSlow(), 10000);
            w.clock->advance(std::chrono::milliseconds(500));
        }
        // The task can only be moved, so it is handed over here and must not be used again.
        QCOMPARE(keys(w.h.await(std::move(resolved))), expected);
    }

    // The home screen's progress row goes through the same merging: a
    // provider copy gives way to the title's ordinary copy, next-up cards lead.
    void homeProgressRowMergesCopies()
    {
        // The same world on the home harness: the handlers and items are shared, and only the way
        // the row is loaded differs.
        CopiesWorldOf<HomeHarness> w(FakeFlavour::jellyfin);
        HomeHarness &h = w.h;
        h.configure({section(pref::HomeSectionType::resume, 0)});
        // Works on a copy of the stored item, so the play state shows up in the resume feed but
        // not in later answers to item lookups.
        const auto played = [&w](const char *id, const char *when) {
            json raw = w.items.at(QString::fromLatin1(id)).second;
            raw["UserData"] = {{"LastPlayedDate", when}, {"PlaybackPositionTicks", 100}};
            return raw;
        };
        // The provider copy of Heat was played last and comes first in the feed. It still has to
        // yield to heat-l, which shows that the library kind counts for more than the play date.
        h.answer(QStringLiteral("resume"), listOf({played("heat-v", "2026-05-31T10:00:00Z"), played("heat-l", "2026-05-30T10:00:00Z"),
                                                   played("alien-v", "2026-05-29T10:00:00Z")},
                                                  3));
        h.answer(QStringLiteral("nextUp"),
                 listOf(json::array({item(QStringLiteral("ep1"), QStringLiteral("Episode"), {{"SeriesId", "show"}})}), 1));
        // A precondition: the test is about the live progress path, so it stops here if that is
        // switched off.
        QVERIFY(h.home->liveProgressEnabled());
        h.load();
        // heat-v is gone in favour of heat-l, alien-v stays because no ordinary copy exists, and
        // the next-up episode leads.
        QCOMPARE(ids(h.row(QStringLiteral("resume"))->items), (QStringList{"ep1", "heat-l", "alien-v"}));
    }

    void lookupsAreSharedAndCachedForTenMinutes()
    {
        CopiesWorld w(FakeFlavour::emby);
        // One episode and one provider copy, so a single call needs the series, the view list and
        // a title search.
        const AggregatedItemList feed = w.list({"ep1:show", "heat-v"});
        QCOMPARE(keys(w.h.await(w.resolver->resolve(feed))), QStringList{"ep1"});
        // The requests are counted over the whole test until clearRequests(), so the later counts
        // build on this one.
        QCOMPARE(w.h.count(QStringLiteral("/Items/show$")), 1);
        QCOMPARE(w.h.count(QStringLiteral("Views$")), 1);
        const QList<FakeRequest> search = w.h.requests(QStringLiteral("/Items$"));
        QCOMPARE(search.size(), 1); // the first ordinary library already holds it
        QCOMPARE(query(search.first(), QStringLiteral("AnyProviderIdEquals")), QStringLiteral("Tmdb.949"));
        QCOMPARE(query(search.first(), QStringLiteral("Limit")), QStringLiteral("50"));
        QCOMPARE(query(search.first(), QStringLiteral("IncludeItemTypes")), QStringLiteral("Movie"));

        // Kept for 600 s, then asked again.
        w.h.await(w.resolver->resolve(feed));
        // Still one request: the second call was answered from the cache, as the clock has not
        // moved.
        QCOMPARE(w.h.count(QStringLiteral("/Items/show$")), 1);
        // One second past the 600 s for which an answer is kept.
        w.clock->advance(std::chrono::seconds(601));
        w.h.await(w.resolver->resolve(feed));
        QCOMPARE(w.h.count(QStringLiteral("/Items/show$")), 2);

        // Concurrent descriptions of one identity share one request.
        w.resolver->invalidate();
        // The count starts again from zero, and invalidate() has emptied the cache, so the single
        // request expected below can only come from sharing.
        w.h.clearRequests();
        // Both descriptions are started before the event loop runs again, so the second one meets
        // a lookup still in flight. They are different episodes of one series, which shows that
        // sharing goes by identity and not by listed item.
        auto first = start(w.resolver->describe(w.listed(QStringLiteral("ep1:show"))));
        auto second = start(w.resolver->describe(w.listed(QStringLiteral("ep2:show"))));
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 20000);
        QCOMPARE(first->value->kind, QStringLiteral("local"));
        QCOMPARE(second->value->item.id(), QStringLiteral("show"));
        QCOMPARE(w.h.count(QStringLiteral("/Items/show$")), 1);
    }

    void failedLookupsAreAskedAgain()
    {
        CopiesWorld w(FakeFlavour::jellyfin);
        // The fault applies to one request only; the next one reaches the ordinary handler.
        w.h.server.http().addFault("GET", QStringLiteral("/Items/show$"), FakeResponse::json(json::object(), 404), 1);
        bool failed = false;
        // describe() passes the failed lookup on as an exception instead of reporting an unknown
        // kind.
        try {
            w.h.await(w.resolver->describe(w.listed(QStringLiteral("ep1:show"))));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        // The same question now succeeds without invalidate() or a clock step, so the failure was
        // not kept in the cache.
        QCOMPARE(w.h.await(w.resolver->describe(w.listed(QStringLiteral("ep1:show")))).kind, QStringLiteral("local"));
        QCOMPARE(w.h.count(QStringLiteral("/Items/show$")), 2);
    }

    void normalizedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Together with the next row this fixes the order of the cuts: a language at the end goes
        // first, then a year at the end. Here both go; in the next row the language only reaches
        // the end after the year is cut, and stays.
        QTest::newRow("year after the language") << "Title (2019) (English)" << "Title";
        QTest::newRow("language after the year stays") << "Title (English) (2019)" << "Title (English)";
        QTest::newRow("year range") << "Show (2001 - 2004)" << "Show";
        // The blank at the end must not hide the suffix, so trimming has to come before the cut as
        // well.
        QTest::newRow("multi audio") << "Film (Multi Audio) " << "Film";
        QTest::newRow("plain") << " Up " << "Up";
    }

    void normalizedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const AggregatedItem raw(QStringLiteral("x"), QStringLiteral("s"), item(QStringLiteral("x"), QStringLiteral("Movie"), {{"Name", name.toStdString()}}));
        QCOMPARE(TarvoProgressResolver::normalized(raw).name(), expected);
    }

    void browseDedupe_data()
    {
        QTest::addColumn<QStringList>("listed"); // "<id>:<source>", the source "hang" never answers
        QTest::addColumn<QStringList>("expected");
        // The ordinary copy stands second but takes the place of the first copy of its title.
        QTest::newRow("one ordinary copy among provider copies, first copy's place")
            << QStringList{"a:vod", "x:local", "a2:vod"} << QStringList{"x"};
        QTest::newRow("the ordinary copy first") << QStringList{"x:local", "a:vod", "a2:vod"} << QStringList{"x"};
        // Copy "u" is the same film by name and year, but with its source unknown it neither
        // replaces a copy nor is dropped. Only "a" gives way to "b".
        QTest::newRow("unknown copies stay") << QStringList{"b:local", "u:unknown", "a:vod"} << QStringList{"b", "u"};
        QTest::newRow("two ordinary copies stay") << QStringList{"b:local", "b2:local"} << QStringList{"b", "b2"};
        // Unlike the progress feed, browsing keeps each provider copy when there is no ordinary
        // one to prefer.
        QTest::newRow("provider copies alone stay") << QStringList{"a:vod", "a2:vod"} << QStringList{"a", "a2"};
        QTest::newRow("other year, other language: other editions")
            << QStringList{"b:local", "y:vod", "fr:vod"} << QStringList{"b", "y", "fr"};
        QTest::newRow("episodes and albums pass") << QStringList{"e:vod", "e2:local"} << QStringList{"e", "e2"};
        QTest::newRow("other server") << QStringList{"b:local", "o:vod"} << QStringList{"b", "o"};
        // "h" ends up like "u" above once its lookup runs out, and the hanging source does not
        // hold up the decision on "a".
        QTest::newRow("a hanging source counts as unknown") << QStringList{"h:hang", "b:local", "a:vod"} << QStringList{"h", "b"};
    }

    // The copies vary on purpose in how they write the same facts: the year as a number, a string
    // and a floating-point value, the IMDb key in three spellings, and its value with blanks and
    // capitals. They must still be seen as one film.
    void browseDedupe()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, expected);
        // Copies of one film (imdb tt1, 1995), and look-alikes that are other editions.
        const std::map<QString, AggregatedItem> copies = {
            {"a", AggregatedItem(QStringLiteral("a"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 1995}, {"ProviderIds", {{"Imdb", "tt1"}}}})},
            {"b", AggregatedItem(QStringLiteral("b"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat (English)"}, {"ProductionYear", "1995"}})},
            {"b2", AggregatedItem(QStringLiteral("b2"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "heat"}, {"ProductionYear", 1995.0}})},
            {"a2", AggregatedItem(QStringLiteral("a2"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "HEAT"}, {"ProductionYear", 1995}, {"ProviderIds", {{"IMDB", " TT1 "}}}})},
            {"x", AggregatedItem(QStringLiteral("x"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 1995}, {"ProviderIds", {{"imdb", "tt1"}}}})},
            {"u", AggregatedItem(QStringLiteral("u"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 1995}})},
            {"h", AggregatedItem(QStringLiteral("h"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 1995}})},
            {"y", AggregatedItem(QStringLiteral("y"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 2023}})},
            {"fr", AggregatedItem(QStringLiteral("fr"), QStringLiteral("s"), json{{"Type", "Movie"}, {"Name", "Heat (French)"}, {"ProductionYear", 1995}})},
            {"e", AggregatedItem(QStringLiteral("e"), QStringLiteral("s"), json{{"Type", "Episode"}, {"Name", "Pilot"}, {"ProductionYear", 1995}})},
            {"e2", AggregatedItem(QStringLiteral("e2"), QStringLiteral("s"), json{{"Type", "Episode"}, {"Name", "Pilot"}, {"ProductionYear", 1995}})},
            {"o", AggregatedItem(QStringLiteral("o"), QStringLiteral("other"), json{{"Type", "Movie"}, {"Name", "Heat"}, {"ProductionYear", 1995}})},
        };
        AggregatedItemList items;
        std::map<QString, QString> sources;
        for (const QString &spec : listed) {
            // at() throws for an id missing from the table, so a misspelled row fails instead of
            // testing less.
            items.push_back(copies.at(spec.section(QLatin1Char(':'), 0, 0)));
            sources[spec.section(QLatin1Char(':'), 0, 0)] = spec.section(QLatin1Char(':'), 1);
        }
        // The map is captured by value and the source is copied into the coroutine, so a lookup
        // still hanging after its bound does not refer to this function's locals.
        const BrowseSourceOf sourceOf = [sources](const AggregatedItem &item) { return answerSource(sources.at(item.id())); };
        // This runs on the system clock, so the hanging row really waits 300 ms. The 20000 ms only
        // limit the test itself.
        const AggregatedItemList out = awaitTask(preferLocalBrowseItems(items, sourceOf, Clock::system(), std::chrono::milliseconds(300)), 20000);
        QCOMPARE(ids(out), expected);
    }
};

// The class is declared in a source file, so the moc output has to be included below it; without
// that its meta-object would be missing at link time.
TARVO_TEST_MAIN(TestProgressResolver)
#include "test_progress_resolver.moc"
