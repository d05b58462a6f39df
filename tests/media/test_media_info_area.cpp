// The information area's content for one item (title, logo, ratings asked
// once, a library's summary per language) over services the test holds, and
// the library summaries: counted per library and locale, shared while under
// way, dropped on a library change.
#include "data/summary/library_summary.h"
#include "ui/components/media/info_area_state.h"
#include "ui/components/media/media_services.h"

#include "data/models/aggregated_item.h"
#include "l10n/locale_tag.h"

#include "fakes/await_task.h"

#include <nlohmann/json.hpp>

#include <QCoroSignal>
#include <QSignalSpy>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Every library gets the server id "srv", so two calls with the same id stand for the same
// library. The cache and sharing checks below depend on that.
AggregatedItem infoLibrary(const char *collectionType, const char *id = "lib1")
{
    // The list of key and value pairs becomes a JSON object, because each inner list has two
    // elements and starts with a string.
    nlohmann::json raw = {{"Id", id}, {"Type", "CollectionFolder"}, {"CollectionType", collectionType}};
    return AggregatedItem(QString::fromLatin1(id), QStringLiteral("srv"), raw);
}

// Counts from a table; every count is recorded.
struct CountTable {
    // A type missing from the table counts as 0, since QHash::value falls back to a default int.
    QHash<QString, int> counts; // first item type -> count
    // Holds the first type of each request in asking order; the tests compare its length to see
    // whether a summary was counted again.
    QStringList asked;
    bool fail = false;
    // The lambda keeps a pointer to this table and reads it at each call, so counts or fail may
    // change between asks. The table must outlive the service that holds the counter, which is why
    // the tests declare it first.
    LibrarySummaryService::Counter counter()
    {
        return [this](QString, QString, QStringList types) -> QCoro::Task<int> {
            // Recorded before the failure check, so a count that fails still shows up as asked.
            asked << types.value(0);
            // Inside a coroutine the exception is kept in the task and reaches whoever awaits it,
            // not the code that calls the counter.
            if (fail)
                throw std::runtime_error("unreachable");
            // A request for several types is answered by the first one alone.
            co_return counts.value(types.value(0));
        };
    }
};

// An answer the test releases.
struct HeldSummary : QObject {
    Q_OBJECT
public:
    QString text;
    // Lets a count that starts after the release go on at once; it would otherwise wait for a
    // signal that has already been sent.
    bool released = false;
    int asks = 0;
    // Text and flag are set before the signal goes out, so whatever resumes on it finds both in
    // place.
    void release(QString value)
    {
        text = std::move(value);
        released = true;
        emit releasedNow();
    }
signals:
    void releasedNow();
};

} // namespace

class MediaInfoAreaTest : public QObject {
    Q_OBJECT

private slots:
    void summaries_data()
    {
        QTest::addColumn<QString>("collectionType");
        QTest::addColumn<QStringList>("counts"); // "Type=n"
        QTest::addColumn<QString>("summary");
        QTest::newRow("shows") << "tvshows" << QStringList{"Series=12", "Season=30", "Episode=300"}
                               << "12 Series • 30 Seasons • 300 episodes";
        QTest::newRow("one film, no collections") << "movies" << QStringList{"Movie=1"} << "1 Movie";
        // Audio=40 is in the table but not in the text, because the three parts before it already
        // fill the line.
        QTest::newRow("other type stops after three parts")
            << "mixed" << QStringList{"Movie=3", "Series=2", "MusicAlbum=5", "Audio=40"} << "3 Movies • 2 Series • 5 Albums";
        QTest::newRow("books") << "books" << QStringList{"Book=1", "AudioBook=2"} << "1 book • 2 audiobooks";
        // The count arrives only if Folder leads the requested list of types, as the table answers
        // by the first type.
        QTest::newRow("folders by any of three types") << "Photos" << QStringList{"Folder=4"} << "4 Folders";
        QTest::newRow("home videos") << "homevideos" << QStringList{"Folder=2", "Video=9"} << "2 Folders • 9 Video";
        // Against the first row this pins the singular forms: Season and episode lose their
        // ending, while Series reads the same for 1 and 12.
        QTest::newRow("one season") << "tvshows" << QStringList{"Series=1", "Season=1", "Episode=1"}
                                    << "1 Series • 1 Season • 1 episode";
        // With an empty table each count is 0, and a zero part is left out instead of being
        // written as "0".
        QTest::newRow("nothing counted") << "music" << QStringList{} << "";
    }
    void summaries()
    {
        QFETCH(QString, collectionType);
        QFETCH(QStringList, counts);
        CountTable table;
        // "Series=12" splits at the equals sign into the key "Series" and the count 12.
        for (const QString &entry : counts)
            table.counts.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1).toInt());
        LibrarySummaryService service(table.counter());
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(u"en"));
        // The UTF-8 temporary lives until the end of the whole expression, and infoLibrary copies
        // the text into its JSON before that.
        QTEST(awaitTask(service.summary(infoLibrary(collectionType.toUtf8().constData()), english)), "summary");
    }

    void summaryCacheAndItsEnd()
    {
        CountTable table;
        table.counts = {{QStringLiteral("Movie"), 2}};
        LibrarySummaryService service(table.counter());
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(u"en"));
        const AppLocalizations german = lookupAppLocalizations(LocaleTag::parse(u"de"));

        // Not a library: nothing asked.
        QCOMPARE(awaitTask(service.summary(AggregatedItem(QStringLiteral("m"), QStringLiteral("srv"),
                                                          nlohmann::json{{"Type", "Movie"}}),
                                           english)),
                 QString());
        QVERIFY(table.asked.isEmpty());

        QCOMPARE(awaitTask(service.summary(infoLibrary("movies"), english)), QStringLiteral("2 Movies"));
        // The number of asks is kept as a baseline, not written as a constant, because one film
        // summary asks for more than one count.
        const int firstAsks = int(table.asked.size());
        QCOMPARE(awaitTask(service.summary(infoLibrary("movies"), english)), QStringLiteral("2 Movies"));
        QCOMPARE(table.asked.size(), firstAsks); // kept
        // An entry is found by locale name, server id and library id together.
        QVERIFY(service.cached(english.localeName(), QStringLiteral("srv"), QStringLiteral("lib1")));
        // Another language counts again.
        awaitTask(service.summary(infoLibrary("movies"), german));
        // The log can only have grown if the German ask did not reuse the English entry.
        QVERIFY(table.asked.size() > firstAsks);

        // A scan on the server: the next ask counts the new state.
        table.counts[QStringLiteral("Movie")] = 5;
        // A user data message must leave the entry alone: the table already says 5, yet the next
        // ask still returns the kept "2 Movies".
        service.handleMessage(ServerWebSocketMessage(UserDataChangedMessage{}));
        QCOMPARE(awaitTask(service.summary(infoLibrary("movies"), english)), QStringLiteral("2 Movies"));
        service.handleMessage(ServerWebSocketMessage(LibraryChangedMessage{}));
        // Checked before the next ask, because that ask stores an entry again.
        QVERIFY(!service.cached(english.localeName(), QStringLiteral("srv"), QStringLiteral("lib1")));
        QCOMPARE(awaitTask(service.summary(infoLibrary("movies"), english)), QStringLiteral("5 Movies"));

        // Failed counts count 0, and an empty summary is not kept.
        CountTable failing;
        failing.fail = true;
        LibrarySummaryService down(failing.counter());
        // The counter's exception does not come out of summary(); every part counts 0 and the text
        // ends up empty.
        QCOMPARE(awaitTask(down.summary(infoLibrary("movies"), english)), QString());
        const int failedAsks = int(failing.asked.size());
        awaitTask(down.summary(infoLibrary("movies"), english));
        // The second ask reaches the counter again, which shows that the empty result of the first
        // was not stored.
        QVERIFY(failing.asked.size() > failedAsks);
    }

    // Two panels of one library at once share one computation.
    void concurrentAsksShareOneCount()
    {
        int asks = 0;
        HeldSummary gate;
        // The first count stops at the gate. Counts asked after the release pass straight through
        // with 7, so one release is enough for the whole computation.
        LibrarySummaryService service([&](QString, QString, QStringList) -> QCoro::Task<int> {
            ++asks;
            if (!gate.released)
                co_await qCoro(&gate, &HeldSummary::releasedNow);
            co_return 7;
        });
        const AppLocalizations english = lookupAppLocalizations(LocaleTag::parse(u"en"));
        QString first;
        QString second;
        // The lambdas outlive their coroutines: a coroutine reads its captures
        // through the lambda object when it resumes.
        auto askFirst = [&]() -> QCoro::Task<> { first = co_await service.summary(infoLibrary("movies"), english); };
        auto askSecond = [&]() -> QCoro::Task<> { second = co_await service.summary(infoLibrary("movies"), english); };
        // A QCoro task runs at once up to its first suspension, so after these two lines both asks
        // are under way and waiting.
        auto a = askFirst();
        auto b = askSecond();
        // Two summaries are wanted but one count has started: the second ask joined the first, and
        // the collection count waits until the movie count is back.
        QCOMPARE(asks, 1);
        // Only the release matters here; the counter does not read the gate's text.
        gate.release(QString());
        QTRY_COMPARE(first, QStringLiteral("7 Movies • 7 Collections"));
        // No retry here: once the first asker has its text, the second must have it too.
        QCOMPARE(second, first);
        QCOMPARE(asks, 2); // the movie and the collection count of one computation
    }

    void titleLogoAndRatings()
    {
        int ratingAsks = 0;
        QStringList logos;
        MediaServiceHooks hooks;
        hooks.externalRatings = [&](AggregatedItem, bool) -> QCoro::Task<QMap<QString, double>> {
            ++ratingAsks;
            co_return QMap<QString, double>{{QStringLiteral("imdb"), 7.7}};
        };
        // Each request is logged as id/tag/width, so the check below sees which image was asked
        // for as well as how often.
        hooks.logoUrl = [&](const AggregatedItem &, const QString &id, const QString &tag, int width) {
            logos << id + QLatin1Char('/') + tag + QLatin1Char('/') + QString::number(width);
            return QStringLiteral("http://127.0.0.1:1/logo/") + id;
        };
        MediaServices services(std::move(hooks));
        // Declared after the services it points to, so it is destroyed before them.
        InfoAreaState state(&services);

        // An episode: series and own name, the series' logo.
        state.setItem({{"Id", "e1"}, {"ServerId", "srv"}, {"Type", "Episode"}, {"Name", "Pilot"},
                       {"SeriesName", "Show"}, {"SeriesId", "s1"}, {"ParentLogoImageTag", "t9"},
                       {"Overview", "<p>Once &amp; again</p>"}, {"CommunityRating", 8.1}});
        QCOMPARE(state.title(), QStringLiteral("Show - Pilot"));
        // The markup is stripped and the entity decoded: "<p>Once &amp; again</p>" becomes plain
        // text.
        QCOMPARE(state.overview(), QStringLiteral("Once & again"));
        // Exactly one request, made with the series' id and the parent's tag at width 400.
        QCOMPARE(logos, QStringList{"s1/t9/400"});
        // The item's own CommunityRating of 8.1 is enough, without any external answer.
        QVERIFY(state.hasRatings());
        QCOMPARE(ratingAsks, 0); // additional ratings off

        // Without a series name the episode's own; a film without a logo tag has no logo.
        state.setItem({{"Id", "e2"}, {"ServerId", "srv"}, {"Type", "Episode"}, {"Name", "Solo"}});
        QCOMPARE(state.title(), QStringLiteral("Solo"));
        // This episode carries no rating, and the 8.1 of the item before it must not linger.
        QVERIFY(!state.hasRatings());
        state.setAdditionalRatings(true);
        state.setItem({{"Id", "m1"}, {"ServerId", "srv"}, {"Type", "Movie"}, {"Name", "Film"}});
        QCOMPARE(state.logoUrl(), QString());
        // The ratings come from a coroutine, so the check retries until they have arrived.
        QTRY_COMPARE(state.externalRatings().value(QStringLiteral("imdb")).toDouble(), 7.7);
        // One ask in total, counted over both the switch and the new item.
        QCOMPARE(ratingAsks, 1);
        // The film has no rating of its own, so here the external answer alone makes this true.
        QVERIFY(state.hasRatings());
    }

    // A newer item's answer wins; the language change asks the summary again.
    void summaryFollowsItemAndLanguage()
    {
        // Answers in the order they were asked for. The test owns them and frees them at the end.
        QList<HeldSummary *> held;
        MediaServiceHooks hooks;
        // The object name records the item and locale of the ask, which is how the language change
        // is checked below.
        hooks.librarySummary = [&](AggregatedItem library, QString locale) -> QCoro::Task<QString> {
            auto *answer = new HeldSummary;
            answer->setObjectName(library.id() + QLatin1Char('/') + locale);
            held << answer;
            // This waits for the signal without looking at the released flag, so an answer has to
            // be released after it was asked for, never before.
            co_await qCoro(answer, &HeldSummary::releasedNow);
            co_return answer->text;
        };
        MediaServices services(std::move(hooks));
        InfoAreaState state(&services);
        state.setItem({{"Id", "a"}, {"ServerId", "srv"}, {"CollectionType", "movies"}});
        state.setItem({{"Id", "b"}, {"ServerId", "srv"}, {"CollectionType", "movies"}});
        // The second item starts its own ask although the first is still open.
        QCOMPARE(held.size(), 2);
        // The older answer is released first and resumes first; only the
        // newer one is ever shown.
        QSignalSpy shown(&state, &InfoAreaState::summaryChanged);
        held[0]->release(QStringLiteral("A"));
        held[1]->release(QStringLiteral("B"));
        QTRY_COMPARE(state.summary(), QStringLiteral("B"));
        // The spy was created after both items were set, so it sees the answers alone: "A" arrived
        // without a signal and "B" caused the single one.
        QCOMPARE(shown.count(), 1);
        state.setLocaleName(QStringLiteral("de"));
        // The old text goes as soon as the language changes; it does not stay until the new answer
        // arrives.
        QCOMPARE(state.summary(), QString());
        QCOMPARE(held.size(), 3);
        // The third ask is for the current item "b" in the new locale.
        QCOMPARE(held[2]->objectName(), QStringLiteral("b/de"));
        held[2]->release(QStringLiteral("B de"));
        QTRY_COMPARE(state.summary(), QStringLiteral("B de"));
        // Freed only after the last answer was shown, because each waiting coroutine reads its
        // object again when it resumes.
        qDeleteAll(held);
    }
};

// The moc output is included below because classes with Q_OBJECT are declared in this source file.
TARVO_TEST_MAIN(MediaInfoAreaTest)
#include "test_media_info_area.moc"
