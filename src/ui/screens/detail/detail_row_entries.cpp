/*
 * Decides which buttons a detail page's action row holds, which of them move to the overflow, and
 * where a direction key takes the focus. entries() puts the leading action first and walks the
 * button order, asking optionalEntry for each button and skipping those that answer with nothing.
 * split() then marks that list's entries and may reorder it in place, so that the first-row
 * entries come before the overflow. focusTarget() works on the resulting counts alone, and its
 * indexes match the list only after split() has run on it. The functions keep no state between
 * calls; all they need comes in through the item, the inputs and the metrics.
 */
#include "ui/screens/detail/detail_row_entries.h"

#include "data/text/time_labels.h"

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
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/screens/detail/detail_row_actions.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "ui/screens/detail/item_detail_screen_model.h"
#include "ui/components/player/player_pickers.h"
#include "util/device/platform_detection.h"
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <cmath>

namespace tarvo {

namespace detail_row {

// Keys are resolved at run time. An unknown key comes back as the text itself, so a misspelt key
// compiles and then shows on the button.
QString text(const AppLocalizations &l10n, const char *key, const QVariantList &values)
{
    const int id = AppLocalizations::messageId(QString::fromLatin1(key));
    return id < 0 ? QString::fromLatin1(key) : l10n.formatById(id, values);
}

QString actionItemType(const AggregatedItem &item) { return item.type().value_or(QString()); }

// Zero and negative positions count as none. A position of 500 microseconds is still returned, but
// as 0 ms after the integer division, so inProgress also tests for at least 1.
std::optional<qint64> positionMs(const AggregatedItem &item)
{
    const std::optional<Micros> p = item.playbackPosition();
    return p && p->count() > 0 ? std::optional<qint64>(p->count() / 1000) : std::nullopt;
}

// The streams of a running playback win over those of the selected source. An empty playing list
// is treated like a missing one, so the item's own streams are used then.
MediaStreamList trackStreams(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                             const std::optional<MediaStreamList> &playing)
{
    if (playing && !playing->empty())
        return *playing;
    return mediaStreamsForItem(item, selectedMediaSourceForItem(item, mediaSourceId));
}

} // namespace detail_row

namespace {

using detail_row::actionItemType;
using detail_row::positionMs;
using detail_row::text;
using detail_row::trackStreams;

constexpr quint32 kFavoriteRed = 0xFFFF4757;
constexpr quint32 kRatingAmber = 0xFFFFC107;
constexpr quint32 kAdminRed = 0xFFD32F2F;

bool isReadableBook(const AggregatedItem &item)
{
    return isReadableBookItem(item);
}
bool played(const AggregatedItem &item) { return item.isPlayed(); }
// A series is judged by its watch state. Any other item needs to be unplayed with either a
// percentage or a position, so a played film that still has a position is not in progress.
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
    // Unplayed here also means without a position: a collection whose only trace is one film
    // stopped after ten minutes counts as partly watched.
    const bool allUnplayed = std::all_of(children.cbegin(), children.cend(),
                                         [](const AggregatedItem &c) { return !played(c) && !positionMs(c); });
    return !allPlayed && !allUnplayed;
}

// absentCounts is the answer when no count is known. supportsShuffle passes true, so a folder or
// album of unknown size still offers shuffle.
bool moreThanOne(const std::optional<std::int64_t> &count, bool absentCounts) { return count ? *count > 1 : absentCounts; }

bool isVideoItem(const QString &type)
{
    return type == u"Movie" || type == u"Episode" || type == u"Video" || type == u"MusicVideo";
}

// Reads the selected source only, not the streams of a running playback as trackStreams does.
bool hasStreamOf(const AggregatedItem &item, const std::optional<QString> &mediaSourceId, QLatin1String kind)
{
    const MediaStreamList &streams = mediaStreamsForItem(item, selectedMediaSourceForItem(item, mediaSourceId));
    return std::any_of(streams.cbegin(), streams.cend(), [kind](const MediaStream &s) { return s.type == kind; });
}

std::size_t audioCount(const MediaStreamList &streams)
{
    return std::size_t(std::count_if(streams.cbegin(), streams.cend(), [](const MediaStream &s) { return s.isAudio(); }));
}

// Gates both the download button and the delete button; the latter leaves BoxSet out by a test of
// its own.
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

// The key is derived from the action, so two entries for the same action have equal keys.
// entries() relies on this to avoid showing a cancel button twice.
DetailRowEntry entryOf(DetailAction action)
{
    DetailRowEntry e;
    e.action = action;
    e.key = DetailActions::keyOf(action);
    return e;
}

// No button maps to Play on purpose of the row's own order: primaryEntry builds that entry, and
// the return after the switch serves only a value without a case.
DetailAction actionOf(DetailButton button)
{
    switch (button) {
    case DetailButton::seerrRequest: return DetailAction::SeerrRequest;
    case DetailButton::seerrRequest4k: return DetailAction::SeerrRequest4k;
    case DetailButton::shuffle: return DetailAction::Shuffle;
    case DetailButton::restart: return DetailAction::Restart;
    case DetailButton::audio: return DetailAction::Audio;
    case DetailButton::subtitles: return DetailAction::Subtitles;
    case DetailButton::version: return DetailAction::Version;
    case DetailButton::cast: return DetailAction::Cast;
    case DetailButton::trailer: return DetailAction::Trailer;
    case DetailButton::watchWithGroup: return DetailAction::WatchWithGroup;
    case DetailButton::watched: return DetailAction::Watched;
    case DetailButton::favorite: return DetailAction::Favorite;
    case DetailButton::personalRating: return DetailAction::PersonalRating;
    case DetailButton::playlist: return DetailAction::Playlist;
    case DetailButton::download: return DetailAction::Download;
    case DetailButton::deleteFiles: return DetailAction::DeleteFiles;
    case DetailButton::goToSeries: return DetailAction::GoToSeries;
    case DetailButton::seerrWatchlist: return DetailAction::SeerrWatchlist;
    case DetailButton::seerrReportIssue: return DetailAction::SeerrReportIssue;
    case DetailButton::seerrManage: return DetailAction::SeerrManage;
    case DetailButton::admin: return DetailAction::Admin;
    }
    return DetailAction::Play;
}

// Each special type returns from its own branch, so only the remaining types, such as films and
// episodes, reach the progress and remaining time at the end.
DetailRowEntry primaryEntry(const AggregatedItem &item, const DetailRowInputs &inputs, const AppLocalizations &l10n)
{
    DetailRowEntry e = entryOf(DetailAction::Play);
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
        // All episodes played gives replay and none started gives play. Everything else gives
        // resume, which includes an empty episode list, because both tests ask for at least one
        // episode.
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
        // A partly watched series still says play while the next episode is the first of season 1.
        // With episode 2 of season 1 next, or no next episode known, it says resume.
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
        // A collection has no replay wording: once every film in it is played it says play again.
        e.label = collectionPartly(inputs.children) ? text(l10n, "resume") : text(l10n, "play");
        return e;
    }
    e.label = inProgress(item) ? text(l10n, "resumeFrom", {detail_row::formatResumePosition(positionMs(item))})
                               : text(l10n, "play");
    // A started film or episode: how far it got and what is left.
    if (inProgress(item)) {
        const std::optional<qint64> position = positionMs(item);
        const std::optional<std::int64_t> ticks = item.runTimeTicks();
        if (position && ticks && *ticks > 0) {
            // Dividing ticks by 10,000 gives milliseconds. A runtime of 36,000,000,000 ticks is
            // 3,600,000 ms, so a position of 900,000 ms gives a progress of 0.25 and leaves
            // 2,700,000 ms, or 45 minutes, for the trailing label.
            const qint64 runtimeMs = *ticks / 10000;
            // The position can lie at or past the runtime. The clamp then keeps the bar full, and
            // the test below leaves the label out, as the time left would be zero or negative.
            e.progress = std::clamp(double(*position) / double(runtimeMs), 0.0, 1.0);
            if (*position < runtimeMs)
                e.trailingLabel = text(l10n, "timeRemaining",
                                       {formatRuntimeShort(std::chrono::milliseconds(runtimeMs - *position))});
        }
    }
    return e;
}

// Audio, photos and readable books come back unchanged, without a long-press action.
DetailRowEntry withLongPress(DetailRowEntry e, const AggregatedItem &item, const QString &action)
{
    if (detail_row::isVideoLike(item))
        e.longPress = action;
    return e;
}

// Returns nothing when the button doesn't apply to the item, and the caller then closes the gap.
// Action and key are set before the switch, so a case fills in only the label, the icon and what
// else differs.
std::optional<DetailRowEntry> optionalEntry(DetailButton button, const AggregatedItem &item,
                                            const DetailRowInputs &inputs, const AppLocalizations &l10n)
{
    const QString type = actionItemType(item);
    DetailRowEntry e = entryOf(actionOf(button));
    switch (button) {
    case DetailButton::shuffle:
        if (!detail_row::supportsShuffle(item, inputs))
            return std::nullopt;
        e.label = type == u"MusicArtist" || type == u"AlbumArtist" ? text(l10n, "shuffleAll") : text(l10n, "shuffle");
        e.icon = QStringLiteral("shuffle_rounded");
        return e;
    case DetailButton::restart: {
        // A series is offered a restart in any state, a collection only when partly watched, and
        // anything but a photo when in progress.
        const bool offered = type == u"Series" || (type == u"BoxSet" ? collectionPartly(inputs.children)
                                                                      : type != u"Photo" && inProgress(item));
        if (!offered)
            return std::nullopt;
        e.label = isReadableBook(item) ? text(l10n, "startOver") : text(l10n, "restart");
        e.icon = QStringLiteral("restart_alt");
        return withLongPress(e, item, QStringLiteral("advancedStartOver"));
    }
    case DetailButton::audio:
        // Needs at least two audio streams, since one leaves nothing to choose. During playback
        // the playing streams are counted, which can differ from those the item lists.
        if (!isVideoItem(type) || audioCount(trackStreams(item, inputs.mediaSourceId, inputs.playingStreams)) < 2)
            return std::nullopt;
        e.label = text(l10n, "audioTrack");
        e.icon = QStringLiteral("audiotrack");
        return e;
    case DetailButton::subtitles:
        // One subtitle stream is enough, unlike for audio. With none the button still appears if
        // the user may fetch subtitles for this item.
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
        // Lit only when a source id has been set, not while the default source applies.
        e.lit = inputs.mediaSourceId.has_value();
        e.litColor = inputs.accent;
        return e;
    case DetailButton::trailer:
        // Two separate rules meet in this conditional. A title known only to the request service
        // needs a trailer from that service; a library item needs one found by hasTrailer, except
        // a series, which gets the button without that check.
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
        // Minus one stands for no value in both rating and like, which keeps a rating of 0 and a
        // dislike, stored as 0, apart from an item never rated. A rating of 0 therefore also
        // lights the button.
        e.rating = rating.value_or(-1);
        e.like = like ? int(*like) : -1;
        e.label = detail_row::personalRatingLabel(inputs.ratingStyle, rating, like, l10n);
        const bool stars = inputs.ratingStyle == u"stars";
        const bool numeric = inputs.ratingStyle == u"numeric";
        // Stars and numbers have one fixed icon each. Any other style falls through to the thumbs,
        // where the outlined thumb means that no opinion is known.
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
        // A missing series id and an empty one are both refused, as there would be no page to
        // open.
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
        // The button exists only inside a group, so it has no unlit state.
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
        // Needs a local copy as well as the right to download, and a collection has no such button
        // although it can be downloaded.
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
        // No rights are checked here: the list of allowed actions is worked out beforehand, and an
        // empty one hides the button.
        if (inputs.adminActions.isEmpty())
            return std::nullopt;
        e.label = l10n.admin();
        e.icon = QStringLiteral("settings");
        e.lit = true;
        e.litColor = kAdminRed;
        return e;
    case DetailButton::seerrRequest:
    case DetailButton::seerrRequest4k: {
        // The label doubles as the permission: an empty text means that no request of this quality
        // can be made. Until the title is resolved the button stays hidden whatever the label
        // holds.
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

// Buttons are recognised by their icon name, so changing an icon in optionalEntry also changes
// what split() moves to the overflow. Both watched icons have to be listed, because the icon
// depends on the state; the trailer icon counts for a series only.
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
    const QString type = actionItemType(item);
    // The media type is tested besides the item type, so an item of another type with audio media,
    // such as a Book, is also treated as audio.
    const bool audio = type == u"Audio" || type == u"MusicAlbum" || type == u"AudioBook" || item.mediaType() == u"Audio";
    return type != u"Photo" && !isReadableBook(item) && !audio;
}

// An explicit like or dislike wins over the number. Without one, 6.5 and above reads as a like and
// 6.4 as a dislike, so an item rated by number still gets a thumb.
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
        // Ratings run from 0 to 10 and stars from 0 to 5. Zero gets its own text below, since
        // repeating the star no times would leave the label empty.
        const double x = std::clamp(*rating, 0.0, 10.0) / 2;
        if (x == 0)
            return text(l10n, "personalRatingOutOfFive", {QStringLiteral("0")});
        // The fraction adds a half sign from 0.25 upwards and never a further star: 7 becomes 3.5,
        // three stars and a half; 8.4 becomes 4.2, four stars; 9.8 becomes 4.9, four and a half.
        const int whole = int(std::floor(x));
        return QString(whole, QChar(0x2605)) + (x - whole >= 0.25 ? QString(QChar(0x00BD)) : QString());
    }
    // This label says only whether a rating exists; the number itself travels in the entry's
    // rating field.
    if (style == u"numeric")
        return rating ? text(l10n, "personalRatingRated") : text(l10n, "rate");
    if (!like)
        return text(l10n, "rate");
    return *like ? text(l10n, "like") : text(l10n, "dislike");
}

// Gives the share of the star to fill. Empty and full stay exact, while values between are drawn
// towards the middle, into 0.35 to 0.65: a rating of 1 gives 0.38, 5 gives 0.5 and 9 gives 0.62.
double starFill(std::optional<double> rating)
{
    const double f = std::clamp(rating.value_or(0), 0.0, 10.0) / 10;
    if (f <= 0 || f >= 1)
        return f;
    return (f - 0.5) * 0.3 + 0.5;
}

// Whole ratings lose their decimals and others keep up to four significant digits: 7.0 reads 7,
// and 7.5 stays 7.5. No rating gives a dash, which differs from a rating of 0.
QString ratingNumberText(std::optional<double> rating)
{
    if (!rating)
        return QStringLiteral("\u2013");
    if (*rating == std::floor(*rating))
        return QString::number(qint64(*rating));
    return QString::number(*rating, 'g', 4);
}

// Needs the right to manage subtitles and at least one media source, on an item that is neither a
// photo, a book nor audio.
bool canDownloadRemoteSubtitles(const AggregatedItem &item, bool canManageSubtitles)
{
    const QString type = actionItemType(item);
    if (!canManageSubtitles || item.mediaSources().empty() || type == u"Photo")
        return false;
    if (type == u"Book" && item.mediaType() != u"Audio")
        return false;
    return type != u"Audio" && type != u"MusicAlbum" && type != u"AudioBook" && item.mediaType() != u"Audio";
}

// position counts from zero, so an unnamed source at position 0 is called version 1. A source in
// mkv with a bitrate of 12,500,000 gets the second line MKV | 12.5 Mbps; with neither known, the
// second line is left unset.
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
    // An item can be in progress by its percentage alone, and primaryEntry then asks for a
    // position that doesn't exist.
    if (!positionMs)
        return QStringLiteral("0:00");
    return formatRuntimeShort(std::chrono::milliseconds(*positionMs), ZeroMinutes::Show);
}

// Loaded lists are preferred to the counts the item carries. When neither is known, folders and
// music are assumed to hold more than one entry, while a collection is not.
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
        // One loaded child is enough for an artist, whereas the loaded tracks above have to be at
        // least two.
        if (!inputs.children.isEmpty())
            return true;
        return moreThanOne(item.childCount() ? item.childCount() : songs, true);
    }
    if (type == u"MusicAlbum" || type == u"Playlist") {
        if (!inputs.tracks.isEmpty())
            return inputs.tracks.size() >= 2;
        // The first count present decides, in the order children, songs, recursive items. A child
        // count of 1 therefore refuses shuffle even if the song count is 12.
        const std::optional<std::int64_t> count =
            item.childCount() ? item.childCount() : (songs ? songs : item.recursiveItemCount());
        return moreThanOne(count, true);
    }
    return false;
}

// Gives the season and episode numbers, with -1 for a number that is unknown or doesn't apply.
// Episode 5 of season 2 gives 2 and 5, season 3 gives 3 and -1, and a film gives -1 twice.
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
    // Any other button gets nothing, so entries() can call this for each button in its order.
    // Cancelling has no DetailButton of its own, which is why it borrows the request's place.
    if (!inputs.seerr.resolved || (button != DetailButton::seerrRequest && button != DetailButton::seerrRequest4k))
        return std::nullopt;
    const bool uhd = button == DetailButton::seerrRequest4k;
    const QString &label = uhd ? inputs.seerr.cancel4k : inputs.seerr.cancel;
    if (label.isEmpty())
        return std::nullopt;
    DetailRowEntry e = entryOf(uhd ? DetailAction::SeerrCancel4k : DetailAction::SeerrCancel);
    e.label = label;
    e.icon = QStringLiteral("close");
    return e;
}

QList<DetailRowEntry> entries(const AggregatedItem &item, const DetailRowInputs &inputs,
                              const UserPreferences *preferences, const AppLocalizations &l10n)
{
    QList<DetailRowEntry> out;
    // A person has nothing to play, so this branch returns before the button order and the
    // preferences are read, and the favorite button leads.
    if (actionItemType(item) == u"Person") {
        if (auto favorite = optionalEntry(DetailButton::favorite, item, inputs, l10n)) {
            favorite->primary = true;
            out.append(*favorite);
        }
        DetailRowEntry display = entryOf(DetailAction::Display);
        display.label = l10n.display();
        display.icon = QStringLiteral("tune");
        out.append(display);
        if (inputs.personSeerrPage) {
            DetailRowEntry seerr = entryOf(DetailAction::SeerrPerson);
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
        // Without preferences the default order is filtered by what the page's context offers.
        // Restart skips that filter and is left to optionalEntry, which knows the item's progress.
        for (DetailButton button : inputs.context.kidsMode ? detail_buttons::kidsModeOrder() : detail_buttons::all())
            if (button == DetailButton::restart || detail_buttons::isOffered(button, inputs.context))
                order.append(button);
    }
    if (inputs.seerr.seerrOnly) {
        // A title only the request service knows: its request action leads,
        // and only the buttons that need no library copy stay.
        // Without a request to make, the first cancel (HD, then 4K) leads.
        std::optional<DetailRowEntry> primary = optionalEntry(DetailButton::seerrRequest, item, inputs, l10n);
        // Each step runs only if the one before gave nothing, so the order of these tests is the
        // order of precedence.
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
                // The cancel chosen to lead is met again here at its request's place; without the
                // key test it would stand in the row twice.
                if (!primary || cancel->key != primary->key)
                    out.append(*cancel);
                // While a cancel is available for this quality, it takes the place of the request
                // button itself.
                continue;
            }
            // The HD request is skipped because, when it can be made at all, it already leads the
            // row.
            if (!detail_buttons::availableInSeerrOnly(button) || button == DetailButton::seerrRequest)
                continue;
            if (std::optional<DetailRowEntry> e = optionalEntry(button, item, inputs, l10n))
                out.append(*e);
        }
        return out;
    }
    // The leading entry doesn't depend on the button order, so preferences can't remove it.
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

// A line of n buttons has only n - 1 gaps, so one gap is added to the width before dividing. At
// scale 1 a width of 572 gives (572 + 8) / (108 + 8) = 5. Zero means that the width is unknown; a
// known width gives at least 1.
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

// A forced count comes first, then the preference, where 4 asks for 5 controls, and only then an
// estimate from the device and the window. The result is not yet limited by the row's real width;
// maxVisibleButtons does that.
static int requestedVisibleButtons(const DetailRowMetrics &m)
{
    if (m.maxVisibleButtons)
        return *m.maxVisibleButtons;
    if (m.maxVisiblePreference >= 1)
        return m.maxVisiblePreference + 1;
    const double s = m.scale > 0 ? m.scale : 1.0;
    // Larger scales leave room for fewer buttons: at 1.5 the plain TV page gets 7 / 1.5, rounded
    // down to 4.
    if (m.tv)
        return int(std::floor((m.modern ? 11.0 : 7.0) / s));
    // A compact window 360 wide gives 324 / 70, rounded down to 4. A regular one 1280 wide at
    // scale 1 gives 1224 / 116, rounded down to 10.
    return m.compact ? int(std::floor((m.windowWidth - 40 + 4) / (66 + 4)))
                     : int(std::floor((m.windowWidth - 64 + 8 * s) / (108 * s + 8 * s)));
}

// A request for 10 on a row with room for 5 gives 5, or 4 on the modern compact page. An unknown
// width leaves the request as it is. At least 2 are granted even where the line holds fewer.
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

// Minus one shows everything, 1 hides all secondary buttons, and from 2 upwards one less than the
// limit is shown. Other values, such as 0, show up to three buttons, or two once there are more.
// Six buttons with a limit of 4 split into 3 and 3, with 0 into 2 and 4.
DetailRowSplit nouveauSplit(int secondaryCount, int maxVisible)
{
    const int n = std::max(0, secondaryCount);
    int shown = n;
    if (maxVisible == 1)
        shown = 0;
    else if (maxVisible >= 2)
        shown = std::min(n, maxVisible - 1);
    else if (maxVisible != -1 && n > 3)
        shown = 2;
    return {shown, n - shown};
}

DetailRowSplit split(QList<DetailRowEntry> &entries, const QString &itemType, const DetailRowMetrics &m)
{
    // Clears the marks of an earlier split, so the list can be split again for new metrics. The
    // order is not restored: entries moved to the end before stay there unless the list is built
    // anew.
    for (DetailRowEntry &e : entries)
        e.overflow = false;
    const int n = int(entries.size());
    if (m.nouveau) {
        // The primary pill stands first and is never hidden; the secondary
        // buttons after it follow the nouveau rule.
        const int primaries = n > 0 && entries.first().primary ? 1 : 0;
        // Takes the raw preference, so neither the window's nor the row's width has a say in this
        // layout. The hidden entries are already the last ones, so no reordering is needed before
        // returning.
        const DetailRowSplit secondary = nouveauSplit(n - primaries, m.maxVisiblePreference);
        for (int i = primaries + secondary.firstRow; i < n; ++i)
            entries[i].overflow = true;
        return {primaries + secondary.firstRow, secondary.overflow};
    }
    const int x = maxVisibleButtons(m);
    // Series and season pages hide buttons by kind instead of by position. The spotlight overflow,
    // the modern compact page and a forced count each switch them back to the positional rule.
    const bool series = itemType == u"Series";
    // A forced count caps every page's first row, a series' too.
    const bool management = (series || itemType == u"Season") && !m.spotlightOverflow && !(m.modern && m.compact)
                            && !m.maxVisibleButtons;
    DetailRowSplit out;
    if (management) {
        const bool fits = m.maxVisiblePreference == -1 || n <= x;
        if (!fits) {
            for (DetailRowEntry &e : entries) {
                // When the row doesn't fit, all management buttons leave together, even if moving
                // one would do. The leading entry stays whatever its icon.
                if (!e.primary && isManagementIcon(e.icon, series))
                    e.overflow = true;
            }
        }
    } else {
        // A layout's forced count holds whatever the preference says.
        const bool allowed = m.maxVisibleButtons.has_value()
                             || (m.maxVisiblePreference != -1 && (m.maxVisiblePreference != 0 || m.compact || m.tv));
        // The plain case with x = 5 keeps five entries, while six become 4 and 2, the more control
        // taking the fifth place. The modern compact page tolerates one entry more: six stay, and
        // seven become 5 and 2. The spotlight overflow starts one entry earlier, so five become 4
        // and 1.
        const int c = m.modern && m.compact ? 1 : 0;
        const int d = m.spotlightOverflow ? 1 : 0;
        if (allowed && n - c > x - d) {
            // The modern compact page keeps x entries and not x - 1, because maxVisibleButtons has
            // already set one place of the line aside.
            const int keep = m.modern && m.compact ? x : x - 1;
            for (int i = keep; i < n; ++i)
                entries[i].overflow = true;
        }
    }
    // The first row keeps its entries in order; the overflow follows them.
    std::stable_partition(entries.begin(), entries.end(), [](const DetailRowEntry &e) { return !e.overflow; });
    // Counted after the partition, so firstRow is also the index of the first overflow entry in
    // the list.
    for (const DetailRowEntry &e : entries)
        (e.overflow ? out.overflow : out.firstRow)++;
    return out;
}

// index is the place within the first row for an entry and within the overflow for an overflow
// entry; the more control ignores it. The function only names a target, and moving the focus is up
// to the caller.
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
    // With the line length unknown, a line as long as the longer flow makes the column arithmetic
    // see a single line. The minimum of 1 keeps the divisions by line valid for an empty row.
    const int line = a.perLine > 0 ? a.perLine : std::max({1, firstFlow, a.overflow});
    const auto firstFlowTarget = [&](int place) -> DetailRowTarget {
        return place >= a.firstRow ? DetailRowTarget{K::more, 0} : DetailRowTarget{K::entry, place};
    };
    // Right walks onward in list order in a left-to-right text, Left in a
    // right-to-left one, where the row starts at the right; past the row's
    // end is its end target, before its start the sidebar, in either.
    const auto onward = [rightToLeft](DetailRowKey k) { return (k == DetailRowKey::right) != rightToLeft; };
    // `flow`: the controls of the flow the control stands in.
    const auto step = [&](int count, int flow, DetailRowKey k, K kind, DetailRowTarget end) -> DetailRowTarget {
        // count bounds the walk, while flow also includes the more control. With four entries and
        // a more control, going on from index 3 gives 4, which is outside count, so the end target
        // is used. With edgeBeside and four per line in a flow of seven, that same step leads to
        // the right edge instead of the next line.
        const int next = index + (onward(k) ? 1 : -1);
        // On past the end of a line: the target beside the lines.
        if (a.edgeBeside && a.perLine > 0 && next == index + 1 && next < flow && next % line == 0)
            return {K::rightEdge, 0};
        if (next >= 0 && next < count)
            return {kind, next};
        if (onward(k))
            return end;
        return {K::sidebar, 0};
    };
    // The control of the line below (above) at the same column, clamped to
    // the flow's last; none past the flow's last (first) line.
    const auto lineBelow = [&](int place, int count) -> std::optional<int> {
        // With four per line and six controls, place 2 has 4 as the start of the next line; 4 + 2
        // = 6 lies past the end, so the last place, 5, is taken.
        const int start = (place / line + 1) * line;
        if (start >= count)
            return std::nullopt;
        return std::min(start + place % line, count - 1);
    };
    // Needs no clamping, since every line above another one is full.
    const auto lineAbove = [&](int place) -> std::optional<int> {
        if (place < line)
            return std::nullopt;
        return place - line;
    };
    switch (control) {
    case DetailRowControl::entry:
        switch (key) {
        case DetailRowKey::right:
        case DetailRowKey::left:
            return step(a.firstRow, firstFlow, key, K::entry,
                        hasMore ? DetailRowTarget{K::more, 0} : DetailRowTarget{K::rightEdge, 0});
        case DetailRowKey::down:
            // The next line of the first flow comes first, then the overflow if it is open, then
            // whatever lies below. A closed overflow is passed over.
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
        case DetailRowKey::left:
            // The more control is the last of its flow, so going on leaves the row and going back
            // reaches the last entry, or the sidebar if the row has none.
            if (onward(key))
                return {K::rightEdge, 0};
            return a.firstRow > 0 ? DetailRowTarget{K::entry, a.firstRow - 1} : DetailRowTarget{K::sidebar, 0};
        case DetailRowKey::down:
            if (!a.expanded || !hasMore)
                return down;
            // The last overflow entry of a one-line overflow, else the one
            // under the more control's column.
            return {K::overflow, a.overflow <= line ? a.overflow - 1 : std::min(a.firstRow % line, a.overflow - 1)};
        case DetailRowKey::up:
            // The more control's place in the first flow is firstRow, the one right after the last
            // entry.
            if (const std::optional<int> above = lineAbove(a.firstRow))
                return firstFlowTarget(*above);
            return up;
        }
        break;
    case DetailRowControl::overflow:
        switch (key) {
        case DetailRowKey::right:
        case DetailRowKey::left:
            return step(a.overflow, a.overflow, key, K::overflow, {K::rightEdge, 0});
        case DetailRowKey::down:
            if (const std::optional<int> below = lineBelow(index, a.overflow))
                return {K::overflow, *below};
            return down;
        case DetailRowKey::up: {
            // A line above within the overflow is preferred; only its first line leads back to the
            // first flow.
            if (const std::optional<int> above = lineAbove(index))
                return {K::overflow, *above};
            // A one-line overflow's last entry leads back to the more control.
            if (index == a.overflow - 1 && a.overflow <= line)
                return {K::more, 0};
            // With one line per flow, the same index is looked up among the first-row entries,
            // clamped to the last of them.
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

} // namespace tarvo
