#pragma once

// Texts and tests of the live TV and episode-list controls.

#include <QString>

#include <cstdint>

namespace tarvo {

enum class EpisodeFilter { all, unwatched, inProgress };

// unwatched: not played; inProgress: not played and started (a position of
// at least one microsecond).
bool matchesEpisodeFilter(EpisodeFilter filter, bool played, std::int64_t positionMicros);

// The programme line of a now/next block: the loading text while loading,
// else the title, else "Guide unavailable".
QString programmeLine(bool loading, const QString &title);
// "Now" or "Next", two spaces and the time range when there is one, the
// range isolated left to right.
QString programmeHeading(const QString &word, const QString &timeText);
QString previousChannelTooltip(const QString &channelName);

} // namespace tarvo
