/*
 * Builds the playback and relative-time labels that need catalogue words. A time slot is either
 * formatted directly or passed to the trailing-time label, which asks for the end time and falls
 * back to the total duration when there is none. Callers may pass `now` to fix the moment a label
 * is computed for.
 */
#include "data/text/time_labels.h"

#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <cmath>

namespace tarvo {

using std::chrono::microseconds;

QString formatPlaybackEndsAt(const AppLocalizations &l10n, microseconds total, microseconds position, bool use24Hour,
                             double speed, const QDateTime &now)
{
    if (total.count() <= 0)
        return {};
    const microseconds remaining = total - position;
    if (remaining.count() <= 0)
        return {};
    // Zero, negative, infinite and NaN speeds count as normal speed, which keeps the division
    // below valid.
    if (!std::isfinite(speed) || !(speed > 0))
        speed = 1.0;
    // 600 seconds left at speed 1.5 end 400,000 ms from now.
    const std::int64_t adjustedMs = std::llround(double(remaining.count() / 1000) / speed);
    // A very short rest or a high speed can round to zero, which gives no label.
    if (adjustedMs <= 0)
        return {};
    return l10n.endsAt(leftToRightIsolate(formatClockTime(now.toLocalTime().addMSecs(adjustedMs), use24Hour)));
}

QString formatPlaybackTrailingTime(const AppLocalizations &l10n, microseconds total, PlaybackTimeDisplay display,
                                   microseconds position, bool use24Hour, double speed, const QDateTime &now)
{
    switch (display) {
    case PlaybackTimeDisplay::endsAt: {
        const QString endsAt = formatPlaybackEndsAt(l10n, total, position, use24Hour, speed, now);
        return endsAt.isEmpty() ? formatPlaybackDuration(total) : endsAt;
    }
    case PlaybackTimeDisplay::timeRemaining:
        // The media time left, not scaled by speed. A position past the total is clamped by the
        // formatter and reads "-0:00".
        if (total.count() > 0)
            return QLatin1Char('-') + formatPlaybackDuration(total - position);
        return formatPlaybackDuration(total);
    case PlaybackTimeDisplay::totalDuration:
        break;
    }
    return formatPlaybackDuration(total);
}

QString formatPlaybackTimeSlot(const AppLocalizations &l10n, microseconds total, microseconds position, PlaybackTimeSlot slot,
                               bool use24Hour, double playbackSpeed, const QDateTime &now)
{
    switch (slot) {
    case PlaybackTimeSlot::none: return {};
    case PlaybackTimeSlot::elapsed: return formatPlaybackDuration(position);
    case PlaybackTimeSlot::totalDuration: return formatPlaybackDuration(total);
    case PlaybackTimeSlot::timeRemaining:
        return formatPlaybackTrailingTime(l10n, total, PlaybackTimeDisplay::timeRemaining, position, use24Hour, playbackSpeed, now);
    case PlaybackTimeSlot::endsAt:
        return formatPlaybackTrailingTime(l10n, total, PlaybackTimeDisplay::endsAt, position, use24Hour, playbackSpeed, now);
    case PlaybackTimeSlot::time: return formatClockTime(now.toLocalTime(), use24Hour);
    }
    return {};
}

QString relativeTimeLabel(const AppLocalizations &l10n, const QDateTime &past, const QDateTime &now)
{
    // Negative when `past` lies ahead of `now`, which then reads as just now.
    const std::int64_t seconds = past.secsTo(now);
    if (seconds < 60)
        return l10n.justNow();
    if (seconds < 3600)
        return l10n.minutesAgo(int(seconds / 60));
    // Tested before the hours, so those run from 1 to 23; 90,000 seconds read as 1 day.
    if (seconds >= 86400)
        return l10n.daysAgo(int(seconds / 86400));
    return l10n.hoursAgo(int(seconds / 3600));
}

} // namespace tarvo
