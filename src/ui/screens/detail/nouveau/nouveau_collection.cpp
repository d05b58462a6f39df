/*
 * Lays out and fills two rails for a box set: its titles as posters and its play list as wide
 * cards. show() takes the inputs, remeasures and calls rebuild(), which turns the view model's
 * lists into card rows and emits changed. Stable copies of both lists bridge the times when the
 * view model's own lists are empty, as during a reload or a sort change. Sorting runs as a
 * coroutine guarded by a flow ticket, so a result for a box set no longer shown is dropped.
 * Paging, playing and the context menu work from the index of a card.
 */
#include "ui/screens/detail/nouveau/nouveau_collection.h"

#include "data/models/aggregated_item.h"
#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/modern/modern_grids.h"
#include "ui/screens/detail/nouveau/nouveau_people.h"
#include <server_core/api/image_api.h>

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcNouveauCollection, "tarvotv.detail.nouveau.collection")

namespace tarvo {

namespace {

// Holds only while custom is the last option and the values run from 0 without gaps; the labels in
// show() and the range check in changeSort() both rely on it.
constexpr int kSortOptions = int(CollectionSortOption::custom) + 1;

// Height of the text block, growing with the text scale but never under its base. With base 92 and
// most 124, a scale of 1.25 gives 115, 1.5 stops at 124 and 0.8 stays at 92. A scale that is zero,
// negative or not finite counts as 1.
double clampedDetails(double base, double textScale, double most)
{
    return std::clamp(base * (std::isfinite(textScale) && textScale > 0 ? textScale : 1.0), base, most);
}

double progressOf(const AggregatedItem &entry)
{
    const double percent = entry.playedPercentage().value_or(0);
    // NaN has to be caught before std::clamp, which would return it unchanged.
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    return std::clamp(percent, 0.0, 100.0);
}

// The server's picture (not for a movie-database title), else the movie
// database's backdrop or poster.
QString entryImage(const AggregatedItem &entry, const ImageApi &images, int maxHeight, const QString &root,
                   bool backdropFirst)
{
    const std::optional<QString> tag = entry.primaryImageTag();
    // maxHeight applies to the server's picture only; the movie database pictures below come in
    // fixed sizes.
    if (tag && !tag->isEmpty() && !entry.id().startsWith(u"tmdb:"))
        return images.getPrimaryImageUrl(entry.id(), std::nullopt, maxHeight, tag);
    const QString backdrop = entry.backdropPath();
    const QString poster = entry.posterPath();
    if (backdropFirst && !backdrop.isEmpty())
        return movieDatabaseImageUrl(root, backdrop, "w780");
    // Without backdropFirst the backdrop is not used, so a title with no poster gets an empty
    // address.
    if (!poster.isEmpty())
        return movieDatabaseImageUrl(root, poster, "w500");
    return {};
}

} // namespace

NouveauCollectionLayout nouveauCollectionLayout(double width, bool tv, bool compactMobile, double textScale)
{
    NouveauCollectionLayout l;
    width = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    // A TV never gets the compact layout, even when compactMobile is set.
    l.compact = compactMobile && !tv;
    double details = 0;
    if (l.compact) {
        l.posterGap = 12;
        l.posterWidth = NouveauRailMetrics{12, 150, 126, 172, 0.22, 2}.itemWidth(width);
        l.cardGap = 14;
        l.cardWidth = NouveauRailMetrics{14, 300, 240, 340, 0.22, 1}.itemWidth(width);
        details = clampedDetails(92, textScale, 124);
    } else {
        l.posterGap = tv ? 32 : 40;
        const double posters = tv ? 5.5 : 4.5;
        // Whole gaps only are taken off: 5.5 posters have 5 gaps between them. On TV a width of
        // 1810 gives (1810 - 5 * 32) / 5.5 = 300, and the poster is 450 high.
        l.posterWidth = std::max(0.0, (width - std::floor(posters) * l.posterGap) / posters);
        l.cardGap = tv ? 32 : 40;
        const double cards = tv ? 3.25 : 4.15;
        // Same sum for the play list cards: on TV a width of 1396 gives (1396 - 3 * 32) / 3.25 =
        // 400. The artwork is then 225 high and, at text scale 1, the play list 82 + 225 + 16 =
        // 323.
        l.cardWidth = std::max(0.0, (width - std::floor(cards) * l.cardGap) / cards);
        details = clampedDetails(82, textScale, 118);
    }
    l.posterHeight = 1.5 * l.posterWidth;
    l.artworkHeight = 9 * l.cardWidth / 16;
    l.playlistHeight = l.compact ? 10 + l.artworkHeight + details + 6 : details + l.artworkHeight + 16;
    // Enough posters to fill the width and one more: a width of 390 with posters of 138 and gaps
    // of 12 gives ceil(2.6) + 1 = 4. The test on the sum keeps the division away from zero.
    if (l.compact)
        l.placeholders = l.posterWidth + l.posterGap > 0 ? int(std::ceil(width / (l.posterWidth + l.posterGap))) + 1 : 1;
    else
        l.placeholders = tv ? 7 : 6;
    return l;
}

QString nouveauCollectionSubtitle(const AggregatedItem &entry, const AppLocalizations &l10n)
{
    const QString type = entry.type().value_or(QString());
    QString kind;
    if (type == u"Movie")
        kind = l10n.movie();
    else if (type == u"Series")
        kind = l10n.series();
    else if (type == u"BoxSet")
        kind = l10n.collection();
    // Other types have no kind, so they show the year alone, or nothing when that is absent too.
    const std::optional<std::int64_t> year = entry.productionYear();
    if (!kind.isEmpty() && year)
        return kind + QStringLiteral(" · ") + QString::number(*year);
    if (year)
        return QString::number(*year);
    return kind;
}

NouveauCollectionRail::NouveauCollectionRail(QObject *parent)
    : QObject(parent)
    , m_titles(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
    , m_entries(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
{
}

NouveauCollectionRail::~NouveauCollectionRail() = default;

QObject *NouveauCollectionRail::titlesObject() const { return m_titles.get(); }
QObject *NouveauCollectionRail::entriesObject() const { return m_entries.get(); }

void NouveauCollectionRail::setAvailableWidth(double width)
{
    // qFuzzyCompare works relative to its operands and is of no use near 0, hence the 1 added to
    // both. An unchanged width causes neither a new layout nor a signal.
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    m_width = width;
    remeasure();
    emit changed();
}

void NouveauCollectionRail::remeasure()
{
    m_layout = nouveauCollectionLayout(m_width, m_tv, m_compactMobile, m_textScale);
}

int NouveauCollectionRail::sort() const
{
    // The order is read from the view model each time and not copied here, so it cannot drift from
    // the one in force.
    return m_vm ? int(m_vm->collections().collectionSort()) : int(CollectionSortOption::releaseAscending);
}

// Labels are indexed by the option's value; before show() has filled them this gives an empty
// string.
QString NouveauCollectionRail::sortLabel() const { return m_sortLabels.value(sort()); }

void NouveauCollectionRail::show(const Inputs &in, const AppLocalizations &l10n, const QString &memoryPrefix)
{
    if (!in.viewModel || !in.viewModel->item()) {
        clear();
        return;
    }
    const QString itemId = in.viewModel->item()->id();
    if (in.viewModel != m_vm || itemId != m_itemId) {
        // Another box set: nothing of the last one is kept or remembered.
        static int counter = 0;
        // The counter makes the keys differ at every change of box set, even on coming back to
        // one: item 42 may get a key ending in "collection-42-0" and later "collection-42-2".
        const int n = counter++;
        m_titlesKey = memoryPrefix + QStringLiteral("collection-") + itemId + u'-' + QString::number(n);
        m_entriesKey = memoryPrefix + QStringLiteral("collection-playlist-") + itemId + u'-' + QString::number(n);
        m_stableTitles.clear();
        m_stableEntries.clear();
        m_sortLoading = false;
        // Outdates the ticket of a sort change still waiting for the last box set. That one then
        // returns without touching the loading flag, which is why the flag is reset here.
        m_sortFlow.start();
        m_itemId = itemId;
    }
    m_vm = in.viewModel;
    m_screen = in.screenModel;
    m_playlistShown = in.playlistShown;
    m_movieDatabaseRoot = in.movieDatabaseRoot;
    m_tv = in.tv;
    m_compactMobile = in.compactMobile;
    m_textScale = in.textScale;
    m_sortLabels.clear();
    for (int i = 0; i < kSortOptions; ++i)
        m_sortLabels.append(collectionSortLabel(CollectionSortOption(i), l10n));
    // Needs the flags and text scale set above, and comes before rebuild() so that the changed
    // signal finds the new layout.
    remeasure();
    rebuild();
}

void NouveauCollectionRail::clear()
{
    // With no view model, rebuild(), focusedAt(), play() and changeSort() do nothing until the
    // next show().
    m_vm = nullptr;
    m_screen = nullptr;
    m_itemId.clear();
    m_stableTitles.clear();
    m_stableEntries.clear();
    m_sortLoading = false;
    m_sortFlow.start();
    m_titles->setRows({});
    m_entries->setRows({});
    emit changed();
}

void NouveauCollectionRail::rebuild()
{
    if (!m_vm)
        return;
    // An empty list never replaces what was shown: a reload keeps the rail.
    if (!m_vm->collections().collectionItems().isEmpty())
        m_stableTitles = m_vm->collections().collectionItems();
    // Each list is kept by itself, so an empty play list does not hold back new titles. Only
    // show() with another box set, or clear(), empties the copies.
    if (!m_vm->collections().playlistItems().isEmpty())
        m_stableEntries = m_vm->collections().playlistItems();
    const AppLocalizations l10n = currentAppLocalizations();
    const ImageApi &images = m_vm->imageApi();
    QList<DetailCard> titles;
    for (const AggregatedItem &entry : m_stableTitles) {
        DetailCard card = detailItemCard(entry);
        card.subtitle = nouveauCollectionSubtitle(entry, l10n);
        card.imageUrl = entryImage(entry, images, 600, m_movieDatabaseRoot, false);
        card.playedPercentage = progressOf(entry);
        titles.append(card);
    }
    QList<DetailCard> entries;
    if (m_playlistShown) {
        const std::optional<AggregatedItem> &nextUp = m_vm->sections().nextUp();
        QString nextUpId;
        // The current entry is the view model's next-up if the play list holds it, else the first
        // unplayed one, else the first of all. With A played, B and C unplayed and no next-up, B
        // is marked; once all are played, A is.
        if (nextUp && std::any_of(m_stableEntries.begin(), m_stableEntries.end(),
                                  [&](const AggregatedItem &e) { return e.id() == nextUp->id(); }))
            nextUpId = nextUp->id();
        else if (const auto unplayed = std::find_if(m_stableEntries.begin(), m_stableEntries.end(),
                                                    [](const AggregatedItem &e) { return !e.isPlayed(); });
                 unplayed != m_stableEntries.end())
            nextUpId = unplayed->id();
        else if (!m_stableEntries.isEmpty())
            nextUpId = m_stableEntries.first().id();
        for (const AggregatedItem &entry : m_stableEntries) {
            DetailCard card = detailItemCard(entry);
            card.imageUrl = entryImage(entry, images, 360, m_movieDatabaseRoot, true);
            card.overview = entry.overview().value_or(QString());
            card.playedPercentage = progressOf(entry);
            // Matched by id, so an entry listed twice is marked in both places.
            card.current = entry.id() == nextUpId;
            entries.append(card);
        }
    }
    m_titles->setRows(std::move(titles));
    m_entries->setRows(std::move(entries));
    emit changed();
}

void NouveauCollectionRail::focusedAt(bool playlist, int index)
{
    if (!m_vm)
        return;
    if (playlist) {
        // No further play list page is asked for while the order is changing, as its place in the
        // list would belong to the old order. The titles are not held back by this.
        if (m_sortLoading || !nouveauWantsNextPage(index, entryCount()))
            return;
        runDetached(m_vm->collections().loadMorePlaylistItems(), lcNouveauCollection, "collection play list page");
    } else if (nouveauWantsNextPage(index, titleCount())) {
        runDetached(m_vm->collections().loadMoreCollectionItems(), lcNouveauCollection, "collection titles page");
    }
}

QVariantMap NouveauCollectionRail::contextItem(bool playlist, int index) const
{
    const RecordListModel<DetailCard> &cards = playlist ? *m_entries : *m_titles;
    if (!m_vm || index < 0 || index >= int(cards.rows().size()))
        return {};
    const DetailCard &card = cards.rows().at(index);
    // Movie database titles, the request service's items and cards without an id get an empty map,
    // the same answer as an index out of range.
    if (card.id.isEmpty() || card.id.startsWith(u"tmdb:") || card.serverId == u"seerr")
        return {};
    QVariantMap item{{QStringLiteral("id"), card.id},         {QStringLiteral("serverId"), card.serverId},
                     {QStringLiteral("name"), card.title},    {QStringLiteral("type"), card.type},
                     {QStringLiteral("played"), card.played}, {QStringLiteral("favorite"), card.favorite}};
    // Asks the view model's present list and not the stable copy, so a title still on show but no
    // longer in that list is not marked as part of the collection.
    const QList<AggregatedItem> &children = m_vm->collections().collectionItems();
    if (std::any_of(children.begin(), children.end(), [&](const AggregatedItem &c) { return c.id() == card.id; }))
        item.insert(QStringLiteral("inCollection"), true);
    return item;
}

// The index is checked against the view model's own play list, which can be shorter than the cards
// on show; a card beyond its end does nothing.
void NouveauCollectionRail::play(int index)
{
    // The rail may still show the last order while the new one loads.
    if (m_screen && m_vm && !m_sortLoading && index >= 0 && index < m_vm->collections().playlistItems().size())
        m_screen->playCollectionEntry(index);
}

void NouveauCollectionRail::chooseSort(int option)
{
    runDetached(changeSort(option), lcNouveauCollection, "collection sort");
}

// Changes the order and, if that fails, puts the previous one back. After each wait the ticket is
// tested before any member is touched, since the rail may have moved on to another box set
// meanwhile.
QCoro::Task<void> NouveauCollectionRail::changeSort(int option)
{
    // The local pointer keeps the whole run on the view model it began with, even if show()
    // replaces m_vm during a wait.
    ItemDetailViewModel *vm = m_vm;
    if (!vm || m_sortLoading || option < 0 || option >= kSortOptions || option == sort())
        co_return;
    // Taken after the checks above, so a refused call does not outdate the ticket of a change
    // already running.
    const FlowTicket ticket = m_sortFlow.start(this);
    const CollectionSortOption previous = vm->collections().collectionSort();
    m_sortLoading = true;
    // Signals the loading state before the wait; the stable copies keep the cards in place while
    // the new order loads.
    rebuild();
    std::exception_ptr failure;
    try {
        co_await vm->collections().setCollectionSort(CollectionSortOption(option));
        // A failure can come in two ways: thrown by the call, or left behind as the page failure
        // after a normal return. Both lead to the same restore below.
        failure = vm->collections().playlistPageFailure();
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (failure) {
        qCWarning(lcNouveauCollection).noquote() << "sort change failed:" << describeError(failure, currentAppLocalizations());
        // The order in force stays; what was shown stays through the stable copy.
        try {
            co_await vm->collections().setCollectionSort(previous);
        } catch (const std::exception &error) {
            // A failed restore is only logged; the message on screen is about the first failure.
            qCWarning(lcNouveauCollection) << "restoring the sort failed:" << error.what();
        }
        // Restoring was another wait, so the ticket is tested again.
        if (!ticket)
            co_return;
        m_sortLoading = false;
        rebuild();
        if (m_screen)
            m_screen->tellFailure(describeError(failure, currentAppLocalizations()));
        co_return;
    }
    m_sortLoading = false;
    rebuild();
    // Sent after a successful change only, when the rows already stand in the new order.
    emit sortApplied();
}

} // namespace tarvo
