/*
 * Keeps the state the detail layouts' page models share and rebuilds it when its sources change.
 * followScreen stores the layout's rebuild callback and hooks it to the screen model, its current
 * view model and that one's preferences. The callback is where a layout fills the page, through
 * readHero or readTexts, readSeerrPieces and the track model. These readers only store values and
 * leave publishing the page to the layout. Track moves go the other way, from the view to the view
 * model's reorder.
 */
#include "ui/screens/detail/detail_page.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "ui/navigation/destinations.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/detail_card_texts.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcDetailPage, "tarvotv.detail.page")

namespace tarvo {

DetailPage::DetailPage(QObject *parent)
    : QObject(parent)
    , m_hero(new DetailHeroTexts(this))
    , m_tracks(std::make_unique<RecordListModel<DetailTrackRow>>(detailTrackRoles()))
    , m_seerrFacts(std::make_unique<RecordListModel<SeerrFact>>(seerrFactRoles()))
    , m_heroReader([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); })
{
    // Any change to the rows can shift or alter the disc headers, so every kind of change
    // recomputes the starts.
    QAbstractItemModel *tracks = m_tracks.get();
    connect(tracks, &QAbstractItemModel::modelReset, this, &DetailPage::readDiscStarts);
    connect(tracks, &QAbstractItemModel::rowsInserted, this, &DetailPage::readDiscStarts);
    connect(tracks, &QAbstractItemModel::rowsRemoved, this, &DetailPage::readDiscStarts);
    connect(tracks, &QAbstractItemModel::rowsMoved, this, &DetailPage::readDiscStarts);
    connect(tracks, &QAbstractItemModel::dataChanged, this, &DetailPage::readDiscStarts);
}

void DetailPage::readDiscStarts()
{
    QList<int> starts;
    const QList<DetailTrackRow> &rows = m_tracks->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).discHeader.isEmpty())
            starts.append(int(i));
    }
    // Many row changes, such as a new played state, leave the headers alone; stopping here spares
    // the view a needless notification. Headers on rows 0 and 12 give the list 0, 12.
    if (starts == m_trackDiscStarts)
        return;
    m_trackDiscStarts = starts;
    emit trackDiscStartsChanged();
}

DetailPage::~DetailPage() = default;

QObject *DetailPage::tracksObject() const { return m_tracks.get(); }

QObject *DetailPage::seerrFactsObject() const { return m_seerrFacts.get(); }

QString DetailPage::seerrCollectionRoute() const
{
    return m_seerrPieces.collectionId.isEmpty() ? QString() : Destinations::seerrCollection(m_seerrPieces.collectionId);
}

void DetailPage::readSeerrPieces(SeerrDetailPieces pieces, const QString &collectionImageUrl)
{
    m_seerrPieces = std::move(pieces);
    // The id is read from the member because the argument has just been moved from. Without a
    // collection the image address is dropped, so that it cannot outlast the collection it
    // belonged to.
    m_seerrCollectionImageUrl = m_seerrPieces.collectionId.isEmpty() ? QString() : collectionImageUrl;
    // Without stats the rows are emptied, which also clears the facts of an earlier item.
    m_seerrFacts->setRows(m_seerrPieces.stats ? m_seerrPieces.facts : QList<SeerrFact>());
}

QList<RecordListModel<SeerrFact>::Role> seerrFactRoles()
{
    using M = RecordListModel<SeerrFact>;
    return {M::field("label", &SeerrFact::label), M::field("value", &SeerrFact::value)};
}

QVariantList seerrTagChipList(const QList<SeerrTagChip> &chips)
{
    QVariantList out;
    for (const SeerrTagChip &chip : chips)
        out.append(QVariantMap{{QStringLiteral("kind"), chip.kind},
                               {QStringLiteral("name"), chip.name},
                               {QStringLiteral("route"), chip.route}});
    return out;
}

QList<ratings::RatingMarkRow> detailRatingMarks(const AggregatedItem &item, const QMap<QString, double> &external,
                                               const UserPreferences *prefs)
{
    // Without preferences the row is not suppressed, and the inputs below keep the values
    // detailScreenInputs gave them.
    if (prefs && !prefs->derived().effectiveShowDetailRatings())
        return {};
    QList<QPair<QString, double>> values;
    // QMap iterates in key order, so the outside ratings are handed on sorted by their source key.
    for (auto it = external.cbegin(); it != external.cend(); ++it)
        values.append({it.key(), it.value()});
    std::optional<ratings::RatingInputs> inputs = ratings::detailScreenInputs(values, item);
    if (!inputs)
        return {};
    if (prefs) {
        inputs->enableAdditional = prefs->get(UserPreferences::enableAdditionalRatings);
        inputs->enabled = prefs->get(UserPreferences::enabledRatings);
        inputs->personalStars = prefs->get(UserPreferences::personalRatingStyle) == pref::PersonalRatingStyle::stars;
    }
    return ratings::markRows(ratings::collectMarks(*inputs));
}

void DetailPage::readTexts(const AggregatedItem &item, const HeaderContent &header,
                           const QMap<QString, double> &ratings, const UserPreferences *prefs, bool navbarLeft)
{
    m_itemId = item.id();
    // The values are edited in place and not announced here; the deriving layout publishes them
    // once its own are set.
    DetailHeroValues &hero = m_hero->edit();
    hero.title = item.name();
    // A missing text becomes an empty string, so nothing of the previously shown item remains.
    hero.seriesName = header.seriesName.value_or(QString());
    hero.tagline = header.tagline.value_or(QString());
    hero.overview = header.overview.value_or(QString());
    hero.ratingLabels = !prefs || prefs->get(UserPreferences::showRatingLabels);
    hero.ratingBadges = !prefs || prefs->get(UserPreferences::showRatingBadges);
    m_hero->setRatings(detailRatingMarks(item, ratings, prefs));
    m_navbarLeft = navbarLeft;
}

void DetailPage::readHero(const ItemDetailViewModel &vm, const QString &mediaSourceId, bool personBackdrop)
{
    // Until an item is there the page keeps what it last showed.
    if (!vm.item())
        return;
    const AggregatedItem &item = *vm.item();
    const auto [prefs, visibility, hideDescription] = DetailPagePreferences::of(vm.preferences().get());
    // One header is decided here and handed to both readTexts and the hero reader, so the two work
    // from the same choice of sections.
    const HeaderContent header = headerContentFor(item, visibility, hideDescription, !vm.sections().ratings().isEmpty());
    readTexts(item, header, vm.sections().ratings(), prefs,
              prefs && prefs->get(UserPreferences::navbarPosition) == pref::NavbarPosition::left);
    m_heroReader.read(*m_hero, vm, header, mediaSourceId, personBackdrop);
}

void DetailPage::moveTrack(int from, int to)
{
    ItemDetailViewModel *vm = pageViewModel();
    const int count = int(m_tracks->rowCount());
    // Indices come from the view and are checked against the current rows: with three rows, 0 to 2
    // are valid and 3 is refused. A move onto itself sends no request.
    if (!vm || !m_tracksEditable || from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The reorder runs detached, so the call does not wait for its outcome, and this method does
    // not touch the track rows itself.
    runDetached(vm->reorderPlaylistTrack(from, to), lcDetailPage, "playlist reorder");
}

void DetailPage::followScreen(ItemDetailScreenModel *screen, std::function<void()> rebuild)
{
    // The old screen is cut off before the callback is replaced, and the callback is stored before
    // attachViewModel, which runs it at once.
    QObject::disconnect(m_followScreen);
    m_rebuild = std::move(rebuild);
    if (screen)
        m_followScreen = connect(screen, &ItemDetailScreenModel::viewModelChanged, this,
                                 [this, screen] { attachViewModel(screen); });
    attachViewModel(screen);
}

void DetailPage::attachViewModel(ItemDetailScreenModel *screen)
{
    // Both connections go first, so a view model that was replaced, or its preferences, can no
    // longer trigger a rebuild.
    QObject::disconnect(m_followViewModel);
    QObject::disconnect(m_followPreferences);
    if (ItemDetailViewModel *vm = screen ? screen->viewModel() : nullptr) {
        m_followViewModel = connect(vm, &ItemDetailViewModel::changed, this, [this] { m_rebuild(); });
        // The connection does not share ownership of the preferences; it ends by itself when they
        // are destroyed.
        if (const std::shared_ptr<UserPreferences> &prefs = vm->preferences())
            m_followPreferences = connect(prefs.get(), &UserPreferences::changed, this, [this] { m_rebuild(); });
    }
    // This runs without a view model too, which lets the layout respond to having lost its source.
    if (m_rebuild)
        m_rebuild();
}

// The drop index still counts the dragged entry in its old place, so it is converted to a row
// index first; moveTrack then applies its checks to the converted value.
void DetailPage::dropTrack(int from, int dropIndex) { moveTrack(from, reorderTarget(from, dropIndex)); }

} // namespace tarvo
