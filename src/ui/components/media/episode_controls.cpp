#include "ui/components/media/episode_controls.h"

#include "l10n/message_format.h"

namespace tarvo {

bool matchesEpisodeFilter(EpisodeFilter filter, bool played, std::int64_t positionMicros)
{
    switch (filter) {
    case EpisodeFilter::all: return true;
    case EpisodeFilter::unwatched: return !played;
    case EpisodeFilter::inProgress: return !played && positionMicros > 0;
    }
    return true;
}

QString programmeLine(bool loading, const QString &title)
{
    if (loading)
        return QStringLiteral("Loading guide...");
    return title.isEmpty() ? QStringLiteral("Guide unavailable") : title;
}

QString programmeHeading(const QString &word, const QString &timeText)
{
    // The times read left to right in a right-to-left heading too: isolated,
    // "12:30 AM - 1:30 AM" keeps its order instead of being reordered around
    // its dash.
    return timeText.isEmpty() ? word : word + QStringLiteral("  ") + leftToRightIsolate(timeText);
}

QString previousChannelTooltip(const QString &channelName)
{
    return channelName.isEmpty() ? QStringLiteral("Previous channel")
                                 : QStringLiteral("Previous channel: ") + channelName;
}

} // namespace tarvo
