/*
 * Turns the loaded item, the preferences and the request service's state into the sections, cards
 * and texts of a detail page. rebuild fills the header, gathers counts in ClassicPageFacts, lets
 * classicSections choose the sections from them, and then fills a card model for each section. It
 * runs on changes of the view model, the preferences and the layout values, and does nothing while
 * m_creating is set, which componentComplete clears. The key handlers read the same m_sectionList,
 * so focus moves follow the sections of the last rebuild.
 */
#include "ui/screens/detail/classic_detail_page.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/season_queue.h"
#include "data/requests/seerr_helpers.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/components/media/card_rules.h"
#include "ui/components/media/track_tile.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/classic_page_content.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/components/media/track_tile.h"
#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include "util/focus/dpad_keys.h"

#include <server_core/api/image_api.h>
#include <server_core/json_readers.h>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDetailLayout, "tarvotv.detail.layout")

namespace tarvo {

namespace {

template <typename Row>
using Roles = QList<typename RecordListModel<Row>::Role>;

// The names are what the QML delegates bind to, so renaming one breaks the delegates that read it.
// The item's id goes out as itemId because QML reserves the word id and a delegate could not
// declare a property of that name.
Roles<DetailCard> cardRoles()
{
    using M = RecordListModel<DetailCard>;
    return {M::field("itemId", &DetailCard::id),
            M::field("serverId", &DetailCard::serverId),
            M::field("itemType", &DetailCard::type),
            M::field("title", &DetailCard::title),
            M::field("subtitle", &DetailCard::subtitle),
            M::field("imageUrl", &DetailCard::imageUrl),
            M::field("aspectRatio", &DetailCard::aspectRatio),
            M::field("favorite", &DetailCard::favorite),
            M::field("played", &DetailCard::played),
            M::field("playedPercentage", &DetailCard::playedPercentage),
            M::field("unplayedCount", &DetailCard::unplayedCount),
            M::field("route", &DetailCard::route),
            M::field("startMs", &DetailCard::startMs),
            M::field("current", &DetailCard::current),
            M::field("overview", &DetailCard::overview),
            M::field("runtime", &DetailCard::runtime)};
}

Roles<DetailSectionRow> sectionRoles()
{
    using M = RecordListModel<DetailSectionRow>;
    // Indexed by the section kind's integer value, so the names must stand in the order of
    // ClassicSectionKind. A kind added to the enum needs its name at the same place here;
    // otherwise later kinds take a wrong name or the index runs past the end.
    static const char *const kinds[] = {"metadata",     "chapters",       "extras",       "cast",
                                        "collection",   "similar",        "nextUp",       "seasons",
                                        "nextEpisode",  "seasonEpisodes", "episodeList",  "photoFacts",
                                        "seerrTags",    "seerrStats",     "seerrRecommendations", "seerrSimilar",
                                        "seerrCollection", "tracks",      "works",        "episodeWorks",
                                        "albums",       "overview",       "genres",       "seerrCredits"};
    return {{"sectionId", [](const DetailSectionRow &r) { return QVariant(r.section.id); }},
            {"kind", [](const DetailSectionRow &r) { return QVariant(QString::fromLatin1(kinds[int(r.section.kind)])); }},
            {"gap", [](const DetailSectionRow &r) { return QVariant(r.section.gap); }},
            {"stop", [](const DetailSectionRow &r) { return QVariant(r.section.stop); }},
            M::field("title", &DetailSectionRow::title),
            {"cards", [](const DetailSectionRow &r) { return QVariant::fromValue(r.cards); }}};
}

Roles<DetailTrackRow> trackRoles()
{
    using M = RecordListModel<DetailTrackRow>;
    return {M::field("itemId", &DetailTrackRow::itemId),
            M::field("entryKey", &DetailTrackRow::entryKey),
            M::field("trackNumber", &DetailTrackRow::number),
            M::field("trackTitle", &DetailTrackRow::title),
            M::field("trackSubtitle", &DetailTrackRow::subtitle),
            M::field("thumbnailUrl", &DetailTrackRow::thumbnailUrl),
            M::field("thumbnailFitsInside", &DetailTrackRow::thumbnailFitsInside),
            M::field("played", &DetailTrackRow::played),
            M::field("playedPercentage", &DetailTrackRow::playedPercentage),
            M::field("discHeader", &DetailTrackRow::discHeader)};
}

Roles<DetailMetadataGroup> metadataRoles()
{
    using M = RecordListModel<DetailMetadataGroup>;
    return {M::field("label", &DetailMetadataGroup::label), M::field("names", &DetailMetadataGroup::names),
            M::field("routes", &DetailMetadataGroup::routes)};
}

// Items of the request service carry the server id "seerr" and lead to its own media page. That
// page needs a media type: the item's own if it has one, else "tv" for a Series and "movie" for
// the rest. Other items go to the item or photo page, with an empty type or channel id where the
// item has none.
QString itemRoute(const AggregatedItem &item)
{
    const QString type = item.type().value_or(QString());
    if (item.serverId() == u"seerr") {
        QString mediaType = item.seerrMediaType().value_or(QString());
        if (mediaType.isEmpty())
            mediaType = type == u"Series" ? QStringLiteral("tv") : QStringLiteral("movie");
        return Destinations::seerrMedia(item.id(), mediaType);
    }
    return Destinations::itemOrPhoto(item.id(), type, item.channelId().value_or(QString()), item.serverId());
}

// The season context travels in the route so that the episode's page can know which season it was
// opened from. seasonContextParam decides from the context and the episode's own season id whether
// there is one to pass; without one the option stays empty.
QString episodeRoute(const AggregatedItem &episode, const std::optional<QString> &seasonContext)
{
    Destinations::ItemOptions options;
    options.serverId = episode.serverId();
    options.seasonContext = seasonContextParam(seasonContext, episode.seasonId()).value_or(QString());
    return Destinations::item(episode.id(), options);
}

// The part that cards of library items share. It sets no image, route or subtitle: callers add
// those, and overwrite the title, shape or marks where their section differs. An unknown played
// percentage becomes 0.
DetailCard itemCard(const AggregatedItem &item)
{
    DetailCard card;
    card.id = item.id();
    card.serverId = item.serverId();
    card.type = item.type().value_or(QString());
    card.title = item.name();
    card.aspectRatio = cards::aspectRatioForType(card.type);
    card.favorite = item.isFavorite();
    card.played = item.isPlayed();
    card.playedPercentage = item.playedPercentage().value_or(0);
    return card;
}

// Joins year, rating, runtime and the technical labels in that order. A missing fact is left out
// of the list before joining, so no doubled separator appears: without a rating the runtime
// follows the year directly.
QString metaFacts(const AggregatedItem &item)
{
    QStringList facts;
    if (const auto year = item.productionYear())
        facts.append(QString::number(*year));
    if (const auto rating = item.officialRating())
        facts.append(*rating);
    if (const auto runtime = runtimeLabel(item.runtime()))
        facts.append(*runtime);
    facts.append(technicalDetailsFor(item, selectedMediaSourceForItem(item, std::nullopt)).labels);
    return facts.join(DetailTexts::kFactSeparator);
}

} // namespace

QList<RecordListModel<DetailCard>::Role> detailCardRoles() { return cardRoles(); }

// The card has a route but no image address and no subtitle; a caller that wants them sets them
// afterwards.
DetailCard detailItemCard(const AggregatedItem &item)
{
    DetailCard card = itemCard(item);
    card.route = itemRoute(item);
    return card;
}

QList<RecordListModel<DetailTrackRow>::Role> detailTrackRoles() { return trackRoles(); }

// Makes one row per track, in the order given. The discs are counted in a first pass because the
// row of the first track must already know whether the list spans several discs.
QList<DetailTrackRow> detailTrackRows(const QList<AggregatedItem> &tracks, bool playlist, bool audiobook,
                                      bool discHeaders, const ImageApi &images, const AppLocalizations &l10n)
{
    QList<DetailTrackRow> rows;
    QSet<qint64> discs;
    for (const AggregatedItem &track : tracks)
        discs.insert(discNumberOf(track));
    // A list from a single disc gets no headers, even when the caller allows them.
    const bool headers = discHeaders && discs.size() > 1;
    std::optional<qint64> previousDisc;
    for (int i = 0; i < int(tracks.size()); ++i) {
        const AggregatedItem &track = tracks.at(i);
        TrackTileOptions options;
        // Positions start at 1, while the loop index starts at 0.
        options.position = i + 1;
        options.isPlaylist = playlist;
        options.isAudiobook = audiobook;
        const TrackTileText text = trackTileText(track, options);
        DetailTrackRow row;
        row.itemId = track.id();
        // A playlist can hold the same track twice, and both rows then share an item id. The entry
        // id tells them apart; where there is none, the track's id serves as the key.
        row.entryKey = playlistEntryId(track).value_or(track.id());
        row.number = text.number;
        row.title = text.title;
        row.subtitle = text.subtitle;
        // Thumbnails are filled for playlists alone; in an album the address stays unset.
        if (playlist) {
            const TrackThumbnail thumbnail = trackTileThumbnail(track, images);
            row.thumbnailUrl = thumbnail.url;
            row.thumbnailFitsInside = thumbnail.fitInside;
        }
        row.played = track.isPlayed();
        row.playedPercentage = track.playedPercentage().value_or(0);
        const qint64 disc = discNumberOf(track);
        // A header goes on the first row and wherever the disc differs from the row before. Discs
        // 1, 1, 2, 2 give headers on rows 1 and 3; an order of 1, 2, 1 would head disc 1 twice,
        // since rows are compared with their predecessor and not grouped.
        if (headers && (!previousDisc || *previousDisc != disc))
            row.discHeader = l10n.discNumber(int(disc));
        previousDisc = disc;
        rows.append(row);
    }
    return rows;
}

// Starts from itemCard and replaces the title and the shape: an episode's card is 16:9 whatever
// its type would give. The overview is cleaned and set unless the preference hides it for this
// type, and seasonContext goes into the route.
DetailCard detailEpisodeCard(const AggregatedItem &episode, const ImageApi &images, int imageWidth,
                             const std::optional<QString> &seasonContext, bool hideDescription,
                             const AppLocalizations &l10n)
{
    DetailCard card = itemCard(episode);
    card.title = episodeCardTitle(episode.name(), episode.indexNumber(), l10n);
    card.aspectRatio = 16.0 / 9.0;
    const std::optional<QString> tag = episode.primaryImageTag();
    // Without an image tag the address stays empty, so no image is requested for an episode known
    // to have none.
    card.imageUrl = tag ? images.getPrimaryImageUrl(episode.id(), imageWidth, std::nullopt, tag) : QString();
    card.route = episodeRoute(episode, seasonContext);
    card.runtime = runtimeLabel(episode.runtime()).value_or(QString());
    const std::optional<QString> overview = episode.overview();
    if (overview && !hidesMediaDescription(hideDescription, episode.type()))
        card.overview = cleanOverview(overview);
    return card;
}


// The cards carry the id of the item itself, since chapters have none of their own, and no route
// is set. What tells them apart is startMs, the place in the item where the chapter begins.
QList<DetailCard> detailChapterCards(const AggregatedItem &item, const ImageApi &images, int cardWidth,
                                     const AppLocalizations &l10n)
{
    QList<DetailCard> cards;
    const ItemChapterList &chapters = item.chapters();
    for (int i = 0; i < int(chapters.size()); ++i) {
        const ItemChapter &chapter = chapters.at(size_t(i));
        DetailCard card;
        card.id = item.id();
        card.serverId = item.serverId();
        const Micros start = chapterStart(chapter);
        card.title = chapterCaption(chapterTitle(chapter.name, i, l10n), start);
        // Chapter starts are in microseconds and the cast drops the remainder: 1234567 becomes
        // 1234 ms.
        card.startMs = std::chrono::duration_cast<std::chrono::milliseconds>(start).count();
        // The chapter's place in the list names its image, so the index must be that of the item's
        // full chapter list. The image is asked for at twice the card's width: a card 220 wide
        // asks for 440. An empty tag is passed as no tag.
        card.imageUrl = images.getChapterImageUrl(
            item.id(), i, cardWidth * 2, chapter.imageTag.isEmpty() ? std::nullopt : std::optional<QString>(chapter.imageTag));
        card.aspectRatio = 16.0 / 9.0;
        cards.append(card);
    }
    return cards;
}

// These models are made once and live as long as the page; rebuild replaces their rows and not the
// models, so bindings to them stay valid. m_empty is what cards gives for a section id without a
// model.
ClassicDetailPage::ClassicDetailPage(QObject *parent)
    : DetailPage(parent)
    , m_sections(std::make_unique<RecordListModel<DetailSectionRow>>(sectionRoles()))
    , m_metadata(std::make_unique<RecordListModel<DetailMetadataGroup>>(metadataRoles()))
    , m_episodeList(std::make_unique<RecordListModel<DetailCard>>(cardRoles()))
    , m_empty(std::make_unique<RecordListModel<DetailCard>>(cardRoles()))
{
}

ClassicDetailPage::~ClassicDetailPage() = default;

// The old connections are cut first, so that the former view model and its preferences no longer
// cause rebuilds here. Passing null is allowed: the rebuild at the end then clears the section
// rows.
void ClassicDetailPage::setViewModel(ItemDetailViewModel *viewModel)
{
    if (viewModel == m_viewModel)
        return;
    QObject::disconnect(m_changed);
    QObject::disconnect(m_prefsChanged);
    m_viewModel = viewModel;
    if (viewModel) {
        m_changed = connect(viewModel, &ItemDetailViewModel::changed, this, &ClassicDetailPage::rebuild);
        if (const std::shared_ptr<UserPreferences> &prefs = viewModel->preferences())
            m_prefsChanged = connect(prefs.get(), &UserPreferences::changed, this, &ClassicDetailPage::rebuild);
    }
    emit viewModelChanged();
    rebuild();
}

// Answers for the sizes passed in and changes nothing on the page; of the page's own state it
// reads the TV flag alone.
bool ClassicDetailPage::desktopLayoutFor(bool phone, double width, double height) const
{
    return useDesktopDetailLayout(DetailScreenFacts{m_tv, phone, QSizeF(width, height)});
}

void ClassicDetailPage::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    emit compactChanged();
    rebuild();
}

// Unlike the setters around it, this one does not rebuild: rebuild never reads m_tv. The flag is
// read when it is needed, by desktopLayoutFor and rowKey.
void ClassicDetailPage::setTv(bool tv)
{
    if (tv == m_tv)
        return;
    m_tv = tv;
    emit tvChanged();
}

void ClassicDetailPage::setScale(double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The scale multiplies poster and image sizes, which must stay positive.
    if (scale == m_scale || !(scale > 0))
        return;
    m_scale = scale;
    emit scaleChanged();
    rebuild();
}

void ClassicDetailPage::setSeerrLabel(const QString &label)
{
    // A blank label falls back to the default name. The trimmed text serves the test alone; a
    // label that isn't blank is kept as given. The comparison below uses the resulting text, so
    // going from one blank label to another does not rebuild.
    const QString text = label.trimmed().isEmpty() ? QStringLiteral("Seerr") : label;
    if (text == m_seerrLabel)
        return;
    m_seerrLabel = text;
    emit seerrLabelChanged();
    rebuild();
}

void ClassicDetailPage::setMovieDatabaseImageRoot(const QString &root)
{
    // An empty root is ignored and the root set before stays in use.
    if (root.isEmpty() || root == m_tmdbRoot)
        return;
    m_tmdbRoot = root;
    emit movieDatabaseImageRootChanged();
    rebuild();
}



// Cards for one of the two lists in the title's state, chosen by the flag. An entry without a
// media type takes that of the title it was listed for: on a film's page it counts as a film,
// otherwise as a series. An entry without an id keeps its card but gets an empty route.
QList<DetailCard> seerrTitleCards(const SeerrTitleState &state, bool recommendations, const QString &imageRoot)
{
    QList<DetailCard> cards;
    for (const SeerrTitleEntry &entry : recommendations ? state.recommendations : state.similar) {
        DetailCard card;
        card.id = entry.id;
        card.serverId = QStringLiteral("seerr");
        card.title = entry.title;
        QString mediaType = entry.mediaType;
        if (mediaType.isEmpty())
            mediaType = state.isMovie() ? QStringLiteral("movie") : QStringLiteral("tv");
        card.imageUrl = movieDatabaseImageUrl(imageRoot, entry.posterPath, "w342");
        card.route = card.id.isEmpty() ? QString() : Destinations::seerrMedia(card.id, mediaType);
        cards.append(card);
    }
    return cards;
}



QObject *ClassicDetailPage::sectionsObject() const { return m_sections.get(); }
// Sends the trimmed name and returns without waiting; the request runs detached, under this file's
// log category.
void ClassicDetailPage::renamePlaylist(const QString &name)
{
    ItemDetailViewModel *vm = m_viewModel;
    const QString trimmed = name.trimmed();
    // A blank name, or one that equals the current name once trimmed, sends no request: "Mix "
    // changes nothing on a playlist called "Mix". m_isPlaylist comes from the last rebuild.
    if (!vm || !m_isPlaylist || !vm->item() || trimmed.isEmpty() || trimmed == vm->item()->name())
        return;
    runDetached(vm->renamePlaylist(trimmed), lcDetailLayout, "playlist rename");
}
QObject *ClassicDetailPage::metadataGroupsObject() const { return m_metadata.get(); }
QObject *ClassicDetailPage::episodesObject() const { return m_episodeList.get(); }

// Gives null for an unknown id, where cards gives the empty model. Neither looks at m_episodeList,
// which is kept outside m_cards.
const RecordListModel<DetailCard> *ClassicDetailPage::cardsOf(const QString &sectionId) const
{
    return m_cards.value(sectionId, nullptr);
}

// The result is never null, so a view can bind to it before the section has had any cards. A model
// made later for the same id is a different object and has to be fetched again.
QObject *ClassicDetailPage::cards(const QString &sectionId) const
{
    if (RecordListModel<DetailCard> *model = m_cards.value(sectionId, nullptr))
        return model;
    return m_empty.get();
}

// Finds or makes the model of a section. The page is its parent and deletes it; keeping one model
// per id lets a section's view hold on to it through later rebuilds.
RecordListModel<DetailCard> *ClassicDetailPage::cardModel(const QString &sectionId)
{
    // A reference into the map: looking up a missing id inserts a null entry, and the assignment
    // below stores the new model in it.
    RecordListModel<DetailCard> *&model = m_cards[sectionId];
    if (!model)
        model = new RecordListModel<DetailCard>(cardRoles(), this);
    return model;
}

// The compact layout has a fixed height and ignores the scale; otherwise a scale of 1.25 gives
// 500.
int ClassicDetailPage::posterHeight() const { return m_compact ? 300 : int(std::lround(400 * m_scale)); }

// An empty result means there is no picture to ask for. rebuild relies on that when it tries one
// source after another for a season's poster.
QString ClassicDetailPage::primaryUrl(const QString &itemId, const std::optional<QString> &tag, int maxHeight) const
{
    if (!m_viewModel || !tag || itemId.isEmpty())
        return {};
    return m_viewModel->imageApi().getPrimaryImageUrl(itemId, std::nullopt, maxHeight, tag);
}

// Cuts the slashes at the root's end, because the part that follows brings its own: root "R//"
// with path "/a.jpg" and size "w342" gives "R/t/p/w342/a.jpg". An empty path gives an empty
// address.
QString movieDatabaseImageUrl(const QString &imageRoot, const QString &path, const char *size)
{
    // Only a path under the image root: anything else (an address, a
    // relative or local path) would name some other place.
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    QString root = imageRoot;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/t/p/") + QLatin1String(size) + path;
}

// Merging comes before sorting, so the order is worked out on the entries that will be shown.
// Absent credits give an empty list. Without preferences nothing is merged and the order is
// alphabetical, the same fallback rebuild uses for a person's works.
std::vector<SeerrDiscoverItem> shownSeerrCredits(const std::optional<std::vector<SeerrDiscoverItem>> &credits,
                                                 bool crew, const UserPreferences *prefs)
{
    if (!credits)
        return {};
    const bool group = prefs && prefs->get(UserPreferences::personPageGroupItems);
    const QString order = prefs ? prefs->get(UserPreferences::personPageSortOption) : QStringLiteral("alphabetical");
    return sortSeerrCredits(group ? groupSeerrCredits(*credits, crew) : *credits, order);
}

DetailCard seerrCreditCard(const SeerrDiscoverItem &credit, bool crew, const QString &imageRoot)
{
    DetailCard card;
    card.id = QString::number(credit.id);
    card.serverId = QStringLiteral("seerr");
    card.title = seerrCreditTitle(credit);
    // A crew credit shows the job, or the department if no job is given; a cast credit shows the
    // character. A value that is missing altogether becomes an empty subtitle.
    card.subtitle = crew ? credit.job.value_or(credit.department.value_or(QString())) : credit.character.value_or(QString());
    card.aspectRatio = 2.0 / 3.0;
    card.imageUrl = movieDatabaseImageUrl(imageRoot, credit.posterPath.value_or(QString()), "w342");
    // The service's page of the title; a credit without a media type is a film's.
    const QString named = credit.mediaType.value_or(QString()).trimmed();
    const QString mediaType = named.isEmpty() ? QStringLiteral("movie") : named;
    // The card always appears, but it gets a route only with a positive id and one of the two
    // media types the test names. With id 0 the route stays empty.
    if (credit.id > 0 && (mediaType == u"movie" || mediaType == u"tv"))
        card.route = Destinations::seerrMedia(card.id, mediaType);
    return card;
}

QString ClassicDetailPage::tmdbUrl(const QString &path, const char *size) const
{
    return movieDatabaseImageUrl(m_tmdbRoot, path, size);
}

// Searches the list of the last rebuild. An unknown id gives default-made links, so callers need
// no check of their own before asking.
SectionLinks ClassicDetailPage::linksOf(const QString &sectionId) const
{
    for (int i = 0; i < m_sectionList.size(); ++i) {
        if (m_sectionList.at(i).id == sectionId)
            return sectionLinks(m_sectionList, i);
    }
    return {};
}

// Gives a section id, or the marker "@primary" when the way up leads to the primary target instead
// of a section. The marker starts with a character the section ids in this code don't use, so the
// two can't be confused.
QString ClassicDetailPage::upOf(const QString &sectionId) const
{
    const SectionLinks links = linksOf(sectionId);
    return links.upIsPrimary ? QStringLiteral("@primary") : links.up;
}

QString ClassicDetailPage::downOf(const QString &sectionId) const { return linksOf(sectionId).down; }

// Collects what a context menu needs to know about one card. An empty map means there is nothing
// to act on.
QVariantMap ClassicDetailPage::contextItem(const QString &sectionId, int index) const
{
    // The episode list lives in its own model and not in m_cards, so its section id needs this
    // separate case.
    const RecordListModel<DetailCard> *model = sectionId == u"detailSeasonEpisodes" ? m_episodeList.get()
                                                                                     : m_cards.value(sectionId, nullptr);
    // The index comes from the view and may be out of date after a rebuild, hence both bounds are
    // tested before at is called. Cards without an id, such as those of photo facts, have no item
    // behind them and give an empty map too.
    if (!model || index < 0 || index >= model->rowCount() || model->at(index).id.isEmpty())
        return {};
    const DetailCard &card = model->at(index);
    QVariantMap item{{QStringLiteral("id"), card.id},           {QStringLiteral("serverId"), card.serverId},
                     {QStringLiteral("name"), card.title},      {QStringLiteral("type"), card.type},
                     {QStringLiteral("played"), card.played},   {QStringLiteral("favorite"), card.favorite}};
    // The children of the collection shown can be removed from it.
    if (m_pageKind == PageKind::BoxSet && sectionId.startsWith(u"detailBoxSet") && sectionId != u"detailBoxSetCast"
        && sectionId != u"detailBoxSetMetadata")
        item.insert(QStringLiteral("inCollection"), true);
    return item;
}

namespace {

// Reads the QML key event through its property names, as its C++ class is not public in Qt. The
// phase is Repeat or Down and never Up, so the handlers that use this must be called for presses,
// not releases.
std::optional<DpadKeyInput> keyInputOf(const QObject *event)
{
    if (!event)
        return std::nullopt;
    DpadKeyInput input;
    input.key = event->property("key").toInt();
    input.modifiers = Qt::KeyboardModifiers(event->property("modifiers").toInt());
    input.phase = event->property("isAutoRepeat").toBool() ? KeyPhase::Repeat : KeyPhase::Down;
    return input;
}

// An ignored key becomes None, which tells rowMove and nextUpMove to try the plain neighbours.
// Stay is different: the key was used up and focus doesn't move.
ClassicDetailPage::KeyMove chainMove(RowKeyAction action)
{
    using Move = ClassicDetailPage::KeyMove;
    switch (action) {
    case RowKeyAction::handled: return Move::Stay;
    case RowKeyAction::focusSidebar: return Move::Sidebar;
    case RowKeyAction::focusUp: return Move::ChainUp;
    case RowKeyAction::focusDown: return Move::ChainDown;
    case RowKeyAction::ignored: break;
    }
    return Move::None;
}

} // namespace

// Off the chain (a season's rows, or off TV) Up and Down reach the section
// above or below, held keys too.
ClassicDetailPage::KeyMove ClassicDetailPage::rowMove(RowKeyAction action, const std::optional<DpadKeyInput> &input)
{
    // The chain's answer wins, Stay included; a key it has consumed must not also move focus to a
    // neighbour.
    if (const KeyMove move = chainMove(action); move != KeyMove::None)
        return move;
    if (!input || input->phase == KeyPhase::Up)
        return KeyMove::None;
    if (DpadKeys::isUpKey(input->key))
        return KeyMove::NeighbourUp;
    if (DpadKeys::isDownKey(input->key))
        return KeyMove::NeighbourDown;
    return KeyMove::None;
}

// The next-up card reaches its neighbours on a fresh press only.
ClassicDetailPage::KeyMove ClassicDetailPage::nextUpMove(RowKeyAction action, const std::optional<DpadKeyInput> &input)
{
    if (const KeyMove move = chainMove(action); move != KeyMove::None)
        return move;
    if (!input || input->phase != KeyPhase::Down)
        return KeyMove::None;
    if (DpadKeys::isUpKey(input->key))
        return KeyMove::NeighbourUp;
    if (DpadKeys::isDownKey(input->key))
        return KeyMove::NeighbourDown;
    return KeyMove::None;
}

// Up and Down walk the episode list and leave it at its ends.
ClassicDetailPage::KeyMove ClassicDetailPage::episodeMove(const std::optional<DpadKeyInput> &input, int index, int count)
{
    if (!input || input->phase == KeyPhase::Up)
        return KeyMove::None;
    // With 5 cards, Down on index 3 goes to the next card, while on index 4 it leaves the list,
    // since 5 is not below 5. Up leaves it from index 0.
    if (DpadKeys::isDownKey(input->key))
        return index + 1 < count ? KeyMove::NextCard : KeyMove::NeighbourDown;
    if (DpadKeys::isUpKey(input->key))
        return index > 0 ? KeyMove::PreviousCard : KeyMove::NeighbourUp;
    return KeyMove::None;
}

// Asks classicRowKey for a section that is linked into the chain. For an unlinked section, or with
// no event, the action stays ignored and rowMove decides from the key alone.
ClassicDetailPage::KeyMove ClassicDetailPage::rowKey(const QString &sectionId, QObject *event, int index, int count) const
{
    const std::optional<DpadKeyInput> input = keyInputOf(event);
    RowKeyAction action = RowKeyAction::ignored;
    const SectionLinks links = linksOf(sectionId);
    if (input && links.linked)
        action = classicRowKey(RowKeyInput{input->key, input->phase == KeyPhase::Repeat, index, count, m_tv}, links);
    return rowMove(action, input);
}

// Takes no index or count, since the section holds a single card. The chain is asked even if the
// section isn't linked; the links then carry that fact themselves.
ClassicDetailPage::KeyMove ClassicDetailPage::nextUpKey(const QString &sectionId, QObject *event) const
{
    const std::optional<DpadKeyInput> input = keyInputOf(event);
    const RowKeyAction action = input ? nextUpCardKey(input->key, input->phase == KeyPhase::Repeat, linksOf(sectionId))
                                      : RowKeyAction::ignored;
    return nextUpMove(action, input);
}

ClassicDetailPage::KeyMove ClassicDetailPage::episodeKey(QObject *event, int index, int count) const
{
    return episodeMove(keyInputOf(event), index, count);
}

// Puts the point y at the given fraction of the view's height, kept within the scroll range. With
// y 1000, alignment 0.25, a view of 800 and content of 1500, the wish is 800 but the end of the
// range is 700, so the result is 700. The outer max must come last: content shorter than the view
// makes the range's end negative, and the result is then 0.
double ClassicDetailPage::scrollTarget(double y, double alignment, double viewHeight, double contentHeight) const
{
    return std::max(0.0, std::min(y - alignment * viewHeight, contentHeight - viewHeight));
}

// Places the row's top at 82% of the space the row leaves free in the view. A row 60 high at y 900
// in a view of 560 has 500 free, so its top lands 410 down and the page scrolls to 490. A row
// taller than the view counts as no free space and is aligned to the top.
double ClassicDetailPage::actionRowScroll(double rowY, double rowHeight, double viewHeight, double contentHeight) const
{
    return scrollTarget(rowY - 0.82 * std::max(0.0, viewHeight - rowHeight), 0, viewHeight, contentHeight);
}

double ClassicDetailPage::focusAlignment(bool fromActionRow, bool toHeader) const
{
    return sectionFocusAlignment(fromActionRow, toHeader);
}

// QML calls this after the initial property values are set. Clearing the flag first matters, as
// rebuild returns at once while it is set; the setters' rebuilds during creation are thus replaced
// by this single one.
void ClassicDetailPage::componentComplete()
{
    m_creating = false;
    rebuild();
}

// Works the whole page out afresh from the view model, with no partial updates. The order of the
// steps matters: texts and lists come first, the facts count those lists, classicSections turns
// the facts into m_sectionList, and the cards are filled for exactly the sections in it.
void ClassicDetailPage::rebuild()
{
    if (m_creating)
        return;
    ItemDetailViewModel *vm = m_viewModel;
    // With no item to show, or a view model already disposed of, the sections go and the change is
    // still announced, so that views don't keep showing the old ones.
    if (!vm || !vm->item() || vm->isDisposed()) {
        m_sectionList.clear();
        m_sections->setRows({});
        m_hero->publish();
        emit pageChanged();
        return;
    }
    const AggregatedItem &item = *vm->item();
    const AppLocalizations l10n = currentAppLocalizations();
    const UserPreferences *prefs = vm->preferences().get();
    // Without preferences the default-made visibility applies, descriptions are not hidden and the
    // navigation bar counts as being at the top.
    const DetailSectionVisibility visibility = prefs ? DetailSectionVisibility::of(*prefs) : DetailSectionVisibility();
    const bool hideDescription = prefs && prefs->get(UserPreferences::hideDetailsMediaDescription);
    const pref::NavbarPosition navbar = prefs ? prefs->get(UserPreferences::navbarPosition) : pref::NavbarPosition::top;
    m_navbarTop = navbar == pref::NavbarPosition::top;
    const bool readableBook = isReadableBookItem(item);
    const QString type = item.type().value_or(QString());
    const ClassicPageKind kind = classicPageKind(type, readableBook);
    const ImageApi &images = vm->imageApi();
    const int posterMax = posterHeight();
    // Goes into the routes of the next-up, next-episode and same-season cards, so that moving from
    // episode to episode keeps the season the user came through.
    const std::optional<QString> seasonContext = vm->series().effectiveSeasonId();

    static_assert(int(PageKind::Book) == int(ClassicPageKind::book) + 1, "PageKind follows ClassicPageKind");
    // PageKind has one value ahead of those of ClassicPageKind, hence the shift by one. The
    // assertion above ties the two at book: adding a kind before it in just one of the enums stops
    // the build. pageKindName's table has to follow as well.
    m_pageKind = PageKind(int(kind) + 1);
    m_header = headerContentFor(item, visibility, hideDescription, !vm->sections().ratings().isEmpty());
    readTexts(item, m_header, vm->sections().ratings(), prefs, navbar == pref::NavbarPosition::left);
    m_overviewFocusable = m_header.overview.has_value() && headerOverviewFocusable(item, hideDescription, readableBook);
    // The types listed here have a head of their own, filled by the switch below, so the common
    // header is turned off for them.
    m_showHeader = !(type == u"Person" || type == u"MusicArtist" || type == u"MusicAlbum" || type == u"Playlist"
                     || readableBook);
    const bool desktop = !m_compact;
    m_hero->edit().logoUrl = m_header.showLogo ? images.getLogoImageUrl(item.id(), desktop ? 350 : 240, item.logoImageTag())
                                  : QString();
    // Three sources, in order. An episode thumbnail uses the item's own image or none. Otherwise
    // the item's primary image is taken, and failing that the poster path under the image root.
    // The thumbnail's width is rounded before it is doubled: a scale of 1.25 gives 350 and asks
    // for 700.
    if (m_header.poster == HeaderPoster::episodeThumbnail)
        m_hero->edit().posterUrl = item.primaryImageTag()
                          ? images.getPrimaryImageUrl(item.id(), desktop ? int(std::lround(280 * m_scale)) * 2 : 400,
                                                      std::nullopt, item.primaryImageTag())
                          : QString();
    else if (item.primaryImageTag())
        m_hero->edit().posterUrl = primaryUrl(item.id(), item.primaryImageTag(), 600);
    else
        m_hero->edit().posterUrl = tmdbUrl(item.posterPath(), "w342");
    // The head of the album, person, artist and book pages.
    const bool playlist = type == u"Playlist";
    const bool audiobookCollection = kind == ClassicPageKind::album && isAudiobookCollection(item);
    m_isPlaylist = playlist;
    m_tracksEditable = playlist && vm->canManagePlaylistTracks();
    // The page object outlives the item it shows, and the switch sets only the texts its kind
    // uses. Without clearing them here, a person's dates or a book's genres would stay on the next
    // page shown.
    m_headerImageUrl.clear();
    m_headerSubline.clear();
    m_headerSublineRoute.clear();
    m_headerMeta.clear();
    m_personDates.clear();
    m_biography.clear();
    m_pageOverview.clear();
    m_genreChips.clear();
    const std::optional<QString> overviewText = item.overview();
    switch (kind) {
    case ClassicPageKind::album: {
        m_headerImageUrl = primaryUrl(item.id(), item.primaryImageTag(), 400);
        m_headerSubline = item.albumArtist().value_or(QString());
        const ItemLinkList albumArtists = item.albumArtists();
        // The name shown and the link come from different fields, so the link is set only if there
        // is a name to click and the first album artist has an id. With several album artists the
        // link leads to the first.
        if (!m_headerSubline.isEmpty() && !albumArtists.empty() && !albumArtists.front().id.isEmpty()) {
            Destinations::ItemOptions options;
            options.serverId = item.serverId();
            m_headerSublineRoute = Destinations::item(albumArtists.front().id, options);
        }
        m_headerMeta = albumMetaLine(item, playlist, audiobookCollection, l10n);
        break;
    }
    case ClassicPageKind::person: {
        // An id that starts with "tmdb:" is not used to ask the media server for a picture, even
        // if the item has an image tag. The profile path under the image root serves instead.
        if (item.primaryImageTag() && !item.id().startsWith(u"tmdb:"))
            m_headerImageUrl = primaryUrl(item.id(), item.primaryImageTag(), 400);
        else
            m_headerImageUrl = tmdbUrl(personProfilePath(item), "w500");
        const std::optional<QDateTime> birth = item.premiereDate();
        const std::optional<QDateTime> death = item.endDate();
        m_personDates = tarvo::personDateLines(birth ? std::optional(birth->date()) : std::nullopt,
                                               death ? std::optional(death->date()) : std::nullopt,
                                               QDate::currentDate(), l10n);
        m_headerSubline = m_personDates.join(QStringLiteral("  \u2022  "));
        const QStringList places = item.productionLocations();
        // Only the first production location is shown, as the birthplace.
        if (visibility.shows(pref::DetailSection::birthplace) && !places.isEmpty())
            m_headerMeta = places.first();
        // The biography has a member of its own and is not put in m_pageOverview, so it doesn't
        // make facts.hasOverview true.
        if (overviewText && !overviewText->isEmpty() && visibility.shows(pref::DetailSection::biography))
            m_biography = *overviewText;
        break;
    }
    case ClassicPageKind::artist:
        m_headerImageUrl = primaryUrl(item.id(), item.primaryImageTag(), 400);
        m_headerSubline = genresOf(item).join(DetailTexts::kFactSeparator);
        if (overviewText && !overviewText->isEmpty())
            m_pageOverview = *overviewText;
        break;
    case ClassicPageKind::book: {
        m_headerImageUrl = primaryUrl(item.id(), item.primaryImageTag(), 300);
        const std::optional<QString> author = bookAuthorName(item);
        m_headerSubline = author.value_or(l10n.unknownAuthor());
        // The route needs a real name. With no author known the line shows the placeholder text
        // and gets no link.
        if (author)
            m_headerSublineRoute = Destinations::bookAuthor(item.id(), *author, bookAuthorPersonId(item).value_or(QString()),
                                                            item.serverId());
        if (const std::optional<std::int64_t> year = item.productionYear())
            m_headerMeta = l10n.firstPublished(int(*year));
        // Text made up of spaces counts as no overview, which keeps hasOverview false.
        if (overviewText && !overviewText->trimmed().isEmpty())
            m_pageOverview = overviewText->trimmed();
        // At most the first 24 genres become chips; facts.genreCount counts the shortened list.
        m_genreChips = genresOf(item).mid(0, 24);
        break;
    }
    default:
        break;
    }

    // The track list.
    m_tracks->setRows(kind == ClassicPageKind::album
                          ? detailTrackRows(vm->sections().tracks(), playlist, audiobookCollection,
                                            type == u"MusicAlbum" && !m_tracksEditable, images, l10n)
                          : QList<DetailTrackRow>());

    // A person's works in the order the preferences ask.
    const WorksOrder worksOrder =
        worksOrderFrom(prefs ? prefs->get(UserPreferences::personPageSortOption) : QStringLiteral("alphabetical"));
    QList<AggregatedItem> personMovies, personSeries, personGuests, personMusicVideos;
    if (kind == ClassicPageKind::person) {
        personMovies = sortedWorks(vm->sections().filmographyMovies(), worksOrder);
        personSeries = sortedWorks(vm->sections().filmographySeries(), worksOrder);
        personMusicVideos = sortedWorks(vm->sections().filmographyMusicVideos(), worksOrder);
        // guestAppearances compares the episodes with personSeries, so the series must be filled
        // before this line.
        if (visibility.shows(pref::DetailSection::guestAppearances))
            personGuests = sortedWorks(guestAppearances(vm->sections().filmographyEpisodes(), personSeries), worksOrder);
    }
    // The request service's credits of a person: merged when the preference
    // asks, then ordered like the works.
    std::vector<SeerrDiscoverItem> seerrCrew, seerrCast;
    if (kind == ClassicPageKind::person) {
        if (visibility.shows(pref::DetailSection::seerrPersonCrew))
            seerrCrew = shownSeerrCredits(vm->seerr().crew(), true, prefs);
        if (visibility.shows(pref::DetailSection::seerrPersonAppearances))
            seerrCast = shownSeerrCredits(vm->seerr().cast(), false, prefs);
    }
    const CollectionGroups children =
        kind == ClassicPageKind::boxSet ? collectionGroups(vm->collections().collectionItems()) : CollectionGroups();

    m_hero->edit().factsLine = metaFacts(item);
    m_photoFacts = photoFacts(item);
    const bool audio = type == u"Audio" || item.mediaType() == u"Audio";
    // The lyrics panel needs an audio item, the wide layout and the preference together. The text
    // is emptied otherwise, so switching to the compact layout takes the panel away.
    m_lyricsText = audio && desktop && visibility.shows(pref::DetailSection::lyrics) ? lyricsPanelText(vm->sections().lyrics())
                                                                                        : QString();

    // The facts the section list follows.
    ClassicPageFacts facts;
    facts.kind = kind;
    facts.visibility = visibility;
    facts.directorCount = int(vm->directors().size());
    facts.writerCount = int(vm->writers().size());
    facts.studioCount = int(item.studios().size());
    const ItemChapterList &chapters = item.chapters();
    facts.chapterCount = int(chapters.size());
    // Groups the extras by category for the cards made further down. The hash has no dependable
    // order, so facts.extraCategories records the categories as they first appear: features of
    // category A, B, A give the list A, B, and two entries under A.
    QHash<QString, QList<AggregatedItem>> extras;
    for (const AggregatedItem &feature : vm->sections().features()) {
        const QString category = extraCategoryOf(feature.extraType());
        extras[category].append(feature);
        if (!facts.extraCategories.contains(category))
            facts.extraCategories.append(category);
    }
    facts.actorCount = int(vm->actors().size());
    for (const ParentCollection &collection : vm->collections().parentCollections())
        facts.parentCollections.append({collection.id, collection.name, int(collection.items.size())});
    facts.similarCount = int(vm->sections().similarItems().size());
    facts.seasonCount = int(vm->series().seasons().size());
    facts.episodeCount = int(vm->series().episodes().size());
    std::optional<AggregatedItem> nextEpisode;
    // On an episode's page the next one is whatever follows the shown episode in the loaded list.
    // The last episode has none, nor has an episode missing from the list. Other pages use the
    // view model's next-up item, so hasNextUp has two sources, and the nextUp and nextEpisode
    // sections below read the matching one.
    if (kind == ClassicPageKind::episode) {
        const QList<AggregatedItem> &episodes = vm->series().episodes();
        for (qsizetype i = 0; i < episodes.size(); ++i) {
            if (episodes.at(i).id() == item.id()) {
                if (i + 1 < episodes.size())
                    nextEpisode = episodes.at(i + 1);
                break;
            }
        }
        facts.hasNextUp = nextEpisode.has_value();
    } else {
        facts.hasNextUp = vm->sections().nextUp().has_value();
    }
    facts.photoFactCount = int(m_photoFacts.size());
    const std::optional<SeerrTitleState> &seerrState = vm->seerr().state();
    SeerrDetailPieces seerrPieces = kind == ClassicPageKind::movie || kind == ClassicPageKind::series
                                        ? seerrDetailPieces(seerrState ? &*seerrState : nullptr, visibility, l10n)
                                        : SeerrDetailPieces();
    // Must come before the next line, which moves seerrPieces away; its path can't be relied on
    // after that.
    const QString collectionImage = tmdbUrl(seerrPieces.collectionBackdropPath, "w1280");
    readSeerrPieces(std::move(seerrPieces), collectionImage);
    facts.seerrTags = m_seerrPieces.tags;
    facts.seerrStats = m_seerrPieces.stats;
    // seerrState is dereferenced only behind the piece's flag. This rests on seerrDetailPieces
    // leaving the flag unset when it is given no state, and on the default-made pieces having it
    // unset for the other page kinds.
    facts.seerrRecommendationCount = m_seerrPieces.recommendations ? int(seerrState->recommendations.size()) : 0;
    facts.seerrSimilarCount = m_seerrPieces.similar ? int(seerrState->similar.size()) : 0;
    facts.seerrCollection = m_seerrPieces.collection;
    // The track model was emptied above for pages that aren't albums or playlists, so its row
    // count is right for any kind.
    facts.trackCount = int(m_tracks->rowCount());
    // Movies and series are counted from a person's works or from a collection's children,
    // depending on the page. The works case below picks its list by the same distinction, and the
    // two must agree.
    if (kind == ClassicPageKind::person) {
        facts.movieCount = int(personMovies.size());
        facts.seriesCount = int(personSeries.size());
        facts.guestAppearanceCount = int(personGuests.size());
        facts.musicVideoCount = int(personMusicVideos.size());
        facts.seerrCrewCount = int(seerrCrew.size());
        facts.seerrAppearanceCount = int(seerrCast.size());
    } else if (kind == ClassicPageKind::boxSet) {
        facts.movieCount = int(children.movies.size());
        facts.seriesCount = int(children.series.size());
        facts.otherCount = int(children.others.size());
    }
    // Artist and book pages are the ones that fill m_pageOverview.
    facts.hasOverview = !m_pageOverview.isEmpty();
    facts.albumCount = kind == ClassicPageKind::artist ? int(vm->sections().albums().size()) : 0;
    facts.genreCount = int(m_genreChips.size());
    // Decides which sections exist and in what order. From here on m_sectionList also answers
    // linksOf, and so the key handlers.
    m_sectionList = classicSections(facts);
    // Season and photo pages get no first stop, even if their list would offer one.
    m_firstStop = kind == ClassicPageKind::season || kind == ClassicPageKind::photo ? QString()
                                                                                     : tarvo::firstStop(m_sectionList);

    // Metadata groups.
    QList<DetailMetadataGroup> groups;
    // Builds one labelled group, in the singular for exactly one person. Names and routes are
    // parallel lists read by index, so a person without an id gets an empty route and is not
    // skipped; leaving it out would give the later names the wrong links. Callers check for an
    // empty list first, as it would make a group with a plural label and no names.
    const auto personGroup = [&](const ItemPersonList &people, QString one, QString many) {
        DetailMetadataGroup group;
        group.label = people.size() == 1 ? std::move(one) : std::move(many);
        for (const ItemPerson &person : people) {
            group.names.append(person.name);
            Destinations::ItemOptions options;
            options.serverId = item.serverId();
            group.routes.append(person.id.isEmpty() ? QString() : Destinations::item(person.id, options));
        }
        groups.append(group);
    };
    const bool showCrew = visibility.shows(pref::DetailSection::crew);
    if (showCrew && !vm->directors().empty())
        personGroup(vm->directors(), l10n.director(), l10n.directors());
    if (showCrew && !vm->writers().empty())
        personGroup(vm->writers(), l10n.writer(), l10n.writers());
    // Studios are linked by name and not by id, and the label is the same for one or several.
    if (visibility.shows(pref::DetailSection::studios) && !item.studios().empty()) {
        DetailMetadataGroup group;
        group.label = l10n.studio();
        for (const ItemLink &studio : item.studios()) {
            const QString &name = studio.name;
            group.names.append(name);
            group.routes.append(name.isEmpty() ? QString() : Destinations::studio(name));
        }
        groups.append(group);
    }
    m_metadata->setRows(groups);

    // Card models, one per section.
    QList<DetailSectionRow> rows;
    // Makes the poster cards for lists of items. An item without an image of its own falls back to
    // its poster path under the image root. The flag adds subtitles, which only the extras ask
    // for.
    const auto itemCards = [&](const QList<AggregatedItem> &items, bool subtitle) {
        QList<DetailCard> cards;
        for (const AggregatedItem &entry : items) {
            DetailCard card = itemCard(entry);
            card.imageUrl = entry.primaryImageTag()
                                ? primaryUrl(entry.id(), entry.primaryImageTag(), posterMax)
                                : tmdbUrl(entry.posterPath(), "w342");
            card.route = itemRoute(entry);
            if (subtitle)
                card.subtitle = entry.subtitle().value_or(QString());
            cards.append(card);
        }
        return cards;
    };
    // Fixes the image width and the texts' settings for this rebuild; callers choose only the
    // season context. The wide layout asks for 440 times the scale, so 660 at 1.5.
    const auto episodeCard = [&](const AggregatedItem &episode, const std::optional<QString> &context) {
        return detailEpisodeCard(episode, images, m_compact ? 320 : int(std::lround(440 * m_scale)), context,
                                 hideDescription, l10n);
    };
    for (const ClassicSection &section : std::as_const(m_sectionList)) {
        DetailSectionRow row;
        row.section = section;
        QList<DetailCard> cards;
        switch (section.kind) {
        case ClassicSectionKind::metadata:
            break;
        case ClassicSectionKind::chapters: {
            row.title = l10n.chapters();
            // detailChapterCards doubles the width it is given: at a scale of 1.25 it gets 350 and
            // asks for images 700 wide.
            cards = detailChapterCards(item, images, m_compact ? 220 : int(std::lround(280 * m_scale)), l10n);
            break;
        }
        case ClassicSectionKind::extras:
            row.title = extraCategoryLabel(section.key, l10n);
            cards = itemCards(extras.value(section.key), true);
            // Replaces the routes itemCards has set. An extra leads to the plain item page on its
            // server, whatever itemRoute would choose for its type.
            for (qsizetype i = 0; i < cards.size(); ++i) {
                Destinations::ItemOptions options;
                options.serverId = cards.at(i).serverId;
                cards[i].route = Destinations::item(cards.at(i).id, options);
            }
            break;
        case ClassicSectionKind::cast: {
            row.title = l10n.castMembers();
            const int maxHeight = m_compact ? 140 : int(std::lround(200 * m_scale));
            for (const ItemPerson &person : vm->actors()) {
                DetailCard card;
                card.type = QStringLiteral("Person");
                card.title = person.name;
                card.subtitle = person.role;
                card.id = person.id;
                card.serverId = item.serverId();
                card.aspectRatio = 1;
                // The server's image needs both an id and a tag. Without either, the person's
                // profile path is used, and that gives an empty address if there is no path.
                if (!card.id.isEmpty() && !person.primaryImageTag.isEmpty())
                    card.imageUrl = images.getPrimaryImageUrl(card.id, std::nullopt, maxHeight, person.primaryImageTag);
                else
                    card.imageUrl = tmdbUrl(person.profilePath, "w185");
                // A person without an id keeps the card but gets no route. The item's server
                // decides where the others lead: to the request service's page of the person, or
                // to the item page.
                if (!card.id.isEmpty()) {
                    Destinations::ItemOptions options;
                    options.serverId = item.serverId();
                    card.route = item.serverId() == u"seerr" ? Destinations::seerrPerson(card.id)
                                                             : Destinations::item(card.id, options);
                }
                cards.append(card);
            }
            break;
        }
        case ClassicSectionKind::collection:
            row.title = section.title;
            // Finds the parent collection again by the id that the section carries as its key.
            for (const ParentCollection &collection : vm->collections().parentCollections()) {
                if (collection.id == section.key)
                    cards = itemCards(collection.items, false);
            }
            break;
        case ClassicSectionKind::similar:
            row.title = kind == ClassicPageKind::artist ? l10n.similarArtists() : l10n.moreLikeThis();
            cards = itemCards(vm->sections().similarItems(), false);
            break;
        case ClassicSectionKind::nextUp:
            row.title = l10n.nextUp();
            // Dereferenced without a test: this relies on classicSections listing the section only
            // when hasNextUp was set from this same value.
            cards.append(episodeCard(*vm->sections().nextUp(), seasonContext));
            break;
        case ClassicSectionKind::nextEpisode:
            row.title = l10n.nextEpisode();
            // nextEpisode is filled on episode pages alone, so this kind of section must not be
            // listed for another page or without hasNextUp.
            cards.append(episodeCard(*nextEpisode, seasonContext));
            break;
        case ClassicSectionKind::seasons:
            row.title = l10n.seasonsLabel();
            for (const AggregatedItem &season : vm->series().seasons()) {
                DetailCard card = itemCard(season);
                // itemCard copied these from the season; they are reset because the card reports
                // progress through its unplayed count and subtitle instead.
                card.favorite = false;
                card.playedPercentage = 0;
                card.aspectRatio = 2.0 / 3.0;
                // Here -1 means the server gave no count, which keeps it apart from 0, a season
                // with nothing left to play.
                card.unplayedCount = int(season.unplayedItemCount().value_or(-1));
                card.subtitle = seasonProgressText(season).value_or(QString());
                // Tries the season's poster, then the series' poster, then the season's thumbnail.
                // primaryUrl gives an empty address when a tag is missing, and that is what moves
                // the search on.
                QString url = primaryUrl(season.id(), season.primaryImageTag(), posterMax);
                if (url.isEmpty() && season.seriesId())
                    url = primaryUrl(*season.seriesId(), season.seriesPrimaryImageTag(), posterMax);
                if (url.isEmpty() && season.thumbImageTag())
                    url = images.getThumbImageUrl(season.id(), m_compact ? 200 : int(std::lround(260 * m_scale)),
                                                  season.thumbImageTag());
                card.imageUrl = url;
                Destinations::ItemOptions options;
                options.serverId = season.serverId();
                card.route = Destinations::item(season.id(), options);
                cards.append(card);
            }
            break;
        case ClassicSectionKind::seasonEpisodes:
            row.title = l10n.moreFromThisSeason();
            for (const AggregatedItem &episode : vm->series().episodes()) {
                DetailCard card = episodeCard(episode, seasonContext);
                // Marks the episode the page is about; in the episode list below, the same flag
                // marks the next-up episode.
                card.current = episode.id() == item.id();
                cards.append(card);
            }
            break;
        case ClassicSectionKind::episodeList: {
            row.title = l10n.episodesLabel();
            const std::optional<QString> nextUpId = vm->sections().nextUp() ? std::optional(vm->sections().nextUp()->id()) : std::nullopt;
            for (const AggregatedItem &episode : vm->series().episodes()) {
                // The page's own item is passed as the season context, not the seasonContext used
                // for the other episode cards.
                DetailCard card = episodeCard(episode, item.id());
                card.current = nextUpId && episode.id() == *nextUpId;
                cards.append(card);
            }
            break;
        }
        case ClassicSectionKind::photoFacts:
            // A fact is a card with nothing but a title. Having no id, it gives an empty map in
            // contextItem.
            for (const QString &fact : std::as_const(m_photoFacts)) {
                DetailCard card;
                card.title = fact;
                cards.append(card);
            }
            break;
        case ClassicSectionKind::seerrRecommendations:
        case ClassicSectionKind::seerrSimilar: {
            const SeerrTitleState &seerr = *vm->seerr().state();
            const bool recommendations = section.kind == ClassicSectionKind::seerrRecommendations;
            row.title = m_seerrLabel + QStringLiteral(" · ") + (recommendations ? l10n.recommendations() : l10n.similar());
            cards = seerrTitleCards(seerr, recommendations, m_tmdbRoot);
            break;
        }
        case ClassicSectionKind::seerrCredits: {
            // Crew and cast credits share one section kind, so the section's id has to tell them
            // apart. The lists are those already merged and ordered above, which facts counted.
            const bool crew = section.id == u"detailPersonSeerrCrewCredits";
            row.title = crew ? l10n.crewContributionsSeerr() : l10n.appearancesSeerr();
            for (const SeerrDiscoverItem &credit : crew ? seerrCrew : seerrCast) {
                cards.append(seerrCreditCard(credit, crew, m_tmdbRoot));
            }
            break;
        }
        case ClassicSectionKind::seerrTags:
            row.title = m_seerrLabel;
            break;
        case ClassicSectionKind::tracks:
            row.title = albumTracksTitle(playlist, audiobookCollection, l10n);
            break;
        case ClassicSectionKind::works:
        case ClassicSectionKind::episodeWorks: {
            // Person and collection pages share these section kinds, so the section's id picks the
            // list and the title. The last branch takes any other id as the collection's other
            // items; it also ensures that works is never null when the loop reads it. An id
            // renamed in classicSections has to be renamed here too.
            const QList<AggregatedItem> *works = nullptr;
            if (section.id == u"detailPersonMovies" || section.id == u"detailBoxSetMovies") {
                works = kind == ClassicPageKind::person ? &personMovies : &children.movies;
                row.title = l10n.movies();
            } else if (section.id == u"detailPersonSeries" || section.id == u"detailBoxSetSeries") {
                works = kind == ClassicPageKind::person ? &personSeries : &children.series;
                row.title = l10n.series();
            } else if (section.id == u"detailPersonGuestAppearances") {
                works = &personGuests;
                row.title = l10n.guestAppearances();
            } else if (section.id == u"detailPersonMusicVideos") {
                works = &personMusicVideos;
                row.title = l10n.musicVideos();
            } else {
                works = &children.others;
                row.title = l10n.other();
            }
            const bool episodes = section.kind == ClassicSectionKind::episodeWorks;
            for (const AggregatedItem &work : *works) {
                DetailCard card = itemCard(work);
                card.imageUrl = primaryUrl(work.id(), work.primaryImageTag(), posterMax);
                Destinations::ItemOptions options;
                options.serverId = work.serverId();
                card.route = Destinations::item(work.id(), options);
                if (episodes) {
                    card.aspectRatio = 16.0 / 9.0;
                    // Several series can be mixed in this list, so the series' name is the title
                    // and the episode goes in the subtitle. Without a series name, the episode's
                    // own name is used.
                    card.title = work.seriesName().value_or(work.name());
                    const std::optional<std::int64_t> season = work.parentIndexNumber();
                    const std::optional<std::int64_t> number = work.indexNumber();
                    // Season 2, episode 5 named "Pilot" gives "S2:E5 - Pilot"; if either number is
                    // missing, just the name is shown. The name is inserted last on purpose of
                    // order: an arg call after it would replace a text such as "%1" inside the
                    // name.
                    card.subtitle = season && number ? QStringLiteral("S%1:E%2 - %3").arg(*season).arg(*number).arg(work.name())
                                                     : work.name();
                } else {
                    card.aspectRatio = 2.0 / 3.0;
                    if (const std::optional<std::int64_t> year = work.productionYear())
                        card.subtitle = QString::number(*year);
                }
                cards.append(card);
            }
            break;
        }
        case ClassicSectionKind::albums:
            row.title = l10n.discography();
            for (const AggregatedItem &album : vm->sections().albums()) {
                DetailCard card = itemCard(album);
                card.aspectRatio = 1;
                // Album cards show no favourite, played or progress marks, so the values itemCard
                // has copied are reset.
                card.favorite = false;
                card.played = false;
                card.playedPercentage = 0;
                card.imageUrl = primaryUrl(album.id(), album.primaryImageTag(),
                                           m_compact ? 240 : int(std::lround(300 * m_scale)));
                if (const std::optional<std::int64_t> year = album.productionYear())
                    card.subtitle = QString::number(*year);
                Destinations::ItemOptions options;
                options.serverId = album.serverId();
                card.route = Destinations::item(album.id(), options);
                cards.append(card);
            }
            break;
        case ClassicSectionKind::overview:
            row.title = l10n.overview();
            break;
        case ClassicSectionKind::genres:
            row.title = l10n.genres();
            break;
        // These two sections get neither title nor cards here; their content is in m_seerrPieces.
        // They still receive an empty card model below, so the cards role is set for them as well.
        case ClassicSectionKind::seerrStats:
        case ClassicSectionKind::seerrCollection:
            break;
        }
        if (section.kind == ClassicSectionKind::episodeList) {
            // The episode list has a fixed model, which episodesObject hands out from the start,
            // before a section list exists.
            m_episodeList->setRows(cards);
            row.cards = m_episodeList.get();
        } else {
            // The model is found again by the section's id, so a section that stays on the page
            // keeps its model and only its rows are replaced.
            RecordListModel<DetailCard> *model = cardModel(section.id);
            model->setRows(cards);
            row.cards = model;
        }
        rows.append(row);
    }
    // Set after the card models are filled, so a view that creates a section finds its cards
    // ready.
    m_sections->setRows(rows);
    m_hero->publish();
    // Comes last, so that whoever handles it reads members that belong to one and the same
    // rebuild.
    emit pageChanged();
}

QString ClassicDetailPage::pageKindName() const
{
    // Ordered by PageKind, whose value 0 has the empty name; the rest follow ClassicPageKind
    // shifted by one. A new kind needs its name at the matching place.
    static const char *const names[] = {"", "movie", "series", "season", "episode", "photo",
                                        "person", "artist", "album", "boxSet", "book"};
    return QString::fromLatin1(names[int(m_pageKind)]);
}

} // namespace tarvo
