// The library pages: the kinds' icons and labels, the downloader lists'
// merge, seeding, ticks and moves, the options rows a kind shows and what
// they write, and, against the loopback fake server, the list's scans,
// rename and delete, the add wizard's requests and the editor's load, save
// and folder changes (an options save after a folder change keeps it).

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_libraries_repository.h"
#include "data/admin/library_editor.h"
#include "ui/components/admin/admin_services.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/libraries/admin_libraries_screen_model.h"
#include "ui/screens/admin/libraries/admin_library_add_screen_model.h"
#include "ui/screens/admin/libraries/admin_library_edit_screen_model.h"
#include "ui/screens/admin/libraries/library_options_form.h"

#include "admin_fixtures.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Exercises the library pages at two levels. The earlier slots call free functions and the options
// form on in-memory JSON and compare the resulting lists, rows or labels. The later ones build a
// LibrariesRig, drive a screen model the way its page would, wait with the QTRY macros for the
// asynchronous answer, and then look at the model's state, the snack bar text, and the requests or
// library JSON held by the fake server. Snack bars queue, so a test clears the one shown before it
// waits for the next message. Faults must be added before the call that is meant to hit them.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString kMoviesId = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
// Has to match the ItemId the fake gives its second library: the scan of card 1 is expected to
// carry it, and library() finds the stored JSON by it.
const QString kShowsId = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");

// Keeps the order and any duplicate or empty names exactly as written, because the merge rows
// depend on them.
QList<ProviderOffer> offers(std::initializer_list<std::pair<const char *, bool>> entries)
{
    QList<ProviderOffer> out;
    for (const auto &[name, on] : entries)
        out.append({QString::fromLatin1(name), on});
    return out;
}

// json::parse throws on malformed text, so a slip in a literal cannot pass as an empty offer.
AvailableLibraryOptions offeredFrom(const char *text) { return AvailableLibraryOptions::fromJson(json::parse(text)); }

// Drops the ticks, for checks that concern the order of the rows alone.
QStringList names(const QList<DownloaderRow> &rows)
{
    QStringList out;
    for (const DownloaderRow &r : rows)
        out << r.name;
    return out;
}

// The library pages over the loopback fake, signed in as the demo administrator.
struct LibrariesRig {
    // Members are built in declaration order, so this stays first: admin takes its server and
    // client copies its client pointer. The lambdas below capture this, so a rig must stay where
    // it was built and outlive the models made from it; the tests declare it first for that
    // reason.
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    // The client is handed over as a callback, so it is looked up when the hub asks for it and not
    // fixed here.
    std::shared_ptr<AdminDataHub> hub =
        std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{[this] { return client; }, nullptr});
    std::shared_ptr<AdminLibrariesRepository> libraries = std::make_shared<AdminLibrariesRepository>(
        AdminLibrariesRepository::Collaborators{[this] { return client; }, [this] { return hub; }});
    // Takes a FakeClock that the tests keep no handle on, so they get to the next message with
    // clear() and not by moving time.
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    // Models made from one rig share its hub and repository, so the several editors or wizards of
    // one test work on the same data. Administration is always reported as supported here.
    AdminCollaborators parts()
    {
        AdminCollaborators c;
        c.hub = [this] { return hub; };
        c.libraries = libraries;
        c.administrationSupported = [] { return true; };
        return c;
    }
    // Returns a pointer into the fake's own array, so it shows what the server has stored at that
    // moment. Look it up again after a change to the array, since adding or removing a library can
    // move the elements. An unknown id gives nullptr, which the callers do not expect: they
    // dereference the result directly.
    json *library(const QString &id)
    {
        for (json &l : admin.libraries())
            if (l.value("ItemId", "") == id.toStdString())
                return &l;
        return nullptr;
    }
    // The snack bar shown; the next one shows once it is cleared.
    QString lastSnack() const { return snackBars.text(); }
};

// Negative when the form has no row for the key, so use the result as an index just for rows the
// kind shows.
int optionRow(const LibraryOptionsForm &form, const char *key) { return form.rowOf(QString::fromLatin1(key)); }

// The form's lines are one flat list with headings mixed in, and the same provider may appear
// under several sections, so a line is found by section and title together. The index goes stale
// when a line moves; look it up again after each change. Gives -1 when nothing matches.
int lineOf(const LibraryDownloadersForm &form, int section, const QString &name)
{
    for (int i = 0; i < form.lineList().count(); ++i) {
        const DownloaderLine &l = form.lineList().at(i);
        if (!l.heading && l.section == section && l.title == name)
            return i;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots in order. A slot ending in _data fills a table first, and the
// slot it is named after then runs once per row.
class TestAdminLibraries : public QObject {
    Q_OBJECT

private slots:
    void kinds_data()
    {
        // The column types must be the same as in the QFETCH lines of kinds(). An optional is used
        // so that an absent type and an empty one are separate rows.
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("wizardLabel");
        // The icon and the card label ignore case, but the wizard's label does not translate this
        // type and gives the text back as it was written.
        QTest::newRow("tv shows, another case") << std::optional<QString>(QStringLiteral("TvShows")) << "tv" << "TV Shows"
                                                << "TvShows";
        QTest::newRow("absent") << std::optional<QString>() << "folder" << "Mixed Content" << "Mixed Content";
        // An empty type is treated as an absent one, in the label as well as the icon.
        QTest::newRow("empty") << std::optional<QString>(QString()) << "folder" << "Mixed Content" << "Mixed Content";
        // The two labels differ here: the card shows the raw word, while the wizard has a kind of
        // its own for it.
        QTest::newRow("mixed") << std::optional<QString>(QStringLiteral("mixed")) << "folder" << "mixed" << "Mixed Content";
        // A type neither side knows keeps its own spelling and gets the folder icon, so it is
        // still told apart from a mixed library.
        QTest::newRow("unknown") << std::optional<QString>(QStringLiteral("Podcasts")) << "folder" << "Podcasts" << "Podcasts";
        // Known to the cards, which name it Collections, but not to the wizard, which falls back
        // to the raw type.
        QTest::newRow("collections") << std::optional<QString>(QStringLiteral("boxsets")) << "collections_bookmark"
                                     << "Collections" << "boxsets";
        QTest::newRow("movies") << std::optional<QString>(QStringLiteral("movies")) << "movie" << "Movies" << "Movies";
    }
    void kinds()
    {
        QFETCH(std::optional<QString>, type);
        QFETCH(QString, icon);
        QFETCH(QString, label);
        QFETCH(QString, wizardLabel);
        const AppLocalizations t = englishTexts();
        QCOMPARE(AdminLibrariesScreenModel::iconForType(type), icon);
        QCOMPARE(AdminLibrariesScreenModel::labelForType(type, t), label);
        QCOMPARE(AdminLibraryAddScreenModel::kindLabelFor(type, t), wizardLabel);
    }

    void merge_data()
    {
        QTest::addColumn<QList<ProviderOffer>>("offered");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("merged");
        // C and A keep their stored order, X goes because it is no longer offered, and B, which
        // was never stored, is added at the end: C, A, B.
        QTest::newRow("stored order, gone dropped, new last")
            << offers({{"A", true}, {"B", false}, {"C", true}}) << QStringList{"C", "X", "A"} << QStringList{"C", "A", "B"};
        // With nothing stored the server's order is taken as it is. B is listed although it is off
        // by default, since the order covers ticked and unticked providers alike.
        QTest::newRow("no stored order") << offers({{"A", true}, {"B", false}}) << QStringList() << QStringList{"A", "B"};
        // B is stored twice but taken once; the empty name is skipped, and the second A adds
        // nothing even though its default differs from the first.
        QTest::newRow("duplicates and empty names")
            << offers({{"A", true}, {"", true}, {"A", false}, {"B", true}}) << QStringList{"B", "B"} << QStringList{"B", "A"};
    }
    void merge()
    {
        QFETCH(QList<ProviderOffer>, offered);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, merged);
        QCOMPARE(mergedProviderOrder(offered, stored), merged);
    }

    // Seeding fills every list the tab shows, once, from the stored lists
    // or the defaults; what the server does not offer stays as it was.
    void seeding()
    {
        // The types cover the different cases: Movie offers metadata fetchers and no image
        // fetchers, Trailer the reverse, Person neither. The last two entries, a plain string and
        // a map without a Type, must be passed over without spoiling the rest.
        const AvailableLibraryOptions offered = offeredFrom(R"({
            "MetadataSavers": [{"Name": "Nfo", "DefaultEnabled": false}, {"Name": "Kodi", "DefaultEnabled": true}],
            "SubtitleFetchers": [{"Name": "Open Subtitles", "DefaultEnabled": false}, {"Name": "Podnapisi", "DefaultEnabled": true}],
            "TypeOptions": [
                {"Type": "Movie", "MetadataFetchers": [{"Name": "A", "DefaultEnabled": true}, {"Name": "B", "DefaultEnabled": false},
                                                       {"Name": "C", "DefaultEnabled": true}],
                 "ImageFetchers": []},
                {"Type": "Trailer", "MetadataFetchers": [], "ImageFetchers": [{"Name": "Shots", "DefaultEnabled": true}]},
                {"Type": "Person", "MetadataFetchers": [], "ImageFetchers": []},
                "not a map", {"MetadataFetchers": []}
            ]})");
        // Movie has a stored order but no stored list of ticked fetchers, so the two have to be
        // seeded by different rules. The 7 stands for a broken entry among the stored types.
        LibraryOptionsDocument doc(json::parse(R"({
            "Unknown": {"kept": [1, 2]},
            "LyricFetcherOrder": ["Lrc"],
            "TypeOptions": [{"Type": "Movie", "MetadataFetcherOrder": ["C", "X", "A"], "ImageOptions": [{"Limit": 3}]}, 7]
        })"));
        // Changes the document in place; d below is a reference to the seeded result.
        seedDownloaderOptions(doc, offered);
        const json &d = doc.toJson();
        QVERIFY(d["Unknown"] == json::parse(R"({"kept": [1, 2]})"));
        // No savers were stored, so the ones that are on by default are taken: Kodi, not Nfo.
        QVERIFY(d["MetadataSavers"] == json::parse(R"(["Kodi"])"));
        // Subtitle fetchers are kept the other way round from savers: the order names every
        // offered one, and a second list names those turned off. Open Subtitles is off by default
        // and so appears in both.
        QVERIFY(d["SubtitleFetcherOrder"] == json::parse(R"(["Open Subtitles", "Podnapisi"])"));
        QVERIFY(d["DisabledSubtitleFetchers"] == json::parse(R"(["Open Subtitles"])"));
        QVERIFY(d["LyricFetcherOrder"] == json::parse(R"(["Lrc"])")); // no lyric fetchers offered
        // An offer without lyric fetchers must not create the disabled list either, though an
        // order for them is stored.
        QVERIFY(!d.contains("DisabledLyricFetchers"));
        // Movie was stored, Trailer and Person are added from the offer, which makes three. The
        // typeless offer adds no entry.
        QCOMPARE(d["TypeOptions"].size(), std::size_t(3)); // the non-map entry dropped
        const json &movie = d["TypeOptions"][0];
        // The stored C, X, A merged with the offered A, B, C: X is dropped and B goes last.
        QVERIFY(movie["MetadataFetcherOrder"] == json::parse(R"(["C", "A", "B"])"));
        // The ticked list was absent, so it comes from the defaults. It follows the offer's order,
        // A then C, and not the merged order above.
        QVERIFY(movie["MetadataFetchers"] == json::parse(R"(["A", "C"])"));
        QVERIFY(movie["ImageOptions"] == json::parse(R"([{"Limit": 3}])"));
        // An empty offer writes no key at all, not an empty list.
        QVERIFY(!movie.contains("ImageFetchers"));
        QVERIFY(d["TypeOptions"][1] == json::parse(R"({"Type": "Trailer", "ImageFetcherOrder": ["Shots"], "ImageFetchers": ["Shots"]})"));
        // A type that offers no fetchers still gets its entry, holding nothing but its name.
        QVERIFY(d["TypeOptions"][2] == json::parse(R"({"Type": "Person"})"));

        // The tab: metadata sections, savers, image sections, subtitles; a
        // type with image fetchers only has its image section alone.
        const QList<DownloaderSection> sections = downloaderSections(offered);
        // Movie's metadata, the savers, Trailer's images and the subtitles make four; Person
        // offers nothing and so has no section.
        QCOMPARE(sections.size(), 4);
        QCOMPARE(sections[0], (DownloaderSection{DownloaderList::metadataFetchers, QStringLiteral("Movie")}));
        QCOMPARE(sections[1].list, DownloaderList::metadataSavers);
        QCOMPARE(sections[2], (DownloaderSection{DownloaderList::imageFetchers, QStringLiteral("Trailer")}));
        QCOMPARE(sections[3].list, DownloaderList::subtitleFetchers);
        // The tick of a subtitle row is read from the disabled list, so Open Subtitles shows
        // unticked without being taken out of the order.
        const QList<DownloaderRow> subtitles = downloaderRows(doc, offered, sections[3]);
        QCOMPARE(subtitles, (QList<DownloaderRow>{{"Open Subtitles", false}, {"Podnapisi", true}}));

        // Nothing offered: nothing seeded, nothing listed.
        LibraryOptionsDocument untouched(json::parse(R"({"A": 1})"));
        // A document must come through an empty offer unchanged, so that saving against a server
        // that offers nothing adds no empty lists.
        seedDownloaderOptions(untouched, AvailableLibraryOptions::fromJson(json::object()));
        QVERIFY(untouched.toJson() == json::parse(R"({"A": 1})"));
        // Empty lists count the same as missing ones when the sections are worked out.
        QVERIFY(downloaderSections(offeredFrom(R"({"MetadataSavers": [], "TypeOptions": []})")).isEmpty());
    }

    // Ticks and moves: a re-ticked saver goes to the end, a subtitle
    // fetcher turned off joins the disabled list, the first row's up and
    // the last row's down do nothing.
    void ticksAndMoves()
    {
        const AvailableLibraryOptions offered = offeredFrom(R"({
            "MetadataSavers": [{"Name": "Nfo", "DefaultEnabled": true}, {"Name": "Kodi", "DefaultEnabled": true}],
            "SubtitleFetchers": [{"Name": "S1", "DefaultEnabled": true}, {"Name": "S2", "DefaultEnabled": true}],
            "TypeOptions": [{"Type": "Movie", "MetadataFetchers": [{"Name": "A", "DefaultEnabled": true},
                {"Name": "B", "DefaultEnabled": true}, {"Name": "C", "DefaultEnabled": true}]}]})");
        // Starts empty, so after seeding each list holds the offer's order and everything is
        // ticked.
        LibraryOptionsDocument doc;
        seedDownloaderOptions(doc, offered);
        const DownloaderSection savers{DownloaderList::metadataSavers, {}};
        const DownloaderSection subtitles{DownloaderList::subtitleFetchers, {}};
        const DownloaderSection movie{DownloaderList::metadataFetchers, QStringLiteral("Movie")};

        // Unticking takes Nfo out of Nfo, Kodi; ticking appends it, which leaves Kodi, Nfo in the
        // document.
        setDownloaderTicked(doc, savers, QStringLiteral("Nfo"), false);
        setDownloaderTicked(doc, savers, QStringLiteral("Nfo"), true);
        QCOMPARE(doc.list(QStringLiteral("MetadataSavers")).value(), (QStringList{"Kodi", "Nfo"}));
        QCOMPARE(names(downloaderRows(doc, offered, savers)), (QStringList{"Nfo", "Kodi"})); // shown in the server's order
        // Row 1 has a row above it, so the position is not what stops this move: savers have no
        // order list to change, and the call reports false.
        QVERIFY(!moveDownloader(doc, offered, savers, 1, -1));

        setDownloaderTicked(doc, subtitles, QStringLiteral("S2"), false);
        QCOMPARE(doc.list(QStringLiteral("DisabledSubtitleFetchers")).value(), QStringList{"S2"});
        // Unticking S2 does not move it, because the order list is left alone and just the
        // disabled list grows.
        QCOMPARE(downloaderRows(doc, offered, subtitles), (QList<DownloaderRow>{{"S1", true}, {"S2", false}}));

        // Both ends are tried: row 0 upwards and row 2, the last of three, downwards. The order is
        // then read back to show that a refused move wrote nothing.
        QVERIFY(!moveDownloader(doc, offered, movie, 0, -1));
        QVERIFY(!moveDownloader(doc, offered, movie, 2, 1));
        QCOMPARE(doc.typeList(QStringLiteral("Movie"), QStringLiteral("MetadataFetcherOrder")).value(), (QStringList{"A", "B", "C"}));
        // Row 2 changes places with row 1, so A, B, C becomes A, C, B.
        QVERIFY(moveDownloader(doc, offered, movie, 2, -1));
        QCOMPARE(doc.typeList(QStringLiteral("Movie"), QStringLiteral("MetadataFetcherOrder")).value(), (QStringList{"A", "C", "B"}));
        setDownloaderTicked(doc, movie, QStringLiteral("B"), false);
        // B stays last after it is unticked: the rows come from the order list and the tick from
        // the list of enabled fetchers.
        QCOMPARE(downloaderRows(doc, offered, movie), (QList<DownloaderRow>{{"A", true}, {"C", true}, {"B", false}}));
    }

    void optionRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Each kind is checked both ways, with rows it must show and rows it must not, so a row
        // that leaks into a second kind fails as well.
        const QStringList tv{"EnableEmbeddedEpisodeInfos", "EnableAutomaticSeriesGrouping", "SeasonZeroDisplayName"};
        const QStringList music{"EnableLUFSScan", "PreferNonstandardArtistsTag"};
        const QString photos = QStringLiteral("EnablePhotos");
        const QString collections = QStringLiteral("AutomaticallyAddToCollection");
        QTest::newRow("tvshows") << "tvshows" << tv << (music + QStringList{photos, collections});
        QTest::newRow("music") << "music" << music << (tv + QStringList{photos, collections});
        QTest::newRow("movies") << "movies" << QStringList{collections} << (tv + music + QStringList{photos});
        // A mixed library can hold films and photos, so it gets both of those rows, but none of
        // the series or music ones.
        QTest::newRow("mixed") << "mixed" << QStringList{collections, photos} << (tv + music);
        QTest::newRow("photos") << "photos" << QStringList{photos} << (tv + music + QStringList{collections});
        // Unlike the icon lookup, the options rows compare the type exactly: TvShows gets neither
        // the series nor the music rows, while a general row such as real-time monitoring stays.
        QTest::newRow("another case") << "TvShows" << QStringList{"EnableRealtimeMonitor"} << (tv + music);
    }
    void optionRows()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // The form keeps working on this state through a pointer, so the state is declared first
        // and outlives it.
        LibraryEditorState state;
        state.collectionType = type;
        LibraryOptionsForm form(&state, nullptr);
        // The rows depend on the collection type, so the type is set before they are built.
        form.rebuild();
        for (const QString &key : shown)
            QVERIFY2(form.rowOf(key) >= 0, qPrintable(key));
        for (const QString &key : hidden)
            QVERIFY2(form.rowOf(key) < 0, qPrintable(key));
    }

    // What the controls show and write: a missing switch shows off and stays
    // absent until changed, a stored 45 days shows as never and stays 45,
    // an unknown embedded choice shows "Allow all", the default code entry
    // stores the empty text, and without cultures the language is a text field.
    void optionValues()
    {
        LibraryEditorState state;
        state.collectionType = QStringLiteral("movies");
        // Each key is there for one case: a number outside the offered choices, a choice the form
        // does not know, a country code that must match the list below, and a key the form has no
        // row for.
        state.options = LibraryOptionsDocument(json::parse(R"({"AutomaticRefreshIntervalDays": 45, "AllowEmbeddedSubtitles": "Odd",
                                                               "MetadataCountryCode": "FI", "Custom": true})"));
        // Countries are given but cultures are not, which is why the country row below is a code
        // picker and the language row plain text.
        state.countries = {{QStringLiteral("US"), QStringLiteral("United States")}, {QStringLiteral("FI"), QStringLiteral("Finland")}};
        LibraryOptionsForm form(&state, nullptr);
        // Attached before rebuild() so that the signals sent while the rows are filled are checked
        // too, and not just the finished list.
        QAbstractItemModelTester tester(form.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form.rebuild();
        // Looks the row up afresh on each call and returns a copy, so a call after a change sees
        // the new value. The key must have a row, since at() does not accept -1.
        const auto row = [&form](const char *key) { return form.rowList().at(optionRow(form, key)); };
        QCOMPARE(row("EnableRealtimeMonitor").on, false);
        // 45 is not one of the choices, so the row falls back to the first one; the later check
        // shows that displaying it did not rewrite it.
        QCOMPARE(row("AutomaticRefreshIntervalDays").choiceIndex, 0);
        QCOMPARE(row("AllowEmbeddedSubtitles").choiceIndex, 0);
        QCOMPARE(row("PreferredMetadataLanguage").kind, int(LibraryOptionsForm::RowKind::Text));
        QCOMPARE(row("MetadataCountryCode").kind, int(LibraryOptionsForm::RowKind::Code));
        QCOMPARE(row("MetadataCountryCode").text, QStringLiteral("FI"));
        QVERIFY(row("EnableRealtimeMonitor").groupFirst && row("EnableRealtimeMonitor").grouped);
        QVERIFY(row("SaveLocalMetadata").groupLast);
        // A copy on purpose: the document is changed below, and a reference would change along
        // with it.
        const json before = state.options.toJson();

        form.setText(QStringLiteral("MetadataCountryCode"), QString());
        form.setSwitch(QStringLiteral("EnableArchiveMediaFiles"), true);
        form.choose(QStringLiteral("AllowEmbeddedSubtitles"), 2);
        const json &after = state.options.toJson();
        // The default entry writes an empty string and does not remove the key.
        QVERIFY(after["MetadataCountryCode"] == "");
        QVERIFY(after["EnableArchiveMediaFiles"] == true);
        QVERIFY(after["AllowEmbeddedSubtitles"] == "AllowImage");
        // Three other options have been written by now, and the odd interval is still as it was
        // stored.
        QVERIFY(after["AutomaticRefreshIntervalDays"] == 45);
        // Its row was shown as off, yet showing it must not write false into the document.
        QVERIFY(!after.contains("EnableRealtimeMonitor"));
        QVERIFY(after["Custom"] == true);
        QCOMPARE(row("EnableArchiveMediaFiles").on, true);
        // Once the user does pick an interval, the odd 45 gives way to the chosen value: index 3
        // writes 90.
        form.choose(QStringLiteral("AutomaticRefreshIntervalDays"), 3);
        QVERIFY(state.options.toJson()["AutomaticRefreshIntervalDays"] == 90);
        QVERIFY(before != state.options.toJson());
    }

    // The list against the fake: cards, a scan of one and of all, rename
    // (blank or the same name sends nothing) and delete (only once confirmed).
    void listActions()
    {
        LibrariesRig rig;
        // The model starts loading when it is built, so no call is needed before waiting for the
        // cards.
        WithAdminServices<AdminLibrariesScreenModel> model(rig.parts(), &rig.snackBars);
        QAbstractItemModelTester tester(model.libraries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The number is an upper limit in milliseconds; the wait ends as soon as the two cards are
        // there.
        QTRY_COMPARE_WITH_TIMEOUT(model.cards().count(), 2, 10000);
        QCOMPARE(model.cards().at(0).name, QStringLiteral("Movies"));
        QCOMPARE(model.cards().at(0).locations, QStringLiteral("/media/movies"));
        QCOMPARE(model.cards().at(1).kindLabel, QStringLiteral("TV Shows"));

        // Takes a card's position, not an id; the request checked below shows that position 1 was
        // turned into the shows' id.
        model.refreshLibrary(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.lastSnack(), QStringLiteral("Library scan started"), 10000);
        rig.snackBars.clear();
        const QList<FakeRequest> scans = rig.fake.requests(QStringLiteral("^/Items/[^/]+/Refresh$"), "POST");
        QCOMPARE(scans.size(), 1);
        QCOMPARE(scans[0].params.value(QStringLiteral("itemId")), kShowsId);
        QCOMPARE(scans[0].queryValue(QStringLiteral("Recursive")), QStringLiteral("true"));
        QCOMPARE(scans[0].queryValue(QStringLiteral("MetadataRefreshMode")), QStringLiteral("Default"));
        QCOMPARE(scans[0].queryValue(QStringLiteral("ImageRefreshMode")), QStringLiteral("Default"));
        // The final 1 limits the fault to a single request, so it cannot spoil later ones.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Library/Refresh$"), FakeResponse::text("busy", 503), 1);
        model.refreshAll();
        // Compared by its beginning, because the rest of the message comes from the error.
        QTRY_VERIFY_WITH_TIMEOUT(rig.lastSnack().startsWith(QLatin1String("Failed to start scan: ")), 10000);
        rig.snackBars.clear();

        // Either answer closes the dialog just as a real rename does. That neither was sent is
        // shown further down, where a single rename request is counted after all three attempts.
        for (const QString &answer : {QStringLiteral("   "), QStringLiteral("Movies")}) {
            model.requestRename(0);
            QCOMPARE(model.dialog(), AdminLibrariesScreenModel::Dialog::Rename);
            QCOMPARE(model.dialogName(), QStringLiteral("Movies"));
            model.rename(answer);
            QCOMPARE(model.dialog(), AdminLibrariesScreenModel::Dialog::None);
        }
        model.requestRename(0);
        // The blanks around the name are cut before it is sent; the request below carries Films.
        model.rename(QStringLiteral("  Films "));
        QTRY_COMPARE_WITH_TIMEOUT(rig.lastSnack(), QStringLiteral("Library renamed to \"Films\""), 10000);
        rig.snackBars.clear();
        const QList<FakeRequest> renames = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders/Name$"), "POST");
        QCOMPARE(renames.size(), 1);
        // The library is addressed by its current name, not by its id, so the old and the new name
        // both have to be right.
        QCOMPARE(renames[0].queryValue(QStringLiteral("name")), QStringLiteral("Movies"));
        QCOMPARE(renames[0].queryValue(QStringLiteral("newName")), QStringLiteral("Films"));
        QCOMPARE(renames[0].queryValue(QStringLiteral("refreshLibrary")), QStringLiteral("true"));
        // The new name arrives on the card after the snack bar, so it needs a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(model.cards().at(0).name, QStringLiteral("Films"), 10000);

        model.requestDelete(1);
        QCOMPARE(model.dialog(), AdminLibrariesScreenModel::Dialog::Delete);
        model.closeDialog();
        model.confirmDelete(); // no dialog open: nothing
        // A request that must not be sent cannot be waited for, so a short pause gives a wrong one
        // time to arrive before the count.
        QTest::qWait(50);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Library/VirtualFolders$"), "DELETE"), 0);
        // Asks again, because closing the dialog forgot which library was meant.
        model.requestDelete(1);
        model.confirmDelete();
        QTRY_COMPARE_WITH_TIMEOUT(rig.lastSnack(), QStringLiteral("Library \"Shows\" deleted"), 10000);
        rig.snackBars.clear();
        QCOMPARE(rig.fake.requests(QStringLiteral("^/Library/VirtualFolders$"), "DELETE").at(0).queryValue(QStringLiteral("name")),
                 QStringLiteral("Shows"));
        QTRY_COMPARE_WITH_TIMEOUT(model.cards().count(), 1, 10000);
    }

    // A failed list shows its failure until a retry loads it; an empty one
    // is said so.
    void listStates()
    {
        LibrariesRig rig;
        // Set before the model exists, as its first load begins on construction. It applies once,
        // which lets the retry through.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Library/VirtualFolders$"), FakeResponse::text("down", 500), 1);
        WithAdminServices<AdminLibrariesScreenModel> model(rig.parts(), &rig.snackBars);
        // Already true before the event loop has run, so the page never starts by showing an empty
        // list.
        QVERIFY(model.loading());
        QTRY_VERIFY_WITH_TIMEOUT(model.failed(), 10000);
        QVERIFY(!model.errorText().isEmpty());
        // A failure leaves no cards either, but it must not be reported as an empty server.
        QVERIFY(!model.empty());
        // Emptied before the retry, so the second load succeeds with nothing in it and the two
        // states are seen one after the other.
        rig.admin.libraries() = json::array();
        model.retry();
        QTRY_VERIFY_WITH_TIMEOUT(model.empty(), 10000);
        QVERIFY(!model.failed() && !model.loading());
        QCOMPARE(model.cards().count(), 0);
    }

    // The wizard: kind, name, folders (each once), confirmation; the
    // request's shape for a mixed library without folders and for a film
    // library with folders; a failure keeps every choice.
    void wizard()
    {
        LibrariesRig rig;
        {
            WithAdminServices<AdminLibraryAddScreenModel> wizard(rig.parts(), &rig.snackBars);
            // Choosing a kind also fills in an empty name with the kind's label and moves on to
            // the name step.
            wizard.selectKind(7); // mixed
            QCOMPARE(wizard.name(), QStringLiteral("Mixed Content"));
            QCOMPARE(wizard.step(), 1);
            wizard.goToStep(0);
            wizard.selectKind(0); // a typed or filled name is kept
            QCOMPARE(wizard.name(), QStringLiteral("Mixed Content"));
            wizard.goToStep(0);
            wizard.selectKind(7);
            wizard.setName(QStringLiteral("   "));
            wizard.next();
            QCOMPARE(wizard.step(), 1); // blanks: nothing
            // goToStep goes back but not ahead, so the checks made by next() cannot be skipped.
            wizard.goToStep(3); // a later step cannot be chosen
            QCOMPARE(wizard.step(), 1);
            wizard.setName(QStringLiteral("  Home "));
            // The second call leaves the folder step with no folder added, which is allowed.
            wizard.next();
            wizard.next();
            QCOMPARE(wizard.step(), 3);
            QCOMPARE(wizard.trimmedName(), QStringLiteral("Home"));
            // The spy is connected before create(), or an early signal could be missed.
            QSignalSpy finished(&wizard, &AdminLibraryAddScreenModel::finished);
            wizard.create();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
            const FakeRequest sent = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders$"), "POST").last();
            // A mixed library is created by leaving the collectionType parameter out, so the exact
            // set of keys is compared.
            QCOMPARE(sent.queryKeys(), (QStringList{"name", "refreshLibrary"}));
            QCOMPARE(sent.queryValue(QStringLiteral("name")), QStringLiteral("Home"));
            QCOMPARE(sent.queryValue(QStringLiteral("refreshLibrary")), QStringLiteral("true"));
            // Without folders the body is an empty object, with no LibraryOptions or empty
            // PathInfos inside.
            QVERIFY(sent.json() == json::object());
        }
        {
            WithAdminServices<AdminLibraryAddScreenModel> wizard(rig.parts(), &rig.snackBars);
            wizard.selectKind(0);
            wizard.setName(QStringLiteral("Films"));
            wizard.next();
            // The second /a is ignored, which leaves /a, /b in the order they were added.
            for (const char *p : {"/a", "/b", "/a"})
                wizard.addPath(QString::fromLatin1(p));
            QCOMPARE(wizard.pathList(), (QStringList{"/a", "/b"}));
            wizard.next();
            // Refuses one creation, so that the same wizard can be sent again below with nothing
            // entered anew.
            rig.fake.server.http().addFault("POST", QStringLiteral("^/Library/VirtualFolders$"),
                                            FakeResponse::text("Library already exists", 400), 1);
            wizard.create();
            QTRY_COMPARE_WITH_TIMEOUT(rig.lastSnack(), QStringLiteral("Failed to create library: Library already exists"), 10000);
            rig.snackBars.clear();
            QCOMPARE(wizard.step(), 3);
            QCOMPARE(wizard.kindLabel(), QStringLiteral("Movies"));
            QCOMPARE(wizard.pathList(), (QStringList{"/a", "/b"}));
            // Must be false again after a failure, so that the page can offer another attempt.
            QVERIFY(!wizard.creating());
            QSignalSpy finished(&wizard, &AdminLibraryAddScreenModel::finished);
            wizard.create();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
            // Takes the latest request, since this path has already been posted to earlier in the
            // test.
            const FakeRequest sent = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders$"), "POST").last();
            QCOMPARE(sent.queryValue(QStringLiteral("collectionType")), QStringLiteral("movies"));
            QVERIFY(sent.json() == json::parse(R"({"LibraryOptions": {"PathInfos": [{"Path": "/a"}, {"Path": "/b"}]}})"));
        }
        {
            WithAdminServices<AdminLibraryAddScreenModel> wizard(rig.parts(), &rig.snackBars);
            // The earlier blocks have posted to this path, so the check compares with a count
            // taken now and not with zero.
            const int before = rig.fake.count(QStringLiteral("^/Library/VirtualFolders$"), "POST");
            wizard.create(); // no name at all
            // The name is checked before anything is sent, so the message is there at once and
            // needs no wait.
            QCOMPARE(rig.lastSnack(), QStringLiteral("Library name is required"));
            QCOMPARE(rig.fake.count(QStringLiteral("^/Library/VirtualFolders$"), "POST"), before);
        }
    }

    // The editor: a library the server does not have, then the shows'
    // editor: the seeded lists, a save that keeps every key it was sent
    // with, a folder added (twice: once sent) and removed once confirmed,
    // and a save after that posts the server's current folders.
    void editor()
    {
        LibrariesRig rig;
        {
            // Kept in a block of its own so that this editor is gone before the real one loads.
            WithAdminServices<AdminLibraryEditScreenModel> missing(rig.parts(), &rig.snackBars);
            missing.setLibraryId(QStringLiteral("nope"));
            // The server does answer here; the failure comes from the id not being among its
            // libraries.
            QTRY_VERIFY_WITH_TIMEOUT(missing.failed(), 10000);
            QCOMPARE(missing.errorText(), QStringLiteral("Library not found"));
        }
        WithAdminServices<AdminLibraryEditScreenModel> editor(rig.parts(), &rig.snackBars);
        editor.setLibraryId(kShowsId);
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        QVERIFY(!editor.failed());
        QCOMPARE(editor.title(), QStringLiteral("Shows"));
        QCOMPARE(editor.subtitle(), QStringLiteral("tvshows"));
        QCOMPARE(editor.pathList(), QStringList{"/media/shows"});
        // Picks out the lookups an editor needs, in the order the server received them. Two
        // editors have run by now, yet each path is expected once.
        const QStringList asked = [&] {
            QStringList out;
            for (const FakeRequest &r : rig.fake.server.http().requests())
                if (r.path.startsWith(QLatin1String("/Localization/")) || r.path == QLatin1String("/Libraries/AvailableOptions"))
                    out << r.path;
            return out;
        }();
        QCOMPARE(asked,
                 (QStringList{"/Localization/Cultures", "/Localization/Countries", "/Libraries/AvailableOptions"}));
        QVERIFY(editor.options()->rowOf(QStringLiteral("SeasonZeroDisplayName")) >= 0);

        // Downloaders: the series' stored image order first.
        LibraryDownloadersForm *downloaders = editor.downloaders();
        QVERIFY(!downloaders->offersNothing());
        // Section 0 holds the series' metadata fetchers, as the saved series entry below shows.
        const int tvdb = lineOf(*downloaders, 0, QStringLiteral("TheTVDB"));
        QVERIFY(tvdb >= 0);
        QVERIFY(!downloaders->lineList().at(tvdb).ticked);
        // Ticking appends TheTVDB to the enabled fetchers, after TheMovieDb. Its place in the
        // order list does not change until the move that follows.
        downloaders->setTicked(tvdb, true);
        // One step up takes TheTVDB past The Open Movie Database, from third place to second,
        // which is the order expected after the save.
        downloaders->move(lineOf(*downloaders, 0, QStringLiteral("TheTVDB")), -1);
        editor.options()->setSwitch(QStringLiteral("EnableEmbeddedEpisodeInfos"), true);

        editor.saveOptions();
        QTRY_COMPARE_WITH_TIMEOUT(rig.lastSnack(), QStringLiteral("Library options saved"), 10000);
        rig.snackBars.clear();
        // Read from the fake's stored library and not from the editor, so it shows what really
        // arrived.
        const json saved = (*rig.library(kShowsId))["LibraryOptions"];
        QVERIFY(saved["EnableEmbeddedEpisodeInfos"] == true);
        // This key and those that follow were not edited here. The save posts the options as a
        // whole, so a key the editor dropped would be lost on the server.
        QVERIFY(saved["SubtitleDownloadLanguages"] == json::array({"eng"}));
        QVERIFY(saved["LocalMetadataReaderOrder"] == json::array({"Nfo"}));
        QVERIFY(saved["SeasonZeroDisplayName"] == "Specials");
        const json series = saved["TypeOptions"][0];
        QVERIFY(series["Type"] == "Series");
        // Seeding the fetchers of a type must leave the other settings in its entry alone.
        QVERIFY(series["ImageOptions"] == json::parse(R"([{"Type": "Backdrop", "Limit": 3, "MinWidth": 1280}])"));
        QVERIFY(series["MetadataFetchers"] == json::parse(R"(["TheMovieDb", "TheTVDB"])"));
        QVERIFY(series["MetadataFetcherOrder"] == json::parse(R"(["TheMovieDb", "TheTVDB", "The Open Movie Database"])"));
        QVERIFY(saved["DisabledSubtitleFetchers"] == json::array()); // stored empty: kept empty
        QCOMPARE(saved["TypeOptions"].size(), std::size_t(3)); // Season and Episode seeded

        // Folders: a duplicate sends nothing, an add shows after the server agreed.
        editor.openBrowser();
        editor.addPath(QStringLiteral("/media/shows"));
        // A folder the library already has does not count as chosen, so the browser stays open for
        // another pick.
        QVERIFY(editor.browserOpen());
        QCOMPARE(rig.fake.count(QStringLiteral("^/Library/VirtualFolders/Paths$"), "POST"), 0);
        editor.addPath(QStringLiteral("/media/music"));
        // Set as soon as the request goes out, before any answer; the wait below relies on that,
        // or it could end too early.
        QVERIFY(editor.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 10000);
        QVERIFY(!editor.browserOpen());
        QCOMPARE(editor.pathList(), (QStringList{"/media/shows", "/media/music"}));
        // The library is named by its name here, while the options save uses its id.
        QVERIFY(rig.fake.requests(QStringLiteral("^/Library/VirtualFolders/Paths$"), "POST").last().json() ==
                json::parse(R"({"Name": "Shows", "Path": "/media/music"})"));

        // A save now keeps the new folder on the server.
        editor.saveOptions();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 10000);
        // The options document was loaded before the folder was added, so posting its old folder
        // list would have taken /media/music off again.
        QVERIFY((*rig.library(kShowsId))["Locations"] == json::array({"/media/shows", "/media/music"}));

        // Removal: asked first; Cancel sends nothing.
        editor.requestRemovePath(0);
        QCOMPARE(editor.removalPath(), QStringLiteral("/media/shows"));
        editor.cancelRemoval();
        // Leaves time for a request that should not have been sent to turn up.
        QTest::qWait(50);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Library/VirtualFolders/Paths$"), "DELETE"), 0);
        editor.requestRemovePath(0);
        editor.confirmRemoval();
        // Waits for both conditions together, so the check cannot pass between the answer and the
        // updated list.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.busy() && editor.pathList() == QStringList{"/media/music"}, 10000);
        const FakeRequest removal = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders/Paths$"), "DELETE").last();
        QCOMPARE(removal.queryValue(QStringLiteral("name")), QStringLiteral("Shows"));
        QCOMPARE(removal.queryValue(QStringLiteral("path")), QStringLiteral("/media/shows"));
        QCOMPARE(removal.queryValue(QStringLiteral("refreshLibrary")), QStringLiteral("true"));
        editor.saveOptions();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 10000);
        const FakeRequest lastSave = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders/LibraryOptions$"), "POST").last();
        // PathInfos in the posted options names the one remaining folder, so the save does not
        // bring back the one just removed.
        QVERIFY(lastSave.json()["LibraryOptions"]["PathInfos"] == json::parse(R"([{"Path": "/media/music"}])"));
        QVERIFY((*rig.library(kShowsId))["Locations"] == json::array({"/media/music"}));

        // A failed add leaves the list and closes the browser.
        rig.snackBars.clear();
        // Opened again so that the close after a failed add can be told apart from a browser that
        // was never open.
        editor.openBrowser();
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Library/VirtualFolders/Paths$"), FakeResponse::text("nope", 500), 1);
        editor.addPath(QStringLiteral("/media/movies"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.lastSnack().startsWith(QLatin1String("Failed to add path: ")), 10000);
        rig.snackBars.clear();
        QVERIFY(!editor.browserOpen());
        // The folder is not shown ahead of the server's answer, so there is nothing to undo after
        // the failure.
        QCOMPARE(editor.pathList(), QStringList{"/media/music"});
    }

    // A library whose options are missing starts from an empty document,
    // and a server without available options shows no downloaders: the
    // save sends only what was seeded or changed.
    void editorWithoutOptions()
    {
        LibrariesRig rig;
        // Has neither LibraryOptions nor a CollectionType, and its folder list is empty.
        rig.admin.libraries().push_back({{"Name", "Bare"}, {"ItemId", "bare1"}, {"Locations", json::array()}});
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Libraries/AvailableOptions$"), FakeResponse::text("no", 500));
        WithAdminServices<AdminLibraryEditScreenModel> editor(rig.parts(), &rig.snackBars);
        editor.setLibraryId(QStringLiteral("bare1"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.loading(), 10000);
        // Losing the available options is not treated as a failure of the page: the other options
        // can still be edited.
        QVERIFY(!editor.failed());
        QVERIFY(editor.downloaders()->offersNothing());
        QVERIFY(!editor.hasPaths());
        // The switch already shows off, but setting it to false still writes the key. That sets an
        // explicit off apart from an option nobody touched.
        editor.options()->setSwitch(QStringLiteral("EnableRealtimeMonitor"), false);
        editor.saveOptions();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.busy(), 10000);
        const FakeRequest save = rig.fake.requests(QStringLiteral("^/Library/VirtualFolders/LibraryOptions$"), "POST").last();
        // The whole body is compared, so an empty downloader list or any other key added on the
        // way would fail here.
        QVERIFY(save.json() == json::parse(R"({"Id": "bare1", "LibraryOptions": {"EnableRealtimeMonitor": false}})"));
    }
};

// Runs without a GUI application, which is enough because the tests drive models and not widgets.
// The class is declared in a .cpp file, so the moc output has to be included after it.
TARVO_TEST_GUILESS_MAIN(TestAdminLibraries)
#include "test_admin_libraries.moc"
