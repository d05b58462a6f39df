#include "ui/screens/detail/detail_action_row.h"

#include "data/async/bounded_concurrency.h"
#include "data/catalogue/overview_text.h"
#include "data/catalogue/trailer_helpers.h"
#include "data/requests/seerr_helpers.h"
#include "ui/screens/detail/seerr_trailer.h"
#include "data/downloads/download_helpers.h"
#include "data/services/remote_playback_stand_in.h"
#include "ui/components/cast/cast_picker.h"
#include "async_support/detached_task.h"
#include <async_support/clock.h>
#include "data/text/error_description.h"
#include "data/models/series_track_preference.h"
#include "data/tracks/language_utils.h"
#include "data/tracks/remote_subtitles.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/viewmodels/seerr_request_status.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/screens/detail/detail_row_actions.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_pickers.h"
#include "util/device/platform_detection.h"

#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDetailPlayback)

namespace tarvo {

namespace {

constexpr quint32 kFavoriteRed = 0xFFFF4757;
constexpr quint32 kRatingAmber = 0xFFFFC107;
constexpr quint32 kAdminRed = 0xFFD32F2F;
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

bool isDownloadableType(const QString &type)
{
    static const QSet<QString> types{QStringLiteral("Movie"),  QStringLiteral("Audio"),      QStringLiteral("AudioBook"),
                                     QStringLiteral("Book"),   QStringLiteral("Episode"),    QStringLiteral("Season"),
                                     QStringLiteral("Series"), QStringLiteral("BoxSet"),     QStringLiteral("MusicVideo"),
                                     QStringLiteral("Video"),  QStringLiteral("MusicAlbum")};
    return types.contains(type);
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
        if (!isVideoItem(type)
            || !(hasStreamOf(item, inputs.mediaSourceId, QLatin1String("Subtitle"))
                 || detail_row::canDownloadRemoteSubtitles(item, inputs.canManageSubtitles)))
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
        if (inputs.seerr.seerrOnly ? !inputs.seerr.trailer
                                   : type != u"Series"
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
    case DetailButton::cast:
        if (isReadableBook(item) || !inputs.castAvailable)
            return std::nullopt;
        e.label = l10n.cast();
        e.icon = QStringLiteral("cast");
        return e;
    case DetailButton::watchWithGroup:
        if (isReadableBook(item) || type == u"Photo" || !inputs.inSyncPlayGroup)
            return std::nullopt;
        e.label = l10n.watchWithGroup();
        e.icon = QStringLiteral("groups");
        e.lit = true;
        e.litColor = inputs.accent;
        return e;
    case DetailButton::download: {
        if (!isDownloadableType(type) || !inputs.canDownload)
            return std::nullopt;
        const download_texts::DownloadButtonState state =
            download_texts::buttonState(inputs.download, inputs.batch, inputs.downloaded, inputs.accent, l10n);
        e.label = state.label;
        e.icon = state.icon;
        e.lit = state.lit;
        e.litColor = state.litColor;
        return e;
    }
    case DetailButton::deleteFiles:
        if (!isDownloadableType(type) || !inputs.canDownload || !inputs.downloaded || type == u"BoxSet")
            return std::nullopt;
        e.label = l10n.deleteDownloadedFiles();
        e.icon = QStringLiteral("delete_outline");
        e.lit = true;
        e.litColor = download_texts::kDeleteRed;
        return e;
    case DetailButton::playlist:
        if (isReadableBook(item))
            return std::nullopt;
        e.label = detail_buttons::label(button, l10n);
        e.icon = QStringLiteral("playlist_add");
        return e;
    case DetailButton::admin:
        if (inputs.adminActions.isEmpty())
            return std::nullopt;
        e.label = l10n.admin();
        e.icon = QStringLiteral("settings");
        e.lit = true;
        e.litColor = kAdminRed;
        return e;
    case DetailButton::seerrRequest:
    case DetailButton::seerrRequest4k: {
        const QString &label = button == DetailButton::seerrRequest ? inputs.seerr.request : inputs.seerr.request4k;
        if (!inputs.seerr.resolved || label.isEmpty())
            return std::nullopt;
        e.label = label;
        e.icon = QStringLiteral("add");
        return e;
    }
    case DetailButton::seerrReportIssue:
        if (!inputs.seerr.resolved || !inputs.seerr.canReportIssue)
            return std::nullopt;
        e.label = text(l10n, "reportIssue");
        e.icon = QStringLiteral("report_problem");
        return e;
    case DetailButton::seerrManage:
        if (!inputs.seerr.resolved || !inputs.seerr.canManage)
            return std::nullopt;
        e.label = text(l10n, "manageRequests");
        e.icon = QStringLiteral("rule");
        return e;
    case DetailButton::seerrWatchlist:
        if (!inputs.seerr.resolved)
            return std::nullopt;
        e.label = text(l10n, inputs.seerr.onWatchlist ? "removeFromWatchlist" : "addToWatchlist");
        e.icon = inputs.seerr.onWatchlist ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border");
        e.lit = inputs.seerr.onWatchlist;
        e.litColor = inputs.accent;
        return e;
    default:
        // Playlists and the request service have no dialogs in this
        // application yet.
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

bool canDownloadRemoteSubtitles(const AggregatedItem &item, bool canManageSubtitles)
{
    const QString type = actionItemType(item);
    if (!canManageSubtitles || item.mediaSources().empty() || type == u"Photo")
        return false;
    if (type == u"Book" && item.mediaType() != u"Audio")
        return false;
    return type != u"Audio" && type != u"MusicAlbum" && type != u"AudioBook" && item.mediaType() != u"Audio";
}

TrackOption versionRow(const MediaSource &source, int position, const AppLocalizations &l10n)
{
    TrackOption row;
    row.label = source.name.isEmpty() ? l10n.versionNumber(position + 1) : source.name;
    QStringList parts;
    if (!source.container.isEmpty())
        parts << source.container.toUpper();
    if (source.bitrate)
        parts << QStringLiteral("%1 Mbps").arg(double(*source.bitrate) / 1'000'000.0, 0, 'f', 1);
    if (!parts.isEmpty())
        row.secondLine = parts.join(QStringLiteral(" | "));
    row.secondLineLineLimit = 1;
    return row;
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

std::pair<int, int> seerrIssuePlaceOf(const AggregatedItem &item)
{
    const QString type = actionItemType(item);
    const auto number = [](std::optional<std::int64_t> n) { return n ? int(*n) : -1; };
    if (type == u"Episode")
        return {number(item.parentIndexNumber()), number(item.indexNumber())};
    if (type == u"Season")
        return {number(item.indexNumber()), -1};
    return {-1, -1};
}

// The cancel button standing after a request button's place: "seerrCancel"
// or "seerrCancel4k", while the user may cancel a request of that quality.
static std::optional<DetailRowEntry> seerrCancelEntry(DetailButton button, const DetailRowInputs &inputs)
{
    if (!inputs.seerr.resolved || (button != DetailButton::seerrRequest && button != DetailButton::seerrRequest4k))
        return std::nullopt;
    const bool uhd = button == DetailButton::seerrRequest4k;
    const QString &label = uhd ? inputs.seerr.cancel4k : inputs.seerr.cancel;
    if (label.isEmpty())
        return std::nullopt;
    DetailRowEntry e;
    e.key = uhd ? QStringLiteral("seerrCancel4k") : QStringLiteral("seerrCancel");
    e.label = label;
    e.icon = QStringLiteral("close");
    return e;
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
        if (inputs.personSeerrPage) {
            DetailRowEntry seerr;
            seerr.key = QStringLiteral("seerrPerson");
            seerr.label = inputs.seerrLabel;
            seerr.icon = QStringLiteral("seerr");
            out.append(seerr);
        }
        return out;
    }
    QList<DetailButton> order;
    if (preferences) {
        order = detail_buttons::visibleButtons(*preferences, inputs.context);
    } else {
        for (DetailButton button : inputs.context.kidsMode ? detail_buttons::kidsModeOrder() : detail_buttons::all())
            if (button == DetailButton::restart || detail_buttons::isOffered(button, inputs.context))
                order.append(button);
    }
    if (inputs.seerr.seerrOnly) {
        // A title only the request service knows: its request action leads,
        // and only the buttons that need no library copy stay.
        // Without a request to make, the first cancel (HD, then 4K) leads.
        std::optional<DetailRowEntry> primary = optionalEntry(DetailButton::seerrRequest, item, inputs, l10n);
        if (!primary)
            primary = optionalEntry(DetailButton::seerrRequest4k, item, inputs, l10n);
        if (!primary)
            primary = seerrCancelEntry(DetailButton::seerrRequest, inputs);
        if (!primary)
            primary = seerrCancelEntry(DetailButton::seerrRequest4k, inputs);
        if (primary) {
            primary->primary = true;
            out.append(*primary);
        }
        for (DetailButton button : order) {
            if (std::optional<DetailRowEntry> cancel = seerrCancelEntry(button, inputs)) {
                if (!primary || cancel->key != primary->key)
                    out.append(*cancel);
                continue;
            }
            if (!detail_buttons::availableInSeerrOnly(button) || button == DetailButton::seerrRequest)
                continue;
            if (std::optional<DetailRowEntry> e = optionalEntry(button, item, inputs, l10n))
                out.append(*e);
        }
        return out;
    }
    out.append(withLongPress(primaryEntry(item, inputs, l10n), item, QStringLiteral("advanced")));
    for (DetailButton button : order) {
        if (std::optional<DetailRowEntry> e = optionalEntry(button, item, inputs, l10n))
            out.append(*e);
        // A cancel stands after its request's place, with or without it.
        if (std::optional<DetailRowEntry> cancel = seerrCancelEntry(button, inputs))
            out.append(*cancel);
    }
    return out;
}

int buttonsPerLine(const DetailRowMetrics &m)
{
    if (m.rowWidth <= 0)
        return 0;
    const double s = m.scale > 0 ? m.scale : 1.0;
    // The buttons' and gaps' widths of the row (the drawn button's own).
    const double button = m.compact ? 80 : 108 * s;
    const double gap = m.compact ? 4 : 8 * s;
    return std::max(1, int(std::floor((m.rowWidth + gap) / (button + gap))));
}

static int requestedVisibleButtons(const DetailRowMetrics &m)
{
    if (m.maxVisibleButtons)
        return *m.maxVisibleButtons;
    if (m.maxVisiblePreference >= 1)
        return m.maxVisiblePreference + 1;
    const double s = m.scale > 0 ? m.scale : 1.0;
    if (m.tv)
        return int(std::floor((m.modern ? 11.0 : 7.0) / s));
    return m.compact ? int(std::floor((m.windowWidth - 40 + 4) / (66 + 4)))
                     : int(std::floor((m.windowWidth - 64 + 8 * s) / (108 * s + 8 * s)));
}

int maxVisibleButtons(const DetailRowMetrics &m)
{
    int count = requestedVisibleButtons(m);
    // The first row, the more control with it, stays on one line of the
    // width the page gives the row (the modern page's compact row keeps
    // one entry more before its more control).
    if (const int line = buttonsPerLine(m); line > 0)
        count = std::min(count, m.modern && m.compact ? line - 1 : line);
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
    // The first flow holds the first-row entries and then the more
    // control; the overflow flow its entries. Both wrap after `perLine`
    // controls when it is known, else each is one line.
    const int firstFlow = a.firstRow + (hasMore ? 1 : 0);
    const int line = a.perLine > 0 ? a.perLine : std::max({1, firstFlow, a.overflow});
    const auto firstFlowTarget = [&](int place) -> DetailRowTarget {
        return place >= a.firstRow ? DetailRowTarget{K::more, 0} : DetailRowTarget{K::entry, place};
    };
    // Right walks forward in list order in a left-to-right text, backward
    // in a right-to-left one; the end actions stay those of the key.
    const int forward = rightToLeft ? -1 : 1;
    // `flow`: the controls of the flow the control stands in.
    const auto step = [&](int count, int flow, DetailRowKey k, K kind, DetailRowTarget rightEnd) -> DetailRowTarget {
        const int next = index + (k == DetailRowKey::right ? forward : -forward);
        // On past the end of a line: the target beside the lines.
        if (a.edgeBeside && a.perLine > 0 && next == index + 1 && next < flow && next % line == 0)
            return {K::rightEdge, 0};
        if (next >= 0 && next < count)
            return {kind, next};
        if (k == DetailRowKey::right)
            return rightEnd;
        return {K::sidebar, 0};
    };
    // The control of the line below (above) at the same column, clamped to
    // the flow's last; none past the flow's last (first) line.
    const auto lineBelow = [&](int place, int count) -> std::optional<int> {
        const int start = (place / line + 1) * line;
        if (start >= count)
            return std::nullopt;
        return std::min(start + place % line, count - 1);
    };
    const auto lineAbove = [&](int place) -> std::optional<int> {
        if (place < line)
            return std::nullopt;
        return place - line;
    };
    switch (control) {
    case DetailRowControl::entry:
        switch (key) {
        case DetailRowKey::right:
            return step(a.firstRow, firstFlow, key, K::entry,
                        hasMore ? DetailRowTarget{K::more, 0} : DetailRowTarget{K::rightEdge, 0});
        case DetailRowKey::left:
            return step(a.firstRow, firstFlow, key, K::entry, {});
        case DetailRowKey::down:
            if (const std::optional<int> below = lineBelow(index, firstFlow))
                return firstFlowTarget(*below);
            if (hasMore && a.expanded)
                return {K::overflow, std::min(index % line, a.overflow - 1)};
            return down;
        case DetailRowKey::up:
            if (const std::optional<int> above = lineAbove(index))
                return firstFlowTarget(*above);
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
            if (!a.expanded || !hasMore)
                return down;
            // The last overflow entry of a one-line overflow, else the one
            // under the more control's column.
            return {K::overflow, a.overflow <= line ? a.overflow - 1 : std::min(a.firstRow % line, a.overflow - 1)};
        case DetailRowKey::up:
            if (const std::optional<int> above = lineAbove(a.firstRow))
                return firstFlowTarget(*above);
            return up;
        }
        break;
    case DetailRowControl::overflow:
        switch (key) {
        case DetailRowKey::right:
            return step(a.overflow, a.overflow, key, K::overflow, {K::rightEdge, 0});
        case DetailRowKey::left:
            return step(a.overflow, a.overflow, key, K::overflow, {});
        case DetailRowKey::down:
            if (const std::optional<int> below = lineBelow(index, a.overflow))
                return {K::overflow, *below};
            return down;
        case DetailRowKey::up: {
            if (const std::optional<int> above = lineAbove(index))
                return {K::overflow, *above};
            // A one-line overflow's last entry leads back to the more control.
            if (index == a.overflow - 1 && a.overflow <= line)
                return {K::more, 0};
            if (a.perLine <= 0)
                return {K::entry, std::min(index, std::max(0, a.firstRow - 1))};
            // The first flow's last line, at the same column.
            const int lastLine = (std::max(1, firstFlow) - 1) / line * line;
            return firstFlowTarget(std::min(lastLine + index, std::max(0, firstFlow - 1)));
        }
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

RecordListModel<SeerrDownloadRow> *makeSeerrDownloads(QObject *parent)
{
    using M = RecordListModel<SeerrDownloadRow>;
    return new M({M::field("label", &SeerrDownloadRow::label), M::field("progress", &SeerrDownloadRow::progress),
                  M::field("importing", &SeerrDownloadRow::importing),
                  M::field("downloadedBytes", &SeerrDownloadRow::downloadedBytes),
                  M::field("totalBytes", &SeerrDownloadRow::totalBytes)},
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

// The rating dialog's operations: the page's view model, while it lives.
QCoro::Task<void> rateWithThumb(QPointer<ItemDetailViewModel> vm, bool likes)
{
    if (vm)
        co_await vm->setThumbRating(likes);
}

QCoro::Task<void> rateWithNumber(QPointer<ItemDetailViewModel> vm, double rating)
{
    if (vm)
        co_await vm->setNumericRating(rating);
}

QCoro::Task<void> clearPersonalRating(QPointer<ItemDetailViewModel> vm)
{
    if (vm)
        co_await vm->clearRating();
}

} // namespace

DetailActionRowModel::DetailActionRowModel(QObject *parent)
    : QObject(parent)
    , m_firstRow(makeRows(this))
    , m_overflow(makeRows(this))
    , m_seerrDownloads(makeSeerrDownloads(this))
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
        disconnect(m_downloadsConnection);
        disconnect(m_remoteConnection);
        m_viewModel = m_screen ? m_screen->viewModel() : nullptr;
        if (m_viewModel)
            m_vmConnection = connect(m_viewModel, &ItemDetailViewModel::changed, this, &DetailActionRowModel::rebuild);
        // The download and group states show as they change.
        if (DownloadService *service = downloads())
            m_downloadsConnection = connect(service, &DownloadService::changed, this, &DetailActionRowModel::rebuild);
        if (RemotePlaybackStandIn *remote = remotePlayback())
            m_remoteConnection = connect(remote, &RemotePlaybackStandIn::changed, this, &DetailActionRowModel::rebuild);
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

void DetailActionRowModel::setRowWidth(double width)
{
    if (qFuzzyCompare(width + 1, m_metrics.rowWidth + 1))
        return;
    m_metrics.rowWidth = width;
    emit layoutChanged();
    rebuild();
}

void DetailActionRowModel::setEdgeBeside(bool beside)
{
    if (beside == m_edgeBeside)
        return;
    m_edgeBeside = beside;
    emit layoutChanged();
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
        const DetailRowInputs inputs = inputsFor(*vm);
        all = detail_row::entries(*vm->item(), inputs, preferences.get(), currentAppLocalizations());
        if (preferences)
            m_metrics.maxVisiblePreference = int(preferences->get(UserPreferences::detailButtonsMaxVisible));
        m_split = detail_row::split(all, vm->itemType(), m_metrics);
    } else {
        m_split = {};
    }
    if (!m_split.hasMore())
        m_expanded = false;
    // By key: a button keeps its delegate, and the focus, while the buttons
    // around it come and go (Watched drops Restart, a refusal brings it back).
    m_firstRow->setRowsByKey(all.mid(0, m_split.firstRow), &DetailRowEntry::key);
    m_overflow->setRowsByKey(all.mid(m_split.firstRow), &DetailRowEntry::key);
    m_seerrDownloads->setRows(vm ? seerrItemDownloadRows(seerrItemDownloads(*vm), currentAppLocalizations())
                                 : QList<SeerrDownloadRow>());
    emit rowChanged();
}

DetailRowInputs DetailActionRowModel::inputsFor(const ItemDetailViewModel &vm) const
{
    const AggregatedItem &item = *vm.item();
    const std::shared_ptr<UserPreferences> &preferences = vm.preferences();
    DetailRowInputs inputs;
    inputs.episodes = vm.episodes();
    inputs.nextUp = vm.nextUp();
    inputs.children = vm.collectionItems();
    inputs.tracks = vm.tracks().isEmpty() ? vm.playlistItems() : vm.tracks();
    inputs.seasons = vm.seasons();
    inputs.features = vm.features();
    if (m_screen && !m_screen->mediaSourceId().isEmpty())
        inputs.mediaSourceId = m_screen->mediaSourceId();
    if (m_screen)
        inputs.playingStreams = m_screen->playingStreams(item.id());
    if (preferences)
        inputs.ratingStyle = enumName(preferences->get(UserPreferences::personalRatingStyle));
    const RemotePlaybackStandIn *remote = remotePlayback();
    inputs.seerr = seerrInputsFor(vm);
    inputs.context = detail_buttons::contextFor(preferences.get(), m_metrics.tv, vm.seerrAvailable() || vm.isSeerrOnly(),
                                                remote ? std::optional<bool>(remote->syncPlayAvailable()) : false);
    inputs.inSyncPlayGroup = remote && remote->inGroup();
    inputs.castAvailable = m_screen && m_screen->services() && m_screen->services()->castPicker;
    if (actionItemType(item) == u"Person") {
        const std::optional<QString> tmdb = item.tmdbId();
        inputs.personSeerrPage = tmdb && !tmdb->isEmpty() && vm.seerrAvailable();
        if (m_screen)
            inputs.seerrLabel = m_screen->seerrLabel();
    }
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    const std::optional<DetailUserRights> user =
        services && services->currentUser ? services->currentUser() : std::nullopt;
    if (const DownloadService *downloads = this->downloads(); downloads && preferences) {
        inputs.canDownload = userCanDownload(*preferences, user ? std::optional<bool>(user->canDownload) : std::nullopt);
        const QHash<QString, DownloadProgress> active = downloads->activeDownloads();
        if (const auto entry = active.constFind(item.id()); entry != active.constEnd())
            inputs.download = *entry;
        inputs.batch = downloads->batchProgressFor(item.id());
        inputs.downloaded = downloads->hasDownloadedFiles(item.id());
    }
    inputs.canManageSubtitles = user && user->canManageSubtitles;
    const bool administration = vm.client() && vm.client()->capabilities().administration;
    inputs.adminActions = detail_admin::menuActions(item, user && user->isAdministrator, administration, m_metrics.tv);
    return inputs;
}

DetailSeerrInputs DetailActionRowModel::seerrInputsFor(const ItemDetailViewModel &vm) const
{
    DetailSeerrInputs seerr;
    const SeerrMediaDetailViewModel *model = vm.seerrTitleModel();
    if (!model || model->state().titleId() == 0)
        return seerr;
    const SeerrMediaDetailState &state = model->state();
    const AppLocalizations &l10n = currentAppLocalizations();
    seerr.resolved = true;
    seerr.seerrOnly = vm.isSeerrOnly();
    seerr.onWatchlist = state.onUserWatchlist;
    const SeerrRequestAction hd = seerrRequestActionOf(state, false, model->canRequest(), l10n);
    if (hd.kind == SeerrRequestActionKind::request)
        seerr.request = hd.label;
    const SeerrRequestAction uhd = seerrRequestActionOf(state, true, model->canRequest4k(), l10n);
    if (uhd.kind == SeerrRequestActionKind::request)
        seerr.request4k = uhd.label;
    seerr.cancel = seerrCancelLabelFor(state.hd(), l10n).value_or(QString());
    seerr.cancel4k = seerrCancelLabelFor(state.uhd(), l10n).value_or(QString());
    seerr.canReportIssue = model->canReportIssue();
    seerr.canManage = model->canManageRequests() && !seerrPendingRequests(state).empty();
    seerr.trailer = state.bestTrailer().has_value();
    return seerr;
}

void DetailActionRowModel::openSeerrRequest(bool is4k)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    SeerrMediaDetailViewModel *model = vm ? vm->seerrTitleModel() : nullptr;
    if (!model)
        return;
    const SeerrMediaDetailState &state = model->state();
    const bool continuing = state.tv && seerrSeriesIsContinuing(state.tv->status);
    // A title only the request service knows lets its dialog switch quality.
    emit seerrRequestDialogRequested(model, is4k, vm->isSeerrOnly(), continuing, -1);
}

DownloadService *DetailActionRowModel::downloads() const
{
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    return services ? services->downloads.get() : nullptr;
}

RemotePlaybackStandIn *DetailActionRowModel::remotePlayback() const
{
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    return services ? services->remotePlayback.get() : nullptr;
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
        if (vm->isSeerrOnly())
            playSeerrTrailer();
        else
            playTrailer();
    } else if (key == u"cast") {
        castToDevice();
    } else if (key == u"watchWithGroup") {
        watchWithGroup();
    } else if (key == u"download") {
        pressDownload();
    } else if (key == u"deleteFiles") {
        confirmDeleteFiles();
    } else if (key == u"admin") {
        openAdminMenu();
    } else if (key == u"playlist") {
        m_screen->addToPlaylist({vm->item()->id()}, vm->item()->serverId());
    } else if (key == u"watched") {
        runUserDataChange(vm->togglePlayed());
    } else if (key == u"favorite") {
        runUserDataChange(vm->toggleFavorite());
    } else if (key == u"display") {
        emit displayOptionsRequested();
    } else if (key == u"seerrRequest" || key == u"seerrRequest4k") {
        openSeerrRequest(key == u"seerrRequest4k");
    } else if (key == u"seerrCancel" || key == u"seerrCancel4k") {
        if (SeerrMediaDetailViewModel *model = vm->seerrTitleModel())
            emit seerrCancelRequestDialogRequested(model, key == u"seerrCancel4k");
    } else if (key == u"seerrReportIssue") {
        if (SeerrMediaDetailViewModel *model = vm->seerrTitleModel()) {
            const auto [season, episode] = detail_row::seerrIssuePlaceOf(*vm->item());
            emit seerrReportIssueDialogRequested(model, season, episode);
        }
    } else if (key == u"seerrManage") {
        if (SeerrMediaDetailViewModel *model = vm->seerrTitleModel())
            emit seerrManageRequestsSheetRequested(model);
    } else if (key == u"seerrWatchlist") {
        if (SeerrMediaDetailViewModel *model = vm->seerrTitleModel())
            runDetached(model->toggleWatchlist(), lcDetailPlayback, "changing the request service's watchlist");
    } else if (key == u"seerrPerson") {
        if (const std::optional<QString> tmdb = vm->item()->tmdbId(); tmdb && !tmdb->isEmpty())
            emit navigate(Destinations::seerrPerson(*tmdb));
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
                                      int selected, std::function<void(int)> chosen, const QString &subtitle)
{
    m_pickerName = name;
    m_pickerChosen = std::move(chosen);
    emit pickerRequested(name, title, trackOptionsToVariant(rows), selected, subtitle);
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

namespace {

QString subtitleName(const MediaStream &stream, const AppLocalizations &l10n)
{
    for (const QString *t : {&stream.displayTitle, &stream.title, &stream.language}) {
        if (!t->isEmpty())
            return *t;
    }
    return l10n.unknown();
}

} // namespace

void DetailActionRowModel::openStreamPicker(bool audio)
{
    ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const AggregatedItem item = *vm->item();
    std::optional<QString> source;
    if (m_screen && !m_screen->mediaSourceId().isEmpty())
        source = m_screen->mediaSourceId();
    const MediaStreamList streams =
        trackStreams(item, source, m_screen ? m_screen->playingStreams(item.id()) : std::nullopt);
    const std::optional<qint64> current = audio ? vm->selectedAudioIndex() : vm->selectedSubtitleIndex();
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    const std::optional<DetailUserRights> user =
        services && services->currentUser ? services->currentUser() : std::nullopt;
    const bool remote = !audio && detail_row::canDownloadRemoteSubtitles(item, user && user->canManageSubtitles);
    StreamPicker picker = pickers::streamPicker(audio, streams, current ? std::optional<int>(int(*current)) : std::nullopt,
                                                remote, l10n);
    if (!audio && !picker.rows.isEmpty())
        picker.rows.first().label = l10n.none();
    MediaStreamList subtitles;
    MediaStreamList audios;
    for (const MediaStream &s : streams) {
        if (s.isSubtitle())
            subtitles.push_back(s);
        else if (s.isAudio())
            audios.push_back(s);
    }
    const QPointer<ItemDetailViewModel> target(vm);
    const QPointer<DetailActionRowModel> self(this);
    openPicker(audio ? QStringLiteral("audio") : QStringLiteral("subtitles"),
               audio ? l10n.audioTrack() : l10n.subtitleTrack(), picker.rows, picker.preselected.value_or(-1),
               [picker, target, self, item, source, subtitles, audios](int row) {
                   const StreamPickerChoice choice = pickers::choiceFor(picker, row);
                   if (!target)
                       return;
                   if (choice.kind == StreamPickerChoice::Kind::download) {
                       if (self)
                           runDetached(self->searchRemoteSubtitles(item, subtitles, audios), lcDetailPlayback,
                                       "searching remote subtitles");
                       return;
                   }
                   if (choice.kind == StreamPickerChoice::Kind::audio) {
                       target->setSelectedAudioIndex(choice.serverIndex);
                       return;
                   }
                   int index = -1;
                   if (choice.kind == StreamPickerChoice::Kind::subtitle)
                       index = choice.serverIndex;
                   else if (choice.kind != StreamPickerChoice::Kind::subtitlesOff)
                       return;
                   target->setSelectedSubtitleIndex(index);
                   // An episode's choice is the series' too.
                   const QString seriesId = item.seriesId().value_or(QString());
                   const std::shared_ptr<UserPreferences> preferences = target->preferences();
                   if (actionItemType(item) != u"Episode" || seriesId.isEmpty() || !preferences)
                       return;
                   const SeriesTrackPreference preference =
                       createSeriesTrackPreferenceFromStream(index, subtitleStreamsOfVersion(item, source));
                   runDetached(preferences->setSeriesSubtitlePreference(seriesId, preference.toRawString()),
                               lcDetailPlayback, "remembering the series subtitles");
               });
}

QCoro::Task<void> DetailActionRowModel::searchRemoteSubtitles(AggregatedItem item, MediaStreamList subtitles,
                                                              MediaStreamList audios)
{
    const QPointer<DetailActionRowModel> self(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    if (!screen || !vm || !vm->preferences())
        co_return;
    // The item's own server.
    const std::shared_ptr<MediaServerClient> client = vm->client();
    if (!client)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    const QString language = remoteSubtitleLanguage(*vm->preferences(), subtitles, audios);
    std::vector<RemoteSubtitleResult> found;
    try {
        const ItemDetailScreenModel::ProgressMessage searching(screen, l10n.searchingSubtitles());
        ItemsApi &items = client->itemsApi();
        found = co_await tarvo::searchRemoteSubtitles(items, item.id(), language, l10n);
    } catch (...) {
        const QString message = remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.search());
        qCWarning(lcDetailPlayback) << "the remote subtitle search failed:" << message;
        if (self && screen && NavigationX::isMounted(screen->route()))
            screen->tell(message);
        co_return;
    }
    if (!self || !screen || !NavigationX::isMounted(screen->route()))
        co_return;
    if (found.empty()) {
        screen->tell(l10n.noRemoteSubtitlesFound(language));
        co_return;
    }
    QList<TrackOption> rows;
    for (const RemoteSubtitleResult &result : found)
        rows << pickers::remoteSubtitleRow(result, l10n);
    QSet<int> known;
    for (const MediaStream &s : subtitles) {
        if (s.index)
            known.insert(*s.index);
    }
    openPicker(QStringLiteral("remoteSubtitles"), l10n.downloadSubtitles(), rows, -1, [self, item, found, known](int row) {
        if (!self || row < 0 || std::size_t(row) >= found.size())
            return;
        const QString id = found[std::size_t(row)].id;
        if (id.isEmpty()) {
            if (self->m_screen)
                self->m_screen->tell(currentAppLocalizations().selectedSubtitleInvalid());
            return;
        }
        runDetached(self->downloadRemoteSubtitle(item, id, known), lcDetailPlayback, "downloading a remote subtitle");
    });
}

QCoro::Task<void> DetailActionRowModel::downloadRemoteSubtitle(AggregatedItem item, QString subtitleId, QSet<int> known)
{
    const QPointer<DetailActionRowModel> self(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    if (!screen || !vm)
        co_return;
    const std::shared_ptr<MediaServerClient> client = vm->client();
    if (!client)
        co_return;
    ItemDetailServices *services = screen->services();
    const std::shared_ptr<Clock> clock = services && services->timers ? services->timers : Clock::system();
    std::optional<QString> source;
    if (!screen->mediaSourceId().isEmpty())
        source = screen->mediaSourceId();
    const AppLocalizations l10n = currentAppLocalizations();
    const auto mounted = [screen] { return screen && NavigationX::isMounted(screen->route()); };
    std::optional<MediaStream> stream;
    try {
        const ItemDetailScreenModel::ProgressMessage downloading(screen, l10n.downloadingSubtitle());
        co_await client->itemsApi().downloadRemoteSubtitle(item.id(), subtitleId);
        if (!mounted())
            co_return;
        const StreamsOf streamsOf = [source](const AggregatedItem &fetched) {
            return mediaStreamsForItem(fetched, selectedMediaSourceForItem(fetched, source));
        };
        stream = co_await awaitNewSubtitleStream(client->itemsApi(), known, item, mounted, streamsOf,
                                                 subtitlePollDelays(), clock);
    } catch (...) {
        const QString message = remoteSubtitleErrorMessage(std::current_exception(), l10n, l10n.download());
        qCWarning(lcDetailPlayback) << "the remote subtitle download failed:" << message;
        if (mounted())
            screen->tell(message);
        co_return;
    }
    if (!mounted() || !vm)
        co_return;
    if (!stream) {
        screen->tell(l10n.subtitleDownloadedPending());
        co_return;
    }
    // The streams an earlier resolution gave are out of date for the item.
    if (services && services->markStreamsOutdated)
        services->markStreamsOutdated(item.id());
    try {
        co_await vm->load(source);
    } catch (const std::exception &error) {
        qCWarning(lcDetailPlayback) << "the page's reload after a subtitle download failed:" << error.what();
    }
    if (!mounted() || !vm)
        co_return;
    vm->setSelectedSubtitleIndex(stream->index.value_or(-1));
    screen->tell(l10n.subtitleDownloadedSelected(subtitleName(*stream, l10n)));
}

void DetailActionRowModel::openVersionPicker()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !m_screen)
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    QList<TrackOption> rows;
    QStringList ids;
    int selected = 0;
    for (const MediaSource &source : vm->item()->mediaSources()) {
        rows.append(detail_row::versionRow(source, int(rows.size()), l10n));
        if (!m_screen->mediaSourceId().isEmpty() && source.id == m_screen->mediaSourceId() && selected == 0)
            selected = int(ids.size());
        ids.append(source.id);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<ItemDetailViewModel> target(m_viewModel);
    openPicker(QStringLiteral("version"), l10n.selectVersion(), rows, selected, [ids, screen, target](int row) {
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
    // A press while the last change is still being saved does nothing.
    if (!vm || !vm->item() || vm->isSavingRating())
        return;
    QString style = QStringLiteral("thumbs");
    if (vm->preferences())
        style = enumName(vm->preferences()->get(UserPreferences::personalRatingStyle));
    const QPointer<ItemDetailViewModel> target(vm);
    PersonalRatingOperations operations;
    operations.setThumb = [target](bool likes) { return rateWithThumb(target, likes); };
    operations.setNumeric = [target](double rating) { return rateWithNumber(target, rating); };
    operations.clear = [target] { return clearPersonalRating(target); };
    if (m_ratingDialog)
        m_ratingDialog->deleteLater();
    m_ratingDialog = new PersonalRatingDialogModel(PersonalRatingDialogModel::styleNamed(style),
                                                   vm->item()->personalRating(), vm->item()->personalRatingLikes(),
                                                   std::move(operations), this);
    connect(m_ratingDialog, &PersonalRatingDialogModel::message, this, [screen = m_screen](const QString &text) {
        if (screen)
            screen->tell(text);
    });
    emit ratingDialogRequested(m_ratingDialog);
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
    // The artwork editor for a Jellyfin administrator first, then the
    // transcodes (0: the artwork editor).
    QList<std::pair<QString, int>> options;
    const ItemDetailServices *services = m_screen->services();
    const std::optional<DetailUserRights> user =
        services && services->currentUser ? services->currentUser() : std::nullopt;
    if (user && user->isAdministrator && vm->client() && vm->client()->capabilities().administration)
        options.append({currentAppLocalizations().changeArtwork(), 0});
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeHigh), 4});
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeMedium), 2});
    options.append({QString::fromLatin1(detail_row_labels::kTranscodeLow), 1});
    QList<TrackOption> rows;
    for (const auto &[label, mbps] : options) {
        TrackOption row;
        row.label = label;
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("advanced"), QString::fromLatin1(detail_row_labels::kAdvancedPlaybackTitle), rows, -1,
               [screen, self, resume, options](int row) {
                   if (!screen || row >= options.size())
                       return;
                   if (options.at(row).second == 0) {
                       // After the menu has gone.
                       QMetaObject::invokeMethod(screen, [screen] {
                           if (screen)
                               screen->changeArtwork();
                       }, Qt::QueuedConnection);
                       return;
                   }
                   screen->playTranscoded(resume, options.at(row).second);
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
    const ItemDetailServices *pageServices = m_screen->services();
    const std::shared_ptr<Clock> clock = pageServices && pageServices->timers ? pageServices->timers : Clock::system();
    if (!trailer && client) {
        try {
            const AggregatedItemList found = co_await awaitWithTimeout(
                fetchLocalTrailers(*client, item.id(), item.serverId()), std::chrono::milliseconds(kTrailerLookupLimit),
                clock);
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
    // Only a web address leaves the page: a local file or a link without a
    // host plays nowhere.
    const QUrl address(url);
    if ((address.scheme() != u"http" && address.scheme() != u"https") || address.host().isEmpty()) {
        qCWarning(lcDetailPlayback) << "the trailer link is no web address with a host; not opened";
        screen->tell(text(currentAppLocalizations(), "noPlayableTrailerFound"));
        co_return;
    }
    if (preferences && opensTrailersExternally(url, *preferences)) {
        const bool opened = co_await launchTrailerExternally(url, clock);
        if (opened || !self || !screen || !NavigationX::isMounted(screen->route()))
            co_return;
    }
    emit navigate(Destinations::trailer(url));
}

QCoro::Task<void> DetailActionRowModel::playSeerrTrailer()
{
    const SeerrMediaDetailViewModel *model = m_viewModel ? m_viewModel->seerrTitleModel() : nullptr;
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    if (m_trailerRunning || !model || !services || !services->pushForResult)
        co_return;
    const SeerrMediaDetailState &state = model->state();
    const std::vector<SeerrVideo> related = state.movie ? state.movie->relatedVideos
                                            : state.tv  ? state.tv->relatedVideos
                                                        : std::vector<SeerrVideo>();
    const QStringList candidates = seerrTrailerCandidates(state.bestTrailer(), related);
    const QPointer<DetailActionRowModel> self(this);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    const std::shared_ptr<UserPreferences> preferences = m_viewModel->preferences();
    SeerrTrailerSteps steps;
    steps.opensExternally = [preferences](const QString &candidate) {
        return preferences && opensTrailersExternally(candidate, *preferences);
    };
    const std::shared_ptr<Clock> clock = services->timers ? services->timers : Clock::system();
    steps.openExternally = [clock](QString candidate) { return launchTrailerExternally(candidate, clock); };
    steps.push = services->pushForResult;
    steps.screenAlive = [screen] { return screen && NavigationX::isMounted(screen->route()); };
    m_trailerRunning = true;
    co_await tarvo::playSeerrTrailer(candidates, steps);
    if (self)
        self->m_trailerRunning = false;
}

namespace {

std::optional<qint64> castStartTicks(const AggregatedItem &item)
{
    const std::optional<Micros> p = item.playbackPosition();
    return p && p->count() > 0 ? std::optional<qint64>(p->count() * 10) : std::nullopt;
}

// The page's choice of a stream kind, else the version's default stream.
std::optional<int> castStreamIndex(const std::optional<qint64> &chosen, const MediaStreamList &streams,
                                  QLatin1String kind)
{
    if (chosen)
        return int(*chosen);
    for (const MediaStream &s : streams) {
        if (s.type == kind && s.isDefault && s.index)
            return s.index;
    }
    if (kind == QLatin1String("Audio")) {
        for (const MediaStream &s : streams) {
            if (s.type == kind && s.index)
                return s.index;
        }
    }
    return std::nullopt;
}

} // namespace

void DetailActionRowModel::castToDevice()
{
    ItemDetailViewModel *vm = m_viewModel.data();
    const ItemDetailServices *services = m_screen ? m_screen->services() : nullptr;
    if (!vm || !vm->item() || !services || !services->castPicker)
        return;
    const AggregatedItem item = *vm->item();
    std::optional<CastPlayArguments> arguments;
    if (item.mediaSources().empty()) {
        // A series, season, collection or playlist: its next-up entry.
        const std::optional<AggregatedItem> next = vm->nextUp();
        if (!next) {
            m_screen->tell(currentAppLocalizations().failedToLoad());
            return;
        }
        arguments = CastPlayArguments{*next, castStartTicks(*next), {}, {}, {}, {}};
    } else {
        arguments = CastPlayArguments{item, castStartTicks(item), {}, {}, {}, {}};
        if (!m_screen->mediaSourceId().isEmpty())
            arguments->mediaSourceId = m_screen->mediaSourceId();
        const MediaStreamList streams =
            mediaStreamsForItem(item, selectedMediaSourceForItem(item, arguments->mediaSourceId));
        arguments->audioStreamIndex = castStreamIndex(vm->selectedAudioIndex(), streams, QLatin1String("Audio"));
        arguments->subtitleStreamIndex = castStreamIndex(vm->selectedSubtitleIndex(), streams, QLatin1String("Subtitle"));
    }
    runDetached(services->castPicker->showPlayTo(std::move(*arguments), QPointer<QObject>(m_screen)), lcDetailPlayback,
                "casting");
}

void DetailActionRowModel::watchWithGroup()
{
    const RemotePlaybackStandIn *remote = remotePlayback();
    if (!m_screen || !remote)
        return;
    // The group follows the playback; a start already under way is left as it is.
    m_screen->play(QStringLiteral("play"));
    const AppLocalizations l10n = currentAppLocalizations();
    const QString name = remote->groupName().isEmpty() ? l10n.syncPlayGroupFallbackName() : remote->groupName();
    m_screen->tell(l10n.syncPlaySyncingPlaybackToGroup(name));
}

void DetailActionRowModel::pressDownload()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    DownloadService *service = downloads();
    if (!vm || !vm->item() || !service || !m_screen)
        return;
    const AggregatedItem item = *vm->item();
    const DetailRowInputs inputs = inputsFor(*vm);
    const download_texts::DownloadButtonState state = download_texts::buttonState(
        inputs.download, inputs.batch, inputs.downloaded, inputs.accent, currentAppLocalizations());
    using Press = download_texts::DownloadButtonState::Press;
    switch (state.press) {
    case Press::cancelDownload:
        service->cancelDownload(item.id());
        return;
    case Press::cancelBatch:
        service->cancelBatch(item.id());
        return;
    case Press::retry:
        if (!state.error.isEmpty())
            m_screen->tell(state.error);
        break;
    case Press::openOptions:
        break;
    }
    if (detail_downloads::isBatchType(actionItemType(item)))
        runDetached(openScopePicker(item), lcDetailPlayback, "the download scope");
    else
        openQualityPicker(item, {}, false);
}

QCoro::Task<void> DetailActionRowModel::openScopePicker(AggregatedItem owner)
{
    DownloadService *service = downloads();
    if (!service)
        co_return;
    const FlowTicket ticket = m_scopeFlows.start(this);
    const QPointer<DownloadService> guard(service);
    const AppLocalizations l10n = currentAppLocalizations();
    // What the rows stand for; filled when the fetch arrives.
    const auto loaded = std::make_shared<QList<detail_downloads::ScopeOption>>();
    const QPointer<DetailActionRowModel> self(this);
    const auto chosen = [self, loaded, owner](int row) {
        if (!self || row >= loaded->size() || !loaded->at(row).enabled || loaded->at(row).items.isEmpty())
            return;
        const QList<AggregatedItem> items = loaded->at(row).items;
        // After the sheet has gone.
        QMetaObject::invokeMethod(self, [self, owner, items] {
            if (self)
                self->openQualityPicker(owner, items, true);
        }, Qt::QueuedConnection);
    };
    const auto rowsOf = [](const QList<detail_downloads::ScopeOption> &options) {
        QList<TrackOption> rows;
        for (const detail_downloads::ScopeOption &option : options) {
            TrackOption row;
            row.label = option.label;
            row.secondLine = option.subtitle;
            row.labelLineLimit = 1;
            rows.append(row);
        }
        return rows;
    };
    const QString title = l10n.downloadScopeTitle();
    openPicker(QStringLiteral("downloadScope"), title,
               rowsOf(detail_downloads::scopeOptions(owner, std::nullopt, l10n)), -1, chosen);

    std::optional<QList<AggregatedItem>> items;
    bool failed = false;
    try {
        const QString type = actionItemType(owner);
        if (type == u"Season") {
            const QString seriesId = owner.seriesId().value_or(QString());
            if (seriesId.isEmpty())
                throw std::runtime_error(QStringLiteral("Season %1 has no SeriesId").arg(owner.id()).toStdString());
            items = co_await service->fetchEpisodes(owner, seriesId, owner.id());
        } else if (type == u"Series") {
            items = co_await service->fetchEpisodes(owner, owner.id(), std::nullopt);
        } else {
            items = co_await service->fetchBoxSetPlayableItems(owner);
        }
    } catch (const std::exception &error) {
        qCDebug(lcDetailPlayback).noquote() << "Download scope fetch failed for " + owner.id() + ": " + error.what();
        failed = true;
        items.reset();
    }
    // The sheet was closed or another one opened meanwhile.
    if (!self || !ticket || m_pickerName != u"downloadScope")
        co_return;
    const std::optional<QList<AggregatedItem>> shown = failed ? std::optional<QList<AggregatedItem>>(QList<AggregatedItem>{})
                                                              : items;
    *loaded = detail_downloads::scopeOptions(owner, shown, l10n);
    openPicker(QStringLiteral("downloadScope"), title, rowsOf(*loaded), -1, chosen,
               detail_downloads::scopeMessage(owner, shown, failed, l10n));
}

void DetailActionRowModel::openQualityPicker(AggregatedItem item, QList<AggregatedItem> items, bool withItems)
{
    const QString type = actionItemType(item);
    const bool batch = detail_downloads::isBatchType(type);
    if (!batch && !detail_downloads::supportsTranscoding(type)) {
        startDownload(item, DownloadQuality::original, items, withItems);
        return;
    }
    const AppLocalizations l10n = currentAppLocalizations();
    const QList<detail_downloads::QualityOption> options = detail_downloads::qualityOptions(item, items, l10n);
    QList<TrackOption> rows;
    for (const detail_downloads::QualityOption &option : options) {
        TrackOption row;
        row.label = option.label;
        row.secondLine = option.subtitle;
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("downloadQuality"), batch ? l10n.downloadAllQuality() : l10n.downloadQuality(), rows, -1,
               [self, item, items, withItems, options](int row) {
                   if (self && row < options.size())
                       self->startDownload(item, options.at(row).quality, items, withItems);
               });
}

void DetailActionRowModel::startDownload(const AggregatedItem &item, DownloadQuality quality,
                                         const QList<AggregatedItem> &items, bool withItems)
{
    DownloadService *service = downloads();
    if (!service || !m_screen)
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const QPointer<ItemDetailScreenModel> screen = m_screen;
    const auto tell = [screen](const QString &text) {
        if (screen)
            screen->tell(text);
    };
    // Told once the service has begun it: a refused download only fails.
    if (!withItems) {
        if (actionItemType(item) == u"MusicAlbum") {
            // Its tracks are known only once the service has read them.
            service->downloadAlbum(item, quality);
            m_screen->tell(l10n.downloadingItem(item.name(), downloadQualityLabel(quality)));
            return;
        }
        service->downloadItem(item, quality);
        m_startAnnouncement.announce(service, {item.id()},
                                     l10n.downloadingItem(item.name(), downloadQualityLabel(quality)), tell);
        return;
    }
    if (items.isEmpty()) {
        m_screen->tell(l10n.noEpisodesLoaded());
        return;
    }
    service->downloadItems(items, quality, item.id());
    QStringList ids;
    for (const AggregatedItem &entry : items)
        ids.append(entry.id());
    m_startAnnouncement.announce(service, ids, l10n.downloadingTitle(item.name(), int(items.size())), tell);
}

void DetailActionRowModel::confirmDeleteFiles()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item() || !downloads())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const AggregatedItem item = *vm->item();
    TrackOption confirm;
    confirm.label = l10n.delete_();
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("deleteFiles"), l10n.deleteDownloadedFiles(), {confirm}, -1,
               [self, item](int row) {
                   if (self && row == 0)
                       runDetached(self->deleteFiles(item), lcDetailPlayback, "deleting downloaded files");
               },
               l10n.deleteLocalFilesMessage(detail_downloads::deletionTarget(item, l10n)));
}

QCoro::Task<void> DetailActionRowModel::deleteFiles(AggregatedItem item)
{
    DownloadService *service = downloads();
    if (!service)
        co_return;
    const QPointer<DetailActionRowModel> self(this);
    const bool deleted = co_await service->deleteDownloadedFiles(item);
    if (!self || !m_screen || !NavigationX::isMounted(m_screen->route()))
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    m_screen->tell(deleted ? l10n.downloadedFilesDeleted() : l10n.failedToDeleteFiles());
}

void DetailActionRowModel::openAdminMenu()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    const QList<DetailAdminAction> actions = inputsFor(*vm).adminActions;
    if (actions.isEmpty())
        return;
    QList<TrackOption> rows;
    for (DetailAdminAction action : actions) {
        TrackOption row;
        row.label = detail_admin::label(action, l10n);
        row.labelLineLimit = 1;
        rows.append(row);
    }
    const QPointer<DetailActionRowModel> self(this);
    const QString itemId = vm->item()->id();
    openPicker(QStringLiteral("admin"), l10n.adminControls(), rows, -1, [self, actions, itemId](int row) {
        if (!self || row >= actions.size())
            return;
        const DetailAdminAction action = actions.at(row);
        // After the menu has gone.
        QMetaObject::invokeMethod(self, [self, action, itemId] {
            if (!self)
                return;
            switch (action) {
            case DetailAdminAction::identify:
                if (self->m_screen)
                    self->m_screen->identify();
                break;
            case DetailAdminAction::editMetadata:
                emit self->navigate(Destinations::adminMetadata(itemId));
                break;
            case DetailAdminAction::changeArtwork:
                if (self->m_screen)
                    self->m_screen->changeArtwork();
                break;
            case DetailAdminAction::remove:
                self->confirmDeleteItem();
                break;
            }
        }, Qt::QueuedConnection);
    });
}

void DetailActionRowModel::confirmDeleteItem()
{
    const ItemDetailViewModel *vm = m_viewModel.data();
    if (!vm || !vm->item())
        return;
    const AppLocalizations l10n = currentAppLocalizations();
    TrackOption confirm;
    confirm.label = l10n.delete_();
    const QPointer<DetailActionRowModel> self(this);
    openPicker(QStringLiteral("deleteItem"), l10n.deleteItem(), {confirm}, -1,
               [self](int row) {
                   if (self && row == 0)
                       runDetached(self->deleteItem(), lcDetailPlayback, "deleting an item");
               },
               l10n.deleteConfirmMessage(vm->item()->name()));
}

QCoro::Task<void> DetailActionRowModel::deleteItem()
{
    const QPointer<ItemDetailViewModel> vm(m_viewModel);
    const QPointer<ItemDetailScreenModel> screen(m_screen);
    if (!vm || !screen)
        co_return;
    // The page and its history stay until the server has confirmed.
    const std::optional<DeleteItemFailure> failure = co_await vm->deleteItem();
    if (!screen)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    ItemDetailServices *services = screen->services();
    if (failure) {
        qCWarning(lcDetailPlayback) << "the server refused the deletion:" << failure->statusCode.value_or(0);
        screen->tell(deleteFailureMessage(l10n, *failure, false));
        co_return;
    }
    if (services && services->refreshHome)
        services->refreshHome();
    screen->tell(l10n.itemDeleted());
    if (services && services->goTo)
        services->goTo(QStringLiteral("/home"));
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
    a.perLine = detail_row::buttonsPerLine(m_metrics);
    a.edgeBeside = m_edgeBeside;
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
