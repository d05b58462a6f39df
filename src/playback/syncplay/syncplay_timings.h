#pragma once

// The times group watching keeps, shared by the manager and its parts (the
// alignment to the group's commands, the transport requests, the readiness
// reports): how often the server is pinged, how long a report, a seek or a
// queue change waits before it is sent, the caps of a late catch-up, and how
// near its end an item counts as ended.

#include <QtGlobal>

namespace tarvo::syncplay_timing {

inline constexpr qint64 kPingIntervalMs = 15000;
inline constexpr qint64 kDriftCheckMs = 2000;
inline constexpr qint64 kLocalQueueDebounceMs = 400;
inline constexpr qint64 kQueueFollowUpMs = 750;
inline constexpr qint64 kReadyHandshakeMs = 2500;
inline constexpr int kReadyHandshakeTicks = 5;
inline constexpr qint64 kReadyReportMs = 900;
inline constexpr qint64 kBufferingReportMs = 350;
inline constexpr qint64 kSeekDebounceMs = 250;
inline constexpr qint64 kBufferingSuppressionMs = 2500;
inline constexpr qint64 kReportRetryMs = 1200;
inline constexpr qint64 kMaxLateCatchUpMs = 15000;
inline constexpr qint64 kUnknownDurationCapMs = 21'600'000;
// How near its end an item's position must be for its end to be told.
inline constexpr qint64 kItemEndMarginMs = 2000;

} // namespace tarvo::syncplay_timing
