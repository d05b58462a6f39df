/*
 * Exercises the browse-row helpers with hand-built JSON items and compares their results with
 * exact expected values. Items are written as JSON literals, wrapped by serverItem where a helper
 * takes aggregated items, passed to the helper, and read back through rawData or ids. A labelling
 * image API returns readable strings instead of real URLs, so artwork tests can check which item,
 * width and tag were chosen. The tests share no state, so each builds its own input and can run
 * alone. Several also pin the error path: a value of the wrong JSON type has to raise
 * ItemDataError.
 */
#include "data/models/shared_models.h"
#include "data/catalogue/genre_helpers.h"
#include "data/catalogue/latest_rows.h"
#include "data/catalogue/playlist_helpers.h"
#include "preference/preference_enum_types.h"

#include <server_core/api/image_api.h>

#include "case_label.h"
#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// Builds a minimal episode that already has a series id, a series name and both index numbers,
// which is enough for it to collapse into a series card. Blanking the name, as e5 does with two
// spaces, switches that off.
json episode(const char *id, const char *seriesId, const char *seriesName, json extra = json::object())
{
    json raw = {{"Id", id}, {"Type", "Episode"}, {"SeriesId", seriesId}, {"SeriesName", seriesName}, {"IndexNumber", 3},
                {"ParentIndexNumber", 1}};
    // The update works on top-level keys: a key in extra replaces the default of the same name
    // whole, and nested objects are not merged.
    raw.update(extra);
    return raw;
}

// Image URLs spelt so that a test can tell kind, item, width and tag apart.
class LabelImageApi final : public ImageApi {
public:
    // An omitted width prints as 0 and an omitted tag as a dash, so "primary/m2/600/-" means width
    // 600 and no tag. The height is ignored and cannot be checked through this label. Ids must not
    // contain percent placeholders, because the chained arg calls would substitute into them.
    QString getPrimaryImageUrl(const QString &id, std::optional<int> w, std::optional<int>, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("primary/%1/%2/%3").arg(id).arg(w.value_or(0)).arg(tag.value_or(QStringLiteral("-")));
    }
    QString getBackdropImageUrl(const QString &id, int w, int index, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("backdrop/%1/%2/%3/%4").arg(id).arg(w).arg(index).arg(tag.value_or(QStringLiteral("-")));
    }
    QString getThumbImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("thumb/%1/%2/%3").arg(id).arg(w).arg(tag.value_or(QStringLiteral("-")));
    }
    QString getLogoImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return QStringLiteral("logo/%1/%2/%3").arg(id).arg(w).arg(tag.value_or(QStringLiteral("-")));
    }
    // The remaining overrides exist because the interface has to be fully implemented to create an
    // instance. They return an empty string, so a helper that used one of them would show up as a
    // missing label.
    QString getBannerImageUrl(const QString &, int, const std::optional<QString> &) const override { return {}; }
    QString getChapterImageUrl(const QString &, int, int, const std::optional<QString> &) const override { return {}; }
    QString getUserImageUrl(const QString &) const override { return {}; }
    QString getTrickplayTileImageUrl(const QString &, int, const std::optional<QString> &, int) const override { return {}; }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as its own test function,
// so a new test has to be declared here to run.
class BrowseHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void collapsesEpisodesIntoSeriesCards();
    void seriesCardArtwork();
    void rowKindsAndCutoff();
    void nextUpDatesFromSeriesHistory();
    void kindsAndCounts();
    void representativeArtwork();
    void fallbackArtwork();
    void categoriesAndEntryIds();
    void mediaBarSlideImageUrls();
};

void BrowseHelpersTest::collapsesEpisodesIntoSeriesCards()
{
    // Series A appears three times, once apart from the others, so grouping cannot rely on
    // neighbours. The padded name of series B checks trimming.
    const AggregatedItemList answer = {
        serverItem(episode("e1", "A", "Show A")), serverItem(episode("e2", "B", " Show B ")), serverItem(episode("e3", "A", "Show A")),
        serverItem(episode("e4", "A", "Show A"))};
    // Cards keep the order in which their series first appears, so e1 to e4 become A, B. The
    // mixed-case collection type must still count as TV.
    const auto rows = normalizeLatestMediaItems(answer, 15, QStringLiteral("TVShows"));
    TARVO_COMPARE_EQ(ids(rows), (QStringList{"A", "B"}));
    const json &card = rows[1].rawData();
    TARVO_COMPARE_EQ(card["Type"], "Series");
    TARVO_COMPARE_EQ(card["Name"], "Show B");
    // Season and episode numbers describe a single episode and must not survive on the series
    // card.
    QVERIFY(!(card.contains("IndexNumber")));
    QVERIFY(!(card.contains("ParentIndexNumber")));
    TARVO_COMPARE_EQ(card["PrimaryImageItemId"], "B");
    TARVO_COMPARE_EQ(rows[1].serverId(), QStringLiteral("s"));

    // A series item itself wins over its episode; blank names and missing ids stay episodes.
    const AggregatedItemList mixed = {serverItem({{"Id", "A"}, {"Type", "Series"}, {"Name", "Show A"}}), serverItem(episode("e1", "A", "Show A")),
                                      serverItem(episode("e5", "C", "  ")), serverItem({{"Id", "e6"}, {"Type", "Episode"}, {"SeriesName", "X"}})};
    // No collection type is given, yet e1 still folds into A, so the items themselves are enough
    // to trigger collapsing.
    TARVO_COMPARE_EQ(ids(normalizeLatestMediaItems(mixed, 15)), (QStringList{"A", "e5", "e6"}));

    // A given non-TV type never collapses; without a type, films only get cut.
    TARVO_COMPARE_EQ(ids(normalizeLatestMediaItems(answer, 15, QStringLiteral("movies"))), (QStringList{"e1", "e2", "e3", "e4"}));
    const AggregatedItemList films = {serverItem({{"Id", "m1"}, {"Type", "Movie"}}), serverItem({{"Id", "m2"}, {"Type", "Movie"}}),
                                      serverItem({{"Id", "m3"}, {"Type", "Movie"}})};
    // The limit cuts from the end: 2 of 3 films leaves m1 and m2, while a limit of 20 simply
    // returns all three.
    TARVO_COMPARE_EQ(ids(normalizeLatestMediaItems(films, 2)), (QStringList{"m1", "m2"}));
    TARVO_COMPARE_EQ(ids(normalizeLatestMediaItems(films, 20)), (QStringList{"m1", "m2", "m3"}));
}

void BrowseHelpersTest::seriesCardArtwork()
{
    // A season falls back to its parent's primary tag; an episode does not.
    const json season = {{"Id", "s1"},
                         {"Type", "Season"},
                         {"SeriesId", "A"},
                         {"SeriesName", "Show A"},
                         {"ParentPrimaryImageTag", "pp"},
                         {"ImageTags", {{"Primary", "own"}, {"Thumb", "own-thumb"}, {"Logo", "logo"}}},
                         {"ParentThumbItemId", "s1"},
                         {"ParentThumbImageTag", "season-thumb"},
                         {"ParentBackdropItemId", "A"},
                         {"ParentBackdropImageTags", {"b1", nullptr, "b2"}},
                         {"BackdropImageTags", {"own-b"}},
                         {"Overview", "kept"}};
    // The parent tag "pp" replaces the season's own primary. The thumb is dropped because its
    // owner is the season s1, not series A. The parent backdrops belong to A, so they replace
    // "own-b", and the null between them is skipped.
    const auto card = seriesCardForLatestTvItem(serverItem(season));
    QVERIFY(card);
    const json &raw = card->rawData();
    TARVO_COMPARE_EQ(raw["ImageTags"], json({{"Primary", "pp"}, {"Logo", "logo"}}));
    TARVO_COMPARE_EQ(raw["PrimaryImageTag"], "pp");
    TARVO_COMPARE_EQ(raw["BackdropImageTags"], json({"b1", "b2"}));
    TARVO_COMPARE_EQ(raw["Overview"], "kept");

    json ep = episode("e1", "A", "Show A", {{"ParentPrimaryImageTag", "pp"}, {"PrimaryImageTag", "own"},
                                            {"ParentThumbItemId", "A"}, {"ParentThumbImageTag", "series-thumb"},
                                            {"ParentBackdropItemId", "other"}, {"ParentBackdropImageTags", {"x"}},
                                            {"BackdropImageTags", {"own-b"}}});
    // The reverse of the season case: the thumb owner is A, so "series-thumb" is kept, while the
    // backdrop owner "other" is not the series and its tags are dropped. Neither primary tag is
    // used, since the episode's own tag would not match the series image, but the card still names
    // A as the primary image item.
    const json epCard = seriesCardForLatestTvItem(serverItem(ep))->rawData();
    TARVO_COMPARE_EQ(epCard["ImageTags"], json({{"Thumb", "series-thumb"}}));
    QVERIFY(!(epCard.contains("PrimaryImageTag")));
    QVERIFY(!(epCard.contains("BackdropImageTags")));
    TARVO_COMPARE_EQ(epCard["PrimaryImageItemId"], "A");

    // Mistyped server values fail the call.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, seriesCardForLatestTvItem(serverItem(episode("e1", "A", "Show A", {{"ImageTags", json::array()}}))));
    // A numeric type is an error, not an unknown kind to be passed through.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, normalizeLatestMediaItems({serverItem({{"Id", "x"}, {"Type", 3}})}, 5, QStringLiteral("tvshows")));
}

void BrowseHelpersTest::rowKindsAndCutoff()
{
    using pref::RecentlyReleasedSeriesType;
    // The preference is handed over as a callable. It decides between seasons and episodes for TV
    // types, while books and audiobooks give fixed lists whatever it returns.
    const auto season = [] { return RecentlyReleasedSeriesType::season; };
    TARVO_COMPARE_EQ(recentlyReleasedItemTypesFor(QStringLiteral("TVSHOWS"), season), QStringList{"Season"});
    TARVO_COMPARE_EQ(recentlyReleasedItemTypesFor(QStringLiteral("shows"), [] { return RecentlyReleasedSeriesType::episode; }), QStringList{"Episode"});
    TARVO_COMPARE_EQ(recentlyReleasedItemTypesFor(QStringLiteral("books"), season), (QStringList{"Book", "AudioBook"}));
    TARVO_COMPARE_EQ(recentlyReleasedItemTypesFor(QStringLiteral("audiobooks"), season), (QStringList{"AudioBook", "Audio"}));
    // A collection type with no such row gives an empty result, which callers have to check before
    // using the list.
    QVERIFY(!(recentlyReleasedItemTypesFor(QStringLiteral("boxsets"), season)));
    QVERIFY(isMergedTypeRowId(QStringLiteral("mergedtype_movies")));
    // The marker counts only at the start of the id, not somewhere inside it.
    QVERIFY(!(isMergedTypeRowId(QStringLiteral("latest_mergedtype_"))));

    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0));
    // Zero and negative day counts mean no limit, so there is no cutoff at all.
    QVERIFY(!(nextUpDateCutoff(0, now)));
    QVERIFY(!(nextUpDateCutoff(-5, now)));
    // Days are fixed spans of 86,400 seconds, not calendar days. In a zone where summer time
    // starts on the chosen date, calendar subtraction could land an hour away from this result.
    TARVO_COMPARE_EQ(nextUpDateCutoff(365, now), now.addSecs(-365LL * 86'400));
}

void BrowseHelpersTest::nextUpDatesFromSeriesHistory()
{
    // New dates are added to the existing history: A stays and is used further down. An empty date
    // adds no entry, and an array element that is not an object is skipped without an error.
    SeriesLastPlayed history{{"A", "2024-05-01T10:00:00.0000000Z"}};
    addSeriesPlayDates(history, {{"Items", {{{"Id", "B"}, {"UserData", {{"LastPlayedDate", "2024-01-01T00:00:00Z"}}}},
                                            {{"Id", "C"}, {"UserData", {{"LastPlayedDate", ""}}}},
                                            "not a map"}}});
    TARVO_COMPARE_EQ(history.value("B"), QStringLiteral("2024-01-01T00:00:00Z"));
    QVERIFY(!(history.contains("C")));

    const AggregatedItemList items = {
        // Added after the series was last watched: its own date wins.
        serverItem({{"Id", "1"}, {"SeriesId", "A"}, {"DateCreated", "2024-06-01T08:30:00.5Z"}, {"UserData", {{"Played", false}}}}),
        // Older than the series' last play; an earlier own date is replaced.
        serverItem({{"Id", "2"}, {"SeriesId", "A"}, {"DateCreated", "2023-01-01T00:00:00Z"},
              {"UserData", {{"LastPlayedDate", "2030-01-01T00:00:00Z"}}}}),
        // No series: its creation date stands in; an offset is written as UTC.
        serverItem({{"Id", "3"}, {"DateCreated", "2024-02-02T12:00:00.000123+02:00"}}),
        serverItem({{"Id", "4"}, {"SeriesId", "Z"}}),
    };
    // Ids are listed once, in order of appearance. Item 3 has no series and adds nothing; Z is
    // listed although the history does not know it.
    TARVO_COMPARE_EQ(nextUpSeriesIds(items), (QStringList{"A", "Z"}));
    const auto enriched = withSeriesLastPlayedDates(items, history);
    TARVO_COMPARE_EQ(enriched.size(), 4u);
    // The later of creation date and series play date is written, and other user data such as
    // Played is preserved. Fractions are normalised, so ".5Z" becomes ".500Z".
    TARVO_COMPARE_EQ(enriched[0].rawData()["UserData"], json({{"Played", false}, {"LastPlayedDate", "2024-06-01T08:30:00.500Z"}}));
    // The item's own 2030 date loses although it is the latest of the three: only the creation
    // date and the series history are compared.
    TARVO_COMPARE_EQ(enriched[1].rawData()["UserData"]["LastPlayedDate"], "2024-05-01T10:00:00.000Z");
    // 12:00 at +02:00 is 10:00 UTC. Microseconds are kept when they are not zero, giving six
    // digits instead of three.
    TARVO_COMPARE_EQ(enriched[2].rawData()["UserData"]["LastPlayedDate"], "2024-02-02T10:00:00.000123Z");
    // With neither a history entry nor a creation date, no user data object is created.
    QVERIFY(!(enriched[3].rawData().contains("UserData")));
}

void BrowseHelpersTest::kindsAndCounts()
{
    // Names are trimmed, duplicates and unsupported kinds are dropped, and the result has a fixed
    // order, not that of the input.
    TARVO_COMPARE_EQ(normalizeBrowsableGenreItemTypes(QStringList{" Series ", "Movie", "Series", "BoxSet"}), (QStringList{"Movie", "Series"}));
    // Matching is case-sensitive, so "movie" leaves nothing, and an empty selection falls back to
    // the full default list just as a missing one does.
    TARVO_COMPARE_EQ(normalizeBrowsableGenreItemTypes(QStringList{"movie"}), browsableGenreItemKinds());
    TARVO_COMPARE_EQ(normalizeBrowsableGenreItemTypes(std::nullopt), browsableGenreItemKinds());

    const json genre = {{"MovieCount", 0}, {"SeriesCount", "3"}, {"ChildCount", 9.7}};
    // Counts of the requested kinds are added and numeric strings are parsed: 0 + "3" = 3.
    // ChildCount is not consulted here.
    TARVO_COMPARE_EQ(browsableGenreCount(genre, {"Movie", "Series"}), 3);
    // No audio count is present, so ChildCount stands in, truncated from 9.7 to 9.
    TARVO_COMPARE_EQ(browsableGenreCount(genre, {"Audio"}), 9);
    const json videosOnly = {{"MusicVideoCount", 4}};
    TARVO_COMPARE_EQ(browsableGenreCount(videosOnly, {"Movie"}), 0);
    // A count for some other kind shows that the server does report counts, so a missing movie
    // count is read as none. With no usable count at all, as in the next two checks, the genre
    // stays in because nothing rules it out.
    QVERIFY(!(mayHaveBrowsableItems(videosOnly, {"Movie"})));
    QVERIFY(mayHaveBrowsableItems({{"Name", "Drama"}}, {"Movie"}));
    QVERIFY(mayHaveBrowsableItems({{"MovieCount", nullptr}, {"Name", "x"}}, {"Movie"}));
    // Unparseable text counts as 0, and because the key is present, ChildCount 5 does not replace
    // it.
    TARVO_COMPARE_EQ(browsableGenreCount({{"MovieCount", "lots"}, {"ChildCount", 5}}, {"Movie"}), 0);

    // The reported total wins over the page length, since a page may hold only part of the result.
    // Without a total the items are counted, and a negative total becomes 0.
    TARVO_COMPARE_EQ(genrePageCount({{"TotalRecordCount", 57}, {"Items", json::array({1, 2, 3, 4})}}), 57);
    TARVO_COMPARE_EQ(genrePageCount({{"Items", json::array({1, 2})}}), 2);
    TARVO_COMPARE_EQ(genrePageCount({{"TotalRecordCount", -1}}), 0);
    QVERIFY_THROWS_EXCEPTION(ItemDataError, genrePageCount({{"Items", "x"}}));
}

void BrowseHelpersTest::representativeArtwork()
{
    const json genre = {{"Id", "g"}, {"Name", "Drama"}, {"ChildCount", 1}};
    const json representative = {{"Id", 7}, {"ImageTags", {{"Primary", "p7"}, {"Thumb", "t7"}}}, {"BackdropImageTags", {"", "b7", 3}}};
    // With no separate artwork item, all images come from the representative. Its numeric id turns
    // into the string "7", the passed count 12 replaces the genre's 1, and the empty and numeric
    // backdrop tags are filtered out, leaving "b7".
    const json merged = mergeGenreWithRepresentativeItem(nullptr, genre, 12, representative);
    TARVO_COMPARE_EQ(merged, json({{"Id", "g"}, {"Name", "Drama"}, {"ChildCount", 12}, {"PrimaryImageItemId", "7"},
                            {"PrimaryImageTag", "p7"}, {"ParentThumbItemId", "7"}, {"ParentThumbImageTag", "t7"},
                            {"ParentBackdropItemId", "7"}, {"ParentBackdropImageTags", {"b7"}}}));
    const json artwork = {{"Id", "a"}, {"BackdropImageTags", {"ba"}}};
    // Each image kind records its own source: the backdrop comes from a, the primary from r.
    // Neither has a thumb, so those keys are left out.
    const json withArtwork = mergeGenreWithRepresentativeItem(&artwork, genre, 3, {{"Id", "r"}, {"PrimaryImageTag", "pr"}});
    TARVO_COMPARE_EQ(withArtwork["PrimaryImageItemId"], "r");
    TARVO_COMPARE_EQ(withArtwork["ParentBackdropItemId"], "a");
    QVERIFY(!(withArtwork.contains("ParentThumbItemId")));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, mergeGenreWithRepresentativeItem(nullptr, genre, 1, {{"Id", "r"}, {"PrimaryImageTag", 5}}));
}

void BrowseHelpersTest::fallbackArtwork()
{
    const LabelImageApi images;
    const json withBackdrop1 = {{"Id", "a"}, {"BackdropImageTags", {"ba"}}, {"PrimaryImageTag", "pa"}};
    const json withBackdrop2 = {{"Id", "b"}, {"BackdropImageTags", {"bb"}}};
    const json portrait = {{"Id", "c"}, {"PrimaryImageTag", "pc"}, {"PrimaryImageAspectRatio", 0.67}};
    const json landscape = {{"Id", "d"}, {"PrimaryImageTag", "pd"}, {"PrimaryImageAspectRatio", 1.78}};

    // The expected fields are a card image at the requested width, a backdrop at 960 and the id of
    // the item behind the card image. A lone candidate serves both images.
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {withBackdrop1}, 400), (GenreArtwork{"backdrop/a/400/0/ba", "backdrop/a/960/0/ba", "a"}));
    // With two backdrops available, the large one comes from the second item so the two pictures
    // differ; the id still follows the card image.
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {withBackdrop1, withBackdrop2}, 400), (GenreArtwork{"backdrop/a/400/0/ba", "backdrop/b/960/0/bb", "a"}));
    // Ids in the first argument are already in use, so a is passed over for b.
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({"a"}, images, {withBackdrop1, withBackdrop2}, 400).itemId, QStringLiteral("b"));
    // Without any backdrop a primary image is used for both fields at the requested width. The
    // landscape one (1.78) is preferred even though the portrait (0.67) comes first; a portrait is
    // taken only when nothing wider exists.
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {portrait, landscape}, 300), (GenreArtwork{"primary/d/300/pd", "primary/d/300/pd", "d"}));
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {portrait}, 300), (GenreArtwork{"primary/c/300/pc", "primary/c/300/pc", "c"}));
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {}, 300), GenreArtwork{});
    TARVO_COMPARE_EQ(resolveGenreFallbackArtwork({}, images, {{{"Name", "no art"}}}, 300), GenreArtwork{});
    QVERIFY_THROWS_EXCEPTION(ItemDataError, resolveGenreFallbackArtwork({}, images, {{{"Id", "x"}, {"PrimaryImageAspectRatio", "wide"}}}, 300));
}

void BrowseHelpersTest::categoriesAndEntryIds()
{
    struct Case { json raw; const char *category; };
    // The item type decides first, so a music video stays one despite its audio media type. A
    // folder has no category of its own, and only then is its media type used.
    const Case cases[] = {
        {{{"Type", "MusicVideo"}, {"MediaType", "Audio"}}, "MusicVideo"}, {{{"Type", "Episode"}}, "Video"},
        {{{"Type", "Clip"}}, "Video"}, {{{"Type", "AudioBook"}}, "AudioBook"}, {{{"Type", "Audio"}}, "Audio"},
        {{{"Type", "Photo"}}, "Photo"}, {{{"Type", "Folder"}, {"MediaType", "Book"}}, "Book"},
        {{{"Type", "Folder"}, {"MediaType", "Unknown"}}, "Unknown"}, {json::object(), "Unknown"},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.raw.dump());
        TARVO_COMPARE_EQ(resolveItemMediaType(c.raw), QString::fromUtf8(c.category));
    }
    QVERIFY_THROWS_EXCEPTION(ItemDataError, resolveItemMediaType({{"Type", 1}}));

    // The flag is the answer for playlists that report no count. ChildCount is read first, so 0
    // means empty here even with a recursive count of 9 and the flag set.
    QVERIFY(!(isPlaylistNonEmpty(serverItem({{"Id", "p"}, {"ChildCount", 0}, {"RecursiveItemCount", 9}}), true)));
    QVERIFY(isPlaylistNonEmpty(serverItem({{"Id", "p"}, {"RecursiveItemCount", 2}}), false));
    QVERIFY(isPlaylistNonEmpty(serverItem({{"Id", "p"}}), true));
    QVERIFY(!(isPlaylistNonEmpty(serverItem({{"Id", "p"}}), false)));

    // A numeric entry id is accepted, while an empty string is treated like a missing one.
    QVERIFY(hasPlaylistEntryId(serverItem({{"Id", "t"}, {"PlaylistItemId", 17}})));
    QVERIFY(!(hasPlaylistEntryId(serverItem({{"Id", "t"}, {"PlaylistItemId", ""}}))));
    QVERIFY(!(hasPlaylistEntryId(serverItem({{"Id", "t"}}))));
}

void BrowseHelpersTest::mediaBarSlideImageUrls()
{
    const LabelImageApi images;
    const json raw = {{"Id", "m1"}, {"BackdropImageTags", {"b1", "b2"}}, {"ImageTags", {{"Logo", "l1"}, {"Primary", "p1"}}}};
    // The first backdrop tag is paired with image index 0, so "b2" is never requested.
    const auto slide = MediaBarSlideItem::fromItemData(raw, images);
    TARVO_COMPARE_EQ(slide.backdropUrl, QStringLiteral("backdrop/m1/1280/0/b1"));
    TARVO_COMPARE_EQ(slide.logoUrl, QStringLiteral("logo/m1/600/l1"));
    TARVO_COMPARE_EQ(slide.posterUrl, QStringLiteral("primary/m1/600/p1"));
    const auto bare = MediaBarSlideItem::fromItemData({{"Id", "m2"}}, images);
    QVERIFY(!bare.backdropUrl);
    QVERIFY(!bare.logoUrl);
    // A poster URL is built even without a tag, unlike the backdrop and logo, which have no value
    // when their tag is missing.
    TARVO_COMPARE_EQ(bare.posterUrl, QStringLiteral("primary/m2/600/-"));
}

// The moc include has to stay at the end of the file: the Q_OBJECT class is defined in a source
// file, so its generated meta-object code must be compiled here, after the class.
TARVO_TEST_GUILESS_MAIN(BrowseHelpersTest)
#include "test_browse_helpers.moc"
