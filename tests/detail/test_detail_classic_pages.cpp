// The rules of the classic album, person, artist, collection and book pages:
// each page's sections as stops of the focus chain, the album header's
// counts, the track start's player and place, a playlist drop, the order of
// a person's works, a person's dates, the display options kept in the
// preferences, a collection's children, the author page's matching, title
// folding and editions, the album's action row and a track's sheet.

#include "detail_service_fakes.h"
#include "data/catalogue/detail_page_rules.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/album_action_row.h"
#include "ui/screens/detail/book_author_screen_model.h"
#include "ui/screens/detail/classic_page_content.h"
#include "playback/services/detail_play_launcher.h"
#include "ui/screens/detail/detail_sections.h"
#include "ui/screens/detail/person_display_settings.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/components/media/track_action_sheet.h"
#include "ui/components/media/track_sheet_host.h"

#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using pref::DetailSection;
using json = nlohmann::json;

// Lets the sheet's inputs travel through the data table of trackSheet. The macro must stand at
// global scope and ahead of the first addColumn and QFETCH that name the type, which is why it
// comes before the anonymous namespace.
Q_DECLARE_METATYPE(tarvo::TrackSheetInputs)

namespace {

// Builds the visibility from the layout ids of the sections, so a row of the table can name what
// is hidden by enum value. Naming a section twice changes nothing, since the ids are gathered in a
// set.
DetailSectionVisibility hidden(std::initializer_list<DetailSection> sections)
{
    QSet<QString> ids;
    for (DetailSection section : sections)
        ids.insert(pref::layoutId(section));
    return DetailSectionVisibility(ids);
}

// Keeps the order of the page. Without the stops filter an id's index in the result is also its
// index in the section list, which sectionStopsPerPage relies on to ask for a section's links.
QStringList idsOf(const QList<ClassicSection> &sections, bool stopsOnly)
{
    QStringList ids;
    for (const ClassicSection &s : sections) {
        if (!stopsOnly || s.stop)
            ids << s.id;
    }
    return ids;
}

// The extra fields are merged last and replace a default of the same key. The name doubles as the
// item's id, so works in one list need different names. Without extras the work has neither a date
// nor a year.
AggregatedItem work(const QString &name, json extra = json::object())
{
    json raw = {{"Name", name.toStdString()}, {"Type", "Movie"}};
    raw.update(extra);
    return detailItem(raw, name);
}

QStringList namesOf(const QList<AggregatedItem> &items)
{
    QStringList out;
    for (const AggregatedItem &i : items)
        out << i.name();
    return out;
}

// An empty image address is how a book without a cover looks to the scoring and to the folding of
// editions, so the address is set for covers alone.
AuthorBook book(const QString &title, std::optional<int> year, bool cover, const QString &id)
{
    AuthorBook b;
    b.id = id;
    b.title = title;
    b.year = year;
    if (cover)
        b.imageUrl = QStringLiteral("http://127.0.0.1/cover/") + id;
    return b;
}

} // namespace

// A song list as the library shows it: tracks to act on, no playlist to edit.
class SongListHost : public QObject, public TrackSheetHost {
public:
    // The tracks are open to the test on purpose: trackSheetOverASongList changes them while a
    // sheet is showing.
    QList<AggregatedItem> tracks;
    // Records the index of each play call in order and starts nothing, so a test can tell both
    // that a call came and that none followed.
    QList<int> played;
    // Borrowed from the test, which sets it before the sheet uses the host and keeps the services
    // alive for as long as the sheet.
    ItemDetailServices *services = nullptr;

    int sheetTrackCount() const override { return int(tracks.size()); }
    // Any index outside the list, a negative one included, gives no track. The sheet's refusal to
    // open at index 2 of two tracks rests on this answer.
    std::optional<AggregatedItem> sheetTrackAt(int index) const override
    {
        return index >= 0 && index < tracks.size() ? std::optional(tracks.at(index)) : std::nullopt;
    }
    TrackSheetServices *sheetServices() const override { return services; }
    // There are no preferences behind this list, so the sheet has to work out its entries with a
    // null pointer here.
    std::shared_ptr<UserPreferences> sheetPreferences() const override { return nullptr; }
    void playSheetTrack(int index) override { played.append(index); }
};

class DetailClassicPagesTest : public QObject {
    Q_OBJECT

private slots:
    void sectionStopsPerPage_data()
    {
        QTest::addColumn<ClassicPageFacts>("facts");
        QTest::addColumn<QStringList>("sections");
        // Sections and stops are two columns because a page can show a section that the focus
        // passes over; for most page kinds below the two lists are equal.
        QTest::addColumn<QStringList>("stops");

        ClassicPageFacts album;
        album.kind = ClassicPageKind::album;
        album.trackCount = 3;
        QTest::newRow("album: its tracks") << album << QStringList{"detailAlbumTracks"} << QStringList{"detailAlbumTracks"};
        // Streaming the facts into a row copies them, so the same object can be altered for the
        // next row without touching the one already added.
        album.trackCount = 0;
        QTest::newRow("album without tracks: nothing") << album << QStringList{} << QStringList{};

        ClassicPageFacts person;
        person.kind = ClassicPageKind::person;
        person.movieCount = 2;
        person.seriesCount = 1;
        person.guestAppearanceCount = 1;
        person.musicVideoCount = 1;
        const QStringList works{"detailPersonMovies", "detailPersonSeries", "detailPersonGuestAppearances",
                                "detailPersonMusicVideos"};
        QTest::newRow("person: every group of works") << person << works << works;
        // The count of guest appearances stays at 1, so it is the visibility alone that removes
        // the group. The groups around it keep their order and close the gap.
        person.visibility = hidden({DetailSection::guestAppearances});
        QTest::newRow("person, guest appearances hidden")
            << person << QStringList{"detailPersonMovies", "detailPersonSeries", "detailPersonMusicVideos"}
            << QStringList{"detailPersonMovies", "detailPersonSeries", "detailPersonMusicVideos"};
        QTest::newRow("person without works: no row") << ClassicPageFacts{ClassicPageKind::person} << QStringList{}
                                                        << QStringList{};
        ClassicPageFacts credited;
        credited.kind = ClassicPageKind::person;
        credited.movieCount = 1;
        // Crew and appearance counts of the request service make sections of their own after the
        // library's works. Each can be hidden by itself: without the crew the appearances still
        // follow the films.
        credited.seerrCrewCount = 2;
        credited.seerrAppearanceCount = 3;
        const QStringList credits{"detailPersonMovies", "detailPersonSeerrCrewCredits", "detailPersonSeerrAppearances"};
        QTest::newRow("person: the request service's credits after the works") << credited << credits << credits;
        credited.visibility = hidden({DetailSection::seerrPersonCrew});
        QTest::newRow("person, request-service crew hidden")
            << credited << QStringList{"detailPersonMovies", "detailPersonSeerrAppearances"}
            << QStringList{"detailPersonMovies", "detailPersonSeerrAppearances"};

        ClassicPageFacts artist;
        artist.kind = ClassicPageKind::artist;
        artist.hasOverview = true;
        artist.albumCount = 2;
        artist.similarCount = 3;
        QTest::newRow("artist: overview, albums, similar artists")
            << artist << QStringList{"detailArtistOverview", "detailArtistAlbums", "detailArtistSimilar"}
            << QStringList{"detailArtistOverview", "detailArtistAlbums", "detailArtistSimilar"};
        // Two ways for a section to go in one row: the similar artists are hidden although their
        // count is still 3, and the overview goes because the artist has none.
        artist.visibility = hidden({DetailSection::moreLikeThis});
        artist.hasOverview = false;
        QTest::newRow("artist, similar hidden, no overview") << artist << QStringList{"detailArtistAlbums"}
                                                             << QStringList{"detailArtistAlbums"};

        ClassicPageFacts book;
        book.kind = ClassicPageKind::book;
        book.hasOverview = true;
        // Genres are shown but cannot be focused, so the book page has three sections and two
        // stops.
        book.genreCount = 2;
        book.similarCount = 1;
        QTest::newRow("book: overview, genres (no stop), similar")
            << book << QStringList{"detailBookOverview", "detailBookGenres", "detailBookSimilar"}
            << QStringList{"detailBookOverview", "detailBookSimilar"};
        // A book without an overview differs from an artist without one: the artist's section
        // disappears, the book's stays in the list and merely stops being a stop. The focus then
        // starts at the similar books.
        book.hasOverview = false;
        book.visibility = hidden({DetailSection::bookGenres});
        QTest::newRow("book without overview: its heading stays, no stop")
            << book << QStringList{"detailBookOverview", "detailBookSimilar"} << QStringList{"detailBookSimilar"};

        ClassicPageFacts boxSet;
        boxSet.kind = ClassicPageKind::boxSet;
        // The director is what gives this box set its metadata section. No series count is set, so
        // the row of series is missing between the films and the others.
        boxSet.directorCount = 1;
        boxSet.movieCount = 2;
        boxSet.otherCount = 1;
        boxSet.actorCount = 3;
        const QStringList boxed{"detailBoxSetMetadata", "detailBoxSetMovies", "detailBoxSetOther", "detailBoxSetCast"};
        QTest::newRow("box set: metadata, films, others, cast") << boxSet << boxed << boxed;
    }
    void sectionStopsPerPage()
    {
        QFETCH(ClassicPageFacts, facts);
        QFETCH(QStringList, sections);
        QFETCH(QStringList, stops);
        const QList<ClassicSection> list = classicSections(facts);
        QCOMPARE(idsOf(list, false), sections);
        QCOMPARE(idsOf(list, true), stops);
        // The first stop hangs below the action row, the last keeps Down.
        if (!stops.isEmpty()) {
            QCOMPARE(firstStop(list), stops.first());
            // The links are asked for by position among all sections, not among the stops. For the
            // book with genres the last stop is number 1 of the stops but number 2 of the
            // sections, because the genres lie between.
            const int last = int(idsOf(list, false).indexOf(stops.last()));
            QVERIFY(sectionLinks(list, last).isLast);
        }
    }

    // The rows of a collection start 8 below the action row, 32 below another row.
    void boxSetRowGaps_data()
    {
        QTest::addColumn<int>("movies");
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("others");
        QTest::addColumn<QList<int>>("gaps");
        QTest::newRow("only series") << 0 << 2 << 0 << QList<int>{8};
        QTest::newRow("films and others") << 2 << 0 << 1 << QList<int>{8, 32};
        // The gap belongs to the place and not to the kind of row: the others get 8 when they come
        // first and 32 when films stand above them.
        QTest::newRow("only others") << 0 << 0 << 1 << QList<int>{8};
        QTest::newRow("all three") << 1 << 1 << 1 << QList<int>{8, 32, 32};
    }
    void boxSetRowGaps()
    {
        QFETCH(int, movies);
        QFETCH(int, series);
        QFETCH(int, others);
        QFETCH(QList<int>, gaps);
        // Directors and actors keep their default of none, so neither the metadata nor the cast
        // section is added and the gaps read below are those of the three kinds of rows.
        ClassicPageFacts facts;
        facts.kind = ClassicPageKind::boxSet;
        facts.movieCount = movies;
        facts.seriesCount = series;
        facts.otherCount = others;
        QList<int> got;
        for (const ClassicSection &s : classicSections(facts))
            got << s.gap;
        QCOMPARE(got, gaps);
    }

    void albumHeader_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("tracksTitle");
        QTest::newRow("one track") << QByteArray(R"({"Type":"MusicAlbum","ChildCount":1})") << "1 track" << "Tracklist";
        // There is no ChildCount here, so the count falls back to the recursive one. An album
        // names its first two genres and drops the third, while the playlist further down names
        // all three of its own.
        QTest::newRow("year, count from the recursive count, two genres")
            << QByteArray(R"({"Type":"MusicAlbum","ProductionYear":2021,"RecursiveItemCount":12,"Genres":["Folk","Rock","Live"]})")
            << "2021 • 12 tracks • Folk, Rock" << "Tracklist";
        // The genre is what makes this album an audiobook collection. That changes both the unit
        // of the count, chapters for tracks, and the title over the list. A count of one takes the
        // singular.
        QTest::newRow("audiobook collection: one chapter")
            << QByteArray(R"({"Type":"MusicAlbum","ChildCount":1,"Genres":["Audio Books"]})") << "1 chapter • Audio Books"
            << "Table of Contents";
        QTest::newRow("playlist: every genre")
            << QByteArray(R"({"Type":"Playlist","ChildCount":3,"Genres":["A","B","C"]})") << "3 tracks • A, B, C"
            << "Playlist";
        // With no year, count or genre the line is empty, with no separator left over.
        QTest::newRow("nothing known") << QByteArray(R"({"Type":"MusicAlbum"})") << "" << "Tracklist";
    }
    void albumHeader()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, meta);
        QFETCH(QString, tracksTitle);
        const AggregatedItem album = detailItem(json::parse(raw.toStdString()));
        const bool playlist = album.type() == u"Playlist";
        const bool audiobook = isAudiobookCollection(album);
        const AppLocalizations l10n = currentAppLocalizations();
        QCOMPARE(albumMetaLine(album, playlist, audiobook, l10n), meta);
        QCOMPARE(albumTracksTitle(playlist, audiobook, l10n), tracksTitle);
    }

    // A track's start plays the list from its place, in the player the
    // list's media need.
    // Which buttons an album's or playlist's row offers.
    void albumActions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("trackTypes");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("mayDownload"); // the user may, and a download service runs
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("hasDownloaded");
        QTest::addColumn<QStringList>("keys");
        const QStringList audio{"Audio", "Audio"};
        QTest::newRow("album") << "MusicAlbum" << audio << false << true << false << false
                               << QStringList{"play", "shuffle", "download", "playlist"};
        // The full row fixes the order: deleting the downloaded files comes right after the
        // download, deleting the album itself after that, and adding to a playlist last.
        QTest::newRow("album with a downloaded track, deletable")
            << "MusicAlbum" << audio << false << true << true << true
            << QStringList{"play", "shuffle", "download", "deleteDownloaded", "delete", "playlist"};
        // An album offers the download even with no tracks in the list, whereas an empty playlist
        // does not, as a later row shows.
        QTest::newRow("album without tracks still downloads")
            << "MusicAlbum" << QStringList{} << false << true << false << false
            << QStringList{"play", "shuffle", "download", "playlist"};
        QTest::newRow("album, user may not download") << "MusicAlbum" << audio << false << false << false << true
                                                      << QStringList{"play", "shuffle", "deleteDownloaded", "playlist"};
        // TV takes away both download buttons, the one that deletes files included, although the
        // user may download and a downloaded track exists.
        QTest::newRow("album on TV: no download buttons") << "MusicAlbum" << audio << true << true << false << true
                                                          << QStringList{"play", "shuffle", "playlist"};
        QTest::newRow("audio playlist: no add button") << "Playlist" << QStringList{"Audio", "AudioBook"} << false << true
                                                       << false << false
                                                       << QStringList{"play", "shuffle", "download"};
        // A single film among the tracks is enough to lose the download for the whole playlist,
        // while an AudioBook entry counts as audio. The right to delete is judged apart and keeps
        // its button.
        QTest::newRow("playlist holding a video: no download")
            << "Playlist" << QStringList{"Audio", "Movie"} << false << true << true << false
            << QStringList{"play", "shuffle", "delete"};
        QTest::newRow("empty playlist: no download") << "Playlist" << QStringList{} << false << true << false << false
                                                     << QStringList{"play", "shuffle"};
        QTest::newRow("playlist: downloaded files are not deleted from it")
            << "Playlist" << audio << false << true << false << true << QStringList{"play", "shuffle", "download"};
    }

    void albumActions()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, trackTypes);
        QFETCH(bool, tv);
        QFETCH(bool, mayDownload);
        QFETCH(bool, canDelete);
        QFETCH(bool, hasDownloaded);
        QFETCH(QStringList, keys);
        AlbumActionInputs in;
        in.type = type;
        in.canDelete = canDelete;
        for (int i = 0; i < trackTypes.size(); ++i)
            in.tracks << detailItem({{"Type", trackTypes[i].toStdString()}}, QStringLiteral("t%1").arg(i));
        in.tv = tv;
        in.userCanDownload = mayDownload;
        in.downloadsAvailable = mayDownload;
        in.hasDownloaded = hasDownloaded;
        QStringList shown;
        // Compares the keys in the order they are shown, so a button that moves fails the test
        // just as a missing one does. Labels are not looked at here.
        for (const AlbumActionEntry &e : album_actions::entries(in, currentAppLocalizations()))
            shown << e.key;
        QCOMPARE(shown, keys);
    }

    // Up stays, Down leads to the tracks, the row's ends keep the focus.
    void albumActionKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("rightToLeft");
        // Moves are stored as int, so the enum needs no entry of its own among the types of the
        // data table.
        QTest::addColumn<int>("move");
        using M = album_actions::KeyMove;
        QTest::newRow("up") << int(Qt::Key_Up) << 1 << false << int(M::stay);
        QTest::newRow("down") << int(Qt::Key_Down) << 2 << false << int(M::down);
        QTest::newRow("left on the first") << int(Qt::Key_Left) << 0 << false << int(M::stay);
        QTest::newRow("left inside") << int(Qt::Key_Left) << 1 << false << int(M::previous);
        QTest::newRow("right on the last") << int(Qt::Key_Right) << 3 << false << int(M::stay);
        QTest::newRow("right inside") << int(Qt::Key_Right) << 0 << false << int(M::next);
        // Right to left mirrors the row: Left now leads to the higher index, so it moves on from 1
        // and stays on 3, and Right stays on 0.
        QTest::newRow("right to left: left inside") << int(Qt::Key_Left) << 1 << true << int(M::next);
        QTest::newRow("right to left: right on the first") << int(Qt::Key_Right) << 0 << true << int(M::stay);
        QTest::newRow("right to left: left on the last") << int(Qt::Key_Left) << 3 << true << int(M::stay);
        // No move is a different answer from staying: the select key is left to the button that
        // has the focus, while the keys that stay are used up by the row.
        QTest::newRow("select is the button's") << int(Qt::Key_Return) << 0 << false << int(M::none);
    }

    void albumActionKeys()
    {
        QFETCH(int, key);
        QFETCH(int, index);
        QFETCH(bool, rightToLeft);
        QFETCH(int, move);
        // The row has four buttons, so index 3 in the table is the last one.
        QCOMPARE(int(album_actions::keyMove(key, index, 4, rightToLeft)), move);
    }

    // A track's sheet: the list's edits only where the list may be edited
    // and the entry can move, one download entry by the track's state.
    void trackSheet_data()
    {
        QTest::addColumn<TrackSheetInputs>("inputs");
        QTest::addColumn<QStringList>("keys");
        // These five open the sheet in every row of the table, whatever the inputs. What varies
        // comes between them and the closing pair of favorite and cancel.
        const QStringList head{"play", "playNext", "viewDetails", "addToQueue", "addToPlaylist"};
        TrackSheetInputs plain;
        plain.count = 3;
        QTest::newRow("album track") << plain << head + QStringList{"favorite", "cancel"};
        // The index is left at its default of 0, the top of the list, so an editable list of three
        // offers moving down but not up.
        TrackSheetInputs first = plain;
        first.editable = true;
        QTest::newRow("first of an editable list")
            << first << head + QStringList{"deleteFromPlaylist", "moveDown", "favorite", "cancel"};
        TrackSheetInputs middle = first;
        middle.index = 1;
        QTest::newRow("middle of an editable list")
            << middle << head + QStringList{"deleteFromPlaylist", "moveUp", "moveDown", "favorite", "cancel"};
        // Index 2 is count - 1, so there is nothing below to move to. Removing the entry from the
        // playlist is offered at every place.
        TrackSheetInputs last = first;
        last.index = 2;
        QTest::newRow("last of an editable list")
            << last << head + QStringList{"deleteFromPlaylist", "moveUp", "favorite", "cancel"};
        TrackSheetInputs download = plain;
        download.downloadable = true;
        QTest::newRow("downloadable") << download << head + QStringList{"download", "favorite", "cancel"};
        // The download entry changes with the state instead of being joined by others: a running
        // download can be cancelled, a finished one deleted, and a track with neither can be
        // downloaded.
        TrackSheetInputs running = download;
        running.downloading = true;
        QTest::newRow("downloading") << running << head + QStringList{"cancelDownload", "favorite", "cancel"};
        TrackSheetInputs done = download;
        done.downloaded = true;
        QTest::newRow("downloaded") << done << head + QStringList{"deleteDownloaded", "favorite", "cancel"};
        // Both flags at once is a valid state, a fresh download of a track whose earlier file is
        // still there. Then the running download can be cancelled and the old file deleted, in
        // this order.
        TrackSheetInputs again = running;
        again.downloaded = true;
        QTest::newRow("downloading again a downloaded track")
            << again << head + QStringList{"cancelDownload", "deleteDownloaded", "favorite", "cancel"};
        // The right to download comes before the state: both flags are still set, yet no download
        // entry is left.
        TrackSheetInputs notAllowed = again;
        notAllowed.downloadable = false;
        QTest::newRow("user may not download") << notAllowed << head + QStringList{"favorite", "cancel"};
    }

    void trackSheet()
    {
        QFETCH(TrackSheetInputs, inputs);
        QFETCH(QStringList, keys);
        QStringList shown;
        for (const TrackSheetEntry &e : track_sheet::entries(inputs, currentAppLocalizations()))
            shown << e.key;
        QCOMPARE(shown, keys);
    }

    // The offline row decides "downloaded": complete and with its file.
    void trackOfflineRow_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("downloaded");
        // The status is not looked at for this row, because no offline row is made at all; the
        // zero merely fills the column.
        QTest::newRow("no row") << false << 0 << QString() << false;
        QTest::newRow("complete with its file") << true << 2 << "/d/song.flac" << true;
        QTest::newRow("complete without a file") << true << 2 << QString() << false;
        QTest::newRow("running") << true << 1 << "/d/song.flac" << false;
    }
    void trackOfflineRow()
    {
        QFETCH(QString, path);
        std::optional<DownloadedItem> row;
        QFETCH(bool, hasRow);
        if (hasRow) {
            // Puts an empty row into the optional first; writing a field through an optional that
            // holds nothing would be undefined.
            row = DownloadedItem{};
            QFETCH(int, status);
            row->downloadStatus = status;
            // For an empty path the field is left as a new row has it, which is how a finished
            // download without a file looks in this table.
            if (!path.isEmpty())
                row->localFilePath = path;
        }
        QFETCH(bool, downloaded);
        QCOMPARE(track_sheet::isDownloaded(row), downloaded);
    }

    void trackSheetTexts()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        TrackSheetInputs in;
        in.favorite = true;
        // With these inputs nothing is editable or downloadable, so the five fixed entries take 0
        // to 4 and the favorite is at 5. An entry added ahead of it moves this index.
        QCOMPARE(track_sheet::entries(in, l10n).at(5).label, QStringLiteral("Remove from Favorites"));
        in.favorite = false;
        QCOMPARE(track_sheet::entries(in, l10n).at(5).label, QStringLiteral("Add to Favorites"));
        // The track's own artists win over the album artist, who is named when the track has none.
        QCOMPARE(track_sheet::artistsLine(detailItem({{"Artists", {"A", "B"}}, {"AlbumArtist", "C"}})),
                 QStringLiteral("A, B"));
        QCOMPARE(track_sheet::artistsLine(detailItem({{"AlbumArtist", "C"}})), QStringLiteral("C"));
    }

    // The sheet of a song list: the host's tracks, its play, no edits of a
    // list that is no playlist, nothing run once the list changed under it;
    // without a place for the playlist dialog a message says so.
    void trackSheetOverASongList()
    {
        SongListHost host;
        ItemDetailServices services(nullptr);
        const auto messages = std::make_shared<test::FakeDetailMessages>();
        // A reference and not a copy, so messages that arrive later are seen through it.
        const QStringList &told = messages->told;
        services.messages = messages;
        host.services = &services;
        host.tracks = {detailItem({{"Type", "Audio"}, {"Name", "One"}}, QStringLiteral("t1")),
                       detailItem({{"Type", "Audio"}, {"Name", "Two"}}, QStringLiteral("t2"))};
        TrackActionSheetModel sheet;
        sheet.setScreenModelObject(&host);
        // The sheet is told that it may edit, but this host is no playlist. The keys compared
        // below therefore hold neither a move nor a removal.
        sheet.setEditable(true);
        // Two tracks end at index 1, so 2 is refused and leaves nothing to show.
        QVERIFY(!sheet.showTrack(2));
        QVERIFY(sheet.showTrack(1));
        QCOMPARE(sheet.title(), QStringLiteral("Two"));
        QStringList keys;
        for (const TrackSheetEntry &e : sheet.entryList().rows())
            keys << e.key;
        QCOMPARE(keys, (QStringList{"play", "playNext", "viewDetails", "addToQueue", "addToPlaylist", "favorite", "cancel"}));
        // run answers with the route to open, or with an empty string when the entry has done its
        // work and the page stays.
        QCOMPARE(sheet.run(QStringLiteral("play")), QString());
        QCOMPARE(host.played, QList<int>{1});
        QCOMPARE(sheet.run(QStringLiteral("viewDetails")), QStringLiteral("/item/t2?serverId=s"));
        sheet.run(QStringLiteral("addToPlaylist"));
        QCOMPARE(told.size(), 1);
        // The list changed while the sheet was open: the entry runs nothing.
        host.tracks.removeFirst();
        sheet.run(QStringLiteral("play"));
        QCOMPARE(host.played, QList<int>{1});
    }

    void trackStartPicksThePlayer_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("audio");
        QTest::newRow("audio tracks") << QStringList{"Audio", "AudioBook"} << true;
        // One video among the tracks sends the whole list to the video player, even though the
        // other track is audio.
        QTest::newRow("a video among them") << QStringList{"Audio", "Episode"} << false;
    }
    void trackStartPicksThePlayer()
    {
        QFETCH(QStringList, types);
        QFETCH(bool, audio);
        DetailPlayRequest request;
        for (int i = 0; i < types.size(); ++i)
            request.tracks << detailItem({{"Type", types.at(i).toStdString()}}, QString::number(i));
        request.startIndex = 1;
        const AggregatedItem playlist = detailItem({{"Type", "Playlist"}}, QStringLiteral("p"));
        QVERIFY(detail_start::playerPageFor(playlist, request) == (audio ? StartPage::audio : StartPage::video));
        // Without a track index the item's own rule holds.
        request.startIndex.reset();
        QVERIFY(detail_start::playerPageFor(playlist, request) == StartPage::video);
    }

    void trackStartQueuesTheListAtItsIndex()
    {
        DetailRig rig;
        DetailPlayRequest request;
        for (int i = 0; i < 3; ++i)
            request.tracks << detailItem({{"Type", "Audio"}, {"MediaType", "Audio"}, {"Name", "t" + std::to_string(i)}},
                                         QStringLiteral("t%1").arg(i));
        // Starting at the last of three tracks still queues all three, so the listener can go
        // back. The start is a place in the queue, not a cut of the list.
        request.startIndex = 2;
        request.mode = DetailPlayMode::Restart;
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        const PlayRequest plan = awaitTask(
            detail_start::buildPlan(detailItem({{"Type", "MusicAlbum"}}, QStringLiteral("album")), request, inputs));
        QCOMPARE(idsOf(plan.queue), (QStringList{"t0", "t1", "t2"}));
        QCOMPARE(plan.startIndex, 2);
    }

    // A collection of 60: the label judged the first page of 50 (ten watched,
    // the rest unstarted); Resume starts where that page was left, not at a
    // child in progress further on.
    void boxSetResumeJudgesTheLoadedChildren()
    {
        DetailRig rig;
        json items = json::array({{{"Id", "bs"}, {"Name", "Box"}, {"Type", "BoxSet"}}});
        QList<AggregatedItem> firstPage;
        for (int i = 0; i < 60; ++i) {
            char name[16];
            // The number is padded to two digits so that sorting by name gives the same order as
            // counting; unpadded, film 10 would come before film 2.
            std::snprintf(name, sizeof name, "film %02d", i);
            // Ids run from b100 to b159, all of the same length, so child i has the id b(100 + i).
            json child = {{"Id", "b" + std::to_string(100 + i)}, {"Name", name}, {"Type", "Movie"}, {"ParentId", "bs"}};
            if (i < 10)
                child["UserData"] = {{"Played", true}};
            if (i == 55)
                child["UserData"] = {{"Played", false}, {"PlaybackPositionTicks", 600000000}};
            items.push_back(child);
            // The request carries the first 50 children, as the page had them, while the server
            // holds all 60.
            if (i < 50)
                firstPage << detailItem(child, QString::fromStdString(child["Id"].get<std::string>()));
        }
        rig.server.putItems(items);
        DetailPlayRequest request;
        request.mode = DetailPlayMode::Resume;
        request.children = firstPage;
        DetailStartInputs inputs;
        inputs.client = rig.client;
        inputs.preferences = rig.preferences;
        const PlayRequest plan = awaitTask(detail_start::buildPlan(detailItem({{"Type", "BoxSet"}}, QStringLiteral("bs")),
                                                                   request, inputs));
        QCOMPARE(plan.queue.size(), 60);
        // Children 0 to 9 are watched, so the first one left is number 10, id b110, and it starts
        // at 0. Judged over all 60 children, the one in progress, b155, could have been taken
        // instead. The queue still holds the whole collection.
        QCOMPARE(plan.queue.at(plan.startIndex).id(), QStringLiteral("b110"));
        QCOMPARE(plan.startPositionMs, 0);
    }

    void playlistDrop_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("drop");
        QTest::addColumn<int>("to");
        // The drop index counts places with the dragged entry still in the list. Moving down, the
        // entry's own removal shifts the rest up by one, so from 0 before 3 ends at 2; moving up,
        // from 3 before 0 stays 0.
        QTest::newRow("first below the third") << 0 << 3 << 2;
        QTest::newRow("last to the top") << 3 << 0 << 0;
        // Dropping entry 1 before entry 2 is dropping it where it already is, so its place does
        // not change.
        QTest::newRow("onto its own place") << 1 << 2 << 1;
    }
    void playlistDrop()
    {
        QFETCH(int, from);
        QFETCH(int, drop);
        QFETCH(int, to);
        QCOMPARE(reorderTarget(from, drop), to);
    }

    // A drag's offset in rows of 56 to the index it drops before, then to
    // the entry's new place.
    void playlistDragOffset_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("drop");
        QTest::addColumn<int>("to");
        // 112 / 56 = 2 rows down, from place 0 to place 2. A move down drops after the entry at
        // that place, so the drop index is 3, and reorderTarget turns it back into 2.
        QTest::newRow("first dragged two rows down: below the third") << 0 << 112.0 << 3 << 2;
        // Half a row is 28. At 27 the entry stays and its drop index is its own; at 29 upwards it
        // counts as a full row and goes from 2 to 1.
        QTest::newRow("less than half a row: stays") << 1 << 27.0 << 1 << 1;
        QTest::newRow("just over half a row up") << 2 << -29.0 << 1 << 1;
        // Offsets beyond the list are held at its ends: the drop index never passes 4, the number
        // of rows, nor falls below 0.
        QTest::newRow("far below the end: last") << 1 << 900.0 << 4 << 3;
        QTest::newRow("far above the top: first") << 3 << -900.0 << 0 << 0;
    }
    void playlistDragOffset()
    {
        QFETCH(int, from);
        QFETCH(double, offset);
        QFETCH(int, drop);
        QFETCH(int, to);
        QCOMPARE(dragDropIndex(from, 4, offset, 56), drop);
        QCOMPARE(reorderTarget(from, drop), to);
    }

    void worksOrder_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("alphabetical, lower-cased") << "alphabetical"
                                                   << QStringList{"alien", "Aliens", "Dated", "Year only", "Zeta"};
        // A premiere date and a bare production year are compared with each other, so 2020 comes
        // before 2019 here. Works with neither follow by name, without regard to case.
        QTest::newRow("latest first, undated last by name")
            << "releaseDateDesc" << QStringList{"Dated", "Year only", "alien", "Aliens", "Zeta"};
        // Turning the direction round swaps the two dated works and nothing else; the undated ones
        // stay at the end instead of moving to the front.
        QTest::newRow("earliest first") << "releaseDateAsc" << QStringList{"Year only", "Dated", "alien", "Aliens", "Zeta"};
        QTest::newRow("an unknown option: latest first")
            << "byMood" << QStringList{"Dated", "Year only", "alien", "Aliens", "Zeta"};
    }
    void worksOrder()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, order);
        // The works are given in an order that none of the options produces, so a sort that does
        // nothing fails every row.
        const QList<AggregatedItem> works{work("Zeta"), work("Year only", {{"ProductionYear", 2019}}), work("Aliens"),
                                          work("Dated", {{"PremiereDate", "2020-05-01T00:00:00.0000000Z"}}),
                                          work("alien")};
        QCOMPARE(namesOf(sortedWorks(works, worksOrderFrom(option))), order);
    }

    void guestAppearancesLeaveOutSeriesWithACard()
    {
        // Series s1 has a card on the page, so its three episodes would repeat it and are left
        // out. The guest episode belongs to s9, which has no card.
        const QList<AggregatedItem> series{detailItem({{"Name", "Shown"}, {"Type", "Series"}}, QStringLiteral("s1"))};
        QList<AggregatedItem> episodes;
        for (int i = 0; i < 3; ++i)
            episodes << detailItem({{"Name", "own " + std::to_string(i)}, {"Type", "Episode"}, {"SeriesId", "s1"}},
                                   QStringLiteral("e%1").arg(i));
        episodes << detailItem({{"Name", "guest"}, {"Type", "Episode"}, {"SeriesId", "s9"}}, QStringLiteral("g"));
        // An episode whose series id is blank matches no card and stays, since there is nothing
        // else on the page to stand for it.
        episodes << detailItem({{"Name", "loose"}, {"Type", "Episode"}, {"SeriesId", ""}}, QStringLiteral("l"));
        QCOMPARE(namesOf(guestAppearances(episodes, series)), (QStringList{"guest", "loose"}));
    }

    void collectionChildrenByTypeAndDate()
    {
        const QList<AggregatedItem> children{
            work("Later", {{"ProductionYear", 2010}}), work("b undated"), work("Earlier", {{"ProductionYear", 2001}}),
            work("A undated"), detailItem({{"Name", "Show"}, {"Type", "Series"}}, QStringLiteral("show")),
            detailItem({{"Name", "Clip"}, {"Type", "Video"}}, QStringLiteral("clip"))};
        const CollectionGroups groups = collectionGroups(children);
        // Films are sorted by year, with the undated ones after them by name regardless of case,
        // so A undated precedes b undated. Their order in the collection plays no part.
        QCOMPARE(namesOf(groups.movies), (QStringList{"Earlier", "Later", "A undated", "b undated"}));
        QCOMPARE(namesOf(groups.series), QStringList{"Show"});
        // A child that is neither a film nor a series goes to the others, so that it still has a
        // row on the page.
        QCOMPARE(namesOf(groups.others), QStringList{"Clip"});
    }

    void personDates_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("death");
        // Today is a column, so the ages do not depend on the day the test runs.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("lines");
        // 2026 - 1970 = 56, less one because the birthday is a day away, gives 55.
        QTest::newRow("birthday still to come") << QDate(1970, 6, 5) << QDate() << QDate(2026, 6, 4)
                                                << QStringList{"Born June 5, 1970", "Age 55"};
        // In a common year the birthday of 29 February counts from 1 March: 2025 - 2000 = 25 on
        // that day, and still 24 the day before.
        QTest::newRow("born on 29 February, 1 March of a common year")
            << QDate(2000, 2, 29) << QDate() << QDate(2025, 3, 1) << QStringList{"Born February 29, 2000", "Age 25"};
        QTest::newRow("born on 29 February, 28 February of a common year")
            << QDate(2000, 2, 29) << QDate() << QDate(2025, 2, 28) << QStringList{"Born February 29, 2000", "Age 24"};
        // An age of zero is not written, so the birth date stands alone.
        QTest::newRow("born this year: no age") << QDate(2026, 1, 2) << QDate() << QDate(2026, 12, 1)
                                                << QStringList{"Born January 2, 2026"};
        QTest::newRow("died: never an age") << QDate(1900, 1, 1) << QDate(1980, 12, 31) << QDate(2026, 1, 1)
                                            << QStringList{"Born January 1, 1900", "Died December 31, 1980"};
        QTest::newRow("no dates") << QDate() << QDate() << QDate(2026, 1, 1) << QStringList{};
    }
    void personDates()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, death);
        QFETCH(QDate, today);
        QFETCH(QStringList, lines);
        // The table cannot say that a date is missing, so a default QDate, which is invalid,
        // stands for that and becomes an empty optional here.
        const auto optional = [](const QDate &d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        QCOMPARE(personDateLines(optional(birth), optional(death), today, currentAppLocalizations()), lines);
    }

    // Every accepted tap is stored at once and read back by a new dialog;
    // a tap within 300 ms of the last accepted one is dropped.
    void displayOptionsAreStoredAndThrottled()
    {
        DetailRig rig;
        auto clock = std::make_shared<FakeClock>();
        PersonDisplaySettings dialog(rig.preferences, clock);
        QCOMPARE(dialog.sortOption(), QStringLiteral("alphabetical"));
        QVERIFY(!dialog.groupItems());

        // The very first tap is taken at once; the waiting time runs from an accepted tap and not
        // from opening the dialog.
        dialog.chooseSort(QStringLiteral("releaseDateDesc"));
        clock->advance(200);
        dialog.toggleGroup(); // too soon: dropped
        QVERIFY(!dialog.groupItems());
        // The tap dropped at 200 ms must not start the wait anew. Counted from it only 150 ms have
        // passed and this tap would be dropped too; counted from the accepted one it is 350.
        clock->advance(150);  // 350 ms after the first tap
        dialog.toggleGroup();
        QTRY_COMPARE(rig.preferences->get(UserPreferences::personPageSortOption), QStringLiteral("releaseDateDesc"));
        QTRY_VERIFY(rig.preferences->get(UserPreferences::personPageGroupItems));

        // The second dialog shares the preferences but none of the first one's state, so what it
        // shows must have been stored.
        PersonDisplaySettings reopened(rig.preferences, clock);
        QCOMPARE(reopened.sortOption(), QStringLiteral("releaseDateDesc"));
        QVERIFY(reopened.groupItems());
    }

    void bookAuthor_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("personId");
        // Blank names are passed over, not taken as the author, and the name found is trimmed. No
        // People entry is given, so there is no id to go with it.
        QTest::newRow("blank Author, one blank of two Authors")
            << QByteArray(R"({"Author":"  ","Authors":[" ","  Ann Writer "]})") << "Ann Writer" << "";
        // The actor comes first but does not count as an author. The writer's type matches in any
        // case, and an id given as a number is returned as text.
        QTest::newRow("a writer of People, its type in any case")
            << QByteArray(R"({"People":[{"Name":"Actor","Type":"Actor"},{"Name":" Bo Pen ","Type":"WRITER","Id":7}]})")
            << "Bo Pen" << "7";
        QTest::newRow("only Artists") << QByteArray(R"({"Artists":["First Artist","Second"]})") << "First Artist" << "";
        // Name and id are looked up separately. The Author field gives the name, while the id
        // comes from the first author among the People even though that entry is called something
        // else.
        QTest::newRow("name from Author, id from another author entry")
            << QByteArray(R"({"Author":"Pen Name","People":[{"Name":"Real Name","Type":"Author","Id":"p1"}]})")
            << "Pen Name" << "p1";
        // A People field that is no list at all is read as having no people and must not throw.
        QTest::newRow("nothing") << QByteArray(R"({"People":"none"})") << "" << "";
    }
    void bookAuthor()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, name);
        QFETCH(QString, personId);
        const AggregatedItem item = detailItem(json::parse(raw.toStdString()));
        QCOMPARE(bookAuthorName(item).value_or(QString()), name);
        QCOMPARE(bookAuthorPersonId(item).value_or(QString()), personId);
    }

    void authorMatching_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Author, other case and blanks") << QByteArray(R"({"Author":"  ann WRITER "})") << true;
        QTest::newRow("an Authors entry") << QByteArray(R"({"Authors":["Other","Ann Writer"]})") << true;
        QTest::newRow("a writer of People") << QByteArray(R"({"People":[{"Name":"Ann Writer","Type":"Writer"}]})") << true;
        QTest::newRow("an actor of People") << QByteArray(R"({"People":[{"Name":"Ann Writer","Type":"Actor"}]})") << false;
        QTest::newRow("an Artists entry") << QByteArray(R"({"Artists":["Ann Writer"]})") << true;
        // The whole name has to match, not its beginning.
        QTest::newRow("a longer name: no partial match") << QByteArray(R"({"Author":"Ann Writerson"})") << false;
    }
    void authorMatching()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, matches);
        // The name looked for has a blank in front on purpose: both sides are trimmed before they
        // are compared, and their case is ignored.
        QCOMPARE(bookMatchesAuthor(detailItem(json::parse(raw.toStdString())), QStringLiteral(" Ann Writer")), matches);
        // A blank author name matches no book, whichever fields the book has. Otherwise books
        // without an author could gather on a nameless page.
        QVERIFY(!bookMatchesAuthor(detailItem(json::parse(raw.toStdString())), QStringLiteral("  ")));
    }

    void titleFolding_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folded");
        // The part from the colon on is cut, both articles go, and the rest is joined in lower
        // case: Lord, of, Rings becomes lordofrings. Other short words such as of are kept.
        QTest::newRow("subtitle and articles") << "The Lord of the Rings: The Fellowship" << "lordofrings";
        QTest::newRow("parentheses") << "A Game of Thrones (A Song of Ice and Fire, Book 1)" << "gameofthrones";
        // A hyphen cuts the title even without blanks around it, just as the en dash, the colon
        // and the brackets do.
        QTest::newRow("hyphen") << "Spider-Man" << "spider";
        QTest::newRow("en dash") << "Dune \u2013 Deluxe" << "dune";
        QTest::newRow("square brackets") << "Hobbit [Illustrated]" << "hobbit";
        // Articles are removed as whole words, so the letters of The and An at the start of these
        // two words stay.
        QTest::newRow("article inside a word stays") << "Theatre Anthem" << "theatreanthem";
        QTest::newRow("no Latin letter") << "\u6771\u4eac" << "";
    }
    void titleFolding()
    {
        QFETCH(QString, title);
        QFETCH(QString, folded);
        QCOMPARE(canonicalBookTitle(title), folded);
    }

    void editionsFold_data()
    {
        QTest::addColumn<QList<AuthorBook>>("books");
        QTest::addColumn<QStringList>("kept");
        // Both titles fold to hobbit and the years agree, so one edition is kept. The cover
        // decides which, even though the other book comes first in the list.
        QTest::newRow("the edition with a cover wins")
            << QList<AuthorBook>{book("Hobbit [Illustrated]", 1937, false, "a"), book("The Hobbit", 1937, true, "b")}
            << QStringList{"b"};
        QTest::newRow("a tie keeps the first")
            << QList<AuthorBook>{book("The Hobbit", 1937, true, "a"), book("Hobbit", 1937, true, "b")} << QStringList{"a"};
        // Two years apart and kept apart, whereas 2000 and 2004 fold into one: the distance
        // between the years is not what decides.
        QTest::newRow("1999 and 2001 stay apart")
            << QList<AuthorBook>{book("Tale", 1999, false, "a"), book("Tale", 2001, false, "b")} << QStringList{"a", "b"};
        QTest::newRow("2000 and 2004 fold")
            << QList<AuthorBook>{book("Tale", 2000, false, "a"), book("Tale", 2004, true, "b")} << QStringList{"b"};
        QTest::newRow("no Latin letters, no years")
            << QList<AuthorBook>{book("\u6771\u4eac", std::nullopt, false, "a"), book("\u5927\u962a", std::nullopt, false, "b")}
            << QStringList{"a"};
    }
    void editionsFold()
    {
        QFETCH(QList<AuthorBook>, books);
        QFETCH(QStringList, kept);
        QStringList ids;
        for (const AuthorBook &b : dedupeAuthorBooks(books))
            ids << b.id;
        // Compares ids because the titles of folded editions can be equal and would not tell which
        // one was kept.
        QCOMPARE(ids, kept);
    }

    void authorBooksNewestFirstAndTheGrid()
    {
        QList<AuthorBook> books{book("Undated", std::nullopt, false, "u"), book("Old", 1937, false, "o"),
                                book("New", 1950, false, "n")};
        sortAuthorBooks(books);
        QCOMPARE(books.first().id, QStringLiteral("n"));
        // The undated book was first in the list and must end last, behind 1950 and 1937, rather
        // than counting as the newest or keeping its place.
        QCOMPARE(books.last().id, QStringLiteral("u"));
        // A cover and a year together add 11 to the 100 of a book with neither. Any year counts as
        // known, even 1.
        QCOMPARE(authorBookScore(book("x", 1, true, "x")), 111);
        QCOMPARE(authorBookScore(book("x", std::nullopt, false, "x")), 100);
        // The three widths fit one column for each full 200: 1000 gives 5, 650 gives 3 with 50
        // left over, 1500 gives 7 with 100 left over.
        QCOMPARE(BookAuthorScreenModel::columnsFor(1000), 5);
        QCOMPARE(BookAuthorScreenModel::columnsFor(650), 3);
        QCOMPARE(BookAuthorScreenModel::columnsFor(1500), 7);
    }

    void authorPersonFromASearch()
    {
        const QList<AggregatedItem> people{detailItem({{"Id", "p1"}, {"Name", "Someone"}, {"PrimaryImageTag", "t1"}}, "p1"),
                                           detailItem({{"Id", "p2"}, {"Name", " ann writer "}}, "p2")};
        // The name matches after trimming and without regard to case, and that match wins over the
        // person listed first.
        QCOMPARE(pickAuthorPerson(people, QStringLiteral("Ann Writer"))->id, QStringLiteral("p2"));
        // When no name matches, the first person found is taken along with the image tag. An empty
        // result gives no person, so callers must check before they use the answer.
        const std::optional<FoundPerson> first = pickAuthorPerson(people, QStringLiteral("Nobody"));
        QCOMPARE(first->id, QStringLiteral("p1"));
        QCOMPARE(first->imageTag.value_or(QString()), QStringLiteral("t1"));
        QVERIFY(!pickAuthorPerson({}, QStringLiteral("Ann")));
    }
};

TARVO_TEST_MAIN(DetailClassicPagesTest)
#include "test_detail_classic_pages.moc"
