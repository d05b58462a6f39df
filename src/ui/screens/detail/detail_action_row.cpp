#include "ui/screens/detail/detail_action_row.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/trailer_helpers.h"
#include "data/text/error_description.h"
#include "data/tracks/language_utils.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_pickers.h"
#include "util/device/platform_detection.h"

#include <QLoggingCategory>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

namespace {

constexpr quint32 kFavoriteRed = 0xFFFF4757;
constexpr quint32 kRatingAmber = 0xFFFFC107;
constexpr std::chrono::seconds kTrailerLookupLimit{5};

QString text(const AppLocalizations &l10n, const char *key, const QVariantList &values = {})
{
    const int id = AppLocalizations::messageId(QString::fromLatin1(key));
    return id < 0 ? QString::fromLatin1(key) : l10n.formatById(id, values);
}

QString actionItemType(const AggregatedItem &item) { return item.type().value_or(QString()); }
bool isReadableBook(const AggregatedItem &item)
{
    return isReadableBookItem(item);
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

bool isVideoItem(const QString &type)
{
    return type == u"Movie" || type == u"Episode" || type == u"Video" || type == u"MusicVideo";
}

bool hasStreamOf(const AggregatedItem &item, const std::optional<QString> &mediaSourceId, QLatin1String kind)
{
    const MediaStreamList &streams = mediaStreamsForItem(item, selectedMediaSourceForItem(item, mediaSourceId));
    return std::any_of(streams.cbegin(), streams.cend(), [kind](const MediaStream &s) { return s.type == kind; });
}

// The streams the track pickers list: the running playback's while it
// plays the item, else those of the chosen version.
MediaStreamList trackStreams(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                             const std::optional<MediaStreamList> &playing)
{
    if (playing && !playing->empty())
        return *playing;
    return mediaStreamsForItem(item, selectedMediaSourceForItem(item, mediaSourceId));
}

std::size_t audioCount(const MediaStreamList &streams)
{
    return std::size_t(std::count_if(streams.cbegin(), streams.cend(), [](const MediaStream &s) { return s.isAudio(); }));
}

bool rateableType(const QString &type)
{
    static const QSet<QString> types{QStringLiteral("Movie"), QStringLiteral("Series"), QStringLiteral("Season"),
                                     QStringLiteral("Episode"), QStringLiteral("Video"), QStringLiteral("MusicVideo"),
                                     QStringLiteral("MusicAlbum"), QStringLiteral("MusicArtist"), QStringLiteral("Audio"),
                                     QStringLiteral("AudioBook"), QStringLiteral("Book"), QStringLiteral("BoxSet")};
    return types.contains(type);
}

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

DetailRowEntry withLongPress(DetailRowEntry e, const AggregatedItem &item, const QString &action)
{
    if (detail_row::isVideoLike(item))
        e.longPress = action;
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
        return withLongPress(e, item, QStringLiteral("advancedStartOver"));
    }
    case DetailButton::audio:
        if (!isVideoItem(type) || audioCount(trackStreams(item, inputs.mediaSourceId, inputs.playingStreams)) < 2)
            return std::nullopt;
        e.label = text(l10n, "audioTrack");
        e.icon = QStringLiteral("audiotrack");
        return e;
    case DetailButton::subtitles:
        if (!isVideoItem(type) || !hasStreamOf(item, inputs.mediaSourceId, QLatin1String("Subtitle")))
            return std::nullopt;
        e.label = text(l10n, "subtitlesLabel");
        e.icon = QStringLiteral("subtitles");
        return e;
    case DetailButton::version:
        if (!(isVideoItem(type) || type == u"Audio" || type == u"AudioBook") || item.mediaSources().size() < 2)
            return std::nullopt;
        e.label = text(l10n, "version");
        e.icon = QStringLiteral("video_file");
        e.lit = inputs.mediaSourceId.has_value();
        e.litColor = inputs.accent;
        return e;
    case DetailButton::trailer:
        if (type != u"Series"
            && !hasTrailer(item, AggregatedItemList(inputs.features.cbegin(), inputs.features.cend())))
            return std::nullopt;
        e.label = text(l10n, "trailer");
        e.icon = QStringLiteral("movie_outlined");
        return e;
    case DetailButton::personalRating: {
        if (!rateableType(type))
            return std::nullopt;
        const std::optional<double> rating = item.personalRating();
        const std::optional<bool> like = detail_row::displayLike(item);
        e.ratingStyle = inputs.ratingStyle;
        e.rating = rating.value_or(-1);
        e.like = like ? int(*like) : -1;
        e.label = detail_row::personalRatingLabel(inputs.ratingStyle, rating, like, l10n);
        const bool stars = inputs.ratingStyle == u"stars";
        const bool numeric = inputs.ratingStyle == u"numeric";
        e.icon = stars     ? QStringLiteral("star_outline")
                 : numeric ? QStringLiteral("numbers")
                 : !like   ? QStringLiteral("thumb_up_outlined")
                 : *like   ? QStringLiteral("thumb_up")
                           : QStringLiteral("thumb_down");
        e.lit = like.has_value() || rating.has_value();
        e.litColor = kRatingAmber;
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
        // Cast, group watching, playlists, downloads, the request service
        // and administration have no service in this application yet.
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

bool isVideoLike(const AggregatedItem &item)
{
    const QString type = typeOf(item);
    const bool audio = type == u"Audio" || type == u"MusicAlbum" || type == u"AudioBook" || item.mediaType() == u"Audio";
    return type != u"Photo" && !isReadableBook(item) && !audio;
}

std::optional<bool> displayLike(const AggregatedItem &item)
{
    if (const std::optional<bool> likes = item.personalRatingLikes())
        return likes;
    if (const std::optional<double> rating = item.personalRating())
        return *rating >= 6.5;
    return std::nullopt;
}

QString personalRatingLabel(const QString &style, std::optional<double> rating, std::optional<bool> like,
                            const AppLocalizations &l10n)
{
    if (style == u"stars") {
        if (!rating)
            return text(l10n, "rate");
        const double x = std::clamp(*rating, 0.0, 10.0) / 2;
        if (x == 0)
            return text(l10n, "personalRatingOutOfFive", {QStringLiteral("0")});
        const int whole = int(std::floor(x));
        return QString(whole, QChar(0x2605)) + (x - whole >= 0.25 ? QString(QChar(0x00BD)) : QString());
    }
    if (style == u"numeric")
        return rating ? text(l10n, "personalRatingRated") : text(l10n, "rate");
    if (!like)
        return text(l10n, "rate");
    return *like ? text(l10n, "like") : text(l10n, "dislike");
}

double starFill(std::optional<double> rating)
{
    const double f = std::clamp(rating.value_or(0), 0.0, 10.0) / 10;
    if (f <= 0 || f >= 1)
        return f;
    return (f - 0.5) * 0.3 + 0.5;
}

QString ratingNumberText(std::optional<double> rating)
{
    if (!rating)
        return QStringLiteral("\u2013");
    if (*rating == std::floor(*rating))
        return QString::number(qint64(*rating));
    return QString::number(*rating, 'g', 4);
}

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
    const std::optional<std::int64_t> songs = item.songCount();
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
        DetailRowEntry display;
        display.key = QStringLiteral("display");
        display.label = l10n.display();
        display.icon = QStringLiteral("tune");
        out.append(display);
        return out;
    }
    out.append(withLongPress(primaryEntry(item, inputs, l10n), item, QStringLiteral("advanced")));
    QList<DetailButton> order;
    if (preferences) {
        order = detail_buttons::visibleButtons(*preferences, inputs.context);
    } else {
        for (DetailButton button : inputs.context.kidsMode ? detail_buttons::kidsModeOrder() : detail_buttons::all())
            if (button == DetailButton::restart || detail_buttons::isOffered(button, inputs.context))
                order.append(button);
    }
    for (DetailButton button : order) {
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
                     Rows::field("primary", &DetailRowEntry::primary),
                     Rows::field("longPress", &DetailRowEntry::longPress),
                     Rows::field("ratingStyle", &DetailRowEntry::ratingStyle),
                     Rows::field("rating", &DetailRowEntry::rating), Rows::field("like", &DetailRowEntry::like),
                     Rows::Role{"ratingFill", [](const DetailRowEntry &e) {
                                    return QVariant(detail_row::starFill(e.rating >= 0 ? std::optional<double>(e.rating)
                                                                                       : std::nullopt));
                                }},
                     Rows::Role{"ratingText", [](const DetailRowEntry &e) {
                                    return QVariant(detail_row::ratingNumberText(
                                        e.rating >= 0 ? std::optional<double>(e.rating) : std::nullopt));
                                }}},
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
    if (m_screen) {
        connect(m_screen, &ItemDetailScreenModel::viewModelChanged, this, follow);
        // Another version has buttons of its own (its tracks, the lit version).
        connect(m_screen, &ItemDetailScreenModel::mediaSourceIdChanged, this, &DetailActionRowModel::rebuild);
    }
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
        inputs.features = vm->features();
        if (m_screen && !m_screen->mediaSourceId().isEmpty())
            inputs.mediaSourceId = m_screen->mediaSourceId();
        if (m_screen)
            inputs.playingStreams = m_screen->playingStreams(vm->item()->id());
        if (preferences)
            inputs.ratingStyle = enumName(preferences->get(UserPreferences::personalRatingStyle));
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
    } else if (key == u"audio" || key == u"subtitles") {
        openStreamPicker(key == u"audio");
    } else if (key == u"version") {
        openVersionPicker();
    } else if (key == u"personalRating") {
        openRatingPicker();
    } else if (key == u"trailer") {
        playTrailer();
    } else if (key == u"watched") {
        runUserDataChange(vm->togglePlayed());
    } else if (key == u"favorite") {
        runUserDataChange(vm->toggleFavorite());
    } else if (key == u"display") {
        emit displayOptionsRequested();
    } else if (key == u"goToSeries") {
        Destinations::ItemOptions options;
        options.serverId = vm->item()->serverId();
        emit navigate(Destinations::item(vm->item()->seriesId().value_or(QString()), options));
    }
}

void DetailActionRowModel::longPress(const QString &key)
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    for (const RecordListModel<DetailRowEntry> *rows : {m_firstRow, m_overflow}) {
        for (const DetailRowEntry &e : rows->rows()) {
            if (e.key == key && !e.longPress.isEmpty())
                openAdvancedPlayback(e.longPress == u"advancedStartOver");
        }
    }
}

void DetailActionRowModel::openPicker(const QString &name, const QString &title, const QList<TrackOption> &rows,
                                      int selected, std::function<void(int)> chosen)
{
    m_pickerName = name;
    m_pickerChosen = std::move(chosen);
    emit pickerRequested(name, title, trackOptionsToVariant(rows), selected);
}

void DetailActionRowModel::choose(const QString &picker, int row)
{
    if (picker != m_pickerName || !m_pickerChosen)
        return;
    const std::function<void(int)> chosen = std::exchange(m_pickerChosen, {});
    m_pickerName.clear();
    if (row >= 0)
        chosen(row);
}

void DetailActionRowModel::openStreamPicker(bool audio)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    std::optional<QString> source;
    if (m_screen && !m_screen->mediaSourceId().isEmpty())
        source = m_screen->mediaSourceId();
    const MediaStreamList streams =
        audio && m_screen ? trackStreams(*vm->item(), source, m_screen->playingStreams(vm->item()->id()))
                          : mediaStreamsForItem(*vm->item(), selectedMediaSourceForItem(*vm->item(), source));
    const std::optional<qint64> current = audio ? vm->selectedAudioIndex() : vm->selectedSubtitleIndex();
    const StreamPicker picker = pickers::streamPicker(audio, streams, current ? std::optional<int>(int(*current))
                                                                           : std::nullopt,
                                                      false, l10n);
    const QPointer<ItemDetailViewModel> target(vm);
    openPicker(audio ? QStringLiteral("audio") : QStringLiteral("subtitles"),
               audio ? text(l10n, "audioTrack") : text(l10n, "subtitleTrack"), picker.rows,
               picker.preselected.value_or(-1), [picker, target](int row) {
                   const StreamPickerChoice choice = pickers::choiceFor(picker, row);
                   if (!target)
                       return;
                   if (choice.kind == StreamPickerChoice::Kind::audio)
                       target->setSelectedAudioIndex(choice.serverIndex);
                   else if (choice.kind == StreamPickerChoice::Kind::subtitle)
                       target->setSelectedSubtitleIndex(choice.serverIndex);
                   else if (choice.kind == StreamPickerChoice::Kind::subtitlesOff)
                       target->setSelectedSubtitleIndex(-1);
               });
}

void DetailActionRowModel::openVersionPicker()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !m_screen)
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    QList<TrackOption> rows;
    QStringList ids;
    int selected = -1;
    for (const MediaSource &source : vm->item()->mediaSources()) {
        TrackOption row;
        const QString &id = source.id;
        row.label = source.name;
        if (row.label.isEmpty())
            row.label = id;
        row.labelLineLimit = 2;
        if (id == m_screen->mediaSourceId())
            selected = int(rows.size());
        rows.append(row);
        ids.append(id);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> target(m_viewModel);
    openPicker(QStringLiteral("version"), text(l10n, "selectVersion"), rows, selected, [ids, screen, target](int row) {
        if (!screen || row >= ids.size() || ids.at(row) == screen->mediaSourceId())
            return;
        // Another version has tracks of its own.
        if (target) {
            target->setSelectedAudioIndex(std::nullopt);
            target->setSelectedSubtitleIndex(std::nullopt);
        }
        screen->setMediaSourceId(ids.at(row));
    });
}

void DetailActionRowModel::openRatingPicker()
{
    ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    QString style = QStringLiteral("thumbs");
    if (vm->preferences())
        style = enumName(vm->preferences()->get(UserPreferences::personalRatingStyle));
    const std::optional<double> rating = vm->item()->personalRating();
    const std::optional<bool> like = detail_row::displayLike(*vm->item());
    // Each row's rating: a like, a dislike, a number, or none to clear.
    struct Choice {
        std::optional<bool> like;
        std::optional<double> rating;
    };
    QList<TrackOption> rows;
    QList<Choice> choices;
    int selected = -1;
    const auto add = [&](const QString &label, Choice choice, bool current) {
        TrackOption row;
        row.label = label;
        row.labelLineLimit = 1;
        if (current)
            selected = int(rows.size());
        rows.append(row);
        choices.append(choice);
    };
    if (style == u"stars") {
        for (int half = 1; half <= 10; ++half)
            add(detail_row::personalRatingLabel(style, half, std::nullopt, l10n), {std::nullopt, double(half)},
                rating && std::abs(*rating - half) < 0.5);
    } else if (style == u"numeric") {
        for (int n = 1; n <= 10; ++n)
            add(text(l10n, "personalRatingOutOfTen", {QString::number(n)}), {std::nullopt, double(n)},
                rating && std::abs(*rating - n) < 0.5);
    } else {
        add(text(l10n, "like"), {true, std::nullopt}, like == std::optional<bool>(true));
        add(text(l10n, "dislike"), {false, std::nullopt}, like == std::optional<bool>(false));
    }
    if (rating || like)
        add(text(l10n, "personalRatingClear"), {}, false);
    const QPointer<ItemDetailViewModel> target(vm);
    openPicker(QStringLiteral("personalRating"), text(l10n, "rate"), rows, selected, [choices, target](int row) {
        if (!target || row >= choices.size())
            return;
        const Choice c = choices.at(row);
        if (c.like)
            runUserDataChange(target->setThumbRating(*c.like));
        else if (c.rating)
            runUserDataChange(target->setNumericRating(*c.rating));
        else
            runUserDataChange(target->clearRating());
    });
}

void DetailActionRowModel::openAdvancedPlayback(bool startOver)
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !m_screen)
        return;
    if (!vm->preferences() || vm->preferences()->get(UserPreferences::kidsModeEnabled))
        return;
    // Resume as the menu was opened: at the saved position unless it starts over.
    const bool resume = !startOver && positionMs(*vm->item()).value_or(0) > 0;
    // Fixed English texts, like the menu's title.
    static const QList<std::pair<const char *, int>> kOptions{
        {"Transcode Stream: High Quality (1080p)", 4},
        {"Transcode Stream: Medium Quality (720p)", 2},
        {"Transcode Stream: Low Quality (480p)", 1},
    };
    QList<TrackOption> rows;
    for (const auto &[label, mbps] : kOptions) {
        TrackOption row;
        row.label = QString::fromLatin1(label);
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    openPicker(QStringLiteral("advanced"), QStringLiteral("Advanced Playback"), rows, -1, [screen, resume](int row) {
        if (screen && row < kOptions.size())
            screen->playTranscoded(resume, kOptions.at(row).second);
    });
}

QCoro::Task<void> DetailActionRowModel::playTrailer()
{
    if (m_trailerRunning || !m_viewModel || !m_viewModel->item() || !m_screen)
        co_return;
    m_trailerRunning = true;
    const QPointer<DetailActionRowModel> self(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const AggregatedItem item = *m_viewModel->item();
    const QList<AggregatedItem> features = m_viewModel->features();
    const std::shared_ptr<MediaServerClient> client = m_viewModel->client();
    const std::shared_ptr<UserPreferences> preferences = m_viewModel->preferences();
    const QString language = preferences ? preferences->get(UserPreferences::defaultAudioLanguage) : QString();

    QList<AggregatedItem> local;
    for (const AggregatedItem &feature : features)
        if (isTrailerFeature(feature) && !feature.id().isEmpty())
            local.append(feature);
    std::optional<AggregatedItem> trailer = preferredTrailer(local, language);
    if (!trailer && client) {
        try {
            const AggregatedItemList found = co_await awaitWithTimeout(
                fetchLocalTrailers(*client, item.id(), item.serverId()), std::chrono::milliseconds(kTrailerLookupLimit));
            trailer = preferredTrailer(QList<AggregatedItem>(found.begin(), found.end()), language);
        } catch (const std::exception &error) {
            qCDebug(lcDetailPlayback) << "no local trailer, the lookup failed:" << error.what();
        }
    }
    if (!self || !screen || !NavigationX::isMounted(screen->route())) {
        if (self)
            self->m_trailerRunning = false;
        co_return;
    }
    m_trailerRunning = false;
    if (trailer) {
        screen->playAlone(*trailer);
        co_return;
    }
    const QStringList remote = item.remoteTrailerUrls();
    const QString url = remote.isEmpty() ? QString() : remote.first();
    if (url.isEmpty()) {
        screen->tell(text(currentAppLocalizations(), "noPlayableTrailerFound"));
        co_return;
    }
    if (preferences && opensTrailersExternally(url, *preferences)) {
        const bool opened = co_await launchTrailerExternally(url);
        if (opened || !self || !screen || !NavigationX::isMounted(screen->route()))
            co_return;
    }
    emit navigate(Destinations::trailer(url));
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
