#include "ui/screens/detail/detail_action_row.h"

#include "data/catalogue/overview_text.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "server_core/json_readers.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "util/device/platform_detection.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

namespace {

constexpr quint32 kFavoriteRed = 0xFFFF4757;

QString text(const AppLocalizations &l10n, const char *key, const QVariantList &values = {})
{
    const int id = AppLocalizations::messageId(QString::fromLatin1(key));
    return id < 0 ? QString::fromLatin1(key) : l10n.formatById(id, values);
}

QString actionItemType(const AggregatedItem &item) { return item.type().value_or(QString()); }
bool isReadableBook(const AggregatedItem &item)
{
    return actionItemType(item) == u"Book" && jsonread::str(item.rawData(), "MediaType") != u"Audio";
}
bool played(const AggregatedItem &item) { return item.isPlayed(); }
std::optional<qint64> positionMs(const AggregatedItem &item)
{
    const std::optional<Micros> p = item.playbackPosition();
    return p && p->count() > 0 ? std::optional<qint64>(p->count() / 1000) : std::nullopt;
}
bool inProgress(const AggregatedItem &item)
{
    if (actionItemType(item) == u"Series")
        return watchStateOf(item).isPartiallyWatched;
    return !played(item) && (item.playedPercentage().value_or(0) > 0 || positionMs(item).value_or(0) >= 1);
}
// A collection neither fully played nor fully unplayed.
bool collectionPartly(const QList<AggregatedItem> &children)
{
    if (children.isEmpty())
        return false;
    const bool allPlayed = std::all_of(children.cbegin(), children.cend(), played);
    const bool allUnplayed = std::all_of(children.cbegin(), children.cend(),
                                         [](const AggregatedItem &c) { return !played(c) && !positionMs(c); });
    return !allPlayed && !allUnplayed;
}

bool moreThanOne(const std::optional<std::int64_t> &count, bool absentCounts) { return count ? *count > 1 : absentCounts; }

DetailRowEntry primaryEntry(const AggregatedItem &item, const DetailRowInputs &inputs, const AppLocalizations &l10n)
{
    DetailRowEntry e;
    e.key = QStringLiteral("play");
    e.primary = true;
    e.icon = QStringLiteral("play_arrow");
    const QString type = actionItemType(item);
    if (type == u"Photo") {
        e.icon = QStringLiteral("photo");
        e.label = text(l10n, "view");
        return e;
    }
    if (isReadableBook(item)) {
        e.icon = QStringLiteral("menu_book");
        e.label = inProgress(item) ? text(l10n, "resumeReading") : text(l10n, "read");
        return e;
    }
    if (type == u"Season") {
        const QList<AggregatedItem> &eps = inputs.episodes;
        if (!eps.isEmpty() && std::all_of(eps.cbegin(), eps.cend(), played))
            e.label = text(l10n, "replay");
        else if (!eps.isEmpty() && std::none_of(eps.cbegin(), eps.cend(), [](const AggregatedItem &ep) {
                     return played(ep) || ep.playedPercentage().value_or(0) > 0;
                 }))
            e.label = text(l10n, "play");
        else
            e.label = text(l10n, "resume");
        return e;
    }
    if (type == u"Series") {
        const WatchState watch = watchStateOf(item);
        if (watch.isWatched)
            e.label = text(l10n, "replay");
        else if (watch.isUnwatched)
            e.label = text(l10n, "play");
        else if (inputs.nextUp && inputs.nextUp->parentIndexNumber() == 1 && inputs.nextUp->indexNumber() == 1)
            e.label = text(l10n, "play");
        else
            e.label = text(l10n, "resume");
        return e;
    }
    if (type == u"BoxSet") {
        e.label = collectionPartly(inputs.children) ? text(l10n, "resume") : text(l10n, "play");
        return e;
    }
    e.label = inProgress(item) ? text(l10n, "resumeFrom", {detail_row::formatResumePosition(positionMs(item))})
                               : text(l10n, "play");
    return e;
}

std::optional<DetailRowEntry> optionalEntry(DetailButton button, const AggregatedItem &item,
                                            const DetailRowInputs &inputs, const AppLocalizations &l10n)
{
    const QString type = actionItemType(item);
    DetailRowEntry e;
    e.key = detail_buttons::name(button);
    switch (button) {
    case DetailButton::shuffle:
        if (!detail_row::supportsShuffle(item, inputs))
            return std::nullopt;
        e.label = type == u"MusicArtist" || type == u"AlbumArtist" ? text(l10n, "shuffleAll") : text(l10n, "shuffle");
        e.icon = QStringLiteral("shuffle_rounded");
        return e;
    case DetailButton::restart: {
        const bool offered = type == u"Series" || (type == u"BoxSet" ? collectionPartly(inputs.children)
                                                                      : type != u"Photo" && inProgress(item));
        if (!offered)
            return std::nullopt;
        e.label = isReadableBook(item) ? text(l10n, "startOver") : text(l10n, "restart");
        e.icon = QStringLiteral("restart_alt");
        return e;
    }
    case DetailButton::watched:
        if (isReadableBook(item))
            e.label = played(item) ? text(l10n, "finished") : text(l10n, "unread");
        else
            e.label = played(item) ? text(l10n, "watched") : text(l10n, "unwatched");
        e.icon = played(item) ? QStringLiteral("check_circle") : QStringLiteral("check_circle_outline");
        e.lit = played(item);
        e.litColor = inputs.accent;
        return e;
    case DetailButton::favorite:
        e.label = item.isFavorite() ? text(l10n, "favorited") : text(l10n, "favorite");
        e.icon = QStringLiteral("favorite");
        e.lit = item.isFavorite();
        e.litColor = kFavoriteRed;
        return e;
    case DetailButton::goToSeries:
        if ((type != u"Episode" && type != u"Season") || item.seriesId().value_or(QString()).isEmpty())
            return std::nullopt;
        e.label = text(l10n, "goToSeries");
        e.icon = QStringLiteral("tv");
        return e;
    default:
        // The other buttons' services (tracks, versions, cast, trailers,
        // group watching, ratings, playlists, downloads, the request
        // service, administration) are not offered by this row yet.
        return std::nullopt;
    }
}

bool isManagementIcon(const QString &icon, bool series)
{
    static const QSet<QString> seasonIcons{QStringLiteral("check_circle"), QStringLiteral("check_circle_outline"),
                                           QStringLiteral("favorite"), QStringLiteral("playlist_add"),
                                           QStringLiteral("settings")};
    return seasonIcons.contains(icon) || (series && icon == u"movie_outlined");
}

} // namespace

namespace detail_row {

QString formatResumePosition(std::optional<qint64> positionMs)
{
    if (!positionMs)
        return QStringLiteral("0:00");
    const qint64 minutesTotal = *positionMs / 60000;
    const qint64 hours = minutesTotal / 60;
    const qint64 minutes = minutesTotal % 60;
    if (hours == 0)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
}

bool supportsShuffle(const AggregatedItem &item, const DetailRowInputs &inputs)
{
    const QString type = actionItemType(item);
    if (type == u"Series")
        return inputs.nextUp.has_value() || !inputs.seasons.isEmpty();
    if (type == u"Season")
        return inputs.episodes.size() >= 2;
    if (type == u"BoxSet")
        return !inputs.children.isEmpty() ? inputs.children.size() > 1 : item.childCount().value_or(0) > 1;
    if (type == u"Folder" || type == u"CollectionFolder" || type == u"UserView")
        return moreThanOne(item.childCount(), true);
    const std::optional<std::int64_t> songs = jsonread::toInt(item.raw("SongCount"));
    if (type == u"MusicArtist" || type == u"AlbumArtist") {
        if (!inputs.tracks.isEmpty())
            return inputs.tracks.size() >= 2;
        if (!inputs.children.isEmpty())
            return true;
        return moreThanOne(item.childCount() ? item.childCount() : songs, true);
    }
    if (type == u"MusicAlbum" || type == u"Playlist") {
        if (!inputs.tracks.isEmpty())
            return inputs.tracks.size() >= 2;
        const std::optional<std::int64_t> count =
            item.childCount() ? item.childCount() : (songs ? songs : item.recursiveItemCount());
        return moreThanOne(count, true);
    }
    return false;
}

QList<DetailRowEntry> entries(const AggregatedItem &item, const DetailRowInputs &inputs,
                              const UserPreferences *preferences, const AppLocalizations &l10n)
{
    QList<DetailRowEntry> out;
    if (actionItemType(item) == u"Person") {
        if (auto favorite = optionalEntry(DetailButton::favorite, item, inputs, l10n)) {
            favorite->primary = true;
            out.append(*favorite);
        }
        return out;
    }
    out.append(primaryEntry(item, inputs, l10n));
    QList<DetailButton> order;
    QSet<QString> hidden;
    if (inputs.context.kidsMode) {
        order = detail_buttons::kidsModeOrder();
    } else if (preferences) {
        order = detailButtonLayout().ordered(*preferences, detail_buttons::all(), &detail_buttons::name);
        hidden = detailButtonLayout().hidden(*preferences);
    } else {
        order = detail_buttons::all();
    }
    for (DetailButton button : order) {
        // Restart is never hidden nor filtered.
        if (button != DetailButton::restart
            && (!detail_buttons::isOffered(button, inputs.context) || hidden.contains(detail_buttons::name(button))))
            continue;
        if (std::optional<DetailRowEntry> e = optionalEntry(button, item, inputs, l10n))
            out.append(*e);
    }
    return out;
}

int maxVisibleButtons(const DetailRowMetrics &m)
{
    if (m.maxVisibleButtons)
        return std::max(2, *m.maxVisibleButtons);
    if (m.maxVisiblePreference >= 1)
        return std::max(2, m.maxVisiblePreference + 1);
    const double s = m.scale > 0 ? m.scale : 1.0;
    if (m.tv)
        return std::max(2, int(std::floor((m.modern ? 11.0 : 7.0) / s)));
    const int count = m.compact ? int(std::floor((m.windowWidth - 40 + 4) / (66 + 4)))
                                : int(std::floor((m.windowWidth - 64 + 8 * s) / (108 * s + 8 * s)));
    return std::max(2, count);
}

DetailRowSplit split(QList<DetailRowEntry> &entries, const QString &itemType, const DetailRowMetrics &m)
{
    for (DetailRowEntry &e : entries)
        e.overflow = false;
    const int n = int(entries.size());
    const int x = maxVisibleButtons(m);
    const bool series = itemType == u"Series";
    const bool management = (series || itemType == u"Season") && !m.spotlightOverflow && !(m.modern && m.compact);
    DetailRowSplit out;
    if (management) {
        const bool fits = m.maxVisiblePreference == -1 || n <= x;
        if (!fits) {
            for (DetailRowEntry &e : entries) {
                if (!e.primary && isManagementIcon(e.icon, series))
                    e.overflow = true;
            }
        }
    } else {
        const bool allowed = m.maxVisiblePreference != -1
                             && (m.maxVisiblePreference != 0 || m.compact || m.tv || m.maxVisibleButtons.has_value());
        const int c = m.modern && m.compact ? 1 : 0;
        const int d = m.spotlightOverflow ? 1 : 0;
        if (allowed && n - c > x - d) {
            const int keep = m.modern && m.compact ? x : x - 1;
            for (int i = keep; i < n; ++i)
                entries[i].overflow = true;
        }
    }
    // The first row keeps its entries in order; the overflow follows them.
    std::stable_partition(entries.begin(), entries.end(), [](const DetailRowEntry &e) { return !e.overflow; });
    for (const DetailRowEntry &e : entries)
        (e.overflow ? out.overflow : out.firstRow)++;
    return out;
}

DetailRowTarget focusTarget(const DetailRowArrangement &a, DetailRowControl control, int index, DetailRowKey key,
                            bool rightToLeft)
{
    using K = DetailRowTargetKind;
    const bool hasMore = a.overflow > 0;
    const DetailRowTarget up = a.hasUp ? DetailRowTarget{K::up, 0} : DetailRowTarget{K::none, 0};
    const DetailRowTarget down = a.hasDown ? DetailRowTarget{K::down, 0} : DetailRowTarget{K::none, 0};
    // Right walks forward in list order in a left-to-right text, backward
    // in a right-to-left one; the end actions stay those of the key.
    const int forward = rightToLeft ? -1 : 1;
    const auto step = [&](int count, DetailRowKey k, K kind, DetailRowTarget rightEnd) -> DetailRowTarget {
        const int next = index + (k == DetailRowKey::right ? forward : -forward);
        if (next >= 0 && next < count)
            return {kind, next};
        if (k == DetailRowKey::right)
            return rightEnd;
        return {K::sidebar, 0};
    };
    switch (control) {
    case DetailRowControl::entry:
        switch (key) {
        case DetailRowKey::right:
            return step(a.firstRow, key, K::entry, hasMore ? DetailRowTarget{K::more, 0} : DetailRowTarget{K::rightEdge, 0});
        case DetailRowKey::left:
            return step(a.firstRow, key, K::entry, {});
        case DetailRowKey::down:
            if (hasMore && a.expanded)
                return {K::overflow, std::min(index, a.overflow - 1)};
            return down;
        case DetailRowKey::up:
            return up;
        }
        break;
    case DetailRowControl::more:
        switch (key) {
        case DetailRowKey::right:
            return {K::rightEdge, 0};
        case DetailRowKey::left:
            return a.firstRow > 0 ? DetailRowTarget{K::entry, a.firstRow - 1} : DetailRowTarget{K::sidebar, 0};
        case DetailRowKey::down:
            return a.expanded && hasMore ? DetailRowTarget{K::overflow, a.overflow - 1} : down;
        case DetailRowKey::up:
            return up;
        }
        break;
    case DetailRowControl::overflow:
        switch (key) {
        case DetailRowKey::right:
            return step(a.overflow, key, K::overflow, {K::rightEdge, 0});
        case DetailRowKey::left:
            return step(a.overflow, key, K::overflow, {});
        case DetailRowKey::down:
            return down;
        case DetailRowKey::up:
            if (index == a.overflow - 1)
                return {K::more, 0};
            return {K::entry, std::min(index, std::max(0, a.firstRow - 1))};
        }
        break;
    }
    return {};
}

} // namespace detail_row

// ---- the QML model ----

namespace {

using Rows = RecordListModel<DetailRowEntry>;

Rows *makeRows(QObject *parent)
{
    return new Rows({Rows::field("key", &DetailRowEntry::key), Rows::field("label", &DetailRowEntry::label),
                     Rows::field("icon", &DetailRowEntry::icon), Rows::field("lit", &DetailRowEntry::lit),
                     Rows::Role{"litColor", [](const DetailRowEntry &e) {
                                    return QVariant::fromValue(QStringLiteral("#%1").arg(e.litColor, 8, 16, QLatin1Char('0')));
                                }},
                     Rows::field("primary", &DetailRowEntry::primary)},
                    parent);
}

QString targetName(DetailRowTargetKind kind)
{
    switch (kind) {
    case DetailRowTargetKind::entry: return QStringLiteral("entry");
    case DetailRowTargetKind::more: return QStringLiteral("more");
    case DetailRowTargetKind::overflow: return QStringLiteral("overflow");
    case DetailRowTargetKind::sidebar: return QStringLiteral("sidebar");
    case DetailRowTargetKind::rightEdge: return QStringLiteral("rightEdge");
    case DetailRowTargetKind::up: return QStringLiteral("up");
    case DetailRowTargetKind::down: return QStringLiteral("down");
    case DetailRowTargetKind::none: break;
    }
    return QStringLiteral("none");
}

QCoro::Task<void> runUserDataChange(QCoro::Task<void> change)
{
    try {
        co_await std::move(change);
    } catch (const std::exception &error) {
        // The view model rolled the change back; the row follows it.
        qCWarning(lcDetailPlayback) << "an action of the row failed:" << error.what();
    }
}

} // namespace

DetailActionRowModel::DetailActionRowModel(QObject *parent)
    : QObject(parent)
    , m_firstRow(makeRows(this))
    , m_overflow(makeRows(this))
{
}

QObject *DetailActionRowModel::screenModelObject() const { return m_screen.data(); }

void DetailActionRowModel::setScreenModelObject(QObject *model) { setScreenModel(qobject_cast<ItemDetailScreenModel *>(model)); }

void DetailActionRowModel::setScreenModel(ItemDetailScreenModel *model)
{
    if (model == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = model;
    const auto follow = [this] {
        disconnect(m_vmConnection);
        m_viewModel = m_screen ? m_screen->viewModel() : nullptr;
        if (m_viewModel)
            m_vmConnection = connect(m_viewModel, &ItemDetailViewModel::changed, this, &DetailActionRowModel::rebuild);
        rebuild();
    };
    if (m_screen)
        connect(m_screen, &ItemDetailScreenModel::viewModelChanged, this, follow);
    follow();
    emit screenModelChanged();
}

void DetailActionRowModel::setTv(bool tv)
{
    if (tv == m_metrics.tv)
        return;
    m_metrics.tv = tv;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setCompact(bool compact)
{
    if (compact == m_metrics.compact)
        return;
    m_metrics.compact = compact;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setWindowWidth(double width)
{
    if (qFuzzyCompare(width, m_metrics.windowWidth))
        return;
    m_metrics.windowWidth = width;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setUiScale(double scale)
{
    if (qFuzzyCompare(scale, m_metrics.scale))
        return;
    m_metrics.scale = scale;
    emit layoutChanged();
    rebuild();
}

QString DetailActionRowModel::moreLabel() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return m_expanded ? text(l10n, "less") : text(l10n, "more");
}

QString DetailActionRowModel::moreIcon() const
{
    return m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
}

void DetailActionRowModel::rebuild()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    QList<DetailRowEntry> all;
    if (vm && vm->item()) {
        const std::shared_ptr<UserPreferences> &preferences = vm->preferences();
        DetailRowInputs inputs;
        inputs.episodes = vm->episodes();
        inputs.nextUp = vm->nextUp();
        inputs.children = vm->collectionItems();
        inputs.tracks = vm->tracks().isEmpty() ? vm->playlistItems() : vm->tracks();
        inputs.seasons = vm->seasons();
        inputs.context = detail_buttons::contextFor(preferences.get(), m_metrics.tv, false, false);
        all = detail_row::entries(*vm->item(), inputs, preferences.get(), currentAppLocalizations());
        if (preferences)
            m_metrics.maxVisiblePreference = int(preferences->get(UserPreferences::detailButtonsMaxVisible));
        m_split = detail_row::split(all, vm->itemType(), m_metrics);
    } else {
        m_split = {};
    }
    if (!m_split.hasMore())
        m_expanded = false;
    m_firstRow->setRows(all.mid(0, m_split.firstRow));
    m_overflow->setRows(all.mid(m_split.firstRow));
    emit rowChanged();
}

void DetailActionRowModel::press(const QString &key)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    if (!m_screen || !vm || !vm->item())
        return;
    if (key == u"play" || key == u"restart" || key == u"shuffle") {
        m_screen->play(key);
    } else if (key == u"watched") {
        runUserDataChange(vm->togglePlayed());
    } else if (key == u"favorite") {
        runUserDataChange(vm->toggleFavorite());
    } else if (key == u"goToSeries") {
        Destinations::ItemOptions options;
        options.serverId = vm->item()->serverId();
        emit navigate(Destinations::item(vm->item()->seriesId().value_or(QString()), options));
    }
}

void DetailActionRowModel::toggleExpanded()
{
    if (!m_split.hasMore())
        return;
    m_expanded = !m_expanded;
    emit rowChanged();
}

QVariantMap DetailActionRowModel::focusTarget(const QString &control, int index, const QString &key,
                                              bool rightToLeft) const
{
    DetailRowArrangement a;
    a.firstRow = m_split.firstRow;
    a.overflow = m_split.overflow;
    a.expanded = m_expanded;
    const DetailRowControl c = control == u"more"       ? DetailRowControl::more
                               : control == u"overflow" ? DetailRowControl::overflow
                                                        : DetailRowControl::entry;
    const DetailRowKey k = key == u"left"    ? DetailRowKey::left
                           : key == u"right" ? DetailRowKey::right
                           : key == u"up"    ? DetailRowKey::up
                                             : DetailRowKey::down;
    const DetailRowTarget t = detail_row::focusTarget(a, c, index, k, rightToLeft);
    return {{QStringLiteral("kind"), targetName(t.kind)}, {QStringLiteral("index"), t.index}};
}

} // namespace tarvo
