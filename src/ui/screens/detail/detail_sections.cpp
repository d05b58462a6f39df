/*
 * Decides which sections a detail page shows, in what order, and where the direction keys lead
 * between them. classicPageKind turns an item type into a page kind, and classicSections turns the
 * facts of a page of that kind into an ordered list, leaving out sections that are hidden or have
 * nothing to show. sectionLinks then reads that list for one position and names the neighbours
 * above and below, which classicRowKey and nextUpCardKey take to answer a key press. Links hold
 * for the list they were computed from, so a changed list needs new ones. The functions keep no
 * state between calls apart from constant tables.
 */
#include "ui/screens/detail/detail_sections.h"

#include "l10n/app_localizations.h"
#include "util/focus/dpad_keys.h"

namespace tarvo {

using pref::DetailSection;

// The type names are compared exactly, case included, and win over readableBook: the flag matters
// only for a type not listed here. A type that matches nothing, an empty one too, gets the movie
// page.
ClassicPageKind classicPageKind(const QString &type, bool readableBook)
{
    if (type == u"Series")
        return ClassicPageKind::series;
    if (type == u"Season")
        return ClassicPageKind::season;
    if (type == u"Episode")
        return ClassicPageKind::episode;
    if (type == u"Person")
        return ClassicPageKind::person;
    if (type == u"MusicArtist")
        return ClassicPageKind::artist;
    if (type == u"MusicAlbum" || type == u"Playlist")
        return ClassicPageKind::album;
    if (type == u"BoxSet")
        return ClassicPageKind::boxSet;
    if (type == u"Photo")
        return ClassicPageKind::photo;
    if (readableBook)
        return ClassicPageKind::book;
    return ClassicPageKind::movie;
}

// This order is the order of the extras rows on the page, whatever order the facts name them in. A
// category missing here gets no row, so a new one must be added here as well as in extraCategoryOf
// and extraCategoryLabel. The list is built once and the returned reference stays valid between
// calls.
const QStringList &extraCategoryOrder()
{
    static const QStringList order{QStringLiteral("extras"),     QStringLiteral("behindTheScenes"),
                                   QStringLiteral("deletedScenes"), QStringLiteral("featurettes"),
                                   QStringLiteral("interviews"), QStringLiteral("scenes"),
                                   QStringLiteral("shorts"),     QStringLiteral("trailers")};
    return order;
}

// Singular type values become the category keys of extraCategoryOrder: "DeletedScene" gives
// "deletedScenes". A missing or unlisted type falls into "extras" instead of being dropped, so the
// item still has a row to stand in.
QString extraCategoryOf(const std::optional<QString> &extraType)
{
    if (!extraType)
        return QStringLiteral("extras");
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("BehindTheScenes"), QStringLiteral("behindTheScenes")},
        {QStringLiteral("DeletedScene"), QStringLiteral("deletedScenes")},
        {QStringLiteral("Featurette"), QStringLiteral("featurettes")},
        {QStringLiteral("Interview"), QStringLiteral("interviews")},
        {QStringLiteral("Scene"), QStringLiteral("scenes")},
        {QStringLiteral("Short"), QStringLiteral("shorts")},
        {QStringLiteral("Trailer"), QStringLiteral("trailers")},
    };
    for (const auto &[value, category] : table) {
        if (*extraType == value)
            return category;
    }
    return QStringLiteral("extras");
}

// An unknown category gets the same label as "extras", matching the fallback of extraCategoryOf.
QString extraCategoryLabel(const QString &category, const AppLocalizations &l10n)
{
    return category == u"behindTheScenes" ? l10n.behindTheScenes()
           : category == u"deletedScenes" ? l10n.deletedScenes()
           : category == u"featurettes"   ? l10n.featurettes()
           : category == u"interviews"    ? l10n.interviews()
           : category == u"scenes"        ? l10n.scenes()
           : category == u"shorts"        ? l10n.shorts()
           : category == u"trailers"      ? l10n.trailers()
                                          : l10n.extras();
}

// Each half needs both its visibility setting and something to show. With two writers, no studio
// and crew hidden the result is false; with crew shown, the writers alone are enough.
bool classicHasMetadata(const ClassicPageFacts &facts)
{
    const bool crew = facts.visibility.shows(DetailSection::crew) && (facts.directorCount > 0 || facts.writerCount > 0);
    const bool studios = facts.visibility.shows(DetailSection::studios) && facts.studioCount > 0;
    return crew || studios;
}

namespace {

// Collects the sections of one page in call order, which is the page order. It holds the facts by
// reference, so they must outlive it; classicSections keeps it on the stack for the length of one
// call.
struct SectionList {
    const ClassicPageFacts &facts;
    QList<ClassicSection> out;

    bool shows(DetailSection section) const { return facts.visibility.shows(section); }

    // A section with stop set to false is on the page but is passed over by the links of
    // sectionLinks. The id is what those links name as a target, so it has to be unique within a
    // page.
    void add(QString id, ClassicSectionKind kind, int gap, QString key = {}, QString title = {}, bool stop = true)
    {
        out.append(ClassicSection{std::move(id), kind, gap, stop, std::move(key), std::move(title)});
    }

    void metadata(const QString &id)
    {
        if (classicHasMetadata(facts))
            add(id, ClassicSectionKind::metadata, 24);
    }

    // chained becomes the stop flag of the chapters and of every extras row alike.
    void chaptersAndExtras(bool chained)
    {
        if (facts.chapterCount > 0 && shows(DetailSection::chapters))
            add(QStringLiteral("detailFirstChapter"), ClassicSectionKind::chapters, 32, {}, {}, chained);
        if (!shows(DetailSection::extras))
            return;
        // Walks the fixed order rather than the facts: with "trailers" and "scenes" present,
        // detailFeatureRow_scenes comes before detailFeatureRow_trailers.
        for (const QString &category : extraCategoryOrder()) {
            if (facts.extraCategories.contains(category))
                add(QStringLiteral("detailFeatureRow_") + category, ClassicSectionKind::extras, 32, category, {},
                    chained);
        }
    }

    void cast(const QString &id)
    {
        if (facts.actorCount > 0 && shows(DetailSection::cast))
            add(id, ClassicSectionKind::cast, 32);
    }

    void similar(const QString &id)
    {
        if (facts.similarCount > 0 && shows(DetailSection::moreLikeThis))
            add(id, ClassicSectionKind::similar, 32);
    }

    // Series and episode pages share this test and the upNext setting, but pass their own id and
    // kind.
    void nextUp(const QString &id, ClassicSectionKind kind)
    {
        if (facts.hasNextUp && shows(DetailSection::upNext))
            add(id, kind, 32);
    }

    void seerr()
    {
        if (facts.seerrTags && shows(DetailSection::seerrGenresTags))
            add(QStringLiteral("detailSeerrChips"), ClassicSectionKind::seerrTags, 32);
        // The statistics are no stop: Down from the tags goes straight to the next section that is
        // one.
        if (facts.seerrStats && shows(DetailSection::seerrStats))
            add(QStringLiteral("detailSeerrStats"), ClassicSectionKind::seerrStats, 24, {}, {}, false);
        if (facts.seerrRecommendationCount > 0 && shows(DetailSection::seerrRecommendations))
            add(QStringLiteral("detailSeerrRecommendations"), ClassicSectionKind::seerrRecommendations, 32);
        if (facts.seerrSimilarCount > 0 && shows(DetailSection::seerrSimilar))
            add(QStringLiteral("detailSeerrSimilar"), ClassicSectionKind::seerrSimilar, 32);
        if (facts.seerrCollection && shows(DetailSection::seerrCollection))
            add(QStringLiteral("detailSeerrCollection"), ClassicSectionKind::seerrCollection, 24);
    }
};

} // namespace

QList<ClassicSection> classicSections(const ClassicPageFacts &facts)
{
    SectionList list{facts, {}};
    switch (facts.kind) {
    case ClassicPageKind::series:
        list.metadata(QStringLiteral("detailSeriesMetadata"));
        list.nextUp(QStringLiteral("detailSeriesNextUp"), ClassicSectionKind::nextUp);
        // The seasons depend on their count alone; no visibility setting hides them. The same
        // holds for a season's episodes, an album's tracks and an artist's albums.
        if (facts.seasonCount > 0)
            list.add(QStringLiteral("detailSeriesSeasons"), ClassicSectionKind::seasons, 32);
        list.cast(QStringLiteral("detailSeriesCast"));
        list.similar(QStringLiteral("detailSeriesSimilar"));
        list.chaptersAndExtras(true);
        list.seerr();
        break;
    // No section of a season page is a stop, so firstStop finds none here and sectionLinks returns
    // the unlinked default for each position.
    case ClassicPageKind::season:
        if (facts.episodeCount > 0)
            list.add(QStringLiteral("detailSeasonEpisodes"), ClassicSectionKind::episodeList, 32, {}, {}, false);
        list.chaptersAndExtras(false);
        break;
    case ClassicPageKind::episode:
        list.metadata(QStringLiteral("detailEpisodeMetadata"));
        list.chaptersAndExtras(true);
        list.nextUp(QStringLiteral("detailNextEpisode"), ClassicSectionKind::nextEpisode);
        if (facts.episodeCount > 0 && list.shows(DetailSection::moreEpisodes))
            list.add(QStringLiteral("detailEpisodeSeasonEpisodes"), ClassicSectionKind::seasonEpisodes, 32);
        list.cast(QStringLiteral("detailEpisodeCast"));
        list.similar(QStringLiteral("detailEpisodeSimilar"));
        break;
    case ClassicPageKind::photo:
        if (facts.photoFactCount > 0 && list.shows(DetailSection::photoExif))
            list.add(QStringLiteral("detailPhotoFacts"), ClassicSectionKind::photoFacts, 24, {}, {}, false);
        break;
    case ClassicPageKind::album:
        if (facts.trackCount > 0)
            list.add(QStringLiteral("detailAlbumTracks"), ClassicSectionKind::tracks, 24);
        break;
    case ClassicPageKind::person:
        if (facts.movieCount > 0)
            list.add(QStringLiteral("detailPersonMovies"), ClassicSectionKind::works, 32);
        if (facts.seriesCount > 0)
            list.add(QStringLiteral("detailPersonSeries"), ClassicSectionKind::works, 32);
        if (facts.guestAppearanceCount > 0 && list.shows(DetailSection::guestAppearances))
            list.add(QStringLiteral("detailPersonGuestAppearances"), ClassicSectionKind::episodeWorks, 32);
        if (facts.musicVideoCount > 0)
            list.add(QStringLiteral("detailPersonMusicVideos"), ClassicSectionKind::works, 32);
        if (facts.seerrCrewCount > 0 && list.shows(DetailSection::seerrPersonCrew))
            list.add(QStringLiteral("detailPersonSeerrCrewCredits"), ClassicSectionKind::seerrCredits, 32);
        if (facts.seerrAppearanceCount > 0 && list.shows(DetailSection::seerrPersonAppearances))
            list.add(QStringLiteral("detailPersonSeerrAppearances"), ClassicSectionKind::seerrCredits, 32);
        break;
    case ClassicPageKind::artist:
        if (facts.hasOverview)
            list.add(QStringLiteral("detailArtistOverview"), ClassicSectionKind::overview, 24);
        if (facts.albumCount > 0)
            list.add(QStringLiteral("detailArtistAlbums"), ClassicSectionKind::albums, 32);
        list.similar(QStringLiteral("detailArtistSimilar"));
        break;
    // The section is added either way, but without a text it is no stop. As the genres are none
    // either, the similar row, if there is one, is then the first stop.
    case ClassicPageKind::book:
        // The overview's heading stays without a text, its body a plain line.
        list.add(QStringLiteral("detailBookOverview"), ClassicSectionKind::overview, 28, {}, {}, facts.hasOverview);
        if (facts.genreCount > 0 && list.shows(DetailSection::bookGenres))
            list.add(QStringLiteral("detailBookGenres"), ClassicSectionKind::genres, 20, {}, {}, false);
        list.similar(QStringLiteral("detailBookSimilar"));
        break;
    case ClassicPageKind::boxSet:
        list.metadata(QStringLiteral("detailBoxSetMetadata"));
        if (facts.movieCount > 0)
            list.add(QStringLiteral("detailBoxSetMovies"), ClassicSectionKind::works, 8);
        // The first group of works gets the gap of 8 and later ones 32. Without movies but with
        // three series and one other item, the series get 8 and the others 32.
        if (facts.seriesCount > 0)
            list.add(QStringLiteral("detailBoxSetSeries"), ClassicSectionKind::works, facts.movieCount > 0 ? 32 : 8);
        if (facts.otherCount > 0)
            list.add(QStringLiteral("detailBoxSetOther"), ClassicSectionKind::works,
                     facts.movieCount > 0 || facts.seriesCount > 0 ? 32 : 8);
        list.cast(QStringLiteral("detailBoxSetCast"));
        break;
    case ClassicPageKind::movie:
    default:
        list.metadata(QStringLiteral("detailMovieMetadata"));
        list.chaptersAndExtras(true);
        list.cast(QStringLiteral("detailMovieCast"));
        if (list.shows(DetailSection::collections)) {
            // A page can have several collections, so the collection's id is appended to keep the
            // section ids apart. Empty collections are skipped.
            for (const ClassicCollectionFacts &collection : facts.parentCollections) {
                if (collection.itemCount > 0)
                    list.add(QStringLiteral("detailMovieCollection:") + collection.id, ClassicSectionKind::collection,
                             32, collection.id, collection.name);
            }
        }
        list.similar(QStringLiteral("detailMovieSimilar"));
        list.seerr();
        break;
    }
    return list.out;
}

// An index outside the list or on a section that is no stop gives default links. Otherwise the
// neighbours are the nearest stops, not the nearest sections: with A, B and C where B is no stop,
// A leads down to C and C leads up to A.
SectionLinks sectionLinks(const QList<ClassicSection> &sections, int index)
{
    if (index < 0 || index >= sections.size() || !sections.at(index).stop)
        return {};
    QList<int> stops;
    for (int i = 0; i < sections.size(); ++i) {
        if (sections.at(i).stop)
            stops.append(i);
    }
    // stops holds positions in sections, so this is the place among the stops. It is always found,
    // since the check above made sure that index is a stop.
    const int at = int(stops.indexOf(index));
    SectionLinks links;
    links.linked = true;
    // Above the first stop there is no section to name; the flag sends Up to the primary control
    // instead.
    if (at == 0)
        links.upIsPrimary = true;
    else
        links.up = sections.at(stops.at(at - 1)).id;
    if (at + 1 < stops.size())
        links.down = sections.at(stops.at(at + 1)).id;
    // Derived from the empty down id, so a stop with an empty id would make the one above it look
    // like the last.
    links.isLast = links.down.isEmpty();
    return links;
}

// Gives an empty string when the list is empty or holds no stop.
QString firstStop(const QList<ClassicSection> &sections)
{
    for (const ClassicSection &section : sections) {
        if (section.stop)
            return section.id;
    }
    return {};
}

// input.index is the focused place among input.count controls. Left and Right inside the row are
// ignored; just the two ends are answered here. In a row of one control, index 0 is both ends.
RowKeyAction classicRowKey(const RowKeyInput &input, const SectionLinks &links)
{
    const bool hasUp = links.upIsPrimary || !links.up.isEmpty();
    const bool hasDown = !links.down.isEmpty();
    // An empty row still goes on when it has a link, so Up and Down can pass through it; its Left
    // and Right are ignored.
    if (!input.tv || (!hasUp && !hasDown && input.count == 0))
        return RowKeyAction::ignored;
    // A held key stops at the first control: opening the sidebar takes a fresh press.
    if (DpadKeys::isLeftKey(input.key) && input.count > 0 && input.index == 0)
        return input.repeat ? RowKeyAction::ignored : RowKeyAction::focusSidebar;
    // At the last control, index 4 of 5 or beyond, the press is consumed without moving.
    if (DpadKeys::isRightKey(input.key) && input.count > 0 && input.index >= input.count - 1)
        return RowKeyAction::handled;
    if (DpadKeys::isDownKey(input.key)) {
        if (hasDown)
            return RowKeyAction::focusDown;
        // On the last stop Down is consumed, while without links it is ignored.
        return links.isLast ? RowKeyAction::handled : RowKeyAction::ignored;
    }
    if (DpadKeys::isUpKey(input.key))
        return hasUp ? RowKeyAction::focusUp : RowKeyAction::ignored;
    return RowKeyAction::ignored;
}

// The card is a single control, so Left and Right act as at the ends of a row without looking at
// an index. There is no TV check here, unlike in classicRowKey.
RowKeyAction nextUpCardKey(int key, bool repeat, const SectionLinks &links)
{
    if (DpadKeys::isLeftKey(key))
        return repeat ? RowKeyAction::ignored : RowKeyAction::focusSidebar;
    if (DpadKeys::isRightKey(key))
        return RowKeyAction::handled;
    if (DpadKeys::isUpKey(key))
        return links.upIsPrimary || !links.up.isEmpty() ? RowKeyAction::focusUp : RowKeyAction::ignored;
    if (DpadKeys::isDownKey(key)) {
        if (links.isLast)
            return RowKeyAction::handled;
        return links.down.isEmpty() ? RowKeyAction::ignored : RowKeyAction::focusDown;
    }
    return RowKeyAction::ignored;
}

// Gives 0.42 just for a move from the action row to a target outside the header; the other three
// combinations give 0.2.
double sectionFocusAlignment(bool focusInActionRow, bool targetInHeader)
{
    return focusInActionRow && !targetInHeader ? 0.42 : 0.2;
}

} // namespace tarvo
