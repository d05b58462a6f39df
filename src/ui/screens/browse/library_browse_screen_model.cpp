/*
 * Stands between the library's view model and the QML page: it gathers the items the current mode
 * shows into one list, m_shown, and derives the card rows, category rows and layout from it.
 * build() waits until services, route and component completion are all there, then connects the
 * signals and starts the load. New items go through rebuildRows(), which ends in updateLayout();
 * changes of state alone go straight to updateLayout(). Card indexes coming from QML are positions
 * in m_shown, so the rows and that list must be replaced together. Focus, backdrop and letter
 * jumps run beside this and drop work that a newer request has overtaken.
 */
#include "ui/screens/browse/library_browse_screen_model.h"

#include <async_support/clock.h>

#include "data/artwork/artwork_rules.h"
#include "data/catalogue/alphabet_buckets.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "server_core/media_server_client.h"
#include "ui/components/media/sort_labels.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_args.h"
#include "ui/components/media/track_tile.h"

#include <qml_singletons/qml_singletons.h>

#include <QCoroTimer>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <server_core/errors.h>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLibraryScreen, "tarvotv.library.screen")

namespace {

// Awaits a task for at most `limit`; false when it did not finish in time or failed.
QCoro::Task<void> settleInto(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out)
{
    // A failure is recorded as false, so that the waiting loop in runLetterJump() ends at once and
    // does not run to its limit. The result lives in a shared object, which keeps the write valid
    // after the waiter has given up.
    try {
        const bool found = co_await task;
        *out = found;
    } catch (const std::exception &) {
        *out = false;
    }
}

} // namespace

LibraryBrowseScreenModel::LibraryBrowseScreenModel(QObject *parent)
    : ServicesScreenModel(parent)
    , m_cards(new RecordListModel<LibraryCardRow>(
          {RecordListModel<LibraryCardRow>::field("itemId", &LibraryCardRow::id),
           RecordListModel<LibraryCardRow>::field("title", &LibraryCardRow::title),
           RecordListModel<LibraryCardRow>::field("subtitle", &LibraryCardRow::subtitle),
           RecordListModel<LibraryCardRow>::field("imageUrl", &LibraryCardRow::imageUrl),
           RecordListModel<LibraryCardRow>::field("itemType", &LibraryCardRow::itemType),
           RecordListModel<LibraryCardRow>::field("aspectRatio", &LibraryCardRow::aspectRatio),
           RecordListModel<LibraryCardRow>::field("isFavorite", &LibraryCardRow::isFavorite),
           RecordListModel<LibraryCardRow>::field("isPlayed", &LibraryCardRow::isPlayed),
           RecordListModel<LibraryCardRow>::field("unplayedCount", &LibraryCardRow::unplayedCount),
           RecordListModel<LibraryCardRow>::field("progress", &LibraryCardRow::progress),
           RecordListModel<LibraryCardRow>::field("trackNumber", &LibraryCardRow::trackNumber),
           RecordListModel<LibraryCardRow>::field("trackTitle", &LibraryCardRow::trackTitle),
           RecordListModel<LibraryCardRow>::field("trackSubtitle", &LibraryCardRow::trackSubtitle)},
          this))
    , m_categories(new RecordListModel<LibraryCategoryRow>(
          {RecordListModel<LibraryCategoryRow>::field("name", &LibraryCategoryRow::name),
           RecordListModel<LibraryCategoryRow>::field("label", &LibraryCategoryRow::label),
           RecordListModel<LibraryCategoryRow>::field("count", &LibraryCategoryRow::count),
           RecordListModel<LibraryCategoryRow>::field("firstIndex", &LibraryCategoryRow::firstIndex),
           RecordListModel<LibraryCategoryRow>::field("selected", &LibraryCategoryRow::selected)},
          this))
{
}

void LibraryBrowseScreenModel::showPendingBackdrop()
{
    if (!m_pendingBackdrop || !m_viewModel)
        return;
    // A copy, so that the item stays whole should showBackdrop lead to another card being focused.
    const AggregatedItem item = *m_pendingBackdrop;
    if (services() && services()->showBackdrop)
        services()->showBackdrop(item);
    const QStringList tags = item.backdropImageTags();
    const QString url = tags.isEmpty() || !m_viewModel->client()
        ? QString()
        : m_viewModel->client()->imageApi().getBackdropImageUrl(item.id(), 1920, 0, tags.first());
    // An item without backdrop tags, or a missing client, gives an empty address; the last
    // backdrop then stays and is not cleared.
    if (url != m_backdropUrl && !url.isEmpty()) {
        m_backdropUrl = url;
        emit backdropUrlChanged();
    }
}

Clock &LibraryBrowseScreenModel::clock() const
{
    return services() && services()->clock ? *services()->clock : *Clock::system();
}

LibraryBrowseScreenModel::LibraryBrowseScreenModel(LibraryBrowseServices *services, QObject *parent)
    : LibraryBrowseScreenModel(parent)
{
    keepPart(services);
    // An object made from C++ gets no componentComplete() call from the QML engine, so it counts
    // as complete here and build() only waits for the route.
    m_complete = true;
}

LibraryBrowseScreenModel::~LibraryBrowseScreenModel()
{
    // Cancelled first, so that a letter jump still waiting finds its ticket invalid and does not
    // go on with a disposed view model.
    m_letterJumps.cancel();
    if (m_viewModel)
        m_viewModel->dispose();
}

void LibraryBrowseScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void LibraryBrowseScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    // Route and completion can come in either order, so both setters call build(). Once a view
    // model exists the call does nothing, and a later route does not replace it.
    build();
}

QObject *LibraryBrowseScreenModel::cards() const { return m_cards; }
QObject *LibraryBrowseScreenModel::categories() const { return m_categories; }

LibraryScreenRoute LibraryBrowseScreenModel::routeFromArgs(const QVariantMap &args)
{
    LibraryScreenRoute r;
    // The library id is plain text and empty when missing, while the other ids stay unset;
    // runShuffle() turns the empty text into an absent parent.
    r.libraryId = args.value(QStringLiteral("libraryId")).toString();
    r.serverId = routeTextArg(args, QStringLiteral("serverId"));
    r.genreId = routeTextArg(args, QStringLiteral("genreId"));
    r.genreName = routeTextArg(args, QStringLiteral("genreName"));
    r.studioName = routeTextArg(args, QStringLiteral("studioName"));
    const QVariant types = args.value(QStringLiteral("itemTypes"));
    if (types.isValid() && !types.isNull()) {
        const QStringList list = types.toStringList();
        // An empty list counts as not given, so itemTypes is either unset or has at least one
        // entry.
        if (!list.isEmpty())
            r.itemTypes = list;
    }
    r.favoritesOnly = args.value(QStringLiteral("favoritesOnly")).toBool();
    return r;
}

void LibraryBrowseScreenModel::build()
{
    // Any missing piece makes this a no-op that a later call can repeat; an existing view model
    // makes it run only once.
    if (m_viewModel || !m_complete || !m_route || !services() || !services()->makeViewModel)
        return;
    m_screenRoute = routeFromArgs(m_route->args());
    m_viewModel = services()->makeViewModel(m_screenRoute);
    if (!m_viewModel)
        return;
    LibraryBrowseViewModel *vm = m_viewModel.get();
    // updateLayout() reads card width and ratio from the grids, so they need their sources before
    // anything below can trigger it.
    m_grids->setSources(vm, services()->preferences);
    connect(this, &LibraryBrowseScreenModel::layoutChanged, m_grids, &LibraryGrids::changed);
    connect(vm, &LibraryBrowseViewModel::itemsChanged, this, &LibraryBrowseScreenModel::rebuildRows);
    // These signals change what the page looks like, not which items it has, so they skip
    // rebuilding the rows.
    for (auto signal : {&LibraryBrowseViewModel::stateChanged, &LibraryBrowseViewModel::groupingChanged,
                        &LibraryBrowseViewModel::kindChanged, &LibraryBrowseViewModel::libraryNameChanged})
        connect(vm, signal, this, &LibraryBrowseScreenModel::updateLayout);
    connect(vm->display(), &LibraryDisplayChoices::changed, this, &LibraryBrowseScreenModel::updateLayout);
    connect(vm->choices(), &LibraryFilterChoices::sortChanged, this, &LibraryBrowseScreenModel::updateLayout);
    // The same signal also rebuilds the rows, because image type and poster size are part of each
    // card and the scroll direction decides which items are shown.
    connect(vm->display(), &LibraryDisplayChoices::changed, this, &LibraryBrowseScreenModel::rebuildRows);
    // Compares ids, not objects, since a reload can bring the same item as a new object.
    const auto focusShown = [this] {
        return m_viewModel && m_viewModel->focusedItem()
            && std::any_of(m_shown->begin(), m_shown->end(),
                           [id = m_viewModel->focusedItem()->id()](const AggregatedItem &i) { return i.id() == id; });
    };
    connect(vm, &LibraryBrowseViewModel::focusedItemChanged, this, [this, focusShown] {
        // Updated before the signal, because shownFocus() and with it the focused properties read
        // this flag.
        m_focusShown = focusShown();
        emit focusedChanged();
    });
    connect(vm, &LibraryBrowseViewModel::focusedRatingsChanged, this, &LibraryBrowseScreenModel::focusedChanged);
    // A new page leaves the focused item as it was: the panel changes only
    // when the item comes into or leaves the list shown.
    connect(vm, &LibraryBrowseViewModel::itemsChanged, this, [this, focusShown] {
        // rebuildRows() was connected to this signal earlier and so runs first: m_shown is already
        // the new list here. Connected the other way round, this would test the old one.
        const bool shown = focusShown();
        if (shown == m_focusShown)
            return;
        m_focusShown = shown;
        emit focusedChanged();
    });
    m_filters->setViewModel(vm);
    if (services()->preferences) {
        // These two settings change subtitles and the letter bar, so rows and layout are worked
        // out again. The settings watched below are read by the header properties only and need
        // just their signal.
        services()->preferences->watch(this, [this] { rebuildRows(); updateLayout(); emit headerSettingsChanged(); },
                                       PreferenceDeclarations::showAlphabeticalFilters,
                                       PreferenceDeclarations::useDetailedSubHeadings);
        services()->preferences->watch(this, [this] { emit headerSettingsChanged(); },
                                       PreferenceDeclarations::showMediaDetailsOnLibraryPage,
                                       PreferenceDeclarations::enableAdditionalRatings,
                                       PreferenceDeclarations::enabledRatings, PreferenceDeclarations::showRatingLabels,
                                       PreferenceDeclarations::showRatingBadges,
                                       PreferenceDeclarations::hideBackdropsInLibraries,
                                       PreferenceDeclarations::browsingBackgroundBlurAmount);
    }
    if (m_route) {
        connect(m_route, &RoutePage::activeChanged, this, [this] {
            if (m_route && m_route->isActive())
                returnedTo();
        });
    }
    emit viewModelChanged();
    updateLayout();
    // Loading comes last, once the connections are made and the first layout is set, so that no
    // change it reports goes unheard.
    vm->load();
}

bool LibraryBrowseScreenModel::playlistSections() const
{
    // Sections exist in vertical scrolling only; a horizontal playlist page shows the visible
    // playlists as one flat list. shownItems(), rebuildRows() and updateLayout() all ask here,
    // which keeps them agreed on the mode.
    return m_viewModel && m_viewModel->isPlaylistBrowse() && !m_viewModel->isSongsBrowse() && m_viewModel->groupByType()
        && m_viewModel->display()->scrollDirection() == pref::LibraryScrollDirection::vertical;
}

QString LibraryBrowseScreenModel::playlistSectionTitle(const QString &category)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    if (category == QLatin1String("Video"))
        return l10n.videoPlaylistsSection();
    if (category == QLatin1String("MusicVideo"))
        return l10n.musicVideoPlaylistsSection();
    if (category == QLatin1String("Audio"))
        return l10n.audioPlaylistsSection();
    if (category == QLatin1String("AudioBook"))
        return l10n.audiobookPlaylistsSection();
    if (category == QLatin1String("Book"))
        return l10n.bookPlaylistsSection();
    if (category == QLatin1String("Photo"))
        return l10n.photoPlaylistsSection();
    // Any category not named above lands under the mixed heading.
    return l10n.mixedPlaylistsSection();
}

std::shared_ptr<const AggregatedItemList> LibraryBrowseScreenModel::shownItems() const
{
    // The result is never null, so callers may read its size without a check.
    if (!m_viewModel)
        return std::make_shared<const AggregatedItemList>();
    if (m_viewModel->isPlaylistBrowse() && !m_viewModel->isSongsBrowse()) {
        if (!playlistSections())
            return std::make_shared<const AggregatedItemList>(m_viewModel->visiblePlaylists());
        auto all = std::make_shared<AggregatedItemList>();
        // Sections are joined in the order of groupedPlaylists(). rebuildRows() walks the same
        // order to work out each section's first index, so the two must not differ.
        for (const LibraryCategory &category : m_viewModel->groupedPlaylists())
            all->insert(all->end(), category.items.begin(), category.items.end());
        return all;
    }
    if (m_viewModel->isGrouping()) {
        // Horizontal grouping shows every category as a row of its own and needs all items;
        // vertical grouping shows only the selected tab's.
        if (m_viewModel->display()->scrollDirection() == pref::LibraryScrollDirection::horizontal) {
            auto all = std::make_shared<AggregatedItemList>();
            for (const LibraryCategory &category : m_viewModel->groupedCategories())
                all->insert(all->end(), category.items.begin(), category.items.end());
            return all;
        }
        return std::make_shared<const AggregatedItemList>(m_viewModel->currentCategoryItems());
    }
    // The loaded list itself: a further page is another list object, never a changed one.
    return m_viewModel->items();
}

void LibraryBrowseScreenModel::rebuildRows()
{
    if (!m_viewModel)
        return;
    const LibraryBrowseViewModel &vm = *m_viewModel;
    std::shared_ptr<const AggregatedItemList> shown = shownItems();
    const bool detailed = services() && services()->preferences
        && services()->preferences->get(PreferenceDeclarations::useDetailedSubHeadings);
    LibraryCardInputs card;
    card.squareCards = vm.isMusicBrowse() || vm.isPlaylistBrowse();
    card.imageType = vm.display()->imageType();
    card.posterSize = vm.display()->posterSize();
    const double width = m_grids->cardWidth();
    LibraryArtworkInputs art;
    art.imageType = vm.display()->imageType();
    art.playlistBrowse = vm.isPlaylistBrowse();
    art.filterBrowse = vm.isFilterBrowse();
    art.posterWidth = artworkRequestWidth(ArtworkShape::Poster, width, 1.0);
    art.landscapeWidth = artworkRequestWidth(ArtworkShape::Landscape, width, 1.0);
    const ImageApi *images = vm.client() ? &vm.client()->imageApi() : nullptr;
    const QString folderLabel = currentAppLocalizations().folder();
    // A card's row follows from its item and these inputs alone: rows of
    // items whose data is the same object are taken from the cache.
    const CardInputs inputs{detailed, vm.display()->imageType(), vm.display()->posterSize(), vm.isMusicBrowse(), vm.isPlaylistBrowse(),
                            vm.isFilterBrowse(), width};
    // A further page adds items behind the ones shown, which stay the same
    // objects: only the new items' rows are built and appended.
    const bool sameInputs = inputs == m_cardInputs;
    const std::size_t kept = m_shown->size();
    // m_shown is still the former list here. With 100 cards shown and 150 items arriving whose
    // first 100 share their data objects, only rows 101 to 150 are built. A changed order, changed
    // item data or other inputs fail the test and all rows are set anew.
    const bool appended = sameInputs && kept > 0 && shown->size() > kept && m_cards->count() == int(kept)
        && std::equal(m_shown->begin(), m_shown->end(), shown->begin(), [](const AggregatedItem &a, const AggregatedItem &b) {
               return a.sameRawData(b);
           });
    // Replaced only after the comparison above; from here on indexes refer to the new list.
    m_shown = std::move(shown);
    // Other inputs make the cached subtitles, pictures and ratios wrong. The size bound lets go of
    // items no longer shown: with 100 cards the cache is emptied once it holds more than 456
    // entries.
    if (!sameInputs || m_cardCache.size() > 2 * qsizetype(m_shown->size()) + 256) {
        m_cardCache.clear();
        m_cardInputs = inputs;
    }
    QList<LibraryCardRow> rows;
    rows.reserve(qsizetype(m_shown->size() - (appended ? kept : 0)));
    // When appending, the loop does not visit the older rows, so their answer is carried over;
    // otherwise it starts from false.
    bool subtitles = appended && m_grids->hasSubtitles();
    const bool songs = vm.isSongsBrowse();
    // A song's row number stands in for a missing track number, so the
    // track texts follow the position and are not cached with the card.
    const auto withTrackTexts = [songs](LibraryCardRow row, const AggregatedItem &item, int position) {
        if (songs) {
            const TrackTileText text = trackTileText(item, {position, false, false, false});
            row.trackNumber = text.number;
            row.trackTitle = text.title;
            row.trackSubtitle = text.subtitle;
        }
        return row;
    };
    for (std::size_t at = appended ? kept : 0; at < m_shown->size(); ++at) {
        const AggregatedItem &item = (*m_shown)[at];
        // Positions count from 1, as a listener would number the tracks.
        const int position = int(at) + 1;
        // The cache is keyed by the data's address, and each entry also owns the data. While the
        // entry lives the address cannot be reused, so a hit cannot belong to some other object.
        const std::shared_ptr<const void> raw = item.rawDataOwner();
        const auto cached = m_cardCache.constFind(raw.get());
        if (cached != m_cardCache.constEnd() && cached->raw == raw && cached->row.id == item.id()) {
            subtitles = subtitles || !cached->row.subtitle.isEmpty();
            rows.append(withTrackTexts(cached->row, item, position));
            continue;
        }
        const bool folder = LibraryBrowseViewModel::isNavigableFolder(item);
        LibraryCardRow row;
        row.id = item.id();
        row.title = item.name();
        row.subtitle = libraryCardSubtitle(item, {folder, vm.isPlaylistBrowse(), detailed, folderLabel}).value_or(QString());
        subtitles = subtitles || !row.subtitle.isEmpty();
        // The artwork inputs are shared by the whole loop, so the folder flag has to be set for
        // each item before its picture is chosen.
        art.navigableFolder = folder;
        row.imageUrl = images ? libraryCardImageUrl(item, art, *images) : QString();
        row.itemType = item.type().value_or(QString());
        row.aspectRatio = libraryItemRatio(item, card, vm.isFilterBrowse(), folder);
        row.isFavorite = item.isFavorite();
        row.isPlayed = item.isPlayed();
        // -1 stands for an unknown count here and for no progress below, which keeps both apart
        // from a real 0.
        row.unplayedCount = int(item.unplayedItemCount().value_or(-1));
        row.progress = libraryCardProgress(item).value_or(-1);
        // The row is stored before the track texts are added and before it is moved from.
        m_cardCache.insert(raw.get(), {raw, row});
        rows.append(withTrackTexts(std::move(row), item, position));
    }
    if (appended)
        m_cards->appendRows(rows);
    else
        m_cards->setRows(rows);
    QList<LibraryCategoryRow> categories;
    if (playlistSections()) {
        // The running sum of the section sizes: sections of 3 and 5 cards start at 0 and 3,
        // matching the joined order in shownItems().
        int first = 0;
        for (const LibraryCategory &c : vm.groupedPlaylists()) {
            categories.append({c.name, playlistSectionTitle(c.name), int(c.items.size()), first, false});
            first += int(c.items.size());
        }
    } else if (vm.isGrouping()) {
        const QList<LibraryCategory> grouped = vm.groupedCategories();
        int first = 0;
        const QString selected = vm.selectedCategoryTab().value_or(grouped.isEmpty() ? QString() : grouped.first().name);
        // The selected tab may be missing from the new categories, for instance after a reload.
        // The first one is then marked, so that a non-empty list has a selection.
        bool anySelected = false;
        for (const LibraryCategory &c : grouped)
            anySelected = anySelected || c.name == selected;
        for (const LibraryCategory &c : grouped) {
            // Comparing addresses works because the loop walks the list itself by reference, not
            // copies.
            const bool isSelected = anySelected ? c.name == selected : &c == &grouped.first();
            categories.append({c.name, c.name, int(c.items.size()), first, isSelected});
            first += int(c.items.size());
        }
    }
    m_categories->setRows(categories);
    QList<int> counts;
    for (const LibraryCategoryRow &row : categories)
        counts.append(row.count);
    // Section counts and the subtitle flag go to the grids before updateLayout(), which reads
    // hasSubtitles() to decide whether to signal.
    m_grids->setSectionCounts(std::move(counts));
    m_grids->setHasSubtitles(subtitles);
    updateLayout();
}

void LibraryBrowseScreenModel::updateLayout()
{
    if (!m_viewModel)
        return;
    const LibraryBrowseViewModel &vm = *m_viewModel;
    const AppLocalizations &l10n = currentAppLocalizations();
    QString title;
    // Only the first item type of the route names the page, and a favourites page keeps its own
    // title whatever the type. Without a known type the library's name is used.
    const QString firstType = m_screenRoute.itemTypes ? m_screenRoute.itemTypes->value(0) : QString();
    if (vm.favoritesOnly())
        title = l10n.favorites();
    else if (firstType == QLatin1String("MusicAlbum"))
        title = l10n.albums();
    else if (firstType == QLatin1String("AlbumArtist"))
        title = l10n.albumArtists();
    else if (firstType == QLatin1String("MusicArtist"))
        title = l10n.artists();
    else if (firstType == QLatin1String("Audio"))
        title = l10n.songs();
    else
        title = vm.libraryName();
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    Layout layout = Layout::Loading;
    switch (vm.state()) {
    case LibraryBrowseState::loading:
        layout = Layout::Loading;
        break;
    case LibraryBrowseState::error:
        layout = Layout::Error;
        break;
    case LibraryBrowseState::ready:
        // The order matters: songs win over sections, and both win over the scroll direction. An
        // empty category tab in vertical grouping stays Vertical, so that the tabs remain there to
        // choose another.
        if (vm.isSongsBrowse())
            layout = m_shown->empty() ? Layout::Empty : Layout::Songs;
        else if (playlistSections())
            layout = m_shown->empty() ? Layout::Empty : Layout::Sections;
        else if (vm.display()->scrollDirection() == pref::LibraryScrollDirection::horizontal)
            layout = vm.isGrouping() ? Layout::Grouped : m_shown->empty() ? Layout::Empty : Layout::Horizontal;
        else
            layout = m_shown->empty() && !vm.isGrouping() ? Layout::Empty : Layout::Vertical;
        // Grouping without a single category has no tabs or rows to offer, which overrides the
        // layout chosen above. The check relies on rebuildRows() having filled the categories.
        if (vm.isGrouping() && m_categories->count() == 0)
            layout = Layout::Empty;
        break;
    }
    m_layout = layout;
    // Every value that shares the layout's signal, so that a page of new
    // items alone does not send the grids through their bindings again.
    const LayoutInputs now{m_layout, m_grids->cardWidth(), m_grids->baseRatio(), showsLetterBar(),
                           showsTabs(), m_grids->hasSubtitles(), vm.collectionTypeText(),
                           vm.isMusicBrowse(), vm.isSongsBrowse(), vm.display()->imageType()};
    // A value that QML reads through layoutChanged has to be part of LayoutInputs; left out, its
    // change would not be announced.
    if (!(now == m_layoutInputs)) {
        m_layoutInputs = now;
        emit layoutChanged();
    }
}

bool LibraryBrowseScreenModel::showsLetterBar() const
{
    const bool on = services() && services()->preferences
        && services()->preferences->get(PreferenceDeclarations::showAlphabeticalFilters);
    return m_viewModel && libraryShowsLetterBar(m_viewModel->kind(), m_viewModel->choices()->sortBy(), on);
}

bool LibraryBrowseScreenModel::showsTabs() const
{
    // Horizontal grouping already shows all categories as rows, so tabs are for the vertical
    // direction only.
    return m_viewModel && m_viewModel->isGrouping()
        && m_viewModel->display()->scrollDirection() == pref::LibraryScrollDirection::vertical;
}

const AggregatedItem *LibraryBrowseScreenModel::shownFocus() const
{
    // The view model may keep a focused item that is no longer in the shown list; it then counts
    // as no focus. The pointer leads into the view model, so it is for reading at once and not for
    // keeping.
    if (!m_viewModel || !m_viewModel->focusedItem() || !m_focusShown)
        return nullptr;
    return &*m_viewModel->focusedItem();
}

QString LibraryBrowseScreenModel::focusedTitle() const
{
    const AggregatedItem *item = shownFocus();
    return item ? item->name() : QString();
}

namespace {

template <typename T>
T preferenceOr(const std::shared_ptr<UserPreferences> &preferences, const Preference<T> &declaration, T fallback)
{
    // The fallback covers only a missing preference store. Its type must match the declaration's.
    return preferences ? preferences->get(declaration) : fallback;
}

} // namespace

bool LibraryBrowseScreenModel::letterBarOn() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::showAlphabeticalFilters, false);
}

bool LibraryBrowseScreenModel::showMediaDetails() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::showMediaDetailsOnLibraryPage, true);
}

bool LibraryBrowseScreenModel::additionalRatings() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::enableAdditionalRatings, false);
}

QString LibraryBrowseScreenModel::enabledRatings() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::enabledRatings,
                        QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic"));
}

bool LibraryBrowseScreenModel::ratingLabels() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::showRatingLabels, true);
}

bool LibraryBrowseScreenModel::ratingBadges() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::showRatingBadges, true);
}

bool LibraryBrowseScreenModel::hideBackdrops() const
{
    return preferenceOr(services() ? services()->preferences : nullptr, PreferenceDeclarations::hideBackdropsInLibraries, false);
}

int LibraryBrowseScreenModel::backdropBlur() const
{
    // The type is named because the plain 10 is an int, and deduction would clash with the
    // declaration's type.
    return int(preferenceOr<qint64>(services() ? services()->preferences : nullptr,
                                    PreferenceDeclarations::browsingBackgroundBlurAmount, 10));
}

QString LibraryBrowseScreenModel::focusedId() const
{
    const AggregatedItem *item = shownFocus();
    return item ? item->id() : QString();
}

QStringList LibraryBrowseScreenModel::focusedFacts() const
{
    const AggregatedItem *item = shownFocus();
    if (!item)
        return {};
    QStringList facts;
    if (const auto year = item->productionYear())
        facts << QString::number(*year);
    // A series shows no running time, only its year.
    if (item->rawType() != "Series") {
        // The division is cut down to a whole number: a count of 5,450,000,000 gives 90.
        if (const auto runtime = item->runtime())
            facts << libraryRuntimeText(qint64(runtime->count() / 60000000));
    }
    return facts;
}

QString LibraryBrowseScreenModel::focusedStatus() const
{
    const AggregatedItem *item = shownFocus();
    if (!item || item->rawType() != "Series")
        return {};
    const std::optional<QString> status = item->seriesStatus();
    if (!status)
        return {};
    const AppLocalizations &t = currentAppLocalizations();
    // Every status other than "Continuing" reads as ended; a missing one was already answered with
    // an empty text.
    return *status == u"Continuing" ? t.continuing() : t.ended();
}

bool LibraryBrowseScreenModel::focusedContinuing() const
{
    const AggregatedItem *item = shownFocus();
    // A missing status compares unequal to the text, so this is false without a check of its own.
    return item && item->rawType() == "Series" && item->seriesStatus() == u"Continuing";
}

QString LibraryBrowseScreenModel::focusedOfficialRating() const
{
    const AggregatedItem *item = shownFocus();
    if (!item || item->rawType() == "Playlist")
        return {};
    return item->officialRating().value_or(QString());
}

QVariantMap LibraryBrowseScreenModel::focusedRatings() const
{
    QVariantMap out;
    // The view model's ratings belong to its focused item, so they are held back when that item is
    // not in the shown list.
    if (!shownFocus())
        return out;
    const QMap<QString, double> &ratings = m_viewModel->focusedRatings();
    for (auto it = ratings.begin(); it != ratings.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QVariant LibraryBrowseScreenModel::focusedCommunityRating() const
{
    const AggregatedItem *item = shownFocus();
    const auto rating = item ? item->communityRating() : std::nullopt;
    // An invalid variant means no rating, which keeps it apart from a rating of 0. The other two
    // ratings below do the same.
    return rating ? QVariant(*rating) : QVariant();
}

QVariant LibraryBrowseScreenModel::focusedCriticRating() const
{
    const AggregatedItem *item = shownFocus();
    const auto rating = item ? item->criticRating() : std::nullopt;
    return rating ? QVariant(qlonglong(*rating)) : QVariant();
}

QVariant LibraryBrowseScreenModel::focusedPersonalRating() const
{
    const AggregatedItem *item = shownFocus();
    const auto rating = item ? item->personalRating() : std::nullopt;
    return rating ? QVariant(*rating) : QVariant();
}

QVariantList LibraryBrowseScreenModel::sortOptions() const
{
    QVariantList out;
    if (!m_viewModel)
        return out;
    // The value is the enum as a number, which chooseSort() and sortLabel() turn back.
    for (pref::LibrarySortBy option : m_viewModel->sortOptions())
        out << QVariantMap{{QStringLiteral("value"), int(option)}, {QStringLiteral("label"), sortLabel(int(option))}};
    return out;
}

QString LibraryBrowseScreenModel::sortLabel(int sortBy) const
{
    const bool music = m_viewModel && (m_viewModel->isMusicBrowse() || m_viewModel->isSongsBrowse());
    return librarySortLabel(pref::LibrarySortBy(sortBy), music);
}

bool LibraryBrowseScreenModel::ultraHdFilter() const
{
    return m_viewModel && m_viewModel->client() && m_viewModel->client()->capabilities().ultraHdFilter;
}

void LibraryBrowseScreenModel::retry()
{
    if (m_viewModel)
        m_viewModel->load();
}

void LibraryBrowseScreenModel::loadMore()
{
    if (m_viewModel)
        m_viewModel->loadMore();
}

void LibraryBrowseScreenModel::scrolledTo(double offset, double contentExtent, double viewport)
{
    if (!m_viewModel || !m_viewModel->hasMore() || m_viewModel->isLoadingMore())
        return;
    // Loads once less than one viewport is left below, or less than 400 for small views. An extent
    // of 3000 with a viewport of 800 scrolled to 1500 leaves 700, so the next page is fetched.
    // Scrolling past the end counts as 0.
    const double remaining = std::max(0.0, contentExtent - viewport - offset);
    if (remaining < std::max(viewport, 400.0))
        m_viewModel->loadMore();
}

void LibraryBrowseScreenModel::cardFocused(int index)
{
    if (!m_viewModel || index < 0 || index >= int(m_shown->size()))
        return;
    // A copy, because the calls below can change the items and replace m_shown while this one is
    // still needed.
    const AggregatedItem item = (*m_shown)[std::size_t(index)];
    m_viewModel->setFocusedItem(item);
    const AggregatedItemList &loaded = m_viewModel->loadedItems();
    // Paging goes by the position among all loaded items, since the shown list may hold only one
    // category of them.
    const auto at = std::find_if(loaded.begin(), loaded.end(), [&item](const AggregatedItem &i) { return i.id() == item.id(); });
    const int position = at == loaded.end() ? -1 : int(at - loaded.begin());
    // Of 100 loaded items, position 88 and later ask for more. The check for -1 is needed with
    // short lists: for 5 items the bound is -7, which an item that was not found would pass.
    if (position >= 0 && position >= int(loaded.size()) - 12)
        m_viewModel->loadMore();
    // One timer serves all focus changes and its callback reads this member, so the backdrop shown
    // is that of the card focused last.
    m_pendingBackdrop = item;
    if (!m_backdropTimer)
        m_backdropTimer = clock().createTimer();
    m_backdropTimer->start(services() ? services()->backdropRest : std::chrono::milliseconds(250), false,
                           [this] { showPendingBackdrop(); });
}

void LibraryBrowseScreenModel::cardHovered(int index, bool entered)
{
    if (!m_viewModel)
        return;
    if (entered)
        cardFocused(index);
    else
        m_viewModel->setFocusedItem(std::nullopt);
}

QString LibraryBrowseScreenModel::locationOf(int index) const
{
    if (!m_viewModel || index < 0 || index >= int(m_shown->size()))
        return {};
    const AggregatedItem &item = (*m_shown)[std::size_t(index)];
    // A folder opens as a page of its own on the route's server; other items are opened with the
    // server they name themselves.
    if (LibraryBrowseViewModel::isNavigableFolder(item))
        return Destinations::folder(item.id(), m_screenRoute.serverId.value_or(QString()));
    return Destinations::itemOrPhoto(item.id(), item.type().value_or(QString()), item.channelId().value_or(QString()),
                                     item.serverId());
}

void LibraryBrowseScreenModel::watchOpened(RoutePage *opened)
{
    if (!opened)
        return;
    connect(opened, &RoutePage::closed, this, [this](const QVariant &result) {
        // Only a real boolean true reloads. Without the type check a text such as "true" would
        // convert and reload as well.
        if (m_viewModel && result.typeId() == QMetaType::Bool && result.toBool())
            m_viewModel->load();
    });
}

QVariantMap LibraryBrowseScreenModel::contextItem(int index) const
{
    if (index < 0 || index >= int(m_shown->size()))
        return {};
    const AggregatedItem &item = (*m_shown)[std::size_t(index)];
    return {{QStringLiteral("id"), item.id()},
            {QStringLiteral("serverId"), item.serverId()},
            {QStringLiteral("name"), item.name()},
            {QStringLiteral("type"), item.type().value_or(QString())},
            {QStringLiteral("played"), item.isPlayed()},
            {QStringLiteral("favorite"), item.isFavorite()}};
}

std::optional<AggregatedItem> LibraryBrowseScreenModel::sheetTrackAt(int index) const
{
    if (index < 0 || index >= int(m_shown->size()))
        return std::nullopt;
    return (*m_shown)[std::size_t(index)];
}

TrackSheetServices *LibraryBrowseScreenModel::sheetServices() const
{
    return services() && services()->trackSheet ? services()->trackSheet() : nullptr;
}

void LibraryBrowseScreenModel::playFrom(int index)
{
    if (!services() || !services()->playItems || index < 0 || index >= int(m_shown->size()))
        return;
    // Hands over the whole shown list, not just the one item, so that the following ones are there
    // to play on. With categories joined it runs across their borders.
    services()->playItems(QList<AggregatedItem>(m_shown->begin(), m_shown->end()), index);
}

// The returned task is dropped: a QCoro task starts at once and runs on without its handle.
void LibraryBrowseScreenModel::shuffle() { runShuffle(); }

QCoro::Task<void> LibraryBrowseScreenModel::runShuffle()
{
    if (!m_viewModel || !m_viewModel->client() || !services() || !services()->playItems)
        co_return;
    // The page can be closed while the query runs. The ticket is tested before any member is
    // touched after the wait.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::optional<QString> parentId =
        m_screenRoute.libraryId.isEmpty() ? std::nullopt : std::optional<QString>(m_screenRoute.libraryId);
    QList<AggregatedItem> items;
    try {
        items = co_await LibraryBrowseViewModel::randomAudio(m_viewModel->client(), parentId);
    } catch (const std::exception &) {
        // A failed query is only logged, and what is playing stays untouched.
        qCDebug(lcLibraryScreen).noquote() << "the shuffle query failed:" << failureReason();
        co_return;
    }
    if (!alive || !services() || !services()->playItems)
        co_return;
    if (!items.isEmpty())
        services()->playItems(items, 0);
}

void LibraryBrowseScreenModel::searchChanged(const QString &text)
{
    if (m_viewModel)
        m_viewModel->setSearchQuery(text);
}

int LibraryBrowseScreenModel::indexOfLetter(const QString &letter) const
{
    // Takes the first match in the order shown and gives -1 when none of the shown items fits.
    for (std::size_t i = 0; i < m_shown->size(); ++i) {
        if (matchesAlphabetBucket((*m_shown)[i], letter))
            return int(i);
    }
    return -1;
}

void LibraryBrowseScreenModel::jumpToLetter(const QString &letter) { runLetterJump(letter); }

// The letter is taken by value: the coroutine outlives the caller's statement, and a reference
// could be gone after the first wait.
QCoro::Task<void> LibraryBrowseScreenModel::runLetterJump(QString letter)
{
    if (!m_viewModel)
        co_return;
    // Starting a jump invalidates the ticket of the one before. The older jump then returns
    // without touching the busy flag, which the newer one clears when it finishes.
    const FlowTicket ticket = m_letterJumps.start(this);
    m_viewModel->setLetterFilter(letter);
    m_letterJumpBusy = true;
    emit letterJumpBusyChanged();
    // The loading step answers within the limit or counts as not found.
    auto found = std::make_shared<std::optional<bool>>();
    QCoro::Task<void> loading = settleInto(m_viewModel->ensureItemsLoadedForPrefix(letter), found);
    const auto limit = services() ? services()->letterJumpLimit : std::chrono::milliseconds(15000);
    const std::shared_ptr<Clock> timers = services() && services()->clock ? services()->clock : Clock::system();
    const qint64 deadline = timers->elapsedMs() + limit.count();
    // Looks every 20 ms whether an answer has come, up to the limit, so about 750 times for 15000
    // ms. Whether the time ran out or the answer was false makes no difference below: the search
    // goes through whatever has been loaded.
    while (!found->has_value() && timers->elapsedMs() < deadline) {
        co_await timers->after(std::chrono::milliseconds(20));
        // Checked after each wait and before any member is used, as the page may have gone or a
        // newer jump begun.
        if (!ticket)
            co_return;
    }
    if (!ticket)
        co_return;
    // Scrolls after the rows were laid out; a newer jump meanwhile wins.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!ticket)
        co_return;
    // Brings m_shown up to date first, so that the index found is also the index of the card in
    // the view.
    rebuildRows();
    const int index = indexOfLetter(letter);
    if (index >= 0)
        emit scrollToIndex(index);
    m_letterJumpBusy = false;
    emit letterJumpBusyChanged();
}

void LibraryBrowseScreenModel::selectCategory(const QString &name)
{
    if (m_viewModel)
        m_viewModel->setSelectedCategoryTab(name);
}

void LibraryBrowseScreenModel::returnedTo()
{
    if (m_viewModel)
        m_viewModel->syncUserDataIfStale();
}

void LibraryBrowseScreenModel::chooseSort(int sortBy)
{
    if (!m_viewModel)
        return;
    // Choosing the sort already in use turns its direction round: picking the name sort twice goes
    // from ascending to descending or back. The setter is called first and its result handed to
    // reloadAfter(); the filters below go the same way.
    if (pref::LibrarySortBy(sortBy) == m_viewModel->choices()->sortBy())
        m_viewModel->reloadAfter(m_viewModel->choices()->setSortDirection(m_viewModel->choices()->otherSortDirection()));
    else
        m_viewModel->reloadAfter(m_viewModel->choices()->setSortBy(pref::LibrarySortBy(sortBy)));
}

void LibraryBrowseScreenModel::choosePlayedFilter(int value)
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->setPlayedFilter(pref::PlayedStatusFilter(value)));
}

void LibraryBrowseScreenModel::chooseLikedFilter(int value)
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->setLikedFilter(pref::LikedStatusFilter(value)));
}

void LibraryBrowseScreenModel::chooseSeriesFilter(int value)
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->setSeriesFilter(pref::SeriesStatusFilter(value)));
}

void LibraryBrowseScreenModel::toggleFavoriteFilter()
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->setFavoriteFilter(!m_viewModel->choices()->favoriteFilter()));
}

void LibraryBrowseScreenModel::toggleFeature(int value)
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->toggleFeatureFilter(pref::LibraryFeatureFilter(value)));
}

void LibraryBrowseScreenModel::toggleQuality(int value)
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->toggleVideoQualityFilter(pref::LibraryVideoQualityFilter(value)));
}

void LibraryBrowseScreenModel::clearFilters()
{
    if (m_viewModel)
        m_viewModel->reloadAfter(m_viewModel->choices()->clearFilters());
}

void LibraryBrowseScreenModel::chooseImageType(int value)
{
    // Display choices ask for no reload. Their changed signal, connected in build(), rebuilds the
    // rows and the layout from the items already here.
    if (m_viewModel)
        m_viewModel->display()->setImageType(pref::ImageType(value));
}

void LibraryBrowseScreenModel::choosePosterSize(int value)
{
    if (m_viewModel)
        m_viewModel->display()->setPosterSize(pref::PosterSize(value));
}

void LibraryBrowseScreenModel::chooseScrollDirection(int value)
{
    if (m_viewModel)
        m_viewModel->display()->setScrollDirection(pref::LibraryScrollDirection(value));
}

void LibraryBrowseScreenModel::chooseGroupBy(int value)
{
    if (m_viewModel)
        m_viewModel->setGroupBy(pref::LibraryGroupBy(value));
}

void LibraryBrowseScreenModel::toggleGroupByType()
{
    if (m_viewModel)
        m_viewModel->setGroupByType(!m_viewModel->groupByType());
}

void LibraryBrowseScreenModel::togglePlaylistType(const QString &category)
{
    if (m_viewModel)
        m_viewModel->togglePlaylistTypeFilter(category);
}

void LibraryBrowseScreenModel::toggleLetterBar()
{
    if (!services() || !services()->preferences)
        return;
    const bool on = services()->preferences->get(PreferenceDeclarations::showAlphabeticalFilters);
    // Only the setting is written; the watcher set up in build() updates the layout and tells the
    // header.
    services()->preferences->set(PreferenceDeclarations::showAlphabeticalFilters, !on);
}

} // namespace tarvo
