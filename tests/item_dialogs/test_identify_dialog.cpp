// The identify dialog against the loopback fake administration server: the
// item it identifies (an episode's series), the search ladder and what each
// search sends, no matches, applying with the image choice, and the TV
// focus table.

#include "ui/components/dialogs/identify_dialog.h"

#include "data/repositories/remote_identify.h"
#include "ui/navigation/route_observers.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quoted_json.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Base and member order matter. The base holds the server that admin needs at construction, and
// members are destroyed in reverse, so both spies go before the model and the model goes before
// admin and the server.
struct IdentifyRig : SignedInFakeServer {
    FakeAdminServer admin{server};
    std::unique_ptr<IdentifyDialogModel> model;
    std::unique_ptr<QSignalSpy> told;
    std::unique_ptr<QSignalSpy> closes;

    explicit IdentifyRig(FakeFlavour flavour = FakeFlavour::jellyfin) : SignedInFakeServer(flavour)
    {
        // The three records cover the cases below: a film with a path and ids, a series, and an
        // episode without a year that points at that series through SeriesId. Tmdb is stored as
        // the number 55 on purpose, since the form has to show it as the text "55".
        server.putItems(json::array(
            {{{"Id", "id-film"}, {"Name", "Harbour"}, {"Type", "Movie"}, {"ProductionYear", 2004}, {"Path", "/media/movies/h.mkv"},
              {"ProviderIds", {{"Imdb", "tt77"}, {"Tmdb", 55}}}},
             {{"Id", "id-show"}, {"Name", "Tides"}, {"Type", "Series"}, {"ProductionYear", 2019}},
             {{"Id", "id-episode"}, {"Name", "Pilot"}, {"Type", "Episode"}, {"SeriesId", "id-show"}}}));
    }
    // Both spies are attached before start(), so a signal sent during the load is counted as well.
    // The result is false if the model still reports loading after 10 seconds.
    bool open(IdentifyRequest request)
    {
        model = std::make_unique<IdentifyDialogModel>(client, nullptr, std::move(request));
        told = std::make_unique<QSignalSpy>(model.get(), &IdentifyDialogModel::message);
        closes = std::make_unique<QSignalSpy>(model.get(), &IdentifyDialogModel::closeRequested);
        model->start();
        // The wait ends when loading ends, whether or not the load worked: failedLoadKeepsTheForm
        // gets true from here and then reads errorText().
        return QTest::qWaitFor([this] { return !model->loading(); }, 10000);
    }
    // Gives the JSON bodies of the searches in the order the server recorded them. The [^A] after
    // the last slash keeps the Apply request out, while the types used here, Movie and Series,
    // pass.
    QList<json> searches() const
    {
        QList<json> out;
        for (const FakeRequest &r : requests(QStringLiteral("^/Items/RemoteSearch/[^A]"), "POST"))
            out << r.json();
        return out;
    }
};

// The model takes the form as eight texts by position, not by name. The four trailing ids stay
// empty, and the list has to keep its length of eight to match the form's rows 0 to 7.
QStringList typedForm(const QString &name, const QString &year, const QString &imdb, const QString &tmdb)
{
    return {name, year, imdb, tmdb, QString(), QString(), QString(), QString()};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot without that ending. searchLadder calls the ladder function directly; the other tests build
// their own rig, so requests and messages counted in one can't come from another.
class IdentifyDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The searches of a form: all, the movie database alone, ids without a
    // name, the name alone; an IMDb number gets its "tt"; a year that is no
    // number is left out.
    void searchLadder()
    {
        // Rows not set here hold null strings. They must not turn up in the JSON, so ProviderIds
        // is expected with Imdb and Tvdb and no other key.
        std::array<QString, remote_identify::RowCount> typed;
        // The blanks around the name are there to be trimmed: each expected body has 'Harbour'
        // without them.
        typed[remote_identify::Name] = QStringLiteral(" Harbour ");
        typed[remote_identify::Year] = QStringLiteral("20x4");
        typed[remote_identify::Imdb] = QStringLiteral("1234567");
        typed[remote_identify::Tvdb] = QStringLiteral("abc");
        const QList<remote_identify::SearchStep> steps = remote_identify::searchLadder(typed);
        QCOMPARE(steps.size(), 4);
        QVERIFY(steps.at(0).searchInfo == quoted("{'Name':'Harbour','ProviderIds':{'Imdb':'tt1234567','Tvdb':'abc'}}"));
        QCOMPARE(steps.at(1).providerName, std::optional<QString>("TheMovieDb"));
        QVERIFY(steps.at(2).searchInfo == quoted("{'Name':'','ProviderIds':{'Imdb':'tt1234567','Tvdb':'abc'}}"));
        QVERIFY(steps.at(3).searchInfo == quoted("{'Name':'Harbour'}"));
        // An empty form searches once, with an empty name.
        const auto empty = remote_identify::searchLadder({});
        QCOMPARE(empty.size(), 1);
        QVERIFY(empty.at(0).searchInfo == quoted("{'Name':''}"));
        // Clears all rows, or the name and the Tvdb id from above would show up in the next
        // expectation.
        typed = {};
        // The prefix is for bare digits: 1234567 became tt1234567 above, while tt12x is no plain
        // number and goes out as typed.
        typed[remote_identify::Imdb] = QStringLiteral("tt12x");
        typed[remote_identify::Year] = QStringLiteral("1999");
        const auto ids = remote_identify::searchLadder(typed);
        // Without a name two of the four searches remain. The year that parses is sent as the
        // number 1999, not as text.
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0).searchInfo == quoted("{'Name':'','Year':1999,'ProviderIds':{'Imdb':'tt12x'}}"));
    }

    // Nothing found: the four searches go out in order, each for the item,
    // and the user hears there were no matches.
    void upToFourSearchesInOrder()
    {
        IdentifyRig rig;
        // An empty answer to each search drives the ladder to its end; a search with matches would
        // stop it, as the episode test shows.
        rig.admin.remoteSearchAnswer() = json::array();
        QVERIFY(rig.open({QStringLiteral("id-film"), QStringLiteral("Harbour"), QStringLiteral("Movie"), 2004, {}, {}}));
        // The request passed neither a path nor an id, so this value and the next can only come
        // from the record loaded in open().
        QCOMPARE(rig.model->itemPath(), QStringLiteral("/media/movies/h.mkv"));
        QCOMPARE(rig.model->currentValue(remote_identify::Tmdb), QStringLiteral("55"));
        // Name and id are both typed because the ladder is shorter without a name: searchLadder
        // gets two steps from ids alone.
        rig.model->search(typedForm(QStringLiteral("Harbour"), QStringLiteral("20x4"), QString(), QStringLiteral("99")));
        // The message follows the last search, so the recorded requests are complete once it is
        // here. Four empty answers give one message, not four.
        QTRY_COMPARE_WITH_TIMEOUT(rig.told->size(), 1, 10000);
        QCOMPARE(rig.told->first().first().toString(), QStringLiteral("No remote matches found"));
        const QList<json> sent = rig.searches();
        QCOMPARE(sent.size(), 4);
        for (const json &body : sent) {
            QCOMPARE(body.value("ItemId", ""), std::string("id-film"));
            // The fallback is true, so a body that lacks the key fails here just like one that
            // sends true.
            QCOMPARE(body.value("IncludeDisabledProviders", true), false);
            QVERIFY(!body["SearchInfo"].contains("Year"));
        }
        QCOMPARE(sent.at(0).contains("SearchProviderName"), false);
        QCOMPARE(sent.at(1).value("SearchProviderName", ""), std::string("TheMovieDb"));
        // The fallback "?" tells a missing Name from an empty one: the ids search has to send the
        // key with an empty string.
        QCOMPARE(sent.at(2)["SearchInfo"].value("Name", "?"), std::string(""));
        QVERIFY(!sent.at(3)["SearchInfo"].contains("ProviderIds"));
        QVERIFY(rig.requests(QStringLiteral("^/Items/RemoteSearch/Movie$")).size() == 4);
        QVERIFY(!rig.model->showingResults());
        QVERIFY(!rig.model->searching());
    }

    // An episode identifies its series: the series' id and type are sent,
    // and its values are the form's current ones. Apply sends the whole
    // candidate with the image choice, then closes with true.
    void episodeIdentifiesItsSeriesAndApplies()
    {
        IdentifyRig rig;
        // The opener passes "Pilot" and 2020 on purpose. The form showing "Tides" and 2019 proves
        // that the series' record replaced the opener's values.
        QVERIFY(rig.open({QStringLiteral("id-episode"), QStringLiteral("Pilot"), QStringLiteral("Episode"), 2020, {}, {}}));
        QCOMPARE(rig.model->targetItemId(), QStringLiteral("id-show"));
        QCOMPARE(rig.model->searchType(), QStringLiteral("Series"));
        QCOMPARE(rig.model->currentValue(remote_identify::Name), QStringLiteral("Tides"));
        QCOMPARE(rig.model->currentValue(remote_identify::Year), QStringLiteral("2019"));
        // The tester watches the results model from before the search, so it checks the row
        // signals while the candidates come in, and reports a broken one as a test failure.
        QAbstractItemModelTester tester(rig.model->results(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy focus(rig.model.get(), &IdentifyDialogModel::focusRequested);
        rig.model->search(typedForm(QStringLiteral("Tides"), QStringLiteral("2019"), QStringLiteral("1234567"), QString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->showingResults(), 10000);
        // Name and id would allow four searches, but the first one has matches and the ladder
        // stops there.
        QCOMPARE(rig.searches().size(), 1);
        QCOMPARE(rig.searches().first()["SearchInfo"]["ProviderIds"].value("Imdb", ""), std::string("tt1234567"));
        QCOMPARE(rig.searches().first()["SearchInfo"].value("Year", 0), 2019);
        QCOMPARE(rig.requests(QStringLiteral("^/Items/RemoteSearch/Series$")).size(), 1);
        // The title has 2001 although 2019 was searched for, so the row is built from the
        // candidate and not from the form.
        QCOMPARE(rig.model->results()->rows().first().title, QStringLiteral("Tides (2001)"));
        QCOMPARE(rig.model->results()->rows().first().provider, QStringLiteral("TheMovieDb"));
        // Showing results also moves the TV focus onto them. focusTable has to keep this signal
        // out of its own count.
        QCOMPARE(int(focus.last().at(0).value<IdentifyDialogModel::Control>()), int(IdentifyDialogModel::Result));
        rig.model->apply(0, true);
        QTRY_COMPARE_WITH_TIMEOUT(rig.closes->size(), 1, 10000);
        QCOMPARE(rig.closes->first().first().toBool(), true);
        const QList<FakeRequest> applied = rig.requests(QStringLiteral("^/Items/RemoteSearch/Apply/"), "POST");
        QCOMPARE(applied.size(), 1);
        // The path carries the series' id, not that of the episode the dialog was opened for.
        QCOMPARE(applied.first().path, QStringLiteral("/Items/RemoteSearch/Apply/id-show"));
        QCOMPARE(applied.first().queryValue(QStringLiteral("replaceAllImages")), std::optional<QString>("true"));
        QCOMPARE(applied.first().json().value("Name", ""), std::string("Tides"));
        // Read without a wait, so the message has to be out by the time the close request is seen.
        QCOMPARE(rig.told->last().first().toString(), QStringLiteral("Remote metadata applied"));
    }

    // Without a record the opener's type decides; a failed load shows its
    // line and the form stays usable.
    void failedLoadKeepsTheForm()
    {
        IdentifyRig rig;
        // No seeded item has this id, and the opener knows neither type nor year. With an empty
        // type the search type falls back to Movie.
        QVERIFY(rig.open({QStringLiteral("id-gone"), QStringLiteral("Lost"), QString(), std::nullopt, {}, {}}));
        // Just the start is compared, because the rest depends on the error of the failed request.
        QVERIFY(rig.model->errorText().startsWith(QStringLiteral("Failed to load metadata: ")));
        QCOMPARE(rig.model->searchType(), QStringLiteral("Movie"));
        QCOMPARE(rig.model->currentValue(remote_identify::Name), QStringLiteral("Lost"));
    }

    // Emby has no remote search: the search fails with its message.
    void embySearchFails()
    {
        IdentifyRig rig(FakeFlavour::emby);
        // Opening still works on this server, so the failure below belongs to the search and not
        // to the load.
        QVERIFY(rig.open({QStringLiteral("id-film"), QStringLiteral("Harbour"), QStringLiteral("Movie"), 2004, {}, {}}));
        rig.model->search(typedForm(QStringLiteral("Harbour"), QString(), QString(), QString()));
        QTRY_COMPARE_WITH_TIMEOUT(rig.told->size(), 1, 10000);
        QVERIFY(rig.told->first().first().toString().startsWith(QStringLiteral("Remote search failed: ")));
    }

    // Controls and directions travel as ints. A target of -1 means that no focus signal may come,
    // and targetIndex is then not compared. That is separate from handled: "field left" is not
    // handled, while "last result down" is handled without a move, so the key goes no further.
    void focusTable_data()
    {
        using M = IdentifyDialogModel;
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("targetIndex");
        QTest::newRow("field 0 up") << int(M::RowField) << int(M::Up) << 0 << true << int(M::CloseButton) << 0;
        QTest::newRow("field 3 down") << int(M::RowField) << int(M::Down) << 3 << true << int(M::RowField) << 4;
        // The form has rows 0 to 7 in two columns. Down from the last field leads to Cancel, down
        // from the last arrow to Search, and Up from either button returns to row 7 of the same
        // column.
        QTest::newRow("field 7 down") << int(M::RowField) << int(M::Down) << 7 << true << int(M::CancelButton) << 0;
        QTest::newRow("field left") << int(M::RowField) << int(M::Left) << 2 << false << -1 << 0;
        QTest::newRow("field right") << int(M::RowField) << int(M::Right) << 2 << true << int(M::RowArrow) << 2;
        QTest::newRow("arrow 7 down") << int(M::RowArrow) << int(M::Down) << 7 << true << int(M::SearchButton) << 0;
        QTest::newRow("arrow right") << int(M::RowArrow) << int(M::Right) << 1 << true << int(M::SearchButton) << 0;
        QTest::newRow("close down") << int(M::CloseButton) << int(M::Down) << 0 << true << int(M::RowField) << 0;
        QTest::newRow("cancel up") << int(M::CancelButton) << int(M::Up) << 0 << true << int(M::RowField) << 7;
        QTest::newRow("search left") << int(M::SearchButton) << int(M::Left) << 0 << true << int(M::CancelButton) << 0;
        QTest::newRow("search up") << int(M::SearchButton) << int(M::Up) << 0 << true << int(M::RowArrow) << 7;
        QTest::newRow("result 0 up") << int(M::Result) << int(M::Up) << 0 << true << int(M::CloseButton) << 0;
        // The search in focusTable gives a single candidate, so index 0 is the first and the last
        // result at once.
        QTest::newRow("last result down") << int(M::Result) << int(M::Down) << 0 << true << -1 << 0;
    }
    void focusTable()
    {
        QFETCH(int, control);
        QFETCH(int, direction);
        QFETCH(int, index);
        QFETCH(bool, handled);
        QFETCH(int, target);
        QFETCH(int, targetIndex);
        IdentifyRig rig;
        QVERIFY(rig.open({QStringLiteral("id-film"), QStringLiteral("Harbour"), QStringLiteral("Movie"), 2004, {}, {}}));
        // Result rows can be navigated once a search has filled the list; the other rows are
        // tested with the form on screen.
        if (control == int(IdentifyDialogModel::Result)) {
            rig.model->search(typedForm(QStringLiteral("Harbour"), QString(), QString(), QString()));
            QTRY_VERIFY_WITH_TIMEOUT(rig.model->showingResults(), 10000);
        }
        // Created after the search, because showing the results requests focus itself and would be
        // counted as a move.
        QSignalSpy moves(rig.model.get(), &IdentifyDialogModel::focusRequested);
        QCOMPARE(rig.model->navigate(control, direction, index), handled);
        // Checked right after navigate() with no wait, so the signal has to be sent within the
        // call. For "field 3 down" that is one signal with RowField and 4.
        QCOMPARE(moves.size(), target < 0 ? 0 : 1);
        if (target >= 0) {
            QCOMPARE(int(moves.first().at(0).value<IdentifyDialogModel::Control>()), target);
            QCOMPARE(moves.first().at(1).toInt(), targetIndex);
        }
    }
};

// The .moc include has to follow the class, since Q_OBJECT is used in a source file and the
// meta-object code needs the full definition.
TARVO_TEST_MAIN(IdentifyDialogTest)
#include "test_identify_dialog.moc"
