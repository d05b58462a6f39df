/*
 * Turns a folder's items and trail into rows for QML. begin() makes the view model and starts the
 * load, and each change it reports runs rebuild(), which refills both row models and then emits
 * changed. geometry() reads the aspect and subtitle flag left by the last rebuild and leaves
 * behind the tile width that the next one uses for its image addresses. Cards are addressed by
 * index in both the rows and the view model's items, so the two must keep the same order.
 */
#include "ui/screens/browse/folder_browse_screen_model.h"

#include "ui/components/focus/item_context_actions.h"
#include "ui/components/images/browsing_backdrop.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/components/media/card_rules.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/route_args.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcFolderScreen, "tarvotv.folders")

namespace tarvo {

namespace {

// Measured in open() from the last open that was let through.
constexpr qint64 kRepeatOpenMs = 500;

} // namespace

// The quoted names are the roles that delegates bind to, so renaming one here breaks the QML that
// uses it. Both models are children of this object and live as long as it does.
FolderBrowseScreenModel::FolderBrowseScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_cards(new RecordListModel<FolderCardRow>(
          {RecordListModel<FolderCardRow>::field("itemId", &FolderCardRow::id),
           RecordListModel<FolderCardRow>::field("title", &FolderCardRow::title),
           RecordListModel<FolderCardRow>::field("subtitle", &FolderCardRow::subtitle),
           RecordListModel<FolderCardRow>::field("imageUrl", &FolderCardRow::imageUrl),
           RecordListModel<FolderCardRow>::field("itemType", &FolderCardRow::itemType),
           RecordListModel<FolderCardRow>::field("aspectRatio", &FolderCardRow::aspectRatio),
           RecordListModel<FolderCardRow>::field("isFavorite", &FolderCardRow::isFavorite),
           RecordListModel<FolderCardRow>::field("isPlayed", &FolderCardRow::isPlayed),
           RecordListModel<FolderCardRow>::field("unplayedCount", &FolderCardRow::unplayedCount),
           RecordListModel<FolderCardRow>::field("progress", &FolderCardRow::progress),
           RecordListModel<FolderCardRow>::field("location", &FolderCardRow::location)},
          this))
    , m_crumbs(new RecordListModel<FolderCrumbRow>({RecordListModel<FolderCrumbRow>::field("label", &FolderCrumbRow::label),
                                                     RecordListModel<FolderCrumbRow>::field("isCurrent", &FolderCrumbRow::isCurrent),
                                                     RecordListModel<FolderCrumbRow>::field("location", &FolderCrumbRow::location)},
                                                    this))
{
}

// Services handed in directly do not pass through servicesTaken(), so this constructor calls
// makeParts() itself. m_services must be set first, because makeParts() reads it.
FolderBrowseScreenModel::FolderBrowseScreenModel(FolderBrowseServices *services, QObject *parent)
    : FolderBrowseScreenModel(parent)
{
    m_services = services;
    servicesGiven();
    makeParts();
}

FolderBrowseScreenModel::~FolderBrowseScreenModel()
{
    // Runs while the view model still exists; the unique_ptr frees it only after this body.
    if (m_viewModel)
        m_viewModel->dispose();
}

void FolderBrowseScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
}

void FolderBrowseScreenModel::makeParts()
{
    m_backdrop = new BrowsingBackdrop(m_services ? m_services->background : nullptr, m_services ? m_services->clock : nullptr,
                                      m_services ? m_services->preferences : nullptr, this);
}

// The pointer leads into the view model's own list, so use it at once and don't keep it across a
// load that may change the list.
const AggregatedItem *FolderBrowseScreenModel::cardItem(int index) const
{
    if (!m_viewModel || index < 0 || index >= int(m_viewModel->items().size()))
        return nullptr;
    return &m_viewModel->items()[std::size_t(index)];
}

// An index outside the items leaves the current backdrop as it is.
void FolderBrowseScreenModel::cardFocused(int index)
{
    if (const AggregatedItem *item = cardItem(index))
        m_backdrop->focusItem(*item);
}

QVariantMap FolderBrowseScreenModel::contextItem(int index) const
{
    const AggregatedItem *item = cardItem(index);
    return item ? contextMenuItemOf(*item) : QVariantMap();
}

void FolderBrowseScreenModel::begin(const QVariantMap &args)
{
    m_serverId = routeTextArg(args, QStringLiteral("serverId"));
    if (m_services->makeViewModel)
        m_viewModel = m_services->makeViewModel(m_serverId);
    // Without a view model body() keeps answering Loading.
    if (!m_viewModel)
        return;
    // Connected before the load starts, so that its first change is not missed.
    connect(m_viewModel.get(), &FolderBrowseViewModel::changed, this, &FolderBrowseScreenModel::rebuild);
    const QString folderId = routeTextArg(args, QStringLiteral("folderId")).value_or(QStringLiteral("root"));
    runDetached(m_viewModel->loadFolder(folderId), lcFolderScreen, "folder load");
}

FolderBrowseScreenModel::Body FolderBrowseScreenModel::body() const
{
    if (!m_viewModel)
        return Body::Loading;
    switch (m_viewModel->state()) {
    case FolderBrowseState::loading:
        return Body::Loading;
    case FolderBrowseState::error:
        return Body::Error;
    case FolderBrowseState::ready:
        break;
    }
    // Empty is told only once the state is ready, so a list that is still loading does not pass
    // for an empty folder.
    return m_viewModel->items().empty() ? Body::Empty : Body::Grid;
}

QString FolderBrowseScreenModel::errorText() const
{
    if (!m_viewModel || !m_viewModel->error())
        return {};
    const AppLocalizations &t = currentAppLocalizations();
    return t.failedToLoadFolderError(describeError(m_viewModel->error(), t));
}

int FolderBrowseScreenModel::watchedIndicatorBehavior() const
{
    if (!m_services || !m_services->preferences)
        return 0;
    return int(m_services->preferences->get(PreferenceDeclarations::watchedIndicatorBehavior));
}

QObject *FolderBrowseScreenModel::cards() const { return m_cards; }
QObject *FolderBrowseScreenModel::crumbs() const { return m_crumbs; }

void FolderBrowseScreenModel::rebuild()
{
    QList<FolderCardRow> rows;
    // The lowest ratio belongs to the tallest card and sets the height of every cell. Folders
    // alone keep it at 16/9; a single card of 2/3 brings it down to 2/3.
    double smallest = 16.0 / 9.0;
    bool subtitles = false;
    const std::shared_ptr<MediaServerClient> client = m_viewModel->client();
    const ImageApi *images = client ? &client->imageApi() : nullptr;
    for (const AggregatedItem &item : m_viewModel->items()) {
        // The image width is the tile width from the last geometry() call, or 170 before the
        // first.
        const FolderCardText text = FolderBrowseViewModel::cardOf(item, images, int(m_tileWidth));
        FolderCardRow row;
        row.id = item.id();
        row.title = text.title;
        row.subtitle = text.subtitle;
        row.imageUrl = text.imageUrl;
        row.itemType = text.itemType;
        row.aspectRatio = text.navigable ? 16.0 / 9.0 : cards::aspectRatioForType(item.type().value_or(QString()));
        row.isFavorite = item.isFavorite();
        row.isPlayed = item.isPlayed();
        // -1 stands for no count, which differs from a count of 0; progress below does the same.
        row.unplayedCount = int(item.unplayedItemCount().value_or(-1));
        row.progress = item.playedPercentage().value_or(-1);
        row.location = text.navigable ? Destinations::folder(item.id(), item.serverId())
                                      : Destinations::itemOrPhoto(item.id(), item.type().value_or(QString()),
                                                                  item.channelId().value_or(QString()), item.serverId());
        smallest = std::min(smallest, row.aspectRatio);
        subtitles = subtitles || !row.subtitle.isEmpty();
        rows.append(row);
    }
    m_cards->setRows(rows);
    m_smallestAspect = smallest;
    m_hasSubtitles = subtitles;

    QList<FolderCrumbRow> crumbs;
    const QList<BreadcrumbEntry> &trail = m_viewModel->breadcrumbs();
    for (int i = 0; i < trail.size(); ++i) {
        const BreadcrumbEntry &entry = trail[i];
        FolderCrumbRow crumb;
        // Only the first entry can get the localized label, by its id or by its name in any case,
        // so a deeper folder called "Root" keeps its own name.
        if (i == 0 && (entry.id == QLatin1String("root") || entry.name.toLower() == QLatin1String("root")))
            crumb.label = currentAppLocalizations().folders();
        else
            crumb.label = entry.name;
        crumb.isCurrent = i == trail.size() - 1;
        // The first chip leads to the plain folders route and later ones to their folder. A lone
        // entry is both first and current, so it has no location.
        if (!crumb.isCurrent)
            crumb.location = i == 0 ? QStringLiteral("/folders") : Destinations::folder(entry.id, m_serverId.value_or(QString()));
        crumbs.append(crumb);
    }
    m_crumbs->setRows(crumbs);
    // Emitted last, when rows, aspect, subtitle flag and crumbs all agree, because listeners read
    // them straight away.
    emit changed();
}

int FolderBrowseScreenModel::gridColumns(double width)
{
    // A column takes 170 plus a gap of 12, and the added 12 makes up for the last column having no
    // gap. Width 1280 gives 1244 / 182 = 6.8, so 6 columns; width 300 gives 1, raised to 2.
    return std::clamp(int(std::floor((width - 48 + 12) / 182)), 2, 10);
}

QVariantMap FolderBrowseScreenModel::geometry(double width, double textScale) const
{
    const int columns = gridColumns(width);
    // The columns share what the gaps leave: at 1280, (1280 - 48 - 60) / 6 = 195.3. The floor of 1
    // keeps the tile positive for a width of 0, where the sum gives -30.
    const double tile = std::max(1.0, (width - 48 - (columns - 1) * 12.0) / columns);
    // Kept for the next rebuild(); rows already built keep their image addresses.
    const_cast<FolderBrowseScreenModel *>(this)->m_tileWidth = tile;
    const double label = (m_hasSubtitles ? 46 : 26) * textScale;
    // With a tile of 195.3, a smallest aspect of 2/3, subtitles and a text scale of 1, the cell is
    // 293 + 46 = 339 high.
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("tileWidth"), tile},
            {QStringLiteral("cellHeight"), tile / m_smallestAspect + label}};
}

QString FolderBrowseScreenModel::open(int index)
{
    const QList<FolderCardRow> &rows = m_cards->rows();
    if (index < 0 || index >= rows.size())
        return {};
    const std::shared_ptr<Clock> clock = m_services && m_services->clock ? m_services->clock : Clock::system();
    const qint64 now = clock->elapsedMs();
    const FolderCardRow &row = rows[index];
    // Only the same card is held back; another one opens at once. An ignored call does not renew
    // the time: after an open at 1000, one at 1400 is dropped and one at 1500 goes through.
    if (row.id == m_lastOpenedId && now - m_lastOpenedAt < kRepeatOpenMs)
        return {};
    m_lastOpenedId = row.id;
    m_lastOpenedAt = now;
    return row.location;
}

void FolderBrowseScreenModel::scrolledTo(double offset, double contentExtent, double viewport)
{
    // With an extent of 2000 and a viewport of 800 this starts at offset 1000. Content shorter
    // than the viewport passes at any offset from 0 up.
    if (m_viewModel && offset + viewport >= contentExtent - 200)
        runDetached(m_viewModel->loadMore(), lcFolderScreen, "folder page");
}

void FolderBrowseScreenModel::cellShown(int index)
{
    // Paging by index, for the last eight items: with 50 loaded, cells from 42 on ask for more.
    // Each such cell asks again, so loadMore() gets repeated calls.
    if (m_viewModel && m_viewModel->hasMore() && index >= int(m_viewModel->items().size()) - 8)
        runDetached(m_viewModel->loadMore(), lcFolderScreen, "folder page");
}

} // namespace tarvo
