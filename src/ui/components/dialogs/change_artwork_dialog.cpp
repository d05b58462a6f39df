/*
 * Shows an item's current artwork next to the images its server offers, and lets the user replace,
 * delete, clear or upload them. Detached coroutines bring item records and remote image lists into
 * members keyed by category, and rebuild() derives the view's list models from those members. A
 * flow ticket taken before each wait tells a coroutine whether its answer still counts. Moving to
 * a series or season and back goes through a history of items, each switch fetching the remote
 * lists again. Writes mark their categories busy, and a failed one ends as a message or a
 * write-access warning. start() must run once before images load.
 */
#include "ui/components/dialogs/change_artwork_dialog.h"

#include "ui/components/dialogs/change_artwork_focus.h"

#include "data/artwork/artwork_requests.h"

#include "data/text/error_description.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/route_observers.h"

#include <async_support/detached_task.h>


#include <QCoroFuture>
#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcArtworkDialog, "tarvotv.ui.artwork")

namespace tarvo {

namespace {

using namespace artwork_editing;

// The grid and the row model of each category share this one role list, so a cell offers the same
// role names in both places.
QList<RecordListModel<ArtworkCell>::Role> cellRoles()
{
    using M = RecordListModel<ArtworkCell>;
    return {M::field("kind", &ArtworkCell::kind),          M::field("imageUrl", &ArtworkCell::imageUrl),
            M::field("imageIndex", &ArtworkCell::imageIndex), M::field("remoteIndex", &ArtworkCell::remoteIndex),
            M::field("provider", &ArtworkCell::provider),  M::field("ratingText", &ArtworkCell::ratingText),
            M::field("sizeText", &ArtworkCell::sizeText)};
}

QList<RecordListModel<ArtworkSection>::Role> sectionRoles()
{
    using M = RecordListModel<ArtworkSection>;
    return {M::field("category", &ArtworkSection::category), M::field("title", &ArtworkSection::title),
            M::field("cardWidth", &ArtworkSection::cardWidth), M::field("cardHeight", &ArtworkSection::cardHeight),
            M::field("busy", &ArtworkSection::busy),         M::field("cells", &ArtworkSection::cells)};
}

QList<RecordListModel<ArtworkSourceRow>::Role> sourceRoles()
{
    using M = RecordListModel<ArtworkSourceRow>;
    return {M::field("name", &ArtworkSourceRow::name), M::field("shown", &ArtworkSourceRow::shown)};
}

// Gives text only when both sides are known: 1920 and 1080 become "1920x1080", while a width
// without a height gives an empty string.
QString sizeTextOf(const RemoteArtwork &image)
{
    if (!image.width || !image.height)
        return {};
    return QString::number(*image.width) + u'x' + QString::number(*image.height);
}

// Runs on a worker thread for upload(), so it stays a free function that touches no model state. A
// file that can't be opened and a file of zero bytes both give an empty array, which upload()
// treats as a failure.
QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

ChangeArtworkDialogModel::ChangeArtworkDialogModel(Collaborators collaborators, AggregatedItem item, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_item(std::move(item))
    , m_sections(new RecordListModel<ArtworkSection>(sectionRoles(), this))
    , m_grid(new RecordListModel<ArtworkCell>(cellRoles(), this))
    , m_sourceRows(new RecordListModel<ArtworkSourceRow>(sourceRoles(), this))
{
    // Checked before rebuild(), which reaches cellsFor() and reads the client's base URL without a
    // null test.
    if (!m_c.client)
        throw std::invalid_argument("the change artwork dialog needs the item's server client");
    // The history starts with the opened item at index 0, so the first goBack() finds nothing
    // before it.
    m_history = {m_item};
    m_historyIndex = 0;
    // The categories must be set before rebuild(), which makes one section for each of them.
    // Nothing is requested yet, so the sections show just the item's current images or a Missing
    // cell until start().
    m_categories = categoriesFor(itemType());
    rebuild();
}

// Ends both flows, so coroutines still waiting for an answer find their ticket void. They test the
// ticket before open() for this reason: open() is a call on the model, which may be gone by then.
ChangeArtworkDialogModel::~ChangeArtworkDialogModel()
{
    m_lifetime.close();
    m_itemFlow.close();
}

void ChangeArtworkDialogModel::start()
{
    if (m_started)
        return;
    m_started = true;
    // The item flow has to be started before fetchAll(), because each fetch joins it for its
    // ticket.
    m_itemFlow.start(this);
    fetchAll();
    // Runs beside the image fetches, which need just the item's id and type and so don't wait for
    // the reloaded record.
    runDetached(refreshThenCheck(), lcArtworkDialog, "reloading the artwork dialog's item");
}

// ---- what the view reads ----

ChangeArtworkDialogModel::PathKind ChangeArtworkDialogModel::pathKind() const
{
    const QString type = itemType();
    if (type == u"Episode")
        return EpisodePath;
    if (type == u"Season")
        return SeasonPath;
    // Every other type, a series included, has no path above it, so openSeries() and openSeason()
    // do nothing for it.
    return PlainItem;
}

QString ChangeArtworkDialogModel::seriesName() const { return m_item.seriesName().value_or(QString()); }
// Needs both parts: the name is the text to show, and the id is what openSeries() navigates to.
bool ChangeArtworkDialogModel::seriesLinked() const
{
    return !seriesName().isEmpty() && !m_item.seriesId().value_or(QString()).isEmpty();
}
QString ChangeArtworkDialogModel::seasonName() const
{
    return seasonNameOf(m_item);
}
// Limited to episodes, since a season's own path has no further season to open. openSeason()
// applies the same limit.
bool ChangeArtworkDialogModel::seasonLinked() const
{
    return pathKind() == EpisodePath && !seasonName().isEmpty() && !m_item.seasonId().value_or(QString()).isEmpty();
}
bool ChangeArtworkDialogModel::libraryFolder() const { return isLibraryFolder(itemType()); }

QString ChangeArtworkDialogModel::expandedTitle() const { return m_expanded.isEmpty() ? QString() : categoryTitle(m_expanded); }
double ChangeArtworkDialogModel::expandedCardWidth() const { return cardSize(m_expanded, itemType()).width(); }
double ChangeArtworkDialogModel::expandedCardHeight() const { return cardSize(m_expanded, itemType()).height(); }

// Collects the distinct provider names of all loaded lists, before any filter. A hidden source
// therefore keeps its row and can be switched on again. Images without a provider add no row, and
// sorting keeps the order independent of which category names a provider first.
QStringList ChangeArtworkDialogModel::availableSources() const
{
    QStringList names;
    for (const auto &list : m_remote) {
        for (const RemoteArtwork &image : list) {
            if (!image.providerName.isEmpty() && !names.contains(image.providerName))
                names.append(image.providerName);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Primary reads as a thumbnail for an episode and as a poster for other types. A category without
// a text of its own is shown by its key.
QString ChangeArtworkDialogModel::categoryTitle(const QString &category) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    const bool episode = itemType().compare(QLatin1String("episode"), Qt::CaseInsensitive) == 0;
    if (category == u"Primary")
        return episode ? l10n.thumbnailCategory() : l10n.posterCategory();
    if (category == u"Backdrop")
        return l10n.backdropsCategory();
    if (category == u"Banner")
        return l10n.bannerCategory();
    if (category == u"Logo")
        return l10n.logoCategory();
    if (category == u"Thumb")
        return l10n.thumbnailCategory();
    if (category == u"Art")
        return l10n.artCategory();
    if (category == u"Disc")
        return l10n.discArtCategory();
    if (category == u"Screenshot")
        return l10n.screenshotCategory();
    if (category == u"Box")
        return l10n.boxCoverCategory();
    if (category == u"BoxRear")
        return l10n.boxRearCoverCategory();
    if (category == u"Menu")
        return l10n.menuArtCategory();
    return category;
}

// Uses separate texts from categoryTitle() because the name is placed inside a sentence. A
// category not listed here falls back to its key in lower case, so "Foo" would read "foo".
QString ChangeArtworkDialogModel::confirmDeleteText(const QString &category) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    const bool episode = itemType().compare(QLatin1String("episode"), Qt::CaseInsensitive) == 0;
    QString name = category.toLower();
    if (category == u"Primary")
        name = episode ? l10n.confirmItemThumbnail() : l10n.confirmItemPoster();
    else if (category == u"Backdrop")
        name = l10n.confirmItemBackdrop();
    else if (category == u"Banner")
        name = l10n.confirmItemBanner();
    else if (category == u"Logo")
        name = l10n.confirmItemLogo();
    else if (category == u"Thumb")
        name = l10n.confirmItemThumbnail();
    else if (category == u"Art")
        name = l10n.confirmItemArt();
    else if (category == u"Disc")
        name = l10n.confirmItemDiscArt();
    else if (category == u"Screenshot")
        name = l10n.confirmItemScreenshot();
    else if (category == u"Box")
        name = l10n.confirmItemBoxCover();
    else if (category == u"BoxRear")
        name = l10n.confirmItemBoxRearCover();
    else if (category == u"Menu")
        name = l10n.confirmItemMenuArt();
    return l10n.confirmClearMessage(name);
}

QString ChangeArtworkDialogModel::resolutionTitle(const QString &key) const
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (key == kResolutionAll)
        return l10n.resolutionAll();
    if (key == kResolutionHigh)
        return l10n.resolutionHigh();
    if (key == kResolutionMedium)
        return l10n.resolutionMedium();
    if (key == kResolutionLow)
        return l10n.resolutionLow();
    return key;
}

// The index counts in the unfiltered list, as ArtworkCell::remoteIndex does. With three images 0
// to 2 are valid; anything else, or a category not loaded, gives null. The pointer leads into
// m_remote, so use it before that map or list changes and don't keep it across a wait.
const RemoteArtwork *ChangeArtworkDialogModel::remoteAt(const QString &category, int index) const
{
    const auto it = m_remote.constFind(category);
    if (it == m_remote.constEnd() || index < 0 || index >= it->size())
        return nullptr;
    return &it->at(index);
}

// Builds on the image's full URL, where the cells prefer the thumbnail. An index that no longer
// exists gives an empty string.
QString ChangeArtworkDialogModel::previewUrl(const QString &category, int remoteIndex, int width) const
{
    const RemoteArtwork *image = remoteAt(category, remoteIndex);
    if (!image)
        return {};
    return optimizedRemoteUrl(image->url, category, width, m_c.client->baseUrl(), m_c.movieDatabaseHost);
}

double ChangeArtworkDialogModel::previewAspect(const QString &category, int remoteIndex) const
{
    const RemoteArtwork *image = remoteAt(category, remoteIndex);
    // 1920 by 1080 gives about 1.78. The height test keeps a reported 0 from becoming a divisor;
    // such an image, like one of unknown size, takes the shape of the category's card.
    if (image && image->width && image->height && *image->height >= 1)
        return double(*image->width) / double(*image->height);
    const QSizeF card = cardSize(category, itemType());
    return card.width() / card.height();
}

QString ChangeArtworkDialogModel::previewTitle(const QString &category, int remoteIndex) const
{
    const RemoteArtwork *image = remoteAt(category, remoteIndex);
    const QString provider = image && !image->providerName.isEmpty() ? image->providerName : QStringLiteral("Unknown");
    return QStringLiteral("Preview: ") + provider;
}

QString ChangeArtworkDialogModel::previewSize(const QString &category, int remoteIndex) const
{
    const RemoteArtwork *image = remoteAt(category, remoteIndex);
    return image ? sizeTextOf(*image) : QString();
}

bool ChangeArtworkDialogModel::passesFilters(const RemoteArtwork &image) const
{
    if (!passesLanguage(m_onlyInterfaceLanguage, image.language, m_c.interfaceLanguage))
        return false;
    // An image that names no provider can't be hidden by source, as it has no row to switch.
    return image.providerName.isEmpty() || !m_hiddenSources.contains(image.providerName);
}

// Lays out one category: the current images or a single Missing cell, then either a Loading cell,
// nothing after an error, or the remote images that pass the filters. Two current backdrops and
// three remote ones, one of them filtered out, give 2 + 2 = 4 cells. The resolution filter counts
// in the grid alone; the rows ignore it.
QList<ArtworkCell> ChangeArtworkDialogModel::cellsFor(const QString &category, bool grid) const
{
    QList<ArtworkCell> cells;
    const QStringList tags = currentTags(m_item, category);
    for (int i = 0; i < tags.size(); ++i) {
        ArtworkCell cell;
        cell.kind = Current;
        // The position among the item's tags, which deleteImage() needs back to tell one backdrop
        // from another.
        cell.imageIndex = i;
        cell.imageUrl = currentImageUrl(m_c.client->baseUrl(), m_item.id(), category, tags.at(i), i);
        cells.append(cell);
    }
    if (tags.isEmpty())
        cells.append(ArtworkCell{Missing});
    // While a category is fetched again its earlier list may still be in m_remote, but it is held
    // back until the answer arrives. A category never asked for reads as not loading.
    if (m_loading.value(category)) {
        cells.append(ArtworkCell{Loading});
        return cells;
    }
    if (!m_errors.value(category).isEmpty())
        return cells;
    const QList<RemoteArtwork> remote = m_remote.value(category);
    for (int i = 0; i < remote.size(); ++i) {
        const RemoteArtwork &image = remote.at(i);
        if (!passesFilters(image) || (grid && !passesResolution(m_resolution, image.width, image.height)))
            continue;
        ArtworkCell cell;
        cell.kind = Remote;
        // Keeps the position in the unfiltered list, not the row: if image 1 of 0 to 2 is filtered
        // out, the cells carry 0 and 2. remoteAt() would find the wrong image with a row number.
        cell.remoteIndex = i;
        cell.imageUrl = optimizedRemoteUrl(image.thumbnailUrl.isEmpty() ? image.url : image.thumbnailUrl, category,
                                           std::nullopt, m_c.client->baseUrl(), m_c.movieDatabaseHost);
        cell.provider = image.providerName;
        if (image.communityRating > 0)
            cell.ratingText = image.voteCount ? QString::number(*image.voteCount)
                                              : QString::number(image.communityRating, 'f', 1);
        cell.sizeText = sizeTextOf(image);
        cells.append(cell);
    }
    return cells;
}

QList<ArtworkCell> ChangeArtworkDialogModel::rowCells(const QString &category) const { return cellsFor(category, false); }

// Makes a category's model on first use and keeps it as a child of the dialog. Later rebuilds
// refill the same object, so the pointer held in a section row stays valid, even after a move to
// an item without that category.
RecordListModel<ArtworkCell> *ChangeArtworkDialogModel::cellModel(const QString &category)
{
    auto it = m_cellModels.find(category);
    if (it == m_cellModels.end())
        it = m_cellModels.insert(category, new RecordListModel<ArtworkCell>(cellRoles(), this));
    return *it;
}

// The one place that writes rows into the list models. Whatever changes the item, the remote
// lists, the loading, error or busy state, or a filter has to call it afterwards, or the view
// keeps showing the old state.
void ChangeArtworkDialogModel::rebuild()
{
    QList<ArtworkSection> sections;
    for (const QString &category : std::as_const(m_categories)) {
        RecordListModel<ArtworkCell> *cells = cellModel(category);
        // The cells are filled before the section list is set, so a new section arrives with its
        // row ready.
        cells->setRows(cellsFor(category, false));
        const QSizeF size = cardSize(category, itemType());
        sections.append({category, categoryTitle(category), size.width(), size.height(), m_busy.contains(category), cells});
    }
    m_sections->setRows(sections);
    m_grid->setRows(m_expanded.isEmpty() ? QList<ArtworkCell>() : cellsFor(m_expanded, true));
    QList<ArtworkSourceRow> sources;
    for (const QString &name : availableSources())
        sources.append({name, !m_hiddenSources.contains(name)});
    // Must be read before setRows() replaces the rows. The signal tells only whether there are
    // sources at all: going from 0 to 3 names emits it, going from 3 to 2 does not.
    const bool hadSources = !m_sourceRows->rows().isEmpty();
    m_sourceRows->setRows(sources);
    if (hadSources != !sources.isEmpty())
        emit sourcesChanged();
}

// ---- loading ----

void ChangeArtworkDialogModel::fetchAll()
{
    // One request per category, none waiting for another. Each rebuilds when it settles, so a slow
    // or failed category doesn't hold up the rest.
    for (const QString &category : std::as_const(m_categories))
        runDetached(fetchRemote(category), lcArtworkDialog, "loading remote images");
}

// Loads one category's remote images and leaves either a list or an error text. The category is
// taken by value because the coroutine uses it after the wait, when a caller's reference could be
// gone.
QCoro::Task<void> ChangeArtworkDialogModel::fetchRemote(QString category)
{
    if (!open())
        co_return;
    // Types without remote images settle at once with an empty list, so their sections never show
    // a Loading cell.
    if (!hasRemoteImages(itemType())) {
        m_remote[category] = {};
        m_loading[category] = false;
        rebuild();
        co_return;
    }
    // m_remote is keyed by category alone. Without the ticket, a late "Primary" answer for an
    // episode would land in the "Primary" section of the series opened since; loadItem() starts
    // the flow anew to void it.
    const FlowTicket current = m_itemFlow.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString itemId = m_item.id();
    m_loading[category] = true;
    m_errors.remove(category);
    rebuild();
    QList<RemoteArtwork> images;
    QString error;
    try {
        images = co_await artwork_requests::remoteArtwork(client, itemId, category);
    } catch (const std::exception &failure) {
        qCInfo(lcArtworkDialog) << "remote images of" << category << "did not load:" << failure.what();
        error = describeError(std::current_exception(), currentAppLocalizations());
    }
    // A late answer for an item the dialog left is dropped.
    if (!current || !open())
        co_return;
    m_loading[category] = false;
    // A failure leaves an earlier list in place, but cellsFor() shows no remote cells while an
    // error is set. The next fetch removes the error before it asks.
    if (error.isEmpty())
        m_remote[category] = images;
    else
        m_errors[category] = error;
    rebuild();
}

QCoro::Task<void> ChangeArtworkDialogModel::refreshThenCheck()
{
    // The report is read against the item's path, which a menu's item
    // lacks until it was loaded.
    const FlowTicket alive = m_lifetime.join(this);
    co_await refreshItem();
    // A failed reload is logged inside refreshItem() and not passed on, so the check still runs
    // with whatever path the item has.
    if (!alive || !open())
        co_return;
    co_await checkWriteAccess();
}

QCoro::Task<void> ChangeArtworkDialogModel::refreshItem()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_item.id();
    const QString serverId = m_item.serverId();
    try {
        AggregatedItem fresh = co_await artwork_requests::reloadItem(client, id, serverId);
        if (!alive || !open())
            co_return;
        setItem(fresh);
    } catch (const std::exception &error) {
        qCInfo(lcArtworkDialog) << "Failed to refresh item metadata:" << error.what();
    }
}

// Puts a newer record in place without touching the remote lists or their running fetches, where
// loadItem() starts over. The history entry is replaced too, so coming back to it later shows the
// new image tags and not the old ones.
void ChangeArtworkDialogModel::setItem(const AggregatedItem &item)
{
    m_item = item;
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size())
        m_history[m_historyIndex] = item;
    emit itemChanged();
    rebuild();
}

// Switches the dialog to another item. Callers settle m_history and m_historyIndex first, since
// historyChanged is emitted here. The old item's lists are dropped and the item flow restarted
// before fetchAll(), so the new fetches join the new flow.
void ChangeArtworkDialogModel::loadItem(const AggregatedItem &item)
{
    m_item = item;
    m_categories = categoriesFor(itemType());
    m_remote.clear();
    m_loading.clear();
    m_errors.clear();
    m_itemFlow.start(this);
    emit itemChanged();
    emit historyChanged();
    rebuild();
    fetchAll();
    emit focusRequested(FirstCard, m_categories.value(0));
}

// Leaves the grid at once, but changes the history only after the item has loaded, so a failed
// request keeps the dialog on the item it shows.
QCoro::Task<void> ChangeArtworkDialogModel::navigateTo(QString itemId)
{
    const FlowTicket alive = m_lifetime.join(this);
    if (!m_expanded.isEmpty()) {
        m_expanded.clear();
        emit expandedChanged();
        rebuild();
    }
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString serverId = m_item.serverId();
    try {
        AggregatedItem next = co_await artwork_requests::reloadItem(client, itemId, serverId);
        if (!alive || !open())
            co_return;
        // Opening an item drops the entries ahead of the current one. With history [episode,
        // series] and index 0 after going back, opening the season gives [episode, season] and
        // index 1.
        m_history = m_history.mid(0, m_historyIndex + 1);
        m_history.append(next);
        m_historyIndex = int(m_history.size()) - 1;
        loadItem(next);
    } catch (const std::exception &error) {
        qCInfo(lcArtworkDialog) << "Failed to load item:" << error.what();
    }
}

void ChangeArtworkDialogModel::openSeries()
{
    const QString id = m_item.seriesId().value_or(QString());
    if (!id.isEmpty() && pathKind() != PlainItem)
        runDetached(navigateTo(id), lcArtworkDialog, "opening the series");
}

void ChangeArtworkDialogModel::openSeason()
{
    const QString id = m_item.seasonId().value_or(QString());
    if (!id.isEmpty() && pathKind() == EpisodePath)
        runDetached(navigateTo(id), lcArtworkDialog, "opening the season");
}

// Shows the stored record without asking the server for the item again; just its remote images are
// fetched anew.
void ChangeArtworkDialogModel::goBack()
{
    if (m_historyIndex <= 0)
        return;
    --m_historyIndex;
    m_expanded.clear();
    emit expandedChanged();
    loadItem(m_history.at(m_historyIndex));
}

void ChangeArtworkDialogModel::goForward()
{
    // With two entries the last index is 1, so from there the call does nothing.
    if (m_historyIndex >= m_history.size() - 1)
        return;
    ++m_historyIndex;
    m_expanded.clear();
    emit expandedChanged();
    loadItem(m_history.at(m_historyIndex));
}

// ---- filters and views ----

void ChangeArtworkDialogModel::expand(const QString &category)
{
    // A category the current item doesn't have is ignored, which also keeps an empty key from
    // opening the grid.
    if (!m_categories.contains(category))
        return;
    m_expanded = category;
    const bool resolutionMoved = m_resolution != kResolutionAll;
    // The resolution filter belongs to the grid, so each opening starts with all sizes. The
    // language and source filters stay as they were.
    m_resolution = kResolutionAll;
    emit expandedChanged();
    emit busyChanged();
    if (resolutionMoved)
        emit resolutionFilterChanged();
    rebuild();
    emit focusRequested(FirstCard, category);
}

void ChangeArtworkDialogModel::leaveGrid()
{
    if (m_expanded.isEmpty())
        return;
    // Remembered before it is cleared, so focus can return to the header of the category the grid
    // was opened from.
    const QString category = m_expanded;
    m_expanded.clear();
    emit expandedChanged();
    rebuild();
    emit focusRequested(CategoryHeader, category);
}

void ChangeArtworkDialogModel::setResolutionFilter(const QString &key)
{
    if (key == m_resolution)
        return;
    m_resolution = key;
    emit resolutionFilterChanged();
    rebuild();
}

void ChangeArtworkDialogModel::toggleLanguageFilter()
{
    m_onlyInterfaceLanguage = !m_onlyInterfaceLanguage;
    emit onlyInterfaceLanguageChanged();
    rebuild();
}

void ChangeArtworkDialogModel::toggleSource(const QString &name)
{
    // remove() returns true if the name was hidden, which makes this call show it again; otherwise
    // the name is added and its images disappear. Hidden names are kept when the dialog moves to
    // another item.
    if (!m_hiddenSources.remove(name))
        m_hiddenSources.insert(name);
    rebuild();
}

// ---- writes ----

void ChangeArtworkDialogModel::setBusy(const QStringList &categories, bool busy)
{
    // Busy is kept per category, so a write to the poster leaves the backdrops usable. rebuild()
    // then carries the flag into the section rows.
    for (const QString &category : categories) {
        if (busy)
            m_busy.insert(category);
        else
            m_busy.remove(category);
    }
    emit busyChanged();
    rebuild();
}

// Goes one way, from false to true, and is read by dismissed() to decide whether home needs a
// reload.
void ChangeArtworkDialogModel::setChanged()
{
    if (m_hasChanges)
        return;
    m_hasChanges = true;
    emit hasChangesChanged();
}

void ChangeArtworkDialogModel::downloadImage(const QString &category, int remoteIndex)
{
    const RemoteArtwork *image = remoteAt(category, remoteIndex);
    // An index that no longer matches an image is ignored, and so is a second press while the
    // category's first write is running.
    if (!image || image->url.isEmpty() || m_busy.contains(category) || !open())
        return;
    const QString url = image->url;
    runDetached(writeFlow(Write::Download, category, url, 0), lcArtworkDialog, "setting a remote image");
}

void ChangeArtworkDialogModel::deleteImage(const QString &category, int imageIndex)
{
    if (m_busy.contains(category) || !open())
        return;
    const QString noUrl;
    runDetached(writeFlow(Write::Delete, category, noUrl, imageIndex), lcArtworkDialog, "deleting an image");
}

void ChangeArtworkDialogModel::clearAll()
{
    if (!open())
        return;
    // Left empty for both category and URL: a Clear takes the item's whole category list in
    // writeFlow() and reads neither.
    const QString every;
    runDetached(writeFlow(Write::Clear, every, every, 0), lcArtworkDialog, "clearing all artwork");
}

// The common course of download, delete and clear: mark busy, send the request, reload the item,
// then show the result. The reload is needed because the current images are drawn from the item's
// tags, which the write has changed on the server.
QCoro::Task<void> ChangeArtworkDialogModel::writeFlow(Write kind, QString category, QString url, int imageIndex)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    // A copy taken before the first wait. The user may open another item meanwhile, and the
    // request, the reload and the path for an error must still concern the item the write began
    // on.
    const AggregatedItem item = m_item;
    const QString id = item.id();
    const QStringList categories = kind == Write::Clear ? m_categories : QStringList{category};
    setBusy(categories, true);
    // Holds the exception past the catch block, because C++ allows no co_await inside a handler
    // and handleActionError() has to be awaited.
    std::exception_ptr failure;
    std::optional<AggregatedItem> reloaded;
    try {
        if (kind == Write::Download) {
            co_await artwork_requests::downloadRemoteImage(client, id, category, url);
        } else if (kind == Write::Delete) {
            // Only backdrops are deleted by position, the third one with index 2. Other categories
            // are sent without an index.
            const std::optional<qint64> index = category == u"Backdrop" ? std::optional<qint64>(imageIndex) : std::nullopt;
            co_await artwork_requests::deleteImage(client, id, category, index);
        } else {
            co_await artwork_requests::clearImages(client, item, categories);
        }
        const QString serverId = item.serverId();
        reloaded = co_await artwork_requests::reloadItem(client, id, serverId);
    } catch (const std::exception &error) {
        qCWarning(lcArtworkDialog) << "an artwork write failed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive || !open())
        co_return;
    if (!failure) {
        // The reloaded record is shown only if the dialog is still on that item. The change counts
        // either way, so home is reloaded on closing. No failure means the reload finished, so the
        // optional holds a value here.
        if (m_item.isSameItem(*reloaded))
            setItem(*reloaded);
        setChanged();
        setBusy(categories, false);
        co_return;
    }
    // Released before the error is handled, since that may wait for another request and the
    // section should be usable by then.
    setBusy(categories, false);
    const QString action = kind == Write::Download ? QStringLiteral("download")
                           : kind == Write::Delete ? QStringLiteral("delete")
                                                   : QStringLiteral("clear");
    const QString itemPath = item.path();
    co_await handleActionError(failure, action, itemPath);
}

void ChangeArtworkDialogModel::uploadFile(const QString &category, const QUrl &file)
{
    if (!open() || file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    runDetached(upload(category, path), lcArtworkDialog,
                "uploading an image");
}

// Reads the file on a worker thread, so a large image doesn't stall the interface, then sends the
// bytes and fetches the category's remote images again.
QCoro::Task<void> ChangeArtworkDialogModel::upload(QString category, QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString id = m_item.id();
    const QString itemPath = m_item.path();
    std::exception_ptr failure;
    // Records that this upload set the busy mark. If reading the file fails first, the mark is
    // left alone, as it may belong to another write on the category.
    bool busy = false;
    try {
        const QByteArray bytes = co_await QtConcurrent::run(readFileBytes, path);
        if (!alive || !open())
            co_return;
        // Thrown inside the try block so that an unreadable or empty file takes the same error
        // path as a refused upload.
        if (bytes.isEmpty())
            throw std::runtime_error("Could not read file bytes");
        setBusy({category}, true);
        busy = true;
        co_await artwork_requests::uploadImage(client, id, bytes, uploadContentType(path), category);
    } catch (const std::exception &error) {
        qCWarning(lcArtworkDialog) << "an upload failed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive || !open())
        co_return;
    if (busy)
        setBusy({category}, false);
    if (failure) {
        const QString action = QStringLiteral("upload");
        co_await handleActionError(failure, action, itemPath);
        co_return;
    }
    runDetached(fetchRemote(category), lcArtworkDialog, "loading remote images");
    setChanged();
    emit message(currentAppLocalizations().imageUploadSuccess());
}

// Turns a failed write into one notice. If the item's library saves artwork beside its media, the
// write-access warning is shown in place of the plain failure text. Without a path, or when the
// lookup itself fails, savesBeside stays false and the original error is reported.
QCoro::Task<void> ChangeArtworkDialogModel::handleActionError(std::exception_ptr error, QString action, QString itemPath)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    bool savesBeside = false;
    if (!itemPath.isEmpty()) {
        try {
            savesBeside = co_await artwork_requests::librarySavesArtworkBeside(client, itemPath);
        } catch (const std::exception &lookup) {
            qCInfo(lcArtworkDialog) << "Failed to check virtual folders:" << lookup.what();
        }
    }
    if (!alive || !open())
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    if (savesBeside) {
        emit writeAccessWarning(l10n.libraryWriteAccessReactiveBody());
        co_return;
    }
    const QString text = describeError(error, l10n);
    // The action has to match the words writeFlow() passes; whatever isn't listed here is reported
    // as a failed upload.
    if (action == u"download")
        emit message(l10n.imageDownloadFailed(text));
    else if (action == u"delete")
        emit message(l10n.imageDeleteFailed(text));
    else if (action == u"clear")
        emit message(l10n.clearAllArtworkFailed(text));
    else
        emit message(l10n.imageUploadFailed(text));
}

// Warns ahead of a write if the server reports that the item's library can't be written. Without a
// ledger, a due check or an access token it ends before sending anything.
QCoro::Task<void> ChangeArtworkDialogModel::checkWriteAccess()
{
    const std::shared_ptr<WriteAccessLedger> ledger = m_c.writeAccess;
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::optional<QString> token = client->accessToken();
    if (!ledger || !ledger->checkDue() || !token || token->isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const QString itemPath = m_item.path();
    const QByteArray pin = m_c.certificatePin;
    std::optional<WriteAccessFailure> found;
    try {
        const artwork_requests::WriteAccessReport report =
            co_await artwork_requests::fetchWriteAccessReport(client, *token, pin);
        // Marked only once the report has arrived, so a failed request doesn't use up the check.
        // This happens even if the dialog closed meanwhile, as the ledger is held by a local
        // pointer.
        ledger->markChecked();
        found = report.failureFor(itemPath);
    } catch (const std::exception &error) {
        qCInfo(lcArtworkDialog) << "[Velkora] Failed to check libraries write access:" << error.what();
    }
    if (!found || !alive || !open())
        co_return;
    emit writeAccessWarning(currentAppLocalizations().libraryWriteAccessProactiveBody(found->libraryName, found->path));
}

// ---- focus ----

bool ChangeArtworkDialogModel::navigate(int control, int direction, const QString &category)
{
    const ChangeArtworkFocus::Move move =
        ChangeArtworkFocus(*this).move(Control(control), Direction(direction), category);
    // Focus target and return value are separate: a key press can count as handled although focus
    // stays where it is.
    if (move.target != NoControl)
        emit focusRequested(move.target, move.category);
    return move.handled;
}

// Only the first call has an effect. Home is reloaded if any write succeeded, whatever the result,
// so cancelling after a change still refreshes it.
void ChangeArtworkDialogModel::dismissed(const QVariant &result)
{
    if (!m_open)
        return;
    m_open = false;
    if (m_hasChanges && m_c.home)
        m_c.home->refresh(false);
    emit closed(dialogResultOf(result));
}

} // namespace tarvo
