/*
 * Turns stored settings values into what the subtitle, download and parental pages show, and a
 * user's choice back into a value to store. No function here takes a preference store: each works
 * on the value passed in, so the caller loads it first and saves the result afterwards. The only
 * state is a few constant tables built on first use. The download tile and subscription texts both
 * read the stored quality through storedDownloadQuality, and the rating functions share one
 * canonical form made by parseBlockedRatings.
 */
#include "ui/screens/settings/settings_page_rules.h"

#include "data/catalogue/parental_filter.h"
#include "data/downloads/auto_download_service.h"
#include "data/text/time_labels.h"
#include "data/tracks/language_utils.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>

namespace tarvo::settings_pages {

// The match is exact, so any stored mode other than the lower-case text none, an unknown one
// included, shows the sections.
bool subtitleStreamSectionsShown(const QString &storedMode)
{
    return storedMode != QLatin1String("none");
}

QList<std::pair<QString, QString>> subtitleLanguageChoices(const AppLocalizations &l10n)
{
    QList<std::pair<QString, QString>> out{{QString(), l10n.none()}};
    for (const auto &[code, name] : supportedLanguageOptions())
        out.append({code, name});
    return out;
}

// Built once and handed out by reference, so callers share one list. Each argb has alpha in its
// top byte, then red, green and blue: navy is 0xFF000080, opaque with half blue. A name added here
// also needs a row in subtitleColorLabel, which otherwise returns nullopt for it.
const QList<SubtitleColor> &subtitleColors()
{
    static const QList<SubtitleColor> colors{
        {QStringLiteral("white"), 0xFFFFFFFFu},
        {QStringLiteral("light_gray"), 0xFFCCCCCCu},
        {QStringLiteral("gray"), 0xFF808080u},
        {QStringLiteral("dark_gray"), 0xFF404040u},
        {QStringLiteral("black"), 0xFF000000u},
        {QStringLiteral("yellow"), 0xFFFFFF00u},
        {QStringLiteral("green"), 0xFF00FF00u},
        {QStringLiteral("cyan"), 0xFF00FFFFu},
        {QStringLiteral("blue"), 0xFF0000FFu},
        {QStringLiteral("magenta"), 0xFFFF00FFu},
        {QStringLiteral("red"), 0xFFFF0000u},
        {QStringLiteral("navy"), 0xFF000080u},
        {QStringLiteral("transparent"), 0x00000000u},
        {QStringLiteral("semi_transparent_black"), 0x80000000u},
        {QStringLiteral("semi_transparent_white"), 0x80FFFFFFu},
    };
    return colors;
}

QList<SubtitleColor> offeredSubtitleColors(bool withTransparent)
{
    QList<SubtitleColor> out;
    for (const SubtitleColor &color : subtitleColors()) {
        // The shift leaves just the alpha byte: 0x80000000 gives 0x80 and stays, 0x00000000 gives
        // 0 and is dropped.
        if (withTransparent || (color.argb >> 24) > 0)
            out.append(color);
    }
    return out;
}

std::optional<QString> subtitleColorLabel(const AppLocalizations &l10n, const QString &name)
{
    using Label = QString (AppLocalizations::*)() const;
    // Holds member function pointers and not texts, because the table outlives a change of
    // language; the text is fetched from the l10n passed on each call.
    static const QList<std::pair<QString, Label>> labels{
        {QStringLiteral("white"), &AppLocalizations::white},
        {QStringLiteral("light_gray"), &AppLocalizations::lightGray},
        {QStringLiteral("gray"), &AppLocalizations::gray},
        {QStringLiteral("dark_gray"), &AppLocalizations::darkGray},
        {QStringLiteral("black"), &AppLocalizations::black},
        {QStringLiteral("yellow"), &AppLocalizations::yellow},
        {QStringLiteral("green"), &AppLocalizations::green},
        {QStringLiteral("cyan"), &AppLocalizations::cyan},
        {QStringLiteral("blue"), &AppLocalizations::blue},
        {QStringLiteral("magenta"), &AppLocalizations::magenta},
        {QStringLiteral("red"), &AppLocalizations::red},
        {QStringLiteral("navy"), &AppLocalizations::navy},
        {QStringLiteral("transparent"), &AppLocalizations::transparent},
        {QStringLiteral("semi_transparent_black"), &AppLocalizations::semiTransparentBlack},
        {QStringLiteral("semi_transparent_white"), &AppLocalizations::semiTransparentWhite},
    };
    for (const auto &[known, label] : labels) {
        if (known == name)
            return (l10n.*label)();
    }
    return std::nullopt;
}

// std::clamp is undefined for a minimum above the maximum, so the range must be in order.
double sliderShownValue(double stored, const SliderRange &range)
{
    return std::clamp(stored, range.minimum, range.maximum);
}

// Steps from the shown value and not the stored one: a stored size of 60 in the 12 to 48 range
// with step 2 goes Left to 46. The step must not be zero, as it divides. A direction of 0 counts
// as Right.
std::optional<double> steppedSliderValue(double stored, const SliderRange &range, int direction)
{
    const double shown = sliderShownValue(stored, range);
    // Back on the step grid, so 0.04 - 0.01 is 0.03 and not 0.0299999.
    const double index = std::round((shown - range.minimum) / range.step) + (direction < 0 ? -1 : 1);
    const double next = std::clamp(range.minimum + index * range.step, range.minimum, range.maximum);
    // Snaps to multiples of the step counted from zero, not from the minimum; the two grids agree
    // when the minimum is itself a multiple, as 12 is of 2. The clamp after it catches a rounding
    // that lands past an end.
    const double rounded = std::round(next / range.step) * range.step;
    const double value = std::clamp(rounded, range.minimum, range.maximum);
    // Compared with a tolerance of a thousandth of a step, since an exact test on doubles could
    // report rounding noise as a change.
    if (std::abs(value - stored) < range.step / 1000.0)
        return std::nullopt;
    if (std::abs(value - shown) < range.step / 1000.0)
        return std::nullopt; // at the end already: an out-of-range value stays as stored
    return value;
}

QString subtitleSizeLabel(const AppLocalizations &l10n, double size)
{
    return l10n.pixelValue(int(std::lround(size)));
}

QString subtitleOffsetLabel(const AppLocalizations &l10n, double offset)
{
    // Rounded and not cut: 0.29 * 100 is slightly under 29 in binary and would otherwise read 28.
    return l10n.seerrPercentValue(int(std::lround(offset * 100)));
}

QString downloadQualitySubtitle(DownloadQuality quality)
{
    const QString estimate = downloadQualityEstimatedSizePerHour(quality);
    if (quality == DownloadQuality::original)
        return estimate;
    return estimate + QStringLiteral(" • ") + downloadQualityEncodingInfo(quality);
}

// Names are compared exactly against kDownloadQualities, so a quality left out of that array reads
// as unknown.
std::optional<DownloadQuality> storedDownloadQuality(const QString &stored)
{
    for (const DownloadQuality quality : kDownloadQualities) {
        if (downloadQualityName(quality) == stored)
            return quality;
    }
    return std::nullopt;
}

QString downloadQualityTileLabel(const QString &stored)
{
    return downloadQualityLabel(storedDownloadQuality(stored).value_or(DownloadQuality::original));
}

int concurrentDownloadsFocus(int stored)
{
    return stored >= 1 && stored <= 8 ? stored : 1;
}

// With 3000 stored the list runs 0, 1024, 2048, 3000, 5120 and on. Without the added value the
// picker would have no row for the current setting.
QList<int> storageLimitChoices(int current)
{
    QList<int> out{0, 1024, 2048, 5120, 10240, 20480, 51200, 102400};
    if (!out.contains(current))
        out.append(current);
    std::sort(out.begin(), out.end());
    return out;
}

QString storageLimitTileLabel(const AppLocalizations &l10n, int mib)
{
    if (mib == 0)
        return l10n.adminNoLimit();
    // Divided as double, because integer division would turn 3000 / 1024 into 2 before the
    // formatting.
    return l10n.gbValue(QString::number(double(mib) / 1024.0, 'f', 1));
}

QString storageLimitChoiceLabel(const AppLocalizations &l10n, int mib)
{
    if (mib == 0)
        return l10n.adminNoLimit();
    return l10n.gbValue(QString::number(double(mib) / 1024.0, 'f', 0));
}

const QList<int> &imageCacheChoices()
{
    static const QList<int> choices{0, 100, 200, 350, 500, 1024, 2048};
    return choices;
}

int imageCacheFocus(int current)
{
    return imageCacheChoices().contains(current) ? current : 0;
}

QString imageCacheLabel(const AppLocalizations &l10n, int mib)
{
    return mib == 0 ? l10n.adminNoLimit() : l10n.mbValue(mib);
}

QString downloadLocationLabel(const AppLocalizations &l10n, const QString &stored)
{
    return stored.isEmpty() ? l10n.adminLibDefault() : stored;
}

// With no default label a compiler can warn about a new row left out here; the return after the
// switch covers values outside the enum.
bool downloadRowShown(DownloadRow row, DeviceLayout layout)
{
    switch (row) {
    case DownloadRow::TvOfflineSwitch:
        return layout == DeviceLayout::tv;
    case DownloadRow::WifiOnlySwitch:
        return layout != DeviceLayout::desktop;
    case DownloadRow::DownloadLocation:
        return layout == DeviceLayout::desktop;
    }
    return false;
}

// The tests run left to right, so a missing choice ends them before the dereference. Paths compare
// as plain text: the same folder spelled another way counts as a change.
bool folderChangeNeeded(const std::optional<QString> &chosen, const QString &stored)
{
    return chosen && !chosen->isEmpty() && *chosen != stored;
}

QString keepUnwatchedLabel(const AppLocalizations &l10n, int count)
{
    return count == 0 ? l10n.autoDownloadKeepAll() : QString::number(count);
}

QString keepUnwatchedSubtitle(const AppLocalizations &l10n, int count)
{
    return l10n.autoDownloadKeepUnwatchedSubtitle(count);
}

// The tests go upward, each relying on the ones before. Hours between the offered choices still
// get a label: 48 reads as after a day, 500 as after a week.
QString deleteAfterLabel(const AppLocalizations &l10n, int hours)
{
    if (hours < 0)
        return l10n.autoDownloadDeleteNever();
    if (hours == 0)
        return l10n.autoDownloadDeleteImmediately();
    if (hours < 168)
        return l10n.autoDownloadDeleteAfterDay();
    return l10n.autoDownloadDeleteAfterWeek();
}

QString autoDownloadCheckLabel(const AppLocalizations &l10n, const QDateTime &when,
                               const std::optional<QString> &error, int queued, const QDateTime &now)
{
    const QString whenText = relativeTimeLabel(l10n, when, now);
    // An error takes the place of the queued count, so a failed check shows no number.
    if (error)
        return l10n.autoDownloadLastCheckFailed(whenText, *error);
    return l10n.autoDownloadLastCheck(whenText, queued);
}

QString autoDownloadLastRunLabel(const AppLocalizations &l10n, const std::optional<AutoDownloadRunSummary> &summary,
                                 const QDateTime &now)
{
    if (!summary)
        return l10n.autoDownloadNeverChecked();
    QString text = autoDownloadCheckLabel(l10n, summary->at, summary->error, summary->queued, now);
    // One note at most: waiting for Wi-Fi wins when the storage is full as well.
    if (summary->waitingForWifi)
        text += QStringLiteral(" • ") + l10n.autoDownloadWaitingForWifi();
    else if (summary->storageFull)
        text += QStringLiteral(" • ") + l10n.autoDownloadStorageFull();
    return text;
}

QString autoDownloadSubscriptionLabel(const AppLocalizations &l10n, const QString &qualityPreset,
                                      const std::optional<QDateTime> &lastCheckedAt,
                                      const std::optional<QString> &lastError, int lastQueued, const QDateTime &now)
{
    // An unknown preset is treated as original, so it gets no foreground-only note either.
    const DownloadQuality quality = storedDownloadQuality(qualityPreset).value_or(DownloadQuality::original);
    QString text = downloadQualityLabel(quality);
    if (quality != DownloadQuality::original)
        text += QStringLiteral(" • ") + l10n.autoDownloadForegroundOnly();
    text += QStringLiteral(" • ");
    // The error and the queued count matter only with a check time; without one both are ignored.
    text += lastCheckedAt ? autoDownloadCheckLabel(l10n, *lastCheckedAt, lastError, lastQueued, now)
                          : l10n.autoDownloadNeverChecked();
    return text;
}

// The text " pg-13,,R,r" becomes PG-13 and R.
QStringList parseBlockedRatings(const QString &stored)
{
    QStringList out;
    for (const QString &piece : stored.split(QLatin1Char(','))) {
        const QString rating = piece.trimmed().toUpper();
        if (!rating.isEmpty() && !out.contains(rating))
            out.append(rating);
    }
    return out;
}

QString toggledBlockedRatings(const QString &stored, const QString &rating)
{
    QStringList blocked = parseBlockedRatings(stored);
    const QString canonical = rating.trimmed().toUpper();
    // A blank rating toggles nothing, yet the stored text still comes back in canonical form.
    if (canonical.isEmpty())
        return blocked.join(QLatin1Char(','));
    // Removing one is enough because parsing dropped the repeats. From "r, pg-13", toggling R
    // gives "PG-13"; toggling it again gives "PG-13,R", with the rating now last.
    if (!blocked.removeOne(canonical))
        blocked.append(canonical);
    return blocked.join(QLatin1Char(','));
}

bool ratingRanks(const QString &rating)
{
    const int severity = parentalRatingSeverity(rating);
    return severity != kUnrecognisedSeverity && severity != kUnratedSeverity;
}

QStringList effectiveRatings(const QStringList &serverRatings, const QStringList &blocked)
{
    QStringList out;
    for (const QStringList *list : {&serverRatings, &blocked}) {
        for (const QString &rating : *list) {
            if (!out.contains(rating))
                out.append(rating);
        }
    }
    // Equal severities fall back to the text, so the order does not depend on which list a rating
    // came from.
    std::stable_sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int sa = parentalRatingSeverity(a);
        const int sb = parentalRatingSeverity(b);
        if (sa != sb)
            return sa < sb;
        return a < b;
    });
    return out;
}

} // namespace tarvo::settings_pages
