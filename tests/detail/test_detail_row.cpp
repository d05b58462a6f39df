// The detail action row beyond its split: which track, version, trailer and
// rating buttons an item offers and what a long press opens; the rating
// button's label and icon; the sideways-scrolling row's metrics; and the
// row's pickers and presses over a page's view model against the loopback
// fake server.

#include "detail_service_fakes.h"
#include "data/repositories/seerr_repository.h"
#include "detail_fixture.h"
#include "fakes/fake_seerr_service.h"

#include "data/tracks/track_highlight.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/action_row_scroll.h"
#include "ui/screens/detail/detail_action_row.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The title equals the language code, so a label can be told from the fixture. Index is the
// server's stream number, not the stream's place in a picker: audioStream(2, "deu") is the second
// audio row but is chosen as stream 2.
json audioStream(int index, const char *language)
{
    return {{"Type", "Audio"}, {"Index", index}, {"Language", language}, {"DisplayTitle", language}};
}

// A film with two versions, the first with two audio streams and a subtitle.
json filmWithVersions(const QString &id)
{
    // The video stream takes index 0, so the audio streams start at 1 and a picker's row and its
    // stream index differ. A test that mixes the two up fails: audio row 1 is stream 2.
    const json streams = json::array({{{"Type", "Video"}, {"Index", 0}}, audioStream(1, "eng"), audioStream(2, "deu"),
                                      {{"Type", "Subtitle"}, {"Index", 3}, {"Language", "eng"}, {"DisplayTitle", "English"}}});
    // The film's own streams equal those of src-a, so a page with no version chosen offers both
    // audio streams and the subtitle. src-b has one audio stream and no subtitle, so choosing it
    // must take both buttons away. The position of 0 keeps the restart button out.
    return {{"Id", id.toStdString()},
            {"Name", "Versions"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"RunTimeTicks", 60 * 600'000'000LL},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 0}}},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "src-a"}, {"Name", "Theatrical"}, {"MediaStreams", streams}},
                                          {{"Id", "src-b"}, {"Name", "Director's Cut"},
                                           {"MediaStreams", json::array({audioStream(1, "eng")})}}})}};
}

// Items cross the data tables as JSON text, because QByteArray is a type QTest columns take
// without registration; the test parses the text again.
QByteArray dumped(const json &raw) { return QByteArray::fromStdString(raw.dump()); }

// Playback's forecast over the user's track settings alone (nothing plays):
// the rule a start applies to pick its tracks.
struct SettingsForecast : DetailPlayForecast {
    // Keeps a reference and no copy, so the preferences must outlive this forecast.
    explicit SettingsForecast(const UserPreferences &preferences) : preferences(preferences) {}
    const UserPreferences &preferences;
    DetailTrackChoice highlightedTracks(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                                        std::optional<int> audio, std::optional<int> subtitle) override
    {
        // The context is built from the preferences at each call, so a setting changed after
        // construction counts at the next one.
        return detailHighlightedTracks(item, mediaSourceId, std::nullopt, std::nullopt, audio, subtitle,
                                       trackHighlightContextFrom(preferences));
    }
    // Finishes at once with a default verdict, so no test waits for a direct play check.
    QCoro::Task<DirectPlayVerdict> directPlayVerdict(AggregatedItem, DirectPlayKey) override { co_return {}; }
};

// One film's item page with its action row, as the page's QML makes them.
struct FilmPage {
    // The page is wired from the bottom up: the route first, then the screen over the services,
    // then the row over the screen. The services are held by pointer and must outlive this object,
    // so tests declare them before it.
    FilmPage(ItemDetailServices &services, const QString &itemId) : route(argsOf(itemId)), screen(&services)
    {
        screen.setRoute(&route);
        row.setScreenModel(&screen);
    }
    // Static because the constructor calls it in its initialiser list, before any member exists.
    static RoutePage::Data argsOf(const QString &itemId)
    {
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), itemId}};
        return data;
    }
    // The order of these three members matters. They are destroyed in reverse, the row first and
    // the route last, so what the row and the screen point at is still there while they go.
    RoutePage route;
    ItemDetailScreenModel screen;
    DetailActionRowModel row;
};

// Writes a row as one comparable string: the key, "+" and the long press key if there is one, then
// "*" if the button is lit. A play button with options followed by a lit version button reads
// "play+advanced,version*". The order of the buttons is thus checked too.
QString keysOf(const QList<DetailRowEntry> &entries)
{
    QStringList out;
    for (const DetailRowEntry &e : entries)
        out << e.key + (e.longPress.isEmpty() ? QString() : u'+' + e.longPress) + (e.lit ? QStringLiteral("*") : QString());
    return out.join(u',');
}

} // namespace

// Slots named with _data feed the slot of the same name one row at a time. The first tests call
// the detail_row and action_row_scroll functions directly, without a server; those from
// pickersAndPresses on build their own DetailRig and page, so no test depends on what another left
// behind.
class DetailRowTest : public QObject {
    Q_OBJECT

private slots:
    void buttons_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // Empty means that no version has been chosen on the page.
        QTest::addColumn<QString>("mediaSourceId");
        QTest::addColumn<bool>("trailerFeature");
        QTest::addColumn<QString>("keys");
        const QByteArray versions = dumped(filmWithVersions(QStringLiteral("f")));
        // Two audio streams give Audio, one subtitle is enough for Subtitles, and two sources give
        // Version. There is no restart at position 0, and no trailer since the film has neither a
        // link nor a feature.
        QTest::newRow("film with versions, tracks and a subtitle")
            << versions << ""  << false << "play+advanced,audio,subtitles,version,watched,favorite,personalRating,playlist";
        // The chosen version lights the button; its one audio stream drops Audio.
        QTest::newRow("the second version chosen")
            << versions << "src-b" << false << "play+advanced,version*,watched,favorite,personalRating,playlist";
        // A position of 6'000'000'000 ticks of 100 ns is ten minutes in, which brings the restart
        // button with its own long press. A single audio stream gives no Audio button, and without
        // sources there is no Version.
        QTest::newRow("film in progress with one stream and a trailer link")
            << dumped({{"Type", "Movie"}, {"MediaType", "Video"}, {"UserData", {{"PlaybackPositionTicks", 6'000'000'000LL}}},
                       {"MediaStreams", json::array({audioStream(1, "eng")})},
                       {"RemoteTrailers", json::array({{{"Url", "https://x.test/t"}}})}})
            << "" << false << "play+advanced,restart+advancedStartOver,trailer,watched,favorite,personalRating,playlist";
        // The trailer comes from the features the test adds, not from a link in the item.
        QTest::newRow("episode with a trailer among its features")
            << dumped({{"Type", "Episode"}, {"MediaType", "Video"}}) << "" << true
            << "play+advanced,trailer,watched,favorite,personalRating,playlist";
        // The item has neither a position nor a trailer, yet both restart and trailer are expected
        // for a series.
        QTest::newRow("series always offers the trailer")
            << dumped({{"Type", "Series"}}) << "" << false
            << "play+advanced,restart+advancedStartOver,trailer,watched,favorite,personalRating,playlist";
        // No playback options behind a photo, a book or a song; a photo is not
        // rated, and a book is not added to playlists.
        QTest::newRow("photo") << dumped({{"Type", "Photo"}}) << "" << false << "play,watched,favorite,playlist";
        // The book has a position, so restart is there, but without the long press a film's
        // restart has.
        QTest::newRow("book in progress")
            << dumped({{"Type", "Book"}, {"MediaType", "Book"}, {"UserData", {{"PlaybackPositionTicks", 600'000'000}}}}) << ""
            << false << "play,restart,watched,favorite,personalRating";
        // The sources carry nothing but ids: their number alone brings Version, which stays unlit
        // as none is chosen.
        QTest::newRow("song with two versions")
            << dumped({{"Type", "Audio"}, {"MediaType", "Audio"}, {"MediaSources", json::array({{{"Id", "a"}}, {{"Id", "b"}}})}}) << ""
            << false << "play,version,watched,favorite,personalRating,playlist";
    }
    void buttons()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, mediaSourceId);
        QFETCH(bool, trailerFeature);
        QFETCH(QString, keys);
        DetailRowInputs inputs;
        inputs.context.kidsMode = false;
        // An empty column leaves the input at its default, so "no version chosen" is not passed on
        // as a version with an empty id.
        if (!mediaSourceId.isEmpty())
            inputs.mediaSourceId = mediaSourceId;
        if (trailerFeature)
            inputs.features = {detailItem({{"Type", "Video"}, {"ExtraType", "Trailer"}}, QStringLiteral("t1"))};
        const QList<DetailRowEntry> entries =
            detail_row::entries(detailItem(json::parse(raw.toStdString())), inputs, nullptr, currentAppLocalizations());
        // The whole string is compared, so a button too many, a missing one or a changed order
        // fails.
        QCOMPARE(keysOf(entries), keys);
    }

    // The request service's buttons: a cancel after its request's place even
    // without the request, report issue and manage only when offered, and on a
    // title only the service knows the cancel leading when nothing can be
    // requested (and not standing twice).
    void requestServiceButtons_data()
    {
        QTest::addColumn<bool>("seerrOnly");
        // This column and the two cancel columns hold button labels; an empty label means that the
        // button is not offered.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("cancel4k");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("serviceTrailer"); // the service lists a trailer
        QTest::addColumn<QString>("keys");
        // The cancel stands directly after its request. The trailer is there although the service
        // lists none, because the library's trailer feature counts for a library title.
        QTest::newRow("library film, request and its cancel")
            << false << "Request More" << "Cancel Request" << "" << false << false << false
            << "play+advanced,seerrRequest,seerrCancel,trailer,watched,favorite,personalRating,playlist,seerrWatchlist";
        // With no request label the cancels keep the request's place after play and do not move to
        // the end of the row.
        QTest::newRow("library film, cancels without a request")
            << false << "" << "Cancel Request" << "Cancel 4K Request" << true << true << false
            << "play+advanced,seerrCancel,seerrCancel4k,trailer,watched,favorite,personalRating,playlist,seerrWatchlist,"
               "seerrReportIssue,seerrManage";
        // The star marks the primary button here, not a lit one. The request takes it, so the
        // cancel stays an ordinary button behind it.
        QTest::newRow("service-only title, request leads, its cancel stays")
            << true << "Request" << "Cancel Request" << "" << false << true << true
            << "seerrRequest*,seerrCancel,trailer,seerrWatchlist,seerrManage";
        // The library's trailer features do not count for a title only the service knows.
        QTest::newRow("service-only title, the cancel leads once, no trailer listed")
            << true << "" << "Cancel Request" << "Cancel 4K Request" << true << false << false
            << "seerrCancel*,seerrCancel4k,seerrWatchlist,seerrReportIssue";
    }
    // Feeds the labels straight into the inputs, as if the service had already answered, so the
    // arrangement is tested without a request service.
    void requestServiceButtons()
    {
        QFETCH(bool, seerrOnly);
        QFETCH(QString, request);
        QFETCH(QString, cancel);
        QFETCH(QString, cancel4k);
        QFETCH(bool, report);
        QFETCH(bool, manage);
        QFETCH(bool, serviceTrailer);
        QFETCH(QString, keys);
        DetailRowInputs inputs;
        inputs.context.kidsMode = false;
        inputs.context.seerrAvailable = true;
        inputs.seerr.trailer = serviceTrailer;
        inputs.seerr.resolved = true;
        inputs.seerr.seerrOnly = seerrOnly;
        inputs.seerr.request = request;
        inputs.seerr.cancel = cancel;
        inputs.seerr.cancel4k = cancel4k;
        inputs.seerr.canReportIssue = report;
        inputs.seerr.canManage = manage;
        // Each row gets the trailer feature. Whether it counts is then decided by seerrOnly: a
        // library title shows the trailer, a service-only one needs serviceTrailer.
        inputs.features = {detailItem({{"Type", "Video"}, {"ExtraType", "Trailer"}}, QStringLiteral("t1"))};
        const QList<DetailRowEntry> entries = detail_row::entries(detailItem({{"Type", "Movie"}, {"MediaType", "Video"}}),
                                                                  inputs, nullptr, currentAppLocalizations());
        // Not keysOf, since the star has to stand for the primary button here, and it is written
        // for service-only titles alone.
        QStringList got;
        for (const DetailRowEntry &e : entries)
            got << e.key + (e.longPress.isEmpty() ? QString() : u'+' + e.longPress)
                       + (e.primary && seerrOnly ? QStringLiteral("*") : QString());
        QCOMPARE(got.join(u','), keys);
        // The 4K cancel must keep its own label and not take that of the plain one. Rows without
        // that button pass this loop with nothing to compare.
        for (const DetailRowEntry &e : entries)
            if (e.key == u"seerrCancel4k")
                QCOMPARE(e.label, QStringLiteral("Cancel 4K Request"));
    }
    // The place an issue is reported for, with -1 for a number that does not apply. An episode's
    // season is its ParentIndexNumber, while a season's is its own IndexNumber.
    void requestServiceIssuePlace_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::newRow("episode") << dumped({{"Type", "Episode"}, {"ParentIndexNumber", 2}, {"IndexNumber", 5}}) << 2 << 5;
        QTest::newRow("season") << dumped({{"Type", "Season"}, {"IndexNumber", 3}}) << 3 << -1;
        // The series has an IndexNumber on purpose: it must not be taken for a season.
        QTest::newRow("series") << dumped({{"Type", "Series"}, {"IndexNumber", 3}}) << -1 << -1;
    }
    void requestServiceIssuePlace()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, season);
        QFETCH(int, episode);
        // The pair is season first, then episode; swapped, the episode row would give 5 and 2 and
        // fail.
        const auto [s, e] = detail_row::seerrIssuePlaceOf(detailItem(json::parse(raw.toStdString())));
        QCOMPARE(s, season);
        QCOMPARE(e, episode);
    }

    // Ratings are on a scale to 10 in every style; the style decides the label, the icon and
    // whether a like outranks the number.
    void personalRating_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("rating"); // -1: none
        QTest::addColumn<int>("likes");     // -1: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("lit");
        QTest::newRow("thumbs, 6.4 without a like dislikes") << "thumbs" << 6.4 << -1 << "Dislike" << "thumb_down" << true;
        // The rating of 3.0 is low on purpose, so that the result can come from the like alone.
        QTest::newRow("thumbs, a like wins over the number") << "thumbs" << 3.0 << 1 << "Like" << "thumb_up" << true;
        QTest::newRow("thumbs, nothing yet") << "thumbs" << -1.0 << -1 << "Rate" << "thumb_up_outlined" << false;
        // Two points make a star: 7 / 2 is 3.5, three stars and a half.
        QTest::newRow("stars, 7 is three and a half") << "stars" << 7.0 << -1 << "★★★½" << "star_outline" << true;
        // 6.4 / 2 is 3.2, which is shown as three stars without a half.
        QTest::newRow("stars, 6.4 is three") << "stars" << 6.4 << -1 << "★★★" << "star_outline" << true;
        // Zero is a rating and not the lack of one: the button is lit, and the label is a number
        // because there is no star to draw.
        QTest::newRow("stars, 0") << "stars" << 0.0 << -1 << "0 / 5" << "star_outline" << true;
        // The label says that there is a rating but not which; the number is no part of it.
        QTest::newRow("numeric rated") << "numeric" << 8.0 << -1 << "Rated" << "numbers" << true;
        QTest::newRow("numeric none") << "numeric" << -1.0 << -1 << "Rate" << "numbers" << false;
    }
    void personalRating()
    {
        QFETCH(QString, style);
        QFETCH(double, rating);
        QFETCH(int, likes);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(bool, lit);
        json data = {{"Played", false}};
        // The field is left out for -1 instead of being written as a negative number, so "nothing
        // yet" reaches the row as a missing value.
        if (rating >= 0)
            data["Rating"] = rating;
        // 1 is written as true and 0 would be written as false, which differs from the missing
        // field that -1 stands for.
        if (likes >= 0)
            data["Likes"] = likes == 1;
        DetailRowInputs inputs;
        inputs.context.kidsMode = false;
        inputs.ratingStyle = style;
        const QList<DetailRowEntry> entries = detail_row::entries(detailItem({{"Type", "Movie"}, {"UserData", data}}),
                                                                  inputs, nullptr, currentAppLocalizations());
        // Found by key, because its place depends on which other buttons the item has.
        const auto it = std::find_if(entries.cbegin(), entries.cend(),
                                     [](const DetailRowEntry &e) { return e.key == u"personalRating"; });
        // QVERIFY leaves the test on failure, so the end iterator is not dereferenced below.
        QVERIFY(it != entries.cend());
        QCOMPARE(it->label, label);
        QCOMPARE(it->icon, icon);
        QCOMPARE(it->lit, lit);
        QCOMPARE(it->ratingStyle, style);
    }

    void ratingIcon()
    {
        // Partial ratings show between 35 % and 65 % of the star.
        QCOMPARE(detail_row::starFill(8), 0.59);
        // Both values fit 0.35 + 0.3 * rating / 10: a rating of 8 gives 0.59 and a rating of 1
        // gives 0.38.
        QCOMPARE(detail_row::starFill(1), 0.38);
        // A full rating leaves that range: the star is wholly filled, where the sum would give
        // 0.65.
        QCOMPARE(detail_row::starFill(10), 1.0);
        // No rating means an empty star, not the 35 % at which partial ratings start.
        QCOMPARE(detail_row::starFill(std::nullopt), 0.0);
        // A number above the scale is shown as a full one and does not run over 1.
        QCOMPARE(detail_row::starFill(12), 1.0);
        // Whole numbers lose their decimals, others keep them.
        QCOMPARE(detail_row::ratingNumberText(7), QStringLiteral("7"));
        QCOMPARE(detail_row::ratingNumberText(7.5), QStringLiteral("7.5"));
        QCOMPARE(detail_row::ratingNumberText(std::nullopt), QStringLiteral("–"));
    }

    // Pure arithmetic, without a window. A button takes a slot of 116 px (108 and the gap of 8),
    // and the last one needs no gap after it.
    void sidewaysRow()
    {
        namespace r = action_row_scroll;
        // Ten buttons of 108 with 8 between in 600 px: five show, the pill is
        // 600 wide, a chevron moves three.
        QCOMPARE(r::visibleCount(600, 8, 108, 10), 5);
        // Five buttons take 5 * 108 + 4 * 8 = 572 px, and 28 px around them make 600. A sixth
        // would need 688 + 28, so it does not fit.
        QCOMPARE(r::rowWidth(5, 108, 8), 600.0);
        // A step is half the shown buttons, rounded up: 5 gives 3, 4 gives 2 and 2 gives 1, so a
        // press moves the row by at least one button in these cases.
        QCOMPARE(r::chevronStep(5), 3);
        QCOMPARE(r::chevronStep(4), 2);
        QCOMPARE(r::chevronStep(2), 1);
        // All fit: as wide as the buttons; never fewer than one.
        QCOMPARE(r::visibleCount(1920, 8, 108, 4), 4);
        // 432 + 24 + 28 is 484 px: the row shrinks to its buttons and does not fill the 1920 px it
        // could have.
        QCOMPARE(r::rowWidth(4, 108, 8), 4 * 108 + 3 * 8 + 28.0);
        // 50 px is less than one button, yet the count stays at 1, not 0.
        QCOMPARE(r::visibleCount(50, 8, 108, 4), 1);
        // The content is 1152 px and the view 572 (the 600 less the 28 around the buttons), so the
        // row can scroll by 580. The button at index 5 ends at 5 * 116 + 108 = 688, and 688 - 572
        // gives the offset of 116 expected below.
        const double extent = 10 * 108 + 9 * 8 - 572; // content less the view
        // The sixth becomes the last shown; the first brings the row back to 0.
        QCOMPARE(r::scrollToIndex(5, 0, 108, 8, 5, extent), std::optional<double>(116));
        // The first button starts left of a view scrolled to 116, so the offset goes to that
        // button's start.
        QCOMPARE(r::scrollToIndex(0, 116, 108, 8, 5, extent), std::optional<double>(0));
        // 1 px outside the view moves nothing.
        QCOMPARE(r::scrollToIndex(1, 117, 108, 8, 5, extent), std::nullopt);
        // The last button ends at 9 * 116 + 108 = 1152, and less the view of 572 that is exactly
        // the extent: the last button brings the row to its very end.
        QCOMPARE(r::scrollToIndex(9, 0, 108, 8, 5, extent), std::optional<double>(extent));
        // Chevron presses land on a button's start and stop at the ends.
        QCOMPARE(r::scrollByButtons(0, 3, 108, 8, extent), 348.0);
        // Three slots further would be 348 + 348 = 696, beyond the extent of 580, so the press
        // stops there.
        QCOMPARE(r::scrollByButtons(348, 3, 108, 8, extent), extent);
        // 100 - 348 is below zero, so the row stops at its beginning.
        QCOMPARE(r::scrollByButtons(100, -3, 108, 8, extent), 0.0);
        // One slot is 108 + 8 = 116, well within the larger extent, so nothing is cut off.
        QCOMPARE(r::scrollByButtons(0, 1, 108, 8, 1000), 116.0);
    }

    // The row over a page: the pickers ask the viewer and write the choice,
    // the long press offers the transcodes, the trailer plays the local one.
    void pickersAndPresses()
    {
        // Declared first so that it outlives the page: the view model factory below holds a
        // reference to it.
        DetailRig rig;
        const QString filmId = QStringLiteral("f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0");
        rig.server.putItems(json::array({filmWithVersions(filmId)}));
        const auto playback = std::make_shared<test::FakeDetailPlayback>();
        const auto messages = std::make_shared<test::FakeDetailMessages>();
        // A reference to the fake's own list, so it shows each later start without being fetched
        // again.
        const QList<std::pair<AggregatedItem, DetailPlayRequest>> &played = playback->played;
        const QStringList &told = messages->told;
        ItemDetailServices services(nullptr);
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        // One fake stands in both roles, so whichever of them the row uses for a start, it ends up
        // in the same list.
        services.playback = playback;
        services.launcher = playback;
        services.messages = messages;
        FilmPage page(services, filmId);
        ItemDetailScreenModel &screen = page.screen;
        DetailActionRowModel &row = page.row;
        ItemDetailViewModel *vm = screen.viewModel();
        // The item arrives from the server later than the page, and the row fills after that.
        // Pressing before both are there would find no Audio or Version button.
        QTRY_VERIFY_WITH_TIMEOUT(vm->item() && row.firstRow()->count() > 3, 10000);
        // The signal's arguments as read below: the title at 1, the list of rows at 2 and the
        // marked row at 3.
        QSignalSpy pickers(&row, &DetailActionRowModel::pickerRequested);

        // Audio: the second stream chosen is the page's audio choice.
        row.press(DetailAction::Audio);
        QCOMPARE(pickers.count(), 1);
        // The two audio streams of the first version; the video and the subtitle are not listed.
        QCOMPARE(pickers.last().at(2).toList().size(), 2);
        // The answer is the picker's name and a row, counted from 0. Row 1 is the German stream
        // with index 2.
        row.choose(QStringLiteral("audio"), 1);
        QCOMPARE(vm->streamChoices().selectedAudioIndex(), std::optional<qint64>(2));
        // A stale or cancelled answer changes nothing.
        row.choose(QStringLiteral("audio"), 0);
        // The picker was already answered, so this second answer has no question to belong to. Had
        // it counted, row 0 would have set stream 1.
        QCOMPARE(vm->streamChoices().selectedAudioIndex(), std::optional<qint64>(2));

        // Subtitles: Off is the first row.
        row.press(DetailAction::Subtitles);
        // The Off row moves the subtitles down by one, so the row must not be used as a stream
        // position directly.
        row.choose(QStringLiteral("subtitles"), 0);
        // -1 is a choice, "no subtitles", and differs from an empty value, which means that
        // nothing has been chosen.
        QCOMPARE(vm->streamChoices().selectedSubtitleIndex(), std::optional<qint64>(-1));

        // Another version: the page's choice, the track choices cleared.
        row.press(DetailAction::Version);
        // The second row of the list, read before choosing, so that row 1 is known to be the
        // version the next lines expect.
        QCOMPARE(pickers.last().at(2).toList().value(1).toMap().value("label").toString(),
                 QStringLiteral("Director's Cut"));
        row.choose(QStringLiteral("version"), 1);
        QCOMPARE(screen.mediaSourceId(), QStringLiteral("src-b"));
        // A stream index belongs to one version: the 2 chosen above does not exist in src-b, so it
        // must not survive the change.
        QCOMPARE(vm->streamChoices().selectedAudioIndex(), std::nullopt);
        // Its one audio stream takes Audio away; Version lights.
        QStringList keys;
        for (const DetailRowEntry &e : row.firstRow()->rows())
            keys << e.key + (e.lit ? QStringLiteral("*") : QString());
        // Shows the keys on failure, since the condition alone would not say which half was wrong.
        QVERIFY2(!keys.contains(QStringLiteral("audio")) && keys.contains(QStringLiteral("version*")), qPrintable(keys.join(',')));

        // The playback options behind the long press: a capped transcode of
        // the chosen version from the beginning.
        row.longPress(DetailAction::Play);
        QCOMPARE(pickers.last().at(1).toString(), QStringLiteral("Advanced Playback"));
        QCOMPARE(pickers.last().at(2).toList().size(), 3);
        // The third of the three rows, which the checks below expect as a forced transcode with a
        // limit of 1 Mbps.
        row.choose(QStringLiteral("advanced"), 2);
        // The start does not have to happen within choose(), so it is waited for.
        QTRY_COMPARE(played.size(), 1);
        QVERIFY(played.last().second.forceTranscode);
        QCOMPARE(played.last().second.maxBitrateMbps, std::optional<int>(1));
        QCOMPARE(played.last().second.mode, DetailPlayMode::Restart);
        // The version chosen further up must travel with the start, or the server could play the
        // first one.
        QCOMPARE(played.last().second.mediaSourceId, std::optional<QString>(QStringLiteral("src-b")));

        // Thumbs: the rating dialog over the page's rating; Like sends the
        // like, and the dialog closes once the server took it.
        QSignalSpy ratingDialogs(&row, &DetailActionRowModel::ratingDialogRequested);
        row.press(DetailAction::PersonalRating);
        QCOMPARE(ratingDialogs.count(), 1);
        auto *rating = ratingDialogs.last().at(0).value<PersonalRatingDialogModel *>();
        // The signal's argument is cast to the dialog's model; a wrong type would give null and
        // has to stop the test here.
        QVERIFY(rating);
        QCOMPARE(rating->style(), PersonalRatingDialogModel::Thumbs);
        // Watched before the like is sent, so that the closing cannot be missed.
        QSignalSpy ratingClosed(rating, &PersonalRatingDialogModel::closeRequested);
        // The next check runs without returning to the event loop, so the saving flag must be set
        // within this very call. That is what keeps a fast second press out.
        rating->like();
        // While the like is being saved a press opens no second dialog.
        QVERIFY(vm->actions().isSavingRating());
        row.press(DetailAction::PersonalRating);
        QCOMPARE(ratingDialogs.count(), 1);
        // Closing is waited for, and afterwards the item must already carry the like: the page's
        // data is not older than the closed dialog.
        QTRY_COMPARE_WITH_TIMEOUT(ratingClosed.count(), 1, 10000);
        QCOMPARE(vm->item()->personalRatingLikes(), std::optional<bool>(true));
        // The flag is waited for on its own and not expected to be down at the moment the dialog
        // closes.
        QTRY_VERIFY(!vm->actions().isSavingRating());

        // No trailer anywhere: the page says so.
        row.press(DetailAction::Trailer);
        // The whole list is compared, so this must also be the first message of the test: nothing
        // above may have told the user anything.
        QTRY_COMPARE_WITH_TIMEOUT(told, QStringList{QStringLiteral("No playable trailer found.")}, 10000);
    }

    // The track dialogs mark the track a start would play: the page's
    // choice, else what the track settings pick (the English subtitles a
    // flagged mode takes, not "None").
    void pickersMarkTheTrackTheStartPicks_data()
    {
        QTest::addColumn<QString>("audioLanguage");
        QTest::addColumn<int>("subtitleMode");
        QTest::addColumn<QString>("subtitleLanguage");
        // -1 cannot mean "none" here, because it stands for subtitles switched off.
        QTest::addColumn<qint64>("pickedSubtitle"); // -2: none
        QTest::addColumn<int>("audioRow");
        QTest::addColumn<int>("subtitleRow"); // 0: None
        QTest::newRow("defaults: English audio and subtitles") << "auto" << int(pref::SubtitleMode::flagged) << "" << qint64(-2) << 1 << 2;
        // The language decides between the two subtitles: German is row 1 where the defaults gave
        // English in row 2.
        QTest::newRow("German subtitles always") << "auto" << int(pref::SubtitleMode::always) << "deu" << qint64(-2) << 1 << 1;
        QTest::newRow("subtitles off") << "auto" << int(pref::SubtitleMode::none) << "" << qint64(-2) << 1 << 0;
        // The audio follows the German setting to row 0. It is then not foreign, so no subtitle is
        // marked although an English one exists and is the preferred language.
        QTest::newRow("German audio, subtitles only for foreign audio") << "deu" << int(pref::SubtitleMode::foreign) << "eng" << qint64(-2) << 0 << 0;
        // Stream 3 is the German subtitle, row 1. It is marked although the mode alone would give
        // None.
        QTest::newRow("the page's choice first") << "auto" << int(pref::SubtitleMode::none) << "" << qint64(3) << 1 << 1;
        // The reverse case: the page's -1 outranks the English subtitles that the flagged mode
        // picked in the first row.
        QTest::newRow("the page's None first") << "auto" << int(pref::SubtitleMode::flagged) << "" << qint64(-1) << 1 << 0;
    }
    void pickersMarkTheTrackTheStartPicks()
    {
        QFETCH(QString, audioLanguage);
        QFETCH(int, subtitleMode);
        QFETCH(QString, subtitleLanguage);
        QFETCH(qint64, pickedSubtitle);
        QFETCH(int, audioRow);
        QFETCH(int, subtitleRow);
        DetailRig rig;
        const QString filmId = QStringLiteral("f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3f3");
        // German comes before English for both kinds of track, so marking the first stream by
        // default would not pass for the English choice.
        const json streams = json::array({{{"Type", "Video"}, {"Index", 0}}, audioStream(1, "deu"), audioStream(2, "eng"),
                                          {{"Type", "Subtitle"}, {"Index", 3}, {"Language", "deu"}, {"DisplayTitle", "Deutsch"}},
                                          {{"Type", "Subtitle"}, {"Index", 4}, {"Language", "eng"}, {"DisplayTitle", "English"}}});
        rig.server.putItems(json::array({{{"Id", filmId.toStdString()}, {"Name", "Tracks"}, {"Type", "Movie"},
                                          {"MediaType", "Video"}, {"MediaStreams", streams},
                                          {"MediaSources", json::array({{{"Id", "src"}, {"MediaStreams", streams}}})}}}));
        // The settings are stored before the page exists, so the first forecast already sees them.
        awaitTask(rig.preferences->set(UserPreferences::defaultAudioLanguage, audioLanguage));
        awaitTask(rig.preferences->set(UserPreferences::subtitleMode, pref::SubtitleMode(subtitleMode)));
        awaitTask(rig.preferences->set(UserPreferences::defaultSubtitleLanguage, subtitleLanguage));
        // Stored for this film before the page opens, so the choice reaches the page the way an
        // earlier visit would leave it.
        if (pickedSubtitle != -2)
            awaitTask(rig.preferences->setItemSubtitleStreamIndex(filmId, pickedSubtitle));
        ItemDetailServices services(nullptr);
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        // Points at the rig's preferences; the rig is declared earlier and so outlives the
        // services.
        services.forecast = std::make_shared<SettingsForecast>(*rig.preferences);
        FilmPage page(services, filmId);
        ItemDetailScreenModel &screen = page.screen;
        DetailActionRowModel &row = page.row;
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->item() && row.firstRow()->count() > 3, 10000);
        QSignalSpy pickers(&row, &DetailActionRowModel::pickerRequested);
        // Neither picker is answered: the test is about what each opens with, so no choice can
        // disturb the marks.
        row.press(DetailAction::Audio);
        row.press(DetailAction::Subtitles);
        QCOMPARE(pickers.count(), 2);
        QCOMPARE(pickers.at(0).at(3).toInt(), audioRow);
        QCOMPARE(pickers.at(1).at(3).toInt(), subtitleRow);
        // The marked row names the stream it stands for.
        const QVariantList subtitleRows = pickers.at(1).at(2).toList();
        // None and the two subtitles.
        QCOMPARE(subtitleRows.size(), 3);
        // The labels are numbered by place: Deutsch is "1 -" although its stream index is 3.
        // Comparing the text shows that the mark stands on the right stream and not just on the
        // right number.
        QCOMPARE(subtitleRows.at(subtitleRow).toMap().value("label").toString(),
                 QStringList({QStringLiteral("None"), QStringLiteral("1 - Deutsch"), QStringLiteral("2 - English")}).at(subtitleRow));
    }

    // A request-only title the server already holds sends the page to the
    // library copy, on the server the request came through: the route's
    // server id, or the signed-in client's when the route names none.
    void redirectToTheLibraryCopyKeepsItsServer_data()
    {
        QTest::addColumn<QString>("serverId");
        QTest::newRow("server of the route") << QStringLiteral("http://other.example:8096");
        QTest::newRow("no server in the route") << QString();
    }
    void redirectToTheLibraryCopyKeepsItsServer()
    {
        QFETCH(QString, serverId);
        DetailRig rig;
        FakeSeerrService service;
        service.authenticated = true;
        // The title's details as the service would answer them. The jellyfinMediaId set below is
        // the id of the library copy, which the page must move to.
        json held = {{"id", 949}, {"title", "Heat"}, {"releaseDate", "1995-12-15"}};
        held["mediaInfo"] = {{"status", 5}, {"jellyfinMediaId", "abc123"}};
        service.answers[QStringLiteral("GET movie/949")] = held;
        auto seerrClient = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        // The client gets the token the fake service holds and the same user id as the
        // repository's callback, so both sides speak of one signed-in user.
        seerrClient->setAccessToken(service.token);
        seerrClient->setUserId(QStringLiteral("u1"));
        const auto repository = std::make_shared<SeerrRepository>(
            *rig.store, [] { return std::optional<QString>(QStringLiteral("u1")); }, seerrClient);
        ItemDetailServices services(nullptr);
        // The repository is captured by value, so the factory shares its ownership; the rig is
        // captured by reference and has to outlive the services.
        services.makeViewModel = [&rig, repository](const ItemDetailRoute &route) {
            ItemDetailCollaborators c = rig.collaborators();
            c.seerr = [repository]() -> QCoro::Task<std::shared_ptr<SeerrRepository>> { co_return repository; };
            c.seerrPreferences = rig.seerrPreferences();
            return std::make_unique<ItemDetailViewModel>(c, route);
        };
        RoutePage::Data data;
        // The id names the film by its kind and number, the same two that stand in the prepared
        // answer "movie/949".
        data.args = {{QStringLiteral("itemId"), QStringLiteral("tmdb:movie:949")}};
        // With no server the argument is left out altogether, not passed as an empty text.
        if (!serverId.isEmpty())
            data.args.insert(QStringLiteral("serverId"), serverId);
        RoutePage route(data);
        ItemDetailScreenModel screen(&services);
        screen.setRoute(&route);
        // The redirect is known only after the service has answered, and the view model is checked
        // before it is asked.
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel() && !screen.viewModel()->redirectItemIdText().isEmpty(), 10000);
        Destinations::ItemOptions expected;
        expected.serverId = serverId.isEmpty() ? rig.client->baseUrl() : serverId;
        // The whole destination is compared, so a right item on the wrong server fails as well.
        TARVO_COMPARE_EQ(screen.takeRedirect(), Destinations::item(QStringLiteral("abc123"), expected));
        // Taken once: the page moves on only one time.
        QVERIFY(screen.takeRedirect().isEmpty());
    }

    // A track chosen on the page (or taken over from the player) is the
    // page's choice again when the film's page opens another time.
    void trackChoiceKeptWhenThePageOpensAgain_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("audio");    // -2: none
        QTest::addColumn<qint64>("subtitle"); // -2: none
        QTest::newRow("second audio") << "audio" << 1 << qint64(2) << qint64(-2);
        QTest::newRow("a subtitle") << "subtitles" << 1 << qint64(-2) << qint64(3);
        QTest::newRow("subtitles off") << "subtitles" << 0 << qint64(-2) << qint64(-1);
    }
    void trackChoiceKeptWhenThePageOpensAgain()
    {
        QFETCH(QString, picker);
        QFETCH(int, row);
        QFETCH(qint64, audio);
        QFETCH(qint64, subtitle);
        // Translates the table's -2 for the page, which knows "none" as an empty value. The stored
        // preference uses -2 itself and is compared with the column directly.
        const auto choice = [](qint64 v) { return v == -2 ? std::nullopt : std::optional<qint64>(v); };
        DetailRig rig;
        const QString filmId = QStringLiteral("f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1");
        rig.server.putItems(json::array({filmWithVersions(filmId)}));
        ItemDetailServices services(nullptr);
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), filmId}};
        {
            // This scope ends the first page completely. What the second page knows can then come
            // only from what was stored, not from a view model still alive.
            RoutePage route(data);
            ItemDetailScreenModel screen(&services);
            screen.setRoute(&route);
            DetailActionRowModel actions;
            actions.setScreenModel(&screen);
            QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->item() && actions.firstRow()->count() > 3, 10000);
            actions.press(picker == u"audio" ? DetailAction::Audio : DetailAction::Subtitles);
            actions.choose(picker, row);
            QCOMPARE(screen.viewModel()->streamChoices().selectedAudioIndex(), choice(audio));
            QCOMPARE(screen.viewModel()->streamChoices().selectedSubtitleIndex(), choice(subtitle));
            // The page has the choice at once, while storing it may take longer, so it is waited
            // for. Without the wait the second page could open before the choice is there.
            QTRY_COMPARE(rig.preferences->getItemAudioStreamIndex(filmId), audio);
            QTRY_COMPARE(rig.preferences->getItemSubtitleStreamIndex(filmId), subtitle);
        }
        RoutePage route(data);
        ItemDetailScreenModel screen(&services);
        screen.setRoute(&route);
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->item(), 10000);
        // The choices are read once the page is ready, not as soon as the item is there.
        QTRY_COMPARE(screen.viewModel()->state(), ItemDetailState::ready);
        QCOMPARE(screen.viewModel()->streamChoices().selectedAudioIndex(), choice(audio));
        QCOMPARE(screen.viewModel()->streamChoices().selectedSubtitleIndex(), choice(subtitle));
        // Nothing cleared the stored choice on the way.
        QCOMPARE(rig.preferences->getItemAudioStreamIndex(filmId), audio);
        // Opening a page must not write either: a page that starts with empty choices could
        // otherwise overwrite the stored ones.
        QCOMPARE(rig.preferences->getItemSubtitleStreamIndex(filmId), subtitle);
    }

    // While the player plays the page's film with freshly resolved streams,
    // Audio counts and lists those; once they are outdated, the film's own.
    void tracksOfTheRunningPlayback()
    {
        DetailRig rig;
        const QString filmId = QStringLiteral("f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2f2");
        // The film itself has one audio stream, too few for an Audio button, so the button can
        // only come from the player's streams.
        rig.server.putItems(json::array({{{"Id", filmId.toStdString()}, {"Type", "Movie"}, {"MediaType", "Video"},
                                          {"MediaStreams", json::array({audioStream(1, "eng")})}}}));
        const auto playback = std::make_shared<test::FakeDetailPlayback>();
        const json streams =
            json::array({audioStream(1, "eng"), audioStream(2, "fra"), {{"Type", "Subtitle"}, {"Index", 3}}});
        // Kept under the film's id and set before the page opens, so the row finds it when it is
        // first built.
        playback->streams.insert(filmId, itemrecords::mediaStreams(&streams));
        ItemDetailServices services(nullptr);
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        services.playback = playback;
        services.launcher = playback;
        FilmPage page(services, filmId);
        ItemDetailScreenModel &screen = page.screen;
        DetailActionRowModel &row = page.row;
        // Reads the row afresh at each call, so it can be used both for waiting and after the
        // rebuild.
        const auto hasAudio = [&row] {
            const QList<DetailRowEntry> &rows = row.firstRow()->rows();
            return std::any_of(rows.cbegin(), rows.cend(), [](const DetailRowEntry &e) { return e.key == u"audio"; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->item() && hasAudio(), 10000);
        QSignalSpy pickers(&row, &DetailActionRowModel::pickerRequested);
        row.press(DetailAction::Audio);
        QCOMPARE(pickers.last().at(2).toList().size(), 2);
        // The fake's empty list stands for streams that are no longer fresh: the row must fall
        // back to the film's single one.
        playback->streams.clear(); // no longer fresh
        // Clearing the fake's container sends no signal, so the row has to be built again by hand.
        row.rebuild();
        QVERIFY(!hasAudio());
    }

    // The trailer: a local one from the server plays by itself; else the
    // first link with an address opens the trailer route.
    void trailer()
    {
        DetailRig rig;
        const QString filmId = QStringLiteral("f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1f1");
        json film = filmWithVersions(filmId);
        // The first link has no address and must be passed over; taking it would open the trailer
        // page with nothing to play.
        film["RemoteTrailers"] = json::array({{{"Name", "no address"}}, {{"Url", "https://www.youtube.com/watch?v=abc"}}});
        rig.server.putItems(json::array({film}));
        // The wanted trailer is second, so taking the first one would fail. Its language "DE" must
        // match the preferred "de-DE" despite the different case and the region.
        rig.server.detail().localTrailers[filmId] = json::array(
            {{{"Id", "t-en"}, {"Type", "Trailer"}, {"MediaStreams", json::array({audioStream(1, "eng")})}},
             {{"Id", "t-de"}, {"Type", "Trailer"}, {"MediaStreams", json::array({audioStream(1, "DE")})}}});
        awaitTask(rig.preferences->set(UserPreferences::defaultAudioLanguage, QStringLiteral("de-DE")));
        const auto playback = std::make_shared<test::FakeDetailPlayback>();
        const QList<std::pair<AggregatedItem, DetailPlayRequest>> &played = playback->played;
        ItemDetailServices services(nullptr);
        services.makeViewModel = [&rig](const ItemDetailRoute &route) { return rig.page(route.itemId); };
        services.playback = playback;
        services.launcher = playback;
        FilmPage page(services, filmId);
        ItemDetailScreenModel &screen = page.screen;
        DetailActionRowModel &row = page.row;
        QTRY_VERIFY_WITH_TIMEOUT(screen.viewModel()->item() && row.firstRow()->count() > 3, 10000);
        QSignalSpy navigated(&row, &DetailActionRowModel::navigate);

        row.press(DetailAction::Trailer);
        QTRY_COMPARE_WITH_TIMEOUT(played.size(), 1, 10000);
        QCOMPARE(played.last().first.id(), QStringLiteral("t-de"));
        // The trailer is started by itself, without a queue around it.
        QVERIFY(played.last().second.alone);
        // The film also has a link with an address, but the local trailer comes first, so no page
        // is opened.
        QCOMPARE(navigated.count(), 0);

        // The trailers disappear on the server while the page stays open. The next press must
        // notice, so the answer of the first press may not be kept.
        rig.server.detail().localTrailers.clear();
        row.press(DetailAction::Trailer);
        QTRY_COMPARE_WITH_TIMEOUT(navigated.count(), 1, 10000);
        // The start of the route is enough; how the address is encoded behind it is left open.
        QVERIFY(navigated.last().at(0).toString().startsWith(QStringLiteral("/player/trailer?url=")));
        // Still the one start from before: the link opens a page and does not go through playback
        // as well.
        QCOMPARE(played.size(), 1);
    }
};

// The class with Q_OBJECT stands in a source file and not in a header, so its moc output has to be
// included after it; without that its meta-object would be missing at link time.
TARVO_TEST_MAIN(DetailRowTest)
#include "test_detail_row.moc"
