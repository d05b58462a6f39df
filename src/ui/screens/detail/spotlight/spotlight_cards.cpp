/*
 * Turns the facts gathered for one detail page into an ordered list of cards, each with a title,
 * summary, picture, icon and the sections its modal view shows. The item's type picks a catalogue
 * of card ids and makers; a builder that lives for one call runs each maker, which answers with no
 * card when its content is empty or hidden by the visibility settings. Values that several cards
 * need are worked out on first use and kept in the builder. A finished card is offered only if at
 * least one of its sections can take focus. One entry point builds the whole list, the other a
 * single card by id.
 */
#include "ui/screens/detail/spotlight/spotlight_cards.h"

#include "data/catalogue/studio_logos.h"
#include "data/text/time_labels.h"
#include "data/viewmodels/detail_collections.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "ui/screens/detail/detail_sections.h"
#include "ui/screens/detail/modern/modern_crew.h"
#include "ui/screens/detail/spotlight/spotlight_images.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace tarvo {

using pref::DetailSection;
using Kind = SpotlightBodyKind;
using Action = SpotlightAction;

// Flattens a record with optional fields into a plain row: whatever is absent becomes an empty
// string, so later code tests for empty text and not for a missing value. This overload also
// carries the credit texts, character and job, which the title-entry overload leaves at their
// defaults.
SpotlightSeerrRow SpotlightSeerrRow::of(const SeerrDiscoverItem &entry)
{
    SpotlightSeerrRow row;
    row.id = QString::number(entry.id);
    // The title wins over the name, and the name is used only when there is no title at all. A
    // title that is present but empty is still taken, because value_or looks at presence and not
    // at content.
    row.title = entry.title.value_or(entry.name.value_or(QString()));
    row.mediaType = entry.mediaType.value_or(QString());
    row.posterPath = entry.posterPath.value_or(QString());
    row.backdropPath = entry.backdropPath.value_or(QString());
    row.character = entry.character.value_or(QString());
    row.job = entry.job.value_or(QString());
    // Without media info the status keeps the default that the row type gives it.
    if (entry.mediaInfo)
        row.status = entry.mediaInfo->status;
    return row;
}

SpotlightSeerrRow SpotlightSeerrRow::of(const SeerrTitleEntry &entry)
{
    SpotlightSeerrRow row;
    row.id = entry.id;
    row.title = entry.title;
    row.mediaType = entry.mediaType;
    row.posterPath = entry.posterPath;
    row.backdropPath = entry.backdropPath;
    return row;
}

QString spotlightRuntimeLabel(std::chrono::milliseconds duration)
{
    return formatRuntimeShort(duration);
}

// Wraps plain people for the grid with an empty role list. Merged crew rows fill that list, while
// these rows rely on the role text inside the person itself.
QList<SpotlightPersonRow> spotlightPersonRows(const ItemPersonList &people)
{
    QList<SpotlightPersonRow> rows;
    rows.reserve(qsizetype(people.size()));
    for (const ItemPerson &person : people)
        rows.append({person, {}});
    return rows;
}

// Converts a drop slot, counted while the dragged row is still in the list, into the index the row
// has after it is taken out. Moving down shifts the slots behind it by one: from 2 to slot 5 gives
// 4. Moving up needs no change: from 5 to slot 2 gives 2. Dropping row 3 at slot 3 or slot 4 gives
// 3 both times, so the row stays put.
int spotlightPlaylistMoveTarget(int from, int drop)
{
    return from < drop ? drop - 1 : drop;
}

namespace {

// Names the builder method for a card apart from the card's id, because ids are shared: "episodes"
// means one card for a season and another for an episode, and "people" is built differently for a
// box set.
enum class Maker {
    seerrDetails,
    people,
    similar,
    seasons,
    seasonEpisodes,
    moreEpisodes,
    chaptersExtras,
    collections,
    tracks,
    playlist,
    albums,
    filmography,
    appearances,
    crew,
    boxSetItems,
    boxSetPeople,
    playlistOrder,
};

using Catalogue = QList<std::pair<QLatin1String, Maker>>;

// The cards an item offers, in order, by its "Type" (exact).
Catalogue catalogueOf(const SpotlightFacts &facts)
{
    // QLatin1String keeps only a pointer to the characters, so ids passed here must be string
    // literals, which live as long as the program.
    const auto card = [](const char *id, Maker maker) { return std::pair{QLatin1String(id), maker}; };
    // Tested before the type, so an item known only to the request service gets these three cards
    // whatever type it carries.
    if (facts.seerrOnly)
        return {card("seerr_details", Maker::seerrDetails), card("people", Maker::people),
                card("similar", Maker::similar)};
    // A missing item gives an empty type, which matches none of the names below and ends at the
    // general catalogue on the last return.
    const std::string_view type = facts.item ? facts.item->rawType() : std::string_view();
    if (type == "Series")
        return {card("seasons", Maker::seasons), card("people", Maker::people),
                card("chapters_extras", Maker::chaptersExtras), card("similar", Maker::similar),
                card("collections", Maker::collections)};
    if (type == "Season")
        return {card("episodes", Maker::seasonEpisodes), card("people", Maker::people),
                card("chapters_extras", Maker::chaptersExtras), card("similar", Maker::similar)};
    if (type == "Episode")
        return {card("episodes", Maker::moreEpisodes), card("people", Maker::people),
                card("chapters_extras", Maker::chaptersExtras), card("similar", Maker::similar)};
    if (type == "MusicAlbum" || type == "AudioBook" || type == "Book")
        return {card("tracks", Maker::tracks), card("similar", Maker::similar)};
    if (type == "Playlist")
        return {card("playlist", Maker::playlist)};
    if (type == "MusicArtist")
        return {card("albums", Maker::albums), card("similar", Maker::similar)};
    if (type == "Person") {
        Catalogue out{card("filmography", Maker::filmography)};
        // These two cards list credits from the request service, so they join a person's catalogue
        // only when that service is available. Their makers still check visibility and empty lists
        // on their own.
        if (facts.seerrAvailable)
            out << card("appearances", Maker::appearances) << card("crew", Maker::crew);
        return out;
    }
    if (type == "BoxSet")
        return {card("boxset_items", Maker::boxSetItems), card("people", Maker::boxSetPeople),
                card("playlist_order", Maker::playlistOrder)};
    // The general case, for films and for each type not named above.
    return {card("people", Maker::people), card("chapters_extras", Maker::chaptersExtras),
            card("similar", Maker::similar), card("collections", Maker::collections)};
}

// Identity used to spot the same person twice: the id, or the name when there is no id. It can be
// empty when both are. The people count further down applies the same rule, so a change here has
// to be made there too.
QString personKey(const ItemPerson &person)
{
    return !person.id.isEmpty() ? person.id : person.name;
}

// One call's builder: the facts, and what several cards compute once.
class CardsBuilder {
public:
    // Dereferences the item and the image API at once, so buildable() must have held for these
    // facts. The builder stores references and copies nothing, so the facts and the localizations
    // have to outlive it.
    CardsBuilder(const SpotlightFacts &facts, const AppLocalizations &l10n)
        : m_facts(facts), m_item(*facts.item), m_images(*facts.images), m_l10n(l10n)
    {
    }

    // Runs the method for one catalogue entry. An empty result means there is nothing to show,
    // which is an ordinary outcome and not an error.
    std::optional<SpotlightCardSpec> make(Maker maker)
    {
        // There is no default case, so a compiler that checks enum switches can point out a Maker
        // without a branch. The return after the switch covers a value outside the enum.
        switch (maker) {
        case Maker::seerrDetails: return seerrDetailsCard();
        case Maker::people: return peopleCard();
        case Maker::similar: return similarCard();
        case Maker::seasons: return seasonsCard();
        case Maker::seasonEpisodes: return seasonEpisodesCard();
        case Maker::moreEpisodes: return moreEpisodesCard();
        case Maker::chaptersExtras: return chaptersExtrasCard();
        case Maker::collections: return collectionsCard();
        case Maker::tracks: return tracksCard();
        case Maker::playlist: return playlistCard();
        case Maker::albums: return albumsCard();
        case Maker::filmography: return filmographyCard();
        case Maker::appearances: return seerrCreditsCard(false);
        case Maker::crew: return seerrCreditsCard(true);
        case Maker::boxSetItems: return boxSetItemsCard();
        case Maker::boxSetPeople: return boxSetPeopleCard();
        case Maker::playlistOrder: return playlistOrderCard();
        }
        return std::nullopt;
    }

private:
    bool shows(DetailSection section) const { return m_facts.visibility.shows(section); }
    const std::optional<QString> &fallback() const { return m_facts.fallbackImageUrl; }
    // Puts the page's fallback picture in place of a missing one. The result can still be empty,
    // as the fallback is optional too.
    std::optional<QString> orFallback(std::optional<QString> url) const { return url ? url : fallback(); }

    // The request service's record, when it names a title with content.
    const SeerrTitleState *seerrState() const
    {
        // Gives a pointer into the facts, or null both when there is no record and when the record
        // has no tab content. Callers therefore need a single null test before reading it.
        return m_facts.seerr && seerrHasTabContent(*m_facts.seerr) ? &*m_facts.seerr : nullptr;
    }
    // Works out the request-service pieces once per builder, since the details card and the
    // similar card both read them. The optional tells "not computed yet" from "computed and
    // empty".
    const SeerrDetailPieces &pieces()
    {
        if (!m_pieces)
            m_pieces = seerrDetailPieces(seerrState(), m_facts.visibility, m_l10n);
        return *m_pieces;
    }
    // Assigns backdrops to a person's cards in one go, for filmography, appearances and crew
    // together. The assignment is cached so that all three cards of one builder read the same map.
    const QMap<QString, QString> &personCardBackdrops()
    {
        if (!m_personBackdrops) {
            // Backdrops already present in the facts are used as they are, and nothing is drawn at
            // random.
            if (!m_facts.cardBackdrops.isEmpty()) {
                m_personBackdrops = m_facts.cardBackdrops;
            } else {
                // The seed comes from the facts, so the generator yields the same sequence in each
                // builder made from them. Opening one card by id uses a new builder, and a
                // generator seeded differently could give that card another picture than it has in
                // the list.
                QRandomGenerator random(m_facts.backdropSeed);
                m_personBackdrops = personCardBackdropsFor(
                    collectPersonSeerrBackdrops(m_facts.imageRoot, m_facts.seerrAppearances),
                    collectPersonSeerrBackdrops(m_facts.imageRoot, m_facts.seerrCrew),
                    collectPersonLocalBackdrops(m_images, m_facts.filmography), m_facts.personBackdropKey, random);
            }
        }
        return *m_personBackdrops;
    }
    // Looks up by card id. A key that is absent and a key with an empty address both count as no
    // picture, so the caller goes on to its next choice.
    std::optional<QString> personCardBackdrop(const QString &card)
    {
        const QMap<QString, QString> &backdrops = personCardBackdrops();
        const auto it = backdrops.constFind(card);
        if (it == backdrops.cend() || it->isEmpty())
            return std::nullopt;
        return *it;
    }
    // Builds the studio logo index on first use, so cards that list no studios never pay for it.
    const StudioLogoIndex &logos()
    {
        if (!m_logos)
            m_logos = studioLogoIndex(m_facts.studioCompanies);
        return *m_logos;
    }
    // The item's studios with a name, when their section is shown.
    QList<SpotlightStudioRow> studioRows()
    {
        // A hidden section and an item without named studios both give an empty list, which
        // callers treat alike.
        QList<SpotlightStudioRow> rows;
        if (!shows(DetailSection::studios))
            return rows;
        for (const ItemLink &studio : m_item.studios()) {
            // Trimming serves only this test, so a name made of spaces is skipped while other
            // names are shown and looked up exactly as they came.
            if (!studio.name.trimmed().isEmpty())
                rows.append({studio.name, studioLogoUrlFor(studio.name, logos())});
        }
        return rows;
    }

    static QString joined(const QStringList &parts) { return parts.join(QStringLiteral(" · ")); }

    // ---- section makers ----------------------------------------------------
    static SpotlightSection mediaSection(const QString &title, QList<AggregatedItem> items,
                                         double aspectRatio = 2.0 / 3.0, bool landscape = false,
                                         Action action = Action::openItem)
    {
        SpotlightSection section;
        section.title = title;
        // The count has to be read before the list is moved into the section below, since a
        // moved-from list no longer holds a dependable size. The other section makers that take a
        // list by value keep the same order.
        section.count = int(items.size());
        section.body = Kind::mediaGrid;
        section.action = action;
        section.items = std::move(items);
        section.aspectRatio = aspectRatio;
        section.landscapeCells = landscape;
        return section;
    }
    // A template so that discover items and title entries share one path: the overloads of
    // SpotlightSeerrRow::of pick the right conversion for each element. Only the person credits
    // ask for showCredit, as only discover items bring a character or job.
    template <class Titles>
    static SpotlightSection seerrSection(const QString &title, const Titles &titles, bool showCredit = false)
    {
        SpotlightSection section;
        section.title = title;
        section.count = int(titles.size());
        section.body = Kind::seerrGrid;
        section.action = Action::openSeerrTitle;
        section.showCredit = showCredit;
        section.titles.reserve(qsizetype(titles.size()));
        for (const auto &entry : titles)
            section.titles.append(SpotlightSeerrRow::of(entry));
        return section;
    }
    static SpotlightSection peopleSection(const QString &title, QList<SpotlightPersonRow> people)
    {
        SpotlightSection section;
        section.title = title;
        section.count = int(people.size());
        section.body = Kind::peopleGrid;
        section.action = Action::openPerson;
        section.people = std::move(people);
        return section;
    }
    SpotlightSection studiosSection(QList<SpotlightStudioRow> studios) const
    {
        SpotlightSection section;
        section.title = m_l10n.studios();
        section.count = int(studios.size());
        section.body = Kind::studiosGrid;
        section.action = Action::openStudio;
        section.studios = std::move(studios);
        return section;
    }
    static SpotlightSection trackSection(const QString &title, QList<AggregatedItem> tracks,
                                         SpotlightTrackList options, Action action)
    {
        SpotlightSection section;
        section.title = title;
        section.count = int(tracks.size());
        section.body = Kind::trackList;
        section.action = action;
        section.items = std::move(tracks);
        section.trackList = options;
        return section;
    }
    // Starts a section that has neither title nor count, for bodies other than the usual grids and
    // lists. The caller must state whether it can take focus, because that decides whether a card
    // made only of such sections is offered.
    static SpotlightSection untitled(Kind body, Action action, bool focusable)
    {
        SpotlightSection section;
        section.body = body;
        section.action = action;
        section.focusable = focusable;
        return section;
    }

    // ---- image pickers -----------------------------------------------------
    std::optional<QString> firstItemLandscape(const QList<AggregatedItem> &items) const
    {
        for (const AggregatedItem &item : items) {
            if (auto url = spotlightLandscapeImageUrl(m_images, item, m_facts.imageRoot))
                return url;
        }
        return std::nullopt;
    }
    std::optional<QString> firstItemImage(const QList<AggregatedItem> &items) const
    {
        for (const AggregatedItem &item : items) {
            if (auto url = spotlightItemImageUrl(m_images, item, m_facts.imageRoot))
                return url;
        }
        return std::nullopt;
    }
    // Searches titles in order for the first usable picture, with the flag choosing between
    // backdrop and poster. The recommendations use backdrops; the person credits use posters.
    template <class Titles>
    std::optional<QString> firstSeerrPicture(const Titles &titles, bool backdrop) const
    {
        for (const auto &title : titles) {
            const SpotlightSeerrRow row = SpotlightSeerrRow::of(title);
            if (auto url = backdrop ? spotlightSeerrBackdropUrl(m_facts.imageRoot, row.backdropPath)
                                    : spotlightSeerrPosterUrl(m_facts.imageRoot, row.posterPath))
                return url;
        }
        return std::nullopt;
    }
    std::optional<QString> firstChapterImage() const
    {
        // Chapter pictures are requested from the server by item id, so an item that is not a
        // server item has none to offer.
        if (!spotlightIsServerItem(m_item))
            return std::nullopt;
        const ItemChapterList &chapters = m_item.chapters();
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            // The index sent is the chapter's place in the full list, not its place among chapters
            // with pictures. If chapters 0 and 1 have no tag and the next one has, the request is
            // for index 2.
            if (!chapters[i].imageTag.isEmpty())
                return m_images.getChapterImageUrl(m_item.id(), int(i), 480, chapters[i].imageTag);
        }
        return std::nullopt;
    }

    // ---- video and request-service cards -----------------------------------
    std::optional<SpotlightCardSpec> seerrDetailsCard()
    {
        const SeerrTitleState *state = seerrState();
        if (!state)
            return std::nullopt;
        const SeerrDetailPieces &p = pieces();
        // Both counts are zero when their section is switched off, so one number answers whether
        // to show the section and what to say in the summary.
        const int chips = p.tags ? int(p.tagChips.size()) : 0;
        // The status adds one to the facts when it has text: five facts and a status are counted
        // as 6, and a status alone still gives 1.
        const int facts = p.stats ? int(p.facts.size()) + (p.status.isEmpty() ? 0 : 1) : 0;
        // A collection alone is enough for a card, even though it adds nothing to the summary,
        // which is then empty.
        if (chips == 0 && facts == 0 && !p.collection)
            return std::nullopt;
        SpotlightCardSpec card{QStringLiteral("seerr_details"), m_l10n.details(), {}, {}, fallback(),
                               QStringLiteral("info_outline"), {}};
        QStringList summary;
        if (facts > 0)
            summary << m_l10n.spotlightFactsCount(facts);
        if (chips > 0)
            summary << m_l10n.spotlightTagsCount(chips);
        card.summary = joined(summary);
        if (chips > 0) {
            SpotlightSection tags = untitled(Kind::seerrTags, Action::browseSeerr, true);
            tags.title = m_l10n.genresAndTags();
            tags.count = chips;
            tags.tagChips = p.tagChips;
            card.sections << std::move(tags);
        }
        if (facts > 0)
            card.sections << statsSection(p);
        if (p.collection) {
            SpotlightSection banner = untitled(Kind::seerrCollection, Action::openSeerrCollection, true);
            banner.collectionId = p.collectionId;
            banner.collectionName = p.collectionName;
            banner.collectionImageUrl = spotlightSeerrBackdropUrl(m_facts.imageRoot, p.collectionBackdropPath);
            card.sections << std::move(banner);
        }
        return card;
    }
    // Statistics are read and not acted on, so the section takes no focus. A details card that
    // holds nothing else is built and then dropped by reachable().
    static SpotlightSection statsSection(const SeerrDetailPieces &p)
    {
        SpotlightSection stats = untitled(Kind::seerrStats, Action::none, false);
        stats.facts = p.facts;
        stats.status = p.status;
        return stats;
    }

    // Directors then writers, each person once with every role.
    QList<SpotlightPersonRow> mergedCrew() const
    {
        // The merge happens in crewCredits(), which keeps the roles as a list. This method then
        // turns them into rows for the people grid.
        QList<CrewCredit> credits = crewCredits(m_facts.directors, m_facts.writers, m_l10n, RepeatedDirector::addsRole);
        QList<SpotlightPersonRow> rows;
        rows.reserve(credits.size());
        for (CrewCredit &credit : credits) {
            // The role text must be set before the role list is moved out in the next statement.
            // Two roles become one text with a line break between them, while the list keeps them
            // apart.
            credit.person.role = credit.roles.size() == 1 ? credit.roles.first() : credit.roles.join(u'\n');
            rows.append({std::move(credit.person), std::move(credit.roles)});
        }
        return rows;
    }
    // Shared by the ordinary people card and the box set one. It expects at least one list to have
    // entries, which both callers check first; it makes no such test itself. Cast and crew stay
    // separate sections even when a person is in both.
    SpotlightCardSpec peopleCardOf(const QList<SpotlightPersonRow> &cast, const QList<SpotlightPersonRow> &crew,
                                   const QList<SpotlightStudioRow> &studios) const
    {
        // The people counted once each: their keys sorted, repeats skipped.
        std::vector<QStringView> keys;
        // The keys are views into the strings of the two row lists, so counting copies no text.
        // This works because both lists are parameters that stay alive and unchanged while the
        // keys are in use.
        keys.reserve(std::size_t(cast.size() + crew.size()));
        for (const QList<SpotlightPersonRow> *list : {&cast, &crew}) {
            for (const SpotlightPersonRow &row : *list) {
                const QString &key = !row.person.id.isEmpty() ? row.person.id : row.person.name;
                // A person with neither id nor name cannot be told from another such person, so
                // they are left out of the count, though their row still appears in the grid.
                if (!key.isEmpty())
                    keys.push_back(key);
            }
        }
        // Any order that puts equal keys together will do: by length, then
        // by their bytes.
        const auto before = [](QStringView a, QStringView b) {
            return a.size() != b.size() ? a.size() < b.size()
                                        : std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(QChar)) < 0;
        };
        std::sort(keys.begin(), keys.end(), before);
        // std::unique drops only neighbouring repeats, so the sort has to come first. Ten cast
        // members and three crew members with one person in both lists give 13 keys, of which 12
        // remain.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        SpotlightCardSpec card{QStringLiteral("people"), m_l10n.spotlightCastCrewStudios(), {}, {}, fallback(),
                               QStringLiteral("people_outline"), {}};
        QStringList summary;
        if (!keys.empty())
            summary << m_l10n.spotlightPeopleCount(int(keys.size()));
        if (!studios.isEmpty())
            summary << m_l10n.spotlightStudiosCount(int(studios.size()));
        card.summary = joined(summary);
        if (!cast.isEmpty())
            card.sections << peopleSection(m_l10n.castMembers(), cast);
        if (!crew.isEmpty())
            card.sections << peopleSection(m_l10n.crewSection(), crew);
        if (!studios.isEmpty())
            card.sections << studiosSection(studios);
        return card;
    }
    std::optional<SpotlightCardSpec> peopleCard()
    {
        const QList<SpotlightPersonRow> cast = shows(DetailSection::cast) ? m_facts.actors
                                                                          : QList<SpotlightPersonRow>();
        const QList<SpotlightPersonRow> crew = shows(DetailSection::crew) ? mergedCrew() : QList<SpotlightPersonRow>();
        const QList<SpotlightStudioRow> studios = studioRows();
        // The card is left out only when all three lists are empty; studios alone are enough to
        // offer it.
        if (cast.isEmpty() && crew.isEmpty() && studios.isEmpty())
            return std::nullopt;
        return peopleCardOf(cast, crew, studios);
    }

    // Names the section after the source of the local recommendations, with the plain "similar"
    // label for the server's own.
    QString similarTitle() const
    {
        switch (m_facts.similarSource) {
        case SimilarSource::tmdb: return m_l10n.recommendationSystemTmdb();
        case SimilarSource::velkora: return m_l10n.recommendationSystemVelkora();
        case SimilarSource::jellyfin: break;
        }
        return m_l10n.similar();
    }
    std::optional<SpotlightCardSpec> similarCard()
    {
        const SeerrTitleState *state = seerrState();
        const SeerrDetailPieces &p = pieces();
        const QList<AggregatedItem> similar = shows(DetailSection::moreLikeThis) ? m_facts.similar
                                                                                 : QList<AggregatedItem>();
        // Stands in for a list that is absent or switched off, so both references below can bind
        // to a real list without copying. It is static and never changed.
        static const SeerrTitleEntryList none;
        const SeerrTitleEntryList &recommendations = state && p.recommendations ? state->recommendations : none;
        const SeerrTitleEntryList &seerrSimilar = state && p.similar ? state->similar : none;
        if (similar.isEmpty() && recommendations.empty() && seerrSimilar.empty())
            return std::nullopt;
        std::optional<QString> image;
        // The local list comes first for the picture. Otherwise the backdrop search covers the
        // recommendations if there are any, and the similar titles only when there are none.
        if (!similar.isEmpty())
            image = spotlightLandscapeImageUrl(m_images, similar.first(), m_facts.imageRoot, fallback());
        else
            image = orFallback(firstSeerrPicture(!recommendations.empty() ? recommendations : seerrSimilar, true));
        // The three lists are added up without looking for repeats: 4 local, 10 recommended and 6
        // similar titles read as 20, even if a title is in two of them.
        const int total = int(similar.size() + qsizetype(recommendations.size()) + qsizetype(seerrSimilar.size()));
        SpotlightCardSpec card{QStringLiteral("similar"), m_l10n.recommendations(), {},
                               m_l10n.spotlightTitlesCount(total), image, QStringLiteral("auto_awesome_outlined"), {}};
        // An item known only to the request service already has these tags and facts on its own
        // details card, so they are added here just for library items.
        if (!m_facts.seerrOnly && state) {
            if (p.tags) {
                SpotlightSection chips = untitled(Kind::seerrItemChips, Action::openSeerrTags, true);
                chips.tagChips = p.tagChips;
                card.sections << std::move(chips);
            }
            if (p.stats)
                card.sections << statsSection(p);
        }
        if (!similar.isEmpty())
            card.sections << mediaSection(similarTitle(), similar);
        if (!recommendations.empty())
            card.sections << seerrSection(m_l10n.spotlightRecommendationsSeerr(), recommendations);
        // With local items present, the plain "similar" label may already head their section, so
        // this one takes the label that names the request service.
        if (!seerrSimilar.empty())
            card.sections << seerrSection(similar.isEmpty() ? m_l10n.similar() : m_l10n.spotlightSimilarSeerr(),
                                          seerrSimilar);
        return card;
    }

    std::optional<SpotlightCardSpec> seasonsCard()
    {
        if (m_facts.seasons.isEmpty())
            return std::nullopt;
        // The loaded episodes are counted when there are any, otherwise the item's own recursive
        // count is used. If that is missing too, the result is 0 and the summary mentions seasons
        // only.
        const qint64 episodes = !m_facts.seriesEpisodes.isEmpty() ? m_facts.seriesEpisodes.size()
                                                                  : m_item.recursiveItemCount().value_or(0);
        QStringList summary{m_l10n.spotlightSeasonsCount(int(m_facts.seasons.size()))};
        if (episodes > 0)
            summary << m_l10n.spotlightEpisodesCount(int(episodes));
        std::optional<QString> image;
        // The next episode to watch supplies the picture if it has one; after that comes the first
        // episode in the series with a picture, and last the page fallback.
        if (m_facts.nextUp)
            image = spotlightItemImageUrl(m_images, *m_facts.nextUp, m_facts.imageRoot);
        if (!image)
            image = firstItemImage(m_facts.seriesEpisodes);
        const QString name = m_item.name().trimmed();
        SpotlightCardSpec card{QStringLiteral("seasons"), m_l10n.seasonsLabel(),
                               name.isEmpty() ? m_l10n.seasonsLabel() : name, joined(summary), orFallback(image),
                               QStringLiteral("video_collection_outlined"), {}};
        SpotlightSection seasons = mediaSection(m_l10n.seasonsLabel(), m_facts.seasons);
        // Passes the request status of the seasons along with the grid, which is why the section
        // is held in a variable before it is added.
        seasons.seasonStatus = m_facts.seerrSeasonStatus;
        card.sections << std::move(seasons);
        return card;
    }

    std::optional<SpotlightCardSpec> seasonEpisodesCard()
    {
        const QList<AggregatedItem> &episodes = m_facts.seasonEpisodes;
        if (episodes.isEmpty())
            return std::nullopt;
        const QString series = m_item.seriesName().value_or(QString()).trimmed();
        // The modal puts the series name in front of the season name, as in "Series - Season 2".
        // When the series name is missing or only spaces, the season name stands alone.
        const QString modalTitle = series.isEmpty() ? m_item.name() : series + QStringLiteral(" - ") + m_item.name();
        SpotlightCardSpec card{QStringLiteral("episodes"), m_l10n.episodesLabel(), modalTitle,
                               m_l10n.spotlightEpisodesCount(int(episodes.size())), orFallback(firstItemImage(episodes)),
                               QStringLiteral("video_collection_outlined"), {}};
        card.sections << mediaSection(m_l10n.episodesLabel(), episodes, 16.0 / 9.0, true);
        return card;
    }

    std::optional<SpotlightCardSpec> moreEpisodesCard()
    {
        if (!shows(DetailSection::moreEpisodes))
            return std::nullopt;
        // The whole series is preferred, and the current season's episodes serve when the series
        // list is empty. Either way this is a reference into the facts, which the pointers kept
        // for sorting depend on.
        const QList<AggregatedItem> &list = !m_facts.seriesEpisodes.isEmpty() ? m_facts.seriesEpisodes
                                                                              : m_facts.seasonEpisodes;
        if (list.isEmpty())
            return std::nullopt;
        const std::optional<std::int64_t> ownSeason = m_item.parentIndexNumber();
        // Episodes without a season number are filed under the open episode's season, or under
        // season 1 when that has no number either. With season 3 open, an unnumbered episode lands
        // in the group for season 3.
        const std::int64_t current = ownSeason.value_or(1);
        // Keeps the sort keys beside a pointer, so sorting moves small entries and not whole
        // items.
        struct Entry {
            std::int64_t season;
            std::int64_t episode;
            const AggregatedItem *item;
        };
        std::vector<Entry> sorted;
        sorted.reserve(std::size_t(list.size()));
        for (const AggregatedItem &episode : list)
            sorted.push_back({episode.parentIndexNumber().value_or(current), episode.indexNumber().value_or(0), &episode});
        // Orders by season and then by episode number, where a missing number counts as 0 and
        // comes first. The sort is stable, so episodes with equal numbers keep their order from
        // the source list.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry &a, const Entry &b) {
            return a.season != b.season ? a.season < b.season : a.episode < b.episode;
        });
        const std::optional<QString> ownSeasonId = m_item.seasonId();
        SpotlightCardSpec card{QStringLiteral("episodes"), m_l10n.spotlightMoreEpisodes(),
                               m_l10n.spotlightMoreEpisodes(), {}, orFallback(firstItemImage(list)),
                               QStringLiteral("video_collection_outlined"), {}};
        // Cuts the sorted list into runs of one season. The outer loop has no step of its own: the
        // inner loop moves the index, and it always takes at least one entry, since the season was
        // read from that very position. The sort is needed first, or a season could be split over
        // several sections.
        for (std::size_t i = 0; i < sorted.size();) {
            const std::int64_t season = sorted[i].season;
            QList<AggregatedItem> group;
            bool holdsItem = false;
            for (; i < sorted.size() && sorted[i].season == season; ++i) {
                const AggregatedItem &episode = *sorted[i].item;
                group.append(episode);
                // An empty season id must not count as a match. Comparing two missing ids would
                // give true, so without these tests any group of episodes lacking a season id
                // would seem to hold the open item.
                if (episode.id() == m_item.id() || (ownSeasonId && !ownSeasonId->isEmpty() && episode.seasonId() == ownSeasonId))
                    holdsItem = true;
            }
            // Season 0 is labelled as specials, and sorting puts it ahead of season 1.
            SpotlightSection section = mediaSection(season == 0 ? m_l10n.specials() : m_l10n.seasonNumber(int(season)),
                                                    std::move(group), 16.0 / 9.0, true);
            section.id = QStringLiteral("season_") + QString::number(season);
            section.collapsible = true;
            // The item's own season number decides which group starts open, and only when it has
            // none does the match by id count. Since that number is compared exactly, no group
            // opens if the list has no episodes of that season.
            section.initiallyExpanded = ownSeason ? season == *ownSeason : holdsItem;
            card.sections << std::move(section);
        }
        const int episodes = int(list.size());
        // Seasons are mentioned only when there are at least two groups: one group of 8 reads as 8
        // episodes, while groups of 8 and 6 read as 2 seasons and 14 episodes.
        card.summary = card.sections.size() < 2
                           ? m_l10n.spotlightEpisodesCount(episodes)
                           : joined({m_l10n.spotlightSeasonsCount(int(card.sections.size())),
                                     m_l10n.spotlightEpisodesCount(episodes)});
        return card;
    }

    std::optional<SpotlightCardSpec> chaptersExtrasCard()
    {
        // An empty list to use when chapters are hidden, so the code below has one test for
        // "hidden" and "none".
        static const ItemChapterList noChapters;
        const ItemChapterList &chapters = shows(DetailSection::chapters) ? m_item.chapters() : noChapters;
        const QList<AggregatedItem> extras = shows(DetailSection::extras) ? m_facts.extras : QList<AggregatedItem>();
        if (chapters.empty() && extras.isEmpty())
            return std::nullopt;
        QStringList summary;
        if (!chapters.empty())
            summary << m_l10n.spotlightChaptersCount(int(chapters.size()));
        if (!extras.isEmpty())
            summary << m_l10n.spotlightExtrasCount(int(extras.size()));
        std::optional<QString> image;
        if (!chapters.empty())
            image = orFallback(firstChapterImage());
        else
            image = spotlightLandscapeImageUrl(m_images, extras.first(), m_facts.imageRoot, fallback());
        SpotlightCardSpec card{QStringLiteral("chapters_extras"), m_l10n.spotlightChaptersExtras(), {},
                               joined(summary), image, QStringLiteral("video_collection_outlined"), {}};
        if (!chapters.empty()) {
            SpotlightSection section;
            section.title = m_l10n.chapters();
            section.count = int(chapters.size());
            section.body = Kind::chaptersGrid;
            section.action = Action::playChapter;
            // Chapters are not items, so the section carries the item they belong to. Here the
            // count is the number of chapters and not the size of the item list, which is 1.
            section.items = {m_item};
            card.sections << std::move(section);
        }
        if (!extras.isEmpty()) {
            const QStringList &order = extraCategoryOrder();
            // One list for each category, at the same index as in the category order. Extras keep
            // their own order within a category, and the sections follow the category order.
            std::vector<QList<AggregatedItem>> byCategory(std::size_t(order.size()));
            for (const AggregatedItem &extra : extras) {
                const qsizetype at = order.indexOf(extraCategoryOf(extra.extraType()));
                // indexOf gives -1 for a category that is not in the order; raising it to 0 files
                // such an extra under the first category, so it is still shown.
                byCategory[std::size_t(std::max<qsizetype>(at, 0))].append(extra);
            }
            for (qsizetype i = 0; i < order.size(); ++i) {
                if (!byCategory[std::size_t(i)].isEmpty())
                    card.sections << mediaSection(extraCategoryLabel(order.at(i), m_l10n),
                                                  std::move(byCategory[std::size_t(i)]), 16.0 / 9.0, true,
                                                  Action::playItem);
            }
        }
        return card;
    }

    // Adds the entries the library lacks, merged by release order, if the user wants to see them.
    // Otherwise the owned items come back unchanged.
    QList<AggregatedItem> withMissing(const QList<AggregatedItem> &items, const QList<AggregatedItem> &missing) const
    {
        return m_facts.showMissingCollectionItems ? mergeMissingByReleaseOrder(items, missing) : items;
    }

    std::optional<SpotlightCardSpec> collectionsCard()
    {
        if (!shows(DetailSection::collections) || m_facts.parentCollections.isEmpty())
            return std::nullopt;
        std::optional<QString> image;
        for (const ParentCollection &collection : m_facts.parentCollections) {
            // The assignment is intended: the loop stops at the first collection that yields a
            // picture. If none does, the value is empty and the fallback applies.
            if ((image = firstItemLandscape(collection.items)))
                break;
        }
        SpotlightCardSpec card{QStringLiteral("collections"), m_l10n.spotlightCollectionsCard(), {},
                               m_l10n.spotlightCollectionsCount(int(m_facts.parentCollections.size())),
                               orFallback(image), QStringLiteral("collections_bookmark_outlined"), {}};
        for (const ParentCollection &collection : m_facts.parentCollections) {
            // The collection itself is the first cell, so it can be opened from the grid. A
            // collection of five items therefore makes a section with a count of 6.
            QList<AggregatedItem> entries{collection.item};
            entries += withMissing(collection.items, collection.missingItems);
            card.sections << mediaSection(collection.name, std::move(entries));
        }
        return card;
    }

    // ---- music, person and collection cards --------------------------------
    std::optional<SpotlightCardSpec> tracksCard()
    {
        const QList<AggregatedItem> &tracks = m_facts.tracks;
        if (tracks.isEmpty())
            return std::nullopt;
        qint64 totalMs = 0;
        // A track without a run time adds nothing. Each one is cut to whole milliseconds before
        // adding, so 1,999 microseconds add 1. When the total stays 0, the summary leaves out the
        // length.
        for (const AggregatedItem &track : tracks)
            totalMs += ticksToMicros(track.runTimeTicks().value_or(0)).count() / 1000;
        QStringList summary{m_l10n.spotlightTracksCount(int(tracks.size()))};
        if (totalMs > 0)
            summary << spotlightRuntimeLabel(std::chrono::milliseconds(totalMs));
        const std::string_view type = m_item.rawType();
        SpotlightCardSpec card{QStringLiteral("tracks"), m_l10n.trackList(), {}, joined(summary),
                               orFallback(spotlightItemImageUrl(m_images, m_item, m_facts.imageRoot)),
                               QStringLiteral("queue_music"), {}};
        SpotlightTrackList options;
        // Books of either kind drop the artist column, and only a music album is split by disc.
        options.hideArtist = type == "AudioBook" || type == "Book";
        options.discHeaders = type == "MusicAlbum";
        card.sections << trackSection(m_l10n.trackList(), tracks, options, Action::playTrack);
        return card;
    }

    std::optional<SpotlightCardSpec> playlistCard()
    {
        const QList<AggregatedItem> &tracks = m_facts.tracks;
        if (tracks.isEmpty())
            return std::nullopt;
        SpotlightCardSpec card{QStringLiteral("playlist"), m_l10n.playlist(), {},
                               m_l10n.spotlightItemsCount(int(tracks.size())),
                               orFallback(spotlightItemImageUrl(m_images, tracks.first(), m_facts.imageRoot)),
                               QStringLiteral("playlist_play"), {}};
        SpotlightTrackList options;
        // Rows are numbered by their place in the playlist, not by the number a track has on its
        // album. Reordering is offered only to a user who may manage the playlist.
        options.numberByPosition = true;
        options.showAlbum = true;
        options.reorderable = m_facts.canManagePlaylist;
        card.sections << trackSection(m_l10n.playlist(), tracks, options, Action::playTrack);
        return card;
    }

    std::optional<SpotlightCardSpec> albumsCard()
    {
        const QList<AggregatedItem> &albums = m_facts.albums;
        if (albums.isEmpty())
            return std::nullopt;
        SpotlightCardSpec card{QStringLiteral("albums"), m_l10n.albums(), {},
                               m_l10n.spotlightAlbumsCount(int(albums.size())),
                               orFallback(spotlightItemImageUrl(m_images, albums.first(), m_facts.imageRoot)),
                               QStringLiteral("album_outlined"), {}};
        card.sections << mediaSection(m_l10n.albums(), albums, 1.0);
        return card;
    }

    struct ByKind {
        QList<AggregatedItem> movies;
        QList<AggregatedItem> shows;
        QList<AggregatedItem> others;
    };
    // Sorts items into three lists by exact type name, keeping their order. Whatever is neither
    // "Movie" nor "Series" goes to the others.
    static ByKind byKind(const QList<AggregatedItem> &items)
    {
        ByKind out;
        for (const AggregatedItem &item : items) {
            const std::string_view type = item.rawType();
            (type == "Movie" ? out.movies : type == "Series" ? out.shows : out.others).append(item);
        }
        return out;
    }
    // "3 movies · 1 show", or the count of everything when neither.
    QString kindSummary(const ByKind &kinds, qsizetype all) const
    {
        QStringList summary;
        if (!kinds.movies.isEmpty())
            summary << m_l10n.spotlightMoviesCount(int(kinds.movies.size()));
        if (!kinds.shows.isEmpty())
            summary << m_l10n.spotlightShowsCount(int(kinds.shows.size()));
        // Other types are counted only when there are no movies or shows. With 3 movies, 1 show
        // and 2 others, the text speaks of the movies and the show; with just the 2 others it says
        // 2 items.
        if (summary.isEmpty())
            summary << m_l10n.spotlightItemsCount(int(all));
        return joined(summary);
    }

    std::optional<SpotlightCardSpec> filmographyCard()
    {
        const QList<AggregatedItem> &all = m_facts.filmography;
        if (all.isEmpty())
            return std::nullopt;
        const ByKind kinds = byKind(all);
        std::optional<QString> image = personCardBackdrop(QStringLiteral("filmography"));
        // Reached in order until a picture is found: films, then series, then everything. The last
        // list brings in types that the first two leave out.
        for (const QList<AggregatedItem> *list : {&kinds.movies, &kinds.shows, &all}) {
            if (!image)
                image = firstItemLandscape(*list);
        }
        SpotlightCardSpec card{QStringLiteral("filmography"), m_l10n.spotlightFilmography(), {},
                               kindSummary(kinds, all.size()), orFallback(image), QStringLiteral("movie_outlined"), {}};
        if (!kinds.movies.isEmpty())
            card.sections << mediaSection(m_l10n.movies(), kinds.movies);
        if (!kinds.shows.isEmpty())
            card.sections << mediaSection(m_l10n.series(), kinds.shows);
        // Only when there are neither films nor series does everything go into one section, so
        // such a filmography still has something to open.
        if (kinds.movies.isEmpty() && kinds.shows.isEmpty())
            card.sections << mediaSection(m_l10n.spotlightFilmography(), all);
        return card;
    }

    // One method for both credit cards of a person. The flag picks the visibility setting, the
    // list, the labels and the id, and that id is also the key for the card's backdrop.
    std::optional<SpotlightCardSpec> seerrCreditsCard(bool crew)
    {
        if (!shows(crew ? DetailSection::seerrPersonCrew : DetailSection::seerrPersonAppearances))
            return std::nullopt;
        const std::vector<SeerrDiscoverItem> &credits = crew ? m_facts.seerrCrew : m_facts.seerrAppearances;
        if (credits.empty())
            return std::nullopt;
        const QString title = crew ? m_l10n.crewContributionsSeerr() : m_l10n.appearancesSeerr();
        std::optional<QString> image = personCardBackdrop(crew ? QStringLiteral("crew") : QStringLiteral("appearances"));
        if (!image)
            image = firstSeerrPicture(credits, false);
        SpotlightCardSpec card{crew ? QStringLiteral("crew") : QStringLiteral("appearances"), title, {},
                               m_l10n.spotlightItemsCount(int(credits.size())), orFallback(image),
                               crew ? QStringLiteral("movie_creation_outlined") : QStringLiteral("star_outline"), {}};
        card.sections << seerrSection(title, credits, true);
        return card;
    }

    std::optional<SpotlightCardSpec> boxSetItemsCard()
    {
        // The missing entries are merged in before the test for empty, so a box set with no owned
        // items can still have a card when those entries are shown.
        const QList<AggregatedItem> list = withMissing(m_facts.collectionItems, m_facts.missingCollectionItems);
        if (list.isEmpty())
            return std::nullopt;
        const ByKind kinds = byKind(list);
        SpotlightCardSpec card{QStringLiteral("boxset_items"), m_l10n.spotlightMoviesAndShows(), {},
                               kindSummary(kinds, list.size()), orFallback(firstItemLandscape(list)),
                               QStringLiteral("collections_bookmark_outlined"), {}};
        if (!kinds.movies.isEmpty())
            card.sections << mediaSection(m_l10n.movies(), kinds.movies);
        if (!kinds.shows.isEmpty())
            card.sections << mediaSection(m_l10n.series(), kinds.shows);
        // Unlike the filmography, a box set shows its remaining types beside the films and series,
        // in a section of their own.
        if (!kinds.others.isEmpty())
            card.sections << mediaSection(m_l10n.spotlightMoviesAndShows(), kinds.others);
        return card;
    }

    // A box set's cast and crew are gathered from the items in it, while its studios are read from
    // the box set itself.
    std::optional<SpotlightCardSpec> boxSetPeopleCard()
    {
        const bool showCast = shows(DetailSection::cast);
        const bool showCrew = shows(DetailSection::crew);
        QList<SpotlightPersonRow> cast;
        QList<SpotlightPersonRow> crew;
        // Repeats are tracked for cast and crew separately. Someone who acts in one film and
        // directs another is listed in both sections, yet peopleCardOf() counts them once in the
        // summary.
        QSet<QString> castKeys;
        QSet<QString> crewKeys;
        for (const AggregatedItem &child : m_facts.collectionItems) {
            for (const ItemPerson &person : child.people()) {
                // A person without id and name is skipped, because all of them would share the
                // empty key.
                const QString key = personKey(person);
                if (key.isEmpty())
                    continue;
                const bool actor = person.type == u"Actor";
                // Exactly "Actor" counts as cast and each other type as crew, so each person is
                // tested against the setting of the section they would go to.
                if (actor ? !showCast : !showCrew)
                    continue;
                QSet<QString> &keys = actor ? castKeys : crewKeys;
                // The first appearance wins. A person in three of the films gets one row, with the
                // role they have in the first of them.
                if (keys.contains(key))
                    continue;
                keys.insert(key);
                (actor ? cast : crew).append({person, {}});
            }
        }
        const QList<SpotlightStudioRow> studios = studioRows();
        if (cast.isEmpty() && crew.isEmpty() && studios.isEmpty())
            return std::nullopt;
        return peopleCardOf(cast, crew, studios);
    }

    std::optional<SpotlightCardSpec> playlistOrderCard()
    {
        const QList<AggregatedItem> &items = m_facts.playlistOrderItems;
        if (!shows(DetailSection::playlistOrder) || items.isEmpty())
            return std::nullopt;
        SpotlightCardSpec card{QStringLiteral("playlist_order"), m_l10n.spotlightPlaylistOrder(), {},
                               m_l10n.spotlightItemsCount(int(items.size())),
                               spotlightLandscapeImageUrl(m_images, items.first(), m_facts.imageRoot, fallback()),
                               QStringLiteral("format_list_numbered"), {}};
        SpotlightTrackList options;
        options.showAlbum = true;
        // Uses its own action, so a choice here plays an item of this ordered list and not a track
        // as on the playlist card.
        card.sections << trackSection(m_l10n.spotlightPlaylistOrder(), items, options, Action::playPlaylistItem);
        return card;
    }

    const SpotlightFacts &m_facts;
    const AggregatedItem &m_item;
    const ImageApi &m_images;
    const AppLocalizations &m_l10n;
    // These three caches are filled by the accessors above and should be read through them, as
    // each is empty until its first use. Nothing resets them, so a builder must not be kept for
    // facts that change.
    std::optional<SeerrDetailPieces> m_pieces;
    std::optional<QMap<QString, QString>> m_personBackdrops;
    std::optional<StudioLogoIndex> m_logos;
};

// A card opens a view with something to focus, or is not offered.
bool reachable(const SpotlightCardSpec &card)
{
    // A card without sections also fails here, because any_of is false for an empty list.
    return std::any_of(card.sections.cbegin(), card.sections.cend(),
                       [](const SpotlightSection &section) { return section.focusable; });
}

// Precondition of CardsBuilder, whose constructor dereferences both. Each entry point has to test
// it before it creates a builder.
bool buildable(const SpotlightFacts &facts)
{
    return facts.item && facts.images;
}

} // namespace

QList<SpotlightCardSpec> spotlightCards(const SpotlightFacts &facts, const AppLocalizations &l10n)
{
    QList<SpotlightCardSpec> cards;
    if (!buildable(facts))
        return cards;
    // One builder serves the whole list, so the pieces, backdrops and logos are computed at most
    // once per call.
    CardsBuilder builder(facts, l10n);
    for (const auto &[id, maker] : catalogueOf(facts)) {
        // The focus test comes after the build, since only the finished sections show whether
        // anything can take focus. Cards that fail leave no gap, and the rest keep the catalogue's
        // order.
        if (std::optional<SpotlightCardSpec> card = builder.make(maker); card && reachable(*card))
            cards.append(std::move(*card));
    }
    return cards;
}

// Builds one card by id without running the other makers. It goes through the catalogue for the
// item's type, so an id that this type does not offer gives no card even if another type has it.
std::optional<SpotlightCardSpec> spotlightCardFor(const SpotlightFacts &facts, const QString &id,
                                                  const AppLocalizations &l10n)
{
    if (!buildable(facts))
        return std::nullopt;
    for (const auto &[cardId, maker] : catalogueOf(facts)) {
        if (cardId != id)
            continue;
        CardsBuilder builder(facts, l10n);
        std::optional<SpotlightCardSpec> card = builder.make(maker);
        // Applies the same focus test as the full list, so a card left out there cannot be opened
        // here by its id.
        if (card && !reachable(*card))
            card.reset();
        // Ids do not repeat within one catalogue, so the first match settles the answer, even when
        // that answer is no card.
        return card;
    }
    return std::nullopt;
}

} // namespace tarvo
