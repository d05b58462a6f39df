#pragma once

// The rules of the subtitle, subtitle style, download, automatic download
// and parental pages: which rows show, the choices a picker offers and the
// row it focuses, how a slider steps, and the texts a row computes. The
// pages' models ask these; tests call them directly.

#include "data/models/download_quality.h"
#include "ui/screens/settings/settings_category_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace tarvo {

class AppLocalizations;
struct AutoDownloadRunSummary;

namespace settings_pages {

using settings_rules::DeviceLayout;

// ---- subtitles ------------------------------------------------------------

// The stream, style and rendering sections show unless the mode is none.
bool subtitleStreamSectionsShown(const QString &storedMode);
// The subtitle languages offered: "" (None) first, then every language.
QList<std::pair<QString, QString>> subtitleLanguageChoices(const AppLocalizations &l10n);

// ---- subtitle style -------------------------------------------------------

struct SubtitleColor {
    QString name;
    quint32 argb = 0;
};
// The fifteen named colours in picker order.
const QList<SubtitleColor> &subtitleColors();
// The colours a picker offers: all fifteen, or those with alpha above 0 for
// the text fill.
QList<SubtitleColor> offeredSubtitleColors(bool withTransparent);
// The label of a colour name, none for an unknown name.
std::optional<QString> subtitleColorLabel(const AppLocalizations &l10n, const QString &name);

struct SliderRange {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    int divisions() const { return int(std::lround((maximum - minimum) / step)); }
};
inline constexpr SliderRange kSubtitleSizeRange{12, 48, 2};
inline constexpr SliderRange kSubtitleOffsetRange{0, 0.5, 0.01};
// Where the slider shows a stored value: clamped into the range.
double sliderShownValue(double stored, const SliderRange &range);
// One step Left (-1) or Right (+1) from the stored value, clamped; none when
// that is no change (nothing is written then).
std::optional<double> steppedSliderValue(double stored, const SliderRange &range, int direction);
// "20px" for a size; "3%" for an offset of 0.03.
QString subtitleSizeLabel(const AppLocalizations &l10n, double size);
QString subtitleOffsetLabel(const AppLocalizations &l10n, double offset);

// ---- downloads ------------------------------------------------------------

inline constexpr DownloadQuality kDownloadQualities[] = {DownloadQuality::original, DownloadQuality::high1080p,
                                                         DownloadQuality::medium720p, DownloadQuality::low480p,
                                                         DownloadQuality::mobile360p};
// "~1.8 GB/hr • MP4 • HEVC/AAC"; "Varies" for the original.
QString downloadQualitySubtitle(DownloadQuality quality);
// The preset a stored name stands for; none for a name that is no preset
// (the tile shows "Original", the picker checks nothing and focuses original).
std::optional<DownloadQuality> storedDownloadQuality(const QString &stored);
QString downloadQualityTileLabel(const QString &stored);

// The concurrent-download counts 1..8, and the row focused: the stored count,
// or 1 when it is outside the range.
int concurrentDownloadsFocus(int stored);
// The storage limits offered (MiB): the fixed set plus the current value,
// ascending, without duplicates.
QList<int> storageLimitChoices(int current);
// The tile: no limit for 0, else GB with one decimal ("2.9 GB"); a picker row:
// GB without decimals ("3 GB").
QString storageLimitTileLabel(const AppLocalizations &l10n, int mib);
QString storageLimitChoiceLabel(const AppLocalizations &l10n, int mib);
// The image cache limits offered (MiB), the row focused (0 when the current
// value is none of them), and a label ("350 MB", no limit for 0).
const QList<int> &imageCacheChoices();
int imageCacheFocus(int current);
QString imageCacheLabel(const AppLocalizations &l10n, int mib);
// The download folder's subtitle: the stored path, or the default's label.
QString downloadLocationLabel(const AppLocalizations &l10n, const QString &stored);

enum class DownloadRow { TvOfflineSwitch, WifiOnlySwitch, DownloadLocation };
bool downloadRowShown(DownloadRow row, DeviceLayout layout);

// A chosen folder goes on to the confirmation only when it is one and
// differs from the stored one.
bool folderChangeNeeded(const std::optional<QString> &chosen, const QString &stored);

// ---- automatic downloads ---------------------------------------------------

inline constexpr int kKeepUnwatchedChoices[] = {1, 2, 3, 5, 10, 0};
inline constexpr int kDeleteAfterChoices[] = {-1, 0, 24, 168};
QString keepUnwatchedLabel(const AppLocalizations &l10n, int count);
QString keepUnwatchedSubtitle(const AppLocalizations &l10n, int count);
QString deleteAfterLabel(const AppLocalizations &l10n, int hours);
QString autoDownloadCheckLabel(const AppLocalizations &l10n, const QDateTime &when,
                               const std::optional<QString> &error, int queued, const QDateTime &now);
QString autoDownloadLastRunLabel(const AppLocalizations &l10n, const std::optional<AutoDownloadRunSummary> &summary,
                                 const QDateTime &now);
QString autoDownloadSubscriptionLabel(const AppLocalizations &l10n, const QString &qualityPreset,
                                      const std::optional<QDateTime> &lastCheckedAt,
                                      const std::optional<QString> &lastError, int lastQueued, const QDateTime &now);

// ---- parental ratings -------------------------------------------------------

// The stored "blocked_ratings" read: split on ",", trimmed, upper-cased,
// empty pieces and repeats dropped, first-blocked order kept.
QStringList parseBlockedRatings(const QString &stored);
// The canonical text after blocking or unblocking one rating.
QString toggledBlockedRatings(const QString &stored, const QString &rating);
// A rating ranks when its severity is known (neither unrecognised nor unrated).
bool ratingRanks(const QString &rating);
// The server's ratings joined with the blocked ones, without repeats, by
// severity then by text.
QStringList effectiveRatings(const QStringList &serverRatings, const QStringList &blocked);

} // namespace settings_pages
} // namespace tarvo
