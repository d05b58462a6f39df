#pragma once

// The entries of a detail page's action row and their split: the primary
// button (play, resume, replay, read or view) and the item's buttons in the
// user's order, how many stand in the first row and which wait behind the
// more control, and where each direction key leads from each control. Plain
// functions of the item, the preferences and the row's metrics.

#include "data/downloads/download_service.h"
#include "data/models/aggregated_item.h"
#include "ui/components/dialogs/track_option.h"
#include "ui/components/buttons/detail_buttons.h"
#include "ui/screens/detail/detail_action.h"
#include "ui/screens/detail/detail_seerr_pieces.h"

#include <QList>
#include <QVariantList>
#include <QString>

#include <optional>
#include <utility>

namespace tarvo {

class AppLocalizations;
class UserPreferences;

// One control of the row: what a press does, and the key that names the
// control (`DetailActions::keyOf(action)`).
struct DetailRowEntry {
    DetailAction action = DetailAction::Play;
    QString key;
    QString label;
    QString icon;
    bool lit = false;
    quint32 litColor = 0;
    bool primary = false;
    bool overflow = false; // behind the more control
    // What a long press opens: "" (nothing), "advanced" (the playback
    // options) or "advancedStartOver" (the same, starting from the beginning).
    QString longPress;
    // The personal rating button draws the user's rating instead of an icon:
    // its style ("thumbs", "stars", "numeric"), the rating (none: -1) and
    // the like (-1 none, 0 dislike, 1 like).
    QString ratingStyle;
    double rating = -1;
    int like = -1;
    // The primary button of a started item: the share played (none: -1)
    // and the time left ("42m remaining").
    double progress = -1;
    QString trailingLabel;
    bool operator==(const DetailRowEntry &) const = default;
};

// The request service's buttons of a title whose record is resolved (a
// movie or series with an id): the labels of what is offered, empty for none.
struct DetailSeerrInputs {
    bool resolved = false;
    bool seerrOnly = false; // the title is not in the library
    QString request;        // the HD request action's label
    QString request4k;
    QString cancel;   // the HD cancel action's label ("Cancel Request")
    QString cancel4k; // "Cancel 4K Request"
    bool onWatchlist = false;
    bool canReportIssue = false;
    bool canManage = false; // a manager, with requests pending approval
    bool trailer = false;   // the service knows a trailer of the title
};

// What the row is built from besides the item.
struct DetailRowInputs {
    QList<AggregatedItem> episodes;         // of the shown season
    std::optional<AggregatedItem> nextUp;   // of a series
    QList<AggregatedItem> children;         // a collection's loaded items
    QList<AggregatedItem> tracks;           // an album's or playlist's
    QList<AggregatedItem> seasons;
    QList<AggregatedItem> features;         // special features (trailers among them)
    std::optional<QString> mediaSourceId;   // the version chosen on the page
    // The streams the running playback resolved for the item, when it plays
    // it: the audio button counts those.
    std::optional<MediaStreamList> playingStreams;
    // "thumbs", "stars" or "numeric".
    QString ratingStyle = QStringLiteral("thumbs");
    DetailButtonContext context;
    quint32 accent = 0xFF00A4DC;
    // The user may download here (not on TV, and the server allows it).
    bool canDownload = false;
    // The item's own download, the batch it owns, and whether its offline
    // copy (for a series or season: any episode's) is complete.
    std::optional<DownloadProgress> download;
    std::optional<DownloadBatchProgress> batch;
    bool downloaded = false;
    // The viewer watches with a SyncPlay group; casting can be offered.
    bool inSyncPlayGroup = false;
    bool castAvailable = false;
    // The user may have the server fetch subtitles.
    bool canManageSubtitles = false;
    // The administrator's menu; empty: no Admin button.
    QList<DetailAdminAction> adminActions;
    // A person's page: the request service's person page can be opened (the
    // person has a movie-database id and the service is available), under
    // the service's label.
    bool personSeerrPage = false;
    QString seerrLabel = QStringLiteral("Seerr");
    DetailSeerrInputs seerr;
};

// Where the row stands: how many entries the first row holds and how many
// wait behind the more control.
struct DetailRowSplit {
    int firstRow = 0;
    int overflow = 0;
    bool hasMore() const { return overflow > 0; }
    bool operator==(const DetailRowSplit &) const = default;
};

// The metrics the split reads.
struct DetailRowMetrics {
    int maxVisiblePreference = 0;            // "detailButtonsMaxVisible": 0 automatic, -1 all
    std::optional<int> maxVisibleButtons;    // forced by the layout
    bool tv = false;
    bool compact = false;
    bool modern = false;
    bool spotlightOverflow = false;
    // The nouveau row: the primary pill, then the secondary buttons split by
    // nouveauSplit of the preference.
    bool nouveau = false;
    double scale = 1.0;
    double windowWidth = 1280;
    // The width the row's lines have on the page (0: not known yet): no
    // more controls stand in the first row than fit in it.
    double rowWidth = 0;
};

enum class DetailRowControl { entry, more, overflow };
enum class DetailRowKey { left, right, up, down };
// What a key leads to: an entry of the first row, the more control, an
// overflow entry, or out of the row (the sidebar, the right edge, the
// sections above or below, or the default traversal for none).
enum class DetailRowTargetKind { entry, more, overflow, sidebar, rightEdge, up, down, none };
struct DetailRowTarget {
    DetailRowTargetKind kind = DetailRowTargetKind::none;
    int index = 0;
    bool operator==(const DetailRowTarget &) const = default;
};
struct DetailRowArrangement {
    int firstRow = 0;
    int overflow = 0;
    bool expanded = false;
    bool hasUp = true;   // an up target is given
    bool hasDown = true; // a down target is given
    // Controls in one line of the row's flows (0: unknown, one line each):
    // Up and Down move between the lines of a wrapped row.
    int perLine = 0;
    // The right-edge target stands beside the lines (the modern page's
    // up-next card): moving on past the end of any line reaches it.
    bool edgeBeside = false;
};

namespace detail_row {

// What the row's model shares with its entries: a catalogue text by its key
// ("more", "less") with its values, the item's type, its resume position, and
// the streams the track pickers list (the running playback's while it plays
// the item, else those of the chosen version).
QString text(const AppLocalizations &l10n, const char *key, const QVariantList &values = {});
QString actionItemType(const AggregatedItem &item);
std::optional<qint64> positionMs(const AggregatedItem &item);
MediaStreamList trackStreams(const AggregatedItem &item, const std::optional<QString> &mediaSourceId,
                             const std::optional<MediaStreamList> &playing);

// Photos, readable books and audio items start no other way than a plain
// play: no playback options behind a long press.
bool isVideoLike(const AggregatedItem &item);
// The like shown for the item: its "Likes" when known, else a rating of at
// least 6.5; none without either.
std::optional<bool> displayLike(const AggregatedItem &item);
// The personal rating button's label in a style: "Like", "Dislike", "Rate";
// "★★★½" or "0 / 5"; "Rated".
QString personalRatingLabel(const QString &style, std::optional<double> rating, std::optional<bool> like,
                            const AppLocalizations &l10n);
// The share of the star drawn filled for a rating of 0 to 10 (none: 0):
// 0 and 1 at the ends, partial ratings between 35 % and 65 %.
double starFill(std::optional<double> rating);
// "7", "7.5"; "–" without a rating.
QString ratingNumberText(std::optional<double> rating);

// Whether the server may be asked for subtitles of the item: a user who may
// manage subtitles, an item with media sources that is neither a photo, a
// readable book nor audio.
bool canDownloadRemoteSubtitles(const AggregatedItem &item, bool canManageSubtitles);
// A version's row: its name (else "Version 2"), and "MKV | 8.5 Mbps".
TrackOption versionRow(const MediaSource &source, int position, const AppLocalizations &l10n);
// "42m", "1h 5m"; "0:00" without a position.
QString formatResumePosition(std::optional<qint64> positionMs);
// Every entry in order: the primary first, then the offered buttons.
QList<DetailRowEntry> entries(const AggregatedItem &item, const DetailRowInputs &inputs,
                              const UserPreferences *preferences, const AppLocalizations &l10n);
// The season and episode a report of the item's issue starts on (-1: none):
// an episode's season and number, a season's number, else neither.
std::pair<int, int> seerrIssuePlaceOf(const AggregatedItem &item);
// Whether shuffle is offered for the item and its loaded lists.
bool supportsShuffle(const AggregatedItem &item, const DetailRowInputs &inputs);
// How many controls (the more control included) may stand in the first row.
int maxVisibleButtons(const DetailRowMetrics &metrics);
// How many buttons one line of the row holds at its width; 0 while the
// width is not known.
int buttonsPerLine(const DetailRowMetrics &metrics);
// Which entries stand in the first row (the first ones, or on a series or
// season page all but the management buttons) and which wait behind the
// more control; entries are marked in place.
DetailRowSplit split(QList<DetailRowEntry> &entries, const QString &itemType, const DetailRowMetrics &metrics);
// The nouveau row's split of n secondary actions under the "most visible"
// setting m, which counts the primary button: -1 shows all, 1 only the
// primary, 2 and more the first m - 1, anything else (automatic) up to three
// or two and More.
DetailRowSplit nouveauSplit(int secondaryCount, int maxVisible);
// Where a key leads from a control, for a left-to-right or right-to-left text.
DetailRowTarget focusTarget(const DetailRowArrangement &arrangement, DetailRowControl control, int index,
                            DetailRowKey key, bool rightToLeft);

} // namespace detail_row

} // namespace tarvo
