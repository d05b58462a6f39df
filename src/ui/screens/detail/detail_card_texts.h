#pragma once

// What the detail page's cards, tiles and header say: chapter captions and
// times, season and episode lines, track tile texts, photo facts, and which
// parts of the header show. Pure functions over the raw item map; a missing
// or ill-typed key leaves its text out.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "ui/screens/detail/detail_layout_metrics.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

class AppLocalizations;

// Texts the detail pages quote as they are, whatever the language.
namespace DetailTexts {
inline const QString kFactSeparator = QStringLiteral(" • ");
inline const QString kCaptionSeparator = QStringLiteral(" - ");
inline const QString kSizeSeparator = QStringLiteral("×");
inline const QString kWatchedSeparator = QStringLiteral(" / ");
} // namespace DetailTexts

// "7:05", "59:59", "1:00:00": minutes unpadded below an hour ("07:05"
// with `padMinutes`, as the spotlight chapter grid writes them).
QString chapterTimeText(Micros position, bool padMinutes = false);
// "05:30" → "5:30", "00:05:30" → "5:30", "01:02:03" → "1:02:03"; other texts trimmed.
QString normalizeTimeText(const QString &text);
// The caption of a chapter card: the name's distinct pieces (split at
// hyphens), a last piece equal to the start time dropped, then the time.
QString chapterCaption(const QString &title, Micros start);
// The chapter's name, or "Chapter N" (N from 1) when it is absent or blank.
QString chapterTitle(const std::optional<QString> &name, int index, const AppLocalizations &l10n);
// "StartPositionTicks" (0 when absent) as a position.
Micros chapterStart(const ItemChapter &chapter);

// "12" or "3 / 12" (watched of all) from "ChildCount"; none without a count.
std::optional<QString> seasonProgressText(const AggregatedItem &season);
// "E3: Pilot", the name alone without a number, "Episode 3" without a name.
QString episodeCardTitle(const QString &name, std::optional<std::int64_t> index, const AppLocalizations &l10n);
// "1h 5m", "59m", "0m" (rounded down); none without a runtime.
std::optional<QString> runtimeLabel(const std::optional<Micros> &runtime);

// The lyrics panel's text: each line trimmed, empty ones dropped, one per
// line; empty when nothing is left.
QString lyricsPanelText(const LyricsData &lyrics);

// The photo's facts: size, camera make and model, software, the date part of
// "DateCreated".
QStringList photoFacts(const AggregatedItem &photo);

// Which parts of the classic header an item shows.
enum class HeaderPoster { none, poster, episodeThumbnail };
struct HeaderContent {
    std::optional<QString> seriesName;   // the series line of an episode
    QString episodeBadge;                // "S2E5", empty without both numbers
    bool showLogo = false;               // the logo instead of the name
    bool showRatings = false;
    std::optional<QString> tagline;
    std::optional<QString> overview;     // cleaned; none when hidden or empty
    HeaderPoster poster = HeaderPoster::none;
    bool operator==(const HeaderContent &) const = default;
};
HeaderContent headerContentFor(const AggregatedItem &item, const DetailSectionVisibility &visibility,
                               bool hideMediaDescription, bool hasRatings);
// Whether the header's overview is a focus stop of the page.
bool headerOverviewFocusable(const AggregatedItem &item, bool hideMediaDescription, bool readableBook);

// How long one sweep of a hovered card title takes: 34 ms per pixel of
// overflow, 1.8 to 8 s; 0 when the text fits.
int cardMarqueeSweepMs(double overflow);
// A blurred backdrop is decoded at 640 pixels wide, a sharp one at 1920.
int backdropDecodeWidth(double blur);

} // namespace tarvo
