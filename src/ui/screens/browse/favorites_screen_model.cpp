/*
 * Turns the favourites view model into card rows, labels and grid sizes for QML, in one of two
 * styles: tabs that each hold one item type, or a single grid. begin makes the view model, ties
 * its change signal to rebuild and starts the load; sorting, display choices and paging go back to
 * it as detached tasks. The selected tab is held here, not in the view model, and together with
 * the style it decides which list fills the cards. rebuild, cardItem and loadMore must therefore
 * choose that list by the same test, or a card's position would name a different item.
 */
#include "ui/screens/browse/favorites_screen_model.h"

#include "data/text/time_labels.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/components/focus/item_context_actions.h"
#include "ui/components/media/card_rules.h"
#include "ui/components/media/sort_labels.h"
#include "ui/components/images/browsing_backdrop.h"
#include "ui/screens/browse/focused_item_panel.h"
#include "ui/navigation/destinations.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcFavoritesScreen, "tarvotv.favorites")

namespace tarvo {

// The quoted names are what the delegates read; "itemId" stands for the member id. The list is
// made here, so both constructors have it, and cards() returns the same object for this model's
// whole life.
FavoritesScreenModel::FavoritesScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_cards(new RecordListModel<FavoriteCardRow>(
          {RecordListModel<FavoriteCardRow>::field("itemId", &FavoriteCardRow::id),
           RecordListModel<FavoriteCardRow>::field("title", &FavoriteCardRow::title),
           RecordListModel<FavoriteCardRow>::field("subtitle", &FavoriteCardRow::subtitle),
           RecordListModel<FavoriteCardRow>::field("imageUrl", &FavoriteCardRow::imageUrl),
           RecordListModel<FavoriteCardRow>::field("itemType", &FavoriteCardRow::itemType),
           RecordListModel<FavoriteCardRow>::field("aspectRatio", &FavoriteCardRow::aspectRatio),
           RecordListModel<FavoriteCardRow>::field("isFavorite", &FavoriteCardRow::isFavorite),
           RecordListModel<FavoriteCardRow>::field("isPlayed", &FavoriteCardRow::isPlayed),
           RecordListModel<FavoriteCardRow>::field("unplayedCount", &FavoriteCardRow::unplayedCount),
           RecordListModel<FavoriteCardRow>::field("progress", &FavoriteCardRow::progress),
           RecordListModel<FavoriteCardRow>::field("location", &FavoriteCardRow::location)},
          this))
{
}

FavoritesScreenModel::FavoritesScreenModel(FavoritesServices *services, QObject *parent) : FavoritesScreenModel(parent)
{
    m_services = services;
    servicesGiven();
    makeParts();
}

FavoritesScreenModel::~FavoritesScreenModel()
{
    // Runs before the members are destroyed, so the view model is told to stop while it and this
    // object are still whole.
    if (m_viewModel)
        m_viewModel->dispose();
}

// Only the factory is required, and begin calls it without a test of its own. Preferences may be
// absent, which is why the methods below check for them and have a fallback.
bool FavoritesScreenModel::hasServices() const { return m_services && m_services->makeViewModel; }

void FavoritesScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
}

// Builds the focus panel and the backdrop, with null for whatever the services don't offer. Both
// ways of receiving services end here: the constructor that is handed them and servicesTaken.
void FavoritesScreenModel::makeParts()
{
    const std::shared_ptr<UserPreferences> preferences = m_services ? m_services->preferences : nullptr;
    m_focused = new FocusedItemPanel(preferences, this);
    m_backdrop = new BrowsingBackdrop(m_services ? m_services->background : nullptr,
                                      m_services ? m_services->clock : nullptr, preferences, this);
}

void FavoritesScreenModel::begin(const QVariantMap &)
{
    m_viewModel = m_services->makeViewModel();
    if (!m_viewModel)
        return;
    // Must come before the load, so that the first result already refills the cards.
    connect(m_viewModel.get(), &FavoritesViewModel::changed, this, &FavoritesScreenModel::rebuild);
    retry();
}

// Serves as the first load as well as the repeat after an error; does nothing before begin has
// made a view model.
void FavoritesScreenModel::retry()
{
    if (m_viewModel)
        runDetached(m_viewModel->load(), lcFavoritesScreen, "favourites load");
}

QString FavoritesScreenModel::typeLabel(const QString &itemType)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    using Label = QString (AppLocalizations::*)() const;
    // The table holds pointers to the text methods, not the texts. It is built once, yet each call
    // asks the current localization, so a change of language shows at the next read.
    static const QHash<QString, Label> labels{
        {QStringLiteral("Movie"), &AppLocalizations::movies},           {QStringLiteral("Series"), &AppLocalizations::series},
        {QStringLiteral("Episode"), &AppLocalizations::episodes},       {QStringLiteral("Person"), &AppLocalizations::people},
        {QStringLiteral("MusicVideo"), &AppLocalizations::musicVideos}, {QStringLiteral("MusicAlbum"), &AppLocalizations::albums},
        {QStringLiteral("MusicArtist"), &AppLocalizations::artists},    {QStringLiteral("Audio"), &AppLocalizations::songs},
        {QStringLiteral("BoxSet"), &AppLocalizations::collections}};
    const Label label = labels.value(itemType, nullptr);
    // A type without an entry, such as "Playlist", is shown under its own type name.
    return label ? (l10n.*label)() : itemType;
}

bool FavoritesScreenModel::homeStyle() const
{
    // Home style is also the answer before a view model exists.
    return !m_viewModel || m_viewModel->viewStyle() == pref::FavoritesViewStyle::home;
}

// Picks the one layout to show. Loading and error come first whatever the style; only a ready
// state looks at the content, where home style counts the visible types and the grid counts its
// items.
FavoritesScreenModel::Body FavoritesScreenModel::body() const
{
    if (!m_viewModel)
        return Body::Loading;
    switch (m_viewModel->state()) {
    case FavoritesState::loading:
        return Body::Loading;
    case FavoritesState::error:
        return Body::Error;
    case FavoritesState::ready:
        break;
    }
    if (homeStyle())
        return m_viewModel->visibleTypes().isEmpty() ? Body::Empty : Body::Tabs;
    return m_viewModel->gridItems().empty() ? Body::Empty : Body::Grid;
}

QString FavoritesScreenModel::errorText() const
{
    if (!m_viewModel || !m_viewModel->error())
        return {};
    const AppLocalizations &t = currentAppLocalizations();
    // A failed connection gets one fixed sentence; any other error is described from the exception
    // itself.
    return m_viewModel->isNetworkError() ? t.unableToConnectToServer() : describeError(m_viewModel->error(), t);
}

QString FavoritesScreenModel::countText() const
{
    const qint64 total = m_viewModel ? m_viewModel->totalCount() : 0;
    // Empty at 0, so no "0 items" is shown while nothing has been counted.
    return total > 0 ? currentAppLocalizations().totalCountItems(int(total)) : QString();
}

QStringList FavoritesScreenModel::tabLabels() const
{
    QStringList labels;
    if (!m_viewModel)
        return labels;
    for (const QString &type : m_viewModel->visibleTypes()) {
        const qint64 total = m_viewModel->rowTotal(type);
        // A total of 0 or less falls back to the number of items loaded so far. With a total of
        // 120 and 50 loaded, the label ends in ": 120"; with no total it ends in ": 50".
        labels << typeLabel(type) + QStringLiteral(": ")
                      + QString::number(total > 0 ? total : qint64(m_viewModel->rowItems(type).size()));
    }
    return labels;
}

QString FavoritesScreenModel::currentType() const
{
    // value() gives an empty string for a position outside the list, so no visible types means no
    // type; loadMore relies on that.
    return m_viewModel ? m_viewModel->visibleTypes().value(m_selectedTab) : QString();
}

int FavoritesScreenModel::imageType() const { return int(m_viewModel ? m_viewModel->imageType() : pref::ImageType::poster); }
int FavoritesScreenModel::posterSize() const { return int(m_viewModel ? m_viewModel->posterSize() : pref::PosterSize::medium); }
int FavoritesScreenModel::sortBy() const { return int(m_viewModel ? m_viewModel->sortBy() : pref::LibrarySortBy::name); }
bool FavoritesScreenModel::descending() const
{
    return m_viewModel && m_viewModel->sortDirection() == pref::SortDirection::descending;
}

QVariantList FavoritesScreenModel::sortOptions() const
{
    QVariantList out;
    // The integer sent out with each label is the one chooseSort expects back.
    for (pref::LibrarySortBy key : pref::librarySortByItemsApiValues())
        out << QVariantMap{{QStringLiteral("value"), int(key)}, {QStringLiteral("label"), librarySortLabel(key)}};
    return out;
}

bool FavoritesScreenModel::loadingMore() const { return m_viewModel && m_viewModel->isLoadingMore(); }

int FavoritesScreenModel::watchedIndicatorBehavior() const
{
    if (!m_services || !m_services->preferences)
        return 0;
    return int(m_services->preferences->get(PreferenceDeclarations::watchedIndicatorBehavior));
}

QObject *FavoritesScreenModel::cards() const { return m_cards; }

// The width a card aims for before the grid is fitted to the window. rebuild derives the requested
// picture size from it and geometry the number of columns, so both follow the same settings.
double FavoritesScreenModel::nominalCardWidth() const
{
    const pref::PosterSize size = m_viewModel ? m_viewModel->posterSize() : pref::PosterSize::medium;
    const double scale = m_services && m_services->preferences
                             ? pref::scaleFactor(m_services->preferences->get(PreferenceDeclarations::desktopUiScale))
                             : 1.0;
    switch (pref::ImageType(imageType())) {
    case pref::ImageType::banner:
        // Banners have one width; the poster size has no effect on them, only the interface scale.
        return 594.5945945945946 * scale;
    case pref::ImageType::thumb:
        // Heights are what the size setting gives, so the width follows from the shape: a height
        // of 180 at 16:9 gives 320, times the scale.
        return pref::landscapeHeight(size) * 16.0 / 9.0 * scale;
    case pref::ImageType::poster:
        break;
    }
    return pref::posterHeight(size) * 2.0 / 3.0 * scale;
}

// Refills the card list from the view model and the selected tab. It needs a view model: it runs
// on that object's signal, and from selectTab after a check.
void FavoritesScreenModel::rebuild()
{
    m_focused->show(m_viewModel->focusedItem(), m_viewModel->focusedRatings());
    const QStringList visible = m_viewModel->visibleTypes();
    // Types can vanish when their last favourite goes. With tab 4 selected and three types left,
    // the selection moves to 2, the last one. With no types left the number stays, and currentType
    // is empty.
    if (homeStyle() && !visible.isEmpty() && m_selectedTab >= visible.size())
        m_selectedTab = int(visible.size()) - 1;
    const AggregatedItemList items = homeStyle() ? m_viewModel->rowItems(currentType()) : m_viewModel->gridItems();
    const pref::ImageType type = m_viewModel->imageType();
    // Without preferences the detailed subtitle is used.
    const bool detailed = !m_services || !m_services->preferences
                          || m_services->preferences->get(PreferenceDeclarations::useDetailedSubHeadings);
    const std::shared_ptr<MediaServerClient> client = m_viewModel->client();
    // Without a client no picture address can be made; the cards still appear, with an empty
    // address.
    const ImageApi *images = client ? &client->imageApi() : nullptr;
    // Pictures are requested at twice the nominal width, so a card of 150 asks for 300.
    const int width = int(nominalCardWidth() * 2);
    QList<FavoriteCardRow> rows;
    for (const AggregatedItem &item : items) {
        FavoriteCardRow row;
        row.id = item.id();
        row.title = item.name();
        row.itemType = item.type().value_or(QString());
        QStringList parts;
        if (const auto year = item.productionYear())
            parts << QString::number(*year);
        if (detailed) {
            if (const auto rating = item.officialRating())
                parts << *rating;
            if (const auto ticks = item.runTimeTicks(); ticks && *ticks > 0) {
                // Ten ticks make a microsecond: 54,000,000,000 ticks become 5,400,000,000
                // microseconds, or 90 minutes. A runtime of 0 is left out by the test above.
                parts << formatRuntimeShort(std::chrono::microseconds(*ticks / 10), ZeroMinutes::Show);
            }
            if (const auto community = item.communityRating())
                parts << QStringLiteral("\u2605 ") + QString::number(*community, 'f', 1);
        }
        // In the short form parts holds at most the year, and value(0) gives an empty string when
        // there is none.
        row.subtitle = detailed ? parts.join(QStringLiteral("  ")) : parts.value(0);
        static const QStringList square{QStringLiteral("MusicAlbum"), QStringLiteral("MusicArtist"), QStringLiteral("Audio"),
                                        QStringLiteral("Playlist"), QStringLiteral("Person")};
        // Every banner card has the same shape. Poster cards take theirs from the item type, and
        // the landscape setting keeps music, playlists and people square. The ratio is needed
        // below for the height of a primary picture.
        row.aspectRatio = type == pref::ImageType::banner ? 1000.0 / 185.0
                        : type == pref::ImageType::poster ? cards::aspectRatioForType(row.itemType)
                        : square.contains(row.itemType)   ? 1.0
                                                          : 16.0 / 9.0;
        if (images) {
            const QStringList backdrops = item.backdropImageTags();
            // The first match wins. Banner cards try the banner, then a backdrop, then the thumb;
            // landscape cards start at the backdrop; poster cards go straight to the primary
            // picture. Only the primary request carries a height, so a square card asks for 300 by
            // 300. With no matching tag the address stays empty.
            if (type == pref::ImageType::banner && item.bannerImageTag())
                row.imageUrl = images->getBannerImageUrl(item.id(), width, item.bannerImageTag());
            else if (type != pref::ImageType::poster && !backdrops.isEmpty())
                row.imageUrl = images->getBackdropImageUrl(item.id(), width, 0, backdrops.first());
            else if (type == pref::ImageType::banner && item.thumbImageTag())
                row.imageUrl = images->getThumbImageUrl(item.id(), width, item.thumbImageTag());
            else if (const auto primary = item.primaryImageTag())
                row.imageUrl = images->getPrimaryImageUrl(item.id(), width, int(width / row.aspectRatio), *primary);
        }
        row.isFavorite = item.isFavorite();
        row.isPlayed = item.isPlayed();
        // -1 means the server gave no count, which differs from a count of 0. The progress below
        // uses -1 in the same way.
        row.unplayedCount = int(item.unplayedItemCount().value_or(-1));
        row.progress = item.playedPercentage().value_or(-1);
        row.location = Destinations::itemOrPhoto(item.id(), row.itemType, item.channelId().value_or(QString()), item.serverId());
        rows.append(row);
    }
    // The rows are replaced before changed is sent, because geometry reads them to decide on room
    // for subtitles.
    m_cards->setRows(rows);
    emit changed();
}

void FavoritesScreenModel::selectTab(int index)
{
    if (index == m_selectedTab || index < 0 || !m_viewModel || index >= m_viewModel->visibleTypes().size())
        return;
    m_selectedTab = index;
    // The view model doesn't know the tab, so it sends no signal for this; the cards have to be
    // refilled from here.
    rebuild();
}

// Returns a copy, since the list it comes from is local to this call and a pointer into it would
// outlive it.
std::optional<AggregatedItem> FavoritesScreenModel::cardItem(int index) const
{
    if (!m_viewModel)
        return std::nullopt;
    const AggregatedItemList items = homeStyle() ? m_viewModel->rowItems(currentType()) : m_viewModel->gridItems();
    if (index < 0 || index >= int(items.size()))
        return std::nullopt;
    return items[std::size_t(index)];
}

void FavoritesScreenModel::cardFocused(int index)
{
    const std::optional<AggregatedItem> item = cardItem(index);
    if (!item)
        return;
    m_viewModel->setFocusedItem(*item);
    // The backdrop is told directly, while the panel gets its item from the view model in rebuild.
    m_backdrop->focusItem(*item);
}

// Clears the focused item in the view model only; the backdrop isn't touched and keeps the last
// one.
void FavoritesScreenModel::cardLeft()
{
    if (m_viewModel)
        m_viewModel->setFocusedItem(std::nullopt);
}

QVariantMap FavoritesScreenModel::contextItem(int index) const
{
    const std::optional<AggregatedItem> item = cardItem(index);
    return item ? contextMenuItemOf(*item) : QVariantMap();
}

void FavoritesScreenModel::scrolledTo(double offset, double contentExtent, double viewport)
{
    // Asks for more within 400 of the end: at offset 1000 with a viewport of 1080 and an extent of
    // 2400, 2080 is past 2000. Content shorter than the viewport passes the test at once, so a
    // short first page is followed by another request.
    if (offset + viewport > contentExtent - 400)
        loadMore();
}

void FavoritesScreenModel::loadMore()
{
    if (!m_viewModel)
        return;
    if (homeStyle()) {
        // In home style only the selected type gets another page; with no type there is nothing to
        // ask for.
        if (const QString type = currentType(); !type.isEmpty())
            runDetached(m_viewModel->loadMoreForType(type), lcFavoritesScreen, "favourites page");
    } else {
        runDetached(m_viewModel->loadMoreGrid(), lcFavoritesScreen, "favourites page");
    }
}

// Choosing the key already in use flips the direction; another key is set as the new one.
void FavoritesScreenModel::chooseSort(int sortBy)
{
    if (!m_viewModel)
        return;
    if (sortBy == int(m_viewModel->sortBy()))
        runDetached(m_viewModel->toggleSortDirection(), lcFavoritesScreen, "favourites sort");
    else
        runDetached(m_viewModel->setSortBy(pref::LibrarySortBy(sortBy)), lcFavoritesScreen, "favourites sort");
}

void FavoritesScreenModel::chooseViewStyle(int style)
{
    if (m_viewModel)
        runDetached(m_viewModel->setViewStyle(pref::FavoritesViewStyle(style)), lcFavoritesScreen, "favourites view");
}

// Takes the integer of the preference's own enum, which is what the CardImage names in QML stand
// for.
void FavoritesScreenModel::chooseImageType(int type)
{
    if (m_viewModel)
        runDetached(m_viewModel->setImageType(pref::ImageType(type)), lcFavoritesScreen, "favourites image type");
}

void FavoritesScreenModel::choosePosterSize(int size)
{
    if (m_viewModel)
        runDetached(m_viewModel->setPosterSize(pref::PosterSize(size)), lcFavoritesScreen, "favourites poster size");
}

// n cards need n widths and n - 1 gaps, so adding one gap to the free width lets it be divided by
// width plus gap. A width of 1920 with sides of 60, gaps of 12 and cards of 200 gives 1812 / 212,
// so 8 columns. The limits turn a result of 0 into the fewest allowed; fewest must not exceed 20.
int FavoritesScreenModel::gridColumns(double width, double side, double spacing, double cardWidth, int fewest)
{
    return std::clamp(int(std::floor((width - 2 * side + spacing) / (cardWidth + spacing))), fewest, 20);
}

QVariantMap FavoritesScreenModel::geometry(double width, bool compact, bool tv) const
{
    const double side = compact ? 16 : 60;
    const double spacing = 12;
    const bool banner = pref::ImageType(imageType()) == pref::ImageType::banner;
    // A banner may fill a narrow window alone; everything else keeps at least two columns.
    const int fewest = banner && width < 600 ? 1 : 2;
    const int columns = gridColumns(width, side, spacing, nominalCardWidth(), fewest);
    // The columns share the whole free width, so cells differ from the nominal width: 8 columns in
    // 1920 get 1716 / 8 = 214.5 each. The lower limit keeps a tiny or zero window from giving a
    // negative width.
    const double cell = std::max(1.0, (width - 2 * side - (columns - 1) * spacing) / columns);
    const double base = banner ? 1000.0 / 185.0 : pref::ImageType(imageType()) == pref::ImageType::thumb ? 16.0 / 9.0 : 2.0 / 3.0;
    // One card with a subtitle makes every cell taller, since the grid uses a single cell height.
    bool subtitles = false;
    for (const FavoriteCardRow &row : m_cards->rows())
        subtitles = subtitles || !row.subtitle.isEmpty();
    const double label = subtitles ? 42 : 24;
    const bool expand = !compact && (!m_services || !m_services->preferences
                                     || m_services->preferences->get(PreferenceDeclarations::cardFocusExpansion));
    // Extra space for cards that grow on focus, as a share of the picture's height: a 2:3 cell
    // 214.5 wide is 321.75 high and gets about 16, or about 39 on a TV. Compact layouts get none,
    // whatever the preference says.
    const double room = expand ? cell / base * (tv ? 0.12 : 0.05) : 0;
    return {{QStringLiteral("columns"), columns}, {QStringLiteral("cellWidth"), cell},
            {QStringLiteral("cellHeight"), cell / base + label}, {QStringLiteral("side"), side},
            {QStringLiteral("room"), room}};
}

} // namespace tarvo
