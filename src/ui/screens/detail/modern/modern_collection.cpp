/*
 * Passes sort, reorder and load-more requests for a collection to the view model. reset() and
 * showPlaylist() copy in the state that moveEntry() checks against. The actions change none of
 * these members themselves; they start a detached task, and do nothing while there is no screen or
 * view model.
 */
#include "ui/screens/detail/modern/modern_collection.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/detail/modern/modern_grids.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcModernCollection, "tarvotv.detail.modern")

namespace tarvo {

ModernCollection::ModernCollection(QObject *parent) : QObject(parent) { m_notifier.start(); }

ModernCollection::~ModernCollection() = default;

QStringList ModernCollection::sortLabels() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QStringList labels;
    // chooseSort() casts its number straight to the enum, so a position in this list serves as an
    // option only while the order here matches the enum's values.
    for (const CollectionSortOption option : {CollectionSortOption::alphabetical, CollectionSortOption::releaseAscending,
                                              CollectionSortOption::releaseDescending, CollectionSortOption::custom})
        labels.append(collectionSortLabel(option, l10n));
    return labels;
}

void ModernCollection::reset(const ItemDetailCollections *collections)
{
    m_reorderable = false;
    m_loadingMoreEntries = false;
    m_entries = 0;
    // Without collections the last known sort is kept.
    if (collections)
        m_sort = int(collections->collectionSort());
}

void ModernCollection::showPlaylist(const ItemDetailCollections &collections, int entries)
{
    m_loadingMoreEntries = collections.isLoadingMorePlaylist();
    // Entries can be moved only in the custom order; moveEntry() refuses under any other sort.
    m_reorderable = collections.collectionSort() == CollectionSortOption::custom;
    m_entries = entries;
}

void ModernCollection::chooseSort(int option)
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    // The range is checked before the cast, which relies on alphabetical and custom being the
    // lowest and highest values.
    if (!vm || option < int(CollectionSortOption::alphabetical) || option > int(CollectionSortOption::custom))
        return;
    runDetached(vm->collections().setCollectionSort(CollectionSortOption(option)), lcModernCollection, "collection sort");
}

void ModernCollection::moveEntry(int from, int to)
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    // With 5 entries, 0 to 4 are valid on both sides. After reset() the count is 0, so every move
    // is refused until showPlaylist() sets it again.
    if (!vm || !m_reorderable || from < 0 || from >= m_entries || to < 0 || to >= m_entries || from == to)
        return;
    runDetached(vm->collections().reorderCollectionPlaylistItem(from, to), lcModernCollection, "collection reorder");
}

void ModernCollection::dropEntry(int from, int dropIndex) { moveEntry(from, reorderTarget(from, dropIndex)); }

void ModernCollection::loadMoreEntries()
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    // Repeated calls do not start a second load while one is marked as running.
    if (vm && vm->collections().playlistHasMore() && !vm->collections().isLoadingMorePlaylist())
        runDetached(vm->collections().loadMorePlaylistItems(), lcModernCollection, "collection entries");
}

void ModernCollection::loadMoreChildren()
{
    ItemDetailViewModel *vm = m_screen ? m_screen->viewModel() : nullptr;
    // The children have their own flags, so their loading does not wait for the playlist's.
    if (vm && vm->collections().collectionHasMore() && !vm->collections().isLoadingMoreCollection())
        runDetached(vm->collections().loadMoreCollectionItems(), lcModernCollection, "collection children");
}

} // namespace tarvo
