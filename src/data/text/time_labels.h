#pragma once

#include "preference/preference_enum_types.h"
#include "server_core/json_readers.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <chrono>
#include <vector>

namespace tarvo {

class AggregatedItem;
struct MediaStream;
class AppLocalizations;

// The label settings' values (declared with the preferences).
using PlaybackTimeDisplay = pref::PlaybackTimeDisplay;
using PlaybackTimeSlot = pref::PlaybackTimeSlot;
using MediaTypeBadgeBehavior = pref::MediaTypeBadgeBehavior;

QString formatPlaybackDuration(std::chrono::microseconds duration);
// A run time for a card or a facts line: "45m", "1h 5m"; a whole hour reads "2h", or
// "2h 0m" where the screen shows its minutes always.
enum class ZeroMinutes { Drop, Show };
QString formatRuntimeShort(std::chrono::microseconds duration, ZeroMinutes zeroMinutes = ZeroMinutes::Drop);
QString formatClockTime(const QDateTime &time, bool use24Hour);
// A day as the locale writes its long date, without the year and with the short
// names of the weekday and the month: "Mon, Jan 4", "lun. 4 janv.", "1月4日周一".
QString shortDayLabel(const QDate &day, const QLocale &locale);
// A day as the locale writes its long date, without the weekday and with the
// short name of the month: "Jan 4, 2026", "4. Jan. 2026", "2026年1月4日".
QString mediumDateLabel(const QDate &day, const QLocale &locale);
QString videoRangeLabel(const Json &videoStream);
QString videoRangeLabel(const MediaStream &videoStream);
bool showsMediaTypeBadges(MediaTypeBadgeBehavior behavior, const std::vector<AggregatedItem> &items);

// Labels that take catalogue texts. `now` is the current local time.
QString formatPlaybackEndsAt(const AppLocalizations &l10n, std::chrono::microseconds total, std::chrono::microseconds position,
                             bool use24Hour, double speed, const QDateTime &now = QDateTime::currentDateTime());
QString formatPlaybackTrailingTime(const AppLocalizations &l10n, std::chrono::microseconds total, PlaybackTimeDisplay display,
                                   std::chrono::microseconds position, bool use24Hour, double speed,
                                   const QDateTime &now = QDateTime::currentDateTime());
QString formatPlaybackTimeSlot(const AppLocalizations &l10n, std::chrono::microseconds total, std::chrono::microseconds position,
                               PlaybackTimeSlot slot, bool use24Hour, double playbackSpeed = 1.0,
                               const QDateTime &now = QDateTime::currentDateTime());
QString relativeTimeLabel(const AppLocalizations &l10n, const QDateTime &past, const QDateTime &now = QDateTime::currentDateTime());

} // namespace tarvo
