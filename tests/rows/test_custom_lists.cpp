// External list rows through the companion plugin route of the loopback fake
// server, with their cache files in a temporary folder: what is asked, what
// is kept, how old a kept list may be, bad answers and bad files, sorting.
#include "rows_fixture.h"

#include "data/services/custom_external_lists_service.h"

#include "test_registry.h"

#include <QFile>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The section gives the cache file its name, and data is the JSON that says which list to ask for.
HomeSectionConfig listRow(const QString &section, const QString &data)
{
    return HomeSectionConfig::pluginDynamic(pref::HomeSectionPluginSource::custom, std::nullopt, section, data, std::nullopt);
}

const QString kChart = QStringLiteral(R"({"source":"tmdb","type":"user_list","params":{"id":7}})");

// The members answer and status refer into the plugin inside rows, so rows has to be declared
// before them; a test changes the next reply by assigning to them. The service comes last and is
// therefore released first, while folder and rows still exist.
struct ListsHarness {
    RowsHarness rows{FakeFlavour::jellyfin};
    QTemporaryDir folder;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    // Read on each call of activeClient, so setting it to false later leaves the running service
    // without a client from then on.
    bool signedIn = true;
    json &answer = rows.server.contentPlugin().customRows;
    int &status = rows.server.contentPlugin().customRowsStatus;
    std::shared_ptr<CustomExternalListsService> lists;

    ListsHarness()
    {
        CustomExternalListsService::Collaborators c;
        c.activeClient = [this] { return signedIn ? rows.client : nullptr; };
        c.cacheFolder = folder.path();
        c.clock = clock;
        lists = CustomExternalListsService::create(std::move(c));
    }
    QList<FakeRequest> asked() const { return rows.requests(QStringLiteral("/Velkora/CustomRows/Items$")); }
    // The IMDb id wins, and the TMDB id is used when it is empty: an entry with only TMDB 42 comes
    // out as "42".
    QStringList ids(const ExternalList &entries) const
    {
        QStringList out;
        for (const auto &e : entries)
            out << (e.imdbId.isEmpty() ? e.tmdbId : e.imdbId);
        return out;
    }
};

// Sets the file's modification time, as if it were written then.
bool writtenAt(const QString &path, const QDateTime &at)
{
    QFile file(path);
    // The file must be open before its time can be set. ReadWrite keeps the contents, where
    // WriteOnly alone would empty the file.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(at, QFileDevice::FileModificationTime);
}

json entry(const char *imdb, json extra = json::object())
{
    json e = {{"providerIds", {{"Imdb", imdb}}}, {"name", std::string("Title ") + imdb}};
    // Members of extra go in last and replace those of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

} // namespace

// Qt Test runs the private slots as tests and takes a test's table from the slot of the same name
// ending in _data. Because Q_OBJECT stands in a .cpp file, the moc output is included at the end.
class TestCustomLists : public QObject {
    Q_OBJECT

private slots:
    // One harness goes through the whole life of a list, and the order matters: the empty answer
    // has to come before any file exists, and the failures at the end need the file that the good
    // answer in the middle leaves.
    void fetchAsksThePluginAndKeepsTheAnswer()
    {
        ListsHarness h;
        const HomeSectionConfig row = listRow(QStringLiteral("custom_row_17/x y"), kChart);
        // Data that names no source gives an empty list without any request.
        QVERIFY(awaitTask(h.lists->fetchCustomRow(listRow(QStringLiteral("empty"), QStringLiteral("{}")))).empty());
        QVERIFY(h.asked().isEmpty());

        // A successful but empty answer leaves no file.
        QVERIFY(awaitTask(h.lists->fetchCustomRow(row)).empty());
        const QString file = h.lists->cacheFile(row);
        // Slash and space in the section name each turn into an underscore, so the name stays a
        // single path part.
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("custom_chart_custom_row_17_x_y.json"));
        QVERIFY(!QFile::exists(file));
        const FakeRequest first = h.asked().first();
        QCOMPARE(query(first, QStringLiteral("source")), QStringLiteral("tmdb"));
        QCOMPARE(query(first, QStringLiteral("type")), QStringLiteral("user_list"));
        QCOMPARE(query(first, QStringLiteral("params")), QStringLiteral(R"({"id":7})"));
        QCOMPARE(query(first, QStringLiteral("refresh")), QStringLiteral("<none>"));
        QVERIFY(first.header("authorization").startsWith("MediaBrowser Client="));
        QVERIFY(first.header("authorization").contains("Token="));

        // Three shapes of item: one with differently spelled keys, one with its TMDB id as a
        // number, and one with no ids, which is left out of the result.
        h.answer["items"] = {entry("tt1", {{"ProductionYear", 1999}, {"OfficialRating", "PG"}}),
                             json{{"ProviderIds", {{"TMDB", 42}}}},
                             json{{"name", "no ids"}}};
        // The second argument asks the plugin for a fresh list and travels as the refresh value.
        const ExternalList fetched = awaitTask(h.lists->fetchCustomRow(row, true));
        QCOMPARE(query(h.asked().last(), QStringLiteral("refresh")), QStringLiteral("true"));
        QCOMPARE(h.ids(fetched), (QStringList{"tt1", "42"}));
        QCOMPARE(fetched[0].year, std::optional<qint64>(1999));
        // What the plugin leaves out is filled in: the IMDb id stays empty, while title and type
        // get the defaults Unknown and Movie.
        QCOMPARE(fetched[1].imdbId, QString());
        QCOMPARE(fetched[1].title, QStringLiteral("Unknown"));
        QCOMPARE(fetched[1].type, QStringLiteral("Movie"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(h.ids(awaitTask(h.lists->loadCustomRowFromCache(row))), (QStringList{"tt1", "42"}));

        // Failures fall back to the kept list: a year given as text, a refused
        // answer, a failing plugin, no signed-in server.
        h.answer["items"] = {entry("tt9", {{"year", "2001"}})};
        // The year as text spoils the whole answer, not just its own entry: tt9 does not appear,
        // and the file keeps the earlier list for the steps below.
        QCOMPARE(h.ids(awaitTask(h.lists->fetchCustomRow(row))), (QStringList{"tt1", "42"}));
        h.answer = json{{"success", false}, {"error", "list service down"}};
        QCOMPARE(h.ids(awaitTask(h.lists->fetchCustomRow(row))), (QStringList{"tt1", "42"}));
        bool raised = false;
        try {
            // The third argument sends the failure on to the caller instead of the kept list, with
            // the plugin's own error text in the message.
            awaitTask(h.lists->fetchCustomRow(row, false, true));
        } catch (const std::exception &error) {
            raised = QString::fromUtf8(error.what()).contains(QLatin1String("list service down"));
        }
        QVERIFY(raised);
        h.status = 500;
        QCOMPARE(h.ids(awaitTask(h.lists->fetchCustomRow(row))), (QStringList{"tt1", "42"}));
        // Counted before signing out, so that the last comparison shows that no request went out
        // without a client.
        const int requests = int(h.asked().size());
        h.signedIn = false;
        // As a fallback the kept list is still used at thirty days; the one-day limit tested below
        // applies to a read that passes a limit.
        QVERIFY(writtenAt(file, h.clock->now().addDays(-30)));
        QCOMPARE(h.ids(awaitTask(h.lists->fetchCustomRow(row))), (QStringList{"tt1", "42"}));
        QCOMPARE(int(h.asked().size()), requests);
    }

    void cachedListsAreKeptForOneDay_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("used");
        // The limit itself still counts as fresh: 86400 seconds is used, 86401 is not.
        QTest::newRow("one day") << qint64(86400) << true;
        QTest::newRow("one day and a second") << qint64(86401) << false;
    }

    void cachedListsAreKeptForOneDay()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, used);
        ListsHarness h;
        const HomeSectionConfig row = listRow(QStringLiteral("imdb_top_250_movies"), kChart);
        awaitTask(h.lists->saveCustomRowToCache(row, {ImdbExternalListItem{QStringLiteral("tt1"), {}, QStringLiteral("A"),
                                                                           {}, {}, {}, QStringLiteral("Movie"), {}, {}, {}, {}}}));
        // Saving stamps the file with the real time, so the wanted age is set only afterwards,
        // counted back from the clock the service reads.
        QVERIFY(writtenAt(h.lists->cacheFile(row), h.clock->now().addSecs(-ageSeconds)));
        const ExternalList read = awaitTask(h.lists->loadCustomRowFromCache(row, std::chrono::seconds(86400)));
        QCOMPARE(read.size(), used ? std::size_t(1) : std::size_t(0));
        QVERIFY(QFile::exists(h.lists->cacheFile(row))); // an old file stays for the failure case
    }

    void badCacheFiles()
    {
        ListsHarness h;
        const HomeSectionConfig row = listRow(QStringLiteral("letterboxd"), kChart);
        const QString file = h.lists->cacheFile(row);
        // QVERIFY returns from this lambda only, which therefore has to return void; after a
        // failure the test is marked failed but goes on. The file is flushed and closed when f
        // goes out of scope, before the service reads it.
        const auto write = [&file](const QByteArray &text) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        // An older layout without "officialRating" is deleted.
        write(R"([{"imdbId":"tt1","tmdbId":"","title":"A","posterUrl":null,"backdropUrl":null,"year":null,"type":"Movie","popularity":null,"rating":null,"userRating":null}])");
        QVERIFY(awaitTask(h.lists->loadCustomRowFromCache(row)).empty());
        QVERIFY(!QFile::exists(file));
        // Text that does not parse is ignored and left until a good answer replaces it.
        write("not json [");
        QVERIFY(awaitTask(h.lists->loadCustomRowFromCache(row)).empty());
        QVERIFY(QFile::exists(file));
        h.answer["items"] = {entry("tt5")};
        awaitTask(h.lists->fetchCustomRow(row));
        QCOMPARE(h.ids(awaitTask(h.lists->loadCustomRowFromCache(row))), QStringList{"tt5"});
    }

    void sorting_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none keeps the order") << R"({"sort_by":"none"})" << QStringList{"b", "none", "a"};
        QTest::newRow("year ascending, no year first") << R"({"sort_by":"year","sort_order":"asc"})"
                                                       << QStringList{"none", "a", "b"};
        // Without sort_order the order is descending. A missing year ranks below every year, so it
        // comes last here and first when ascending.
        QTest::newRow("year descending, no year last") << R"({"sort_by":"year"})" << QStringList{"b", "a", "none"};
        // By plain character codes Zeta would come before beta, since capital letters sort before
        // small ones; ignoring case gives Alpha, beta, Zeta.
        QTest::newRow("title ignoring case") << R"({"sort_by":"title","sort_order":"asc"})"
                                             << QStringList{"a", "b", "none"};
        QTest::newRow("rating descending") << R"({"sort_by":"rating","sort_order":"DESC"})"
                                           << QStringList{"a", "b", "none"};
        // An unclosed brace is not JSON, and the entries come back in the order they went in
        // rather than raising an error.
        QTest::newRow("options that do not parse") << "{" << QStringList{"b", "none", "a"};
    }

    void sorting()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, expected);
        const auto make = [](const char *id, const char *title, std::optional<qint64> year, std::optional<double> rating) {
            ImdbExternalListItem e;
            e.imdbId = QString::fromLatin1(id);
            e.title = QString::fromLatin1(title);
            e.year = year;
            e.rating = rating;
            return e;
        };
        const ExternalList entries{make("b", "beta", 2010, 5.0), make("none", "Zeta", std::nullopt, std::nullopt),
                                   make("a", "Alpha", 1990, 9.0)};
        QStringList order;
        for (const auto &e : CustomExternalListsService::sorted(entries, options))
            order << e.imdbId;
        QCOMPARE(order, expected);
    }

    void sourcePages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("page");
        QTest::newRow("imdb list") << "imdb" << "user_list" << R"({"listid":"ls1"})" << "https://www.imdb.com/list/ls1/";
        QTest::newRow("imdb event") << "imdb" << "awards_events" << R"({"eventid":"ev1","year":2020})"
                                    << "https://www.imdb.com/event/ev1/2020/";
        // The id may be a number, as here, or text, as in the next row; both end up in the path
        // the same way.
        QTest::newRow("tmdb collection") << "tmdb" << "movie_collection" << R"({"id":10})"
                                         << "https://www.themoviedb.org/collection/10";
        QTest::newRow("tmdb list") << "tmdb" << "user_list" << R"({"id":"5"})" << "https://www.themoviedb.org/list/5";
        QTest::newRow("letterboxd without user") << "letterboxd" << "user_diary" << "{}" << "https://letterboxd.com//";
        QTest::newRow("mdblist") << "mdblist" << "user_list" << R"({"username":"u","listname":"l"})"
                                 << "https://mdblist.com/lists/u/l/";
        // An unknown source gives a plain label and not an address, so a caller cannot take every
        // result for a link.
        QTest::newRow("unknown") << "other" << "x" << "{}" << "Unknown Source";
    }

    void sourcePages()
    {
        QFETCH(QString, source);
        QFETCH(QString, type);
        QFETCH(QString, params);
        QFETCH(QString, page);
        // The parser throws on text that is not JSON, so a row without parameters still needs {}.
        QCOMPARE(CustomExternalListsService::constructSourceUrl(source, type, json::parse(params.toStdString())), page);
    }
};

TARVO_TEST_MAIN(TestCustomLists)
#include "test_custom_lists.moc"
