#pragma once

#include "data/models/media_segment.h"
#include "server_core/server_type.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

struct SegmentCheckResult {
    MediaSegmentAction action = MediaSegmentAction::nothing;
    std::optional<MediaSegment> segment;
    // The segment's end rounded up to a whole millisecond.
    std::optional<std::chrono::milliseconds> skipTarget;
    // Whether the segment was entered with this check.
    bool isNew = false;
};

// The skippable segments of the item that plays (intro, outro, ...), and what
// to do at a position: ask to skip a segment of at least 3 s once it is
// entered, skip one of at least 1 s once (again after seeking back before it).
class MediaSegmentService {
public:
    static constexpr std::chrono::milliseconds kAskMinimum{3000};
    static constexpr std::chrono::milliseconds kSkipMinimum{1000};

    MediaSegmentService(std::shared_ptr<MediaServerClient> client, std::shared_ptr<UserPreferences> preferences);

    // Clears the state and loads the item's segments; empty on a failure.
    QCoro::Task<QList<MediaSegment>> loadSegments(QString itemId);
    // Segments and actions given directly (tests, offline copies).
    void setSegments(QList<MediaSegment> segments, MediaSegmentActions actions);

    SegmentCheckResult checkPosition(std::chrono::milliseconds position, bool promptsSuppressed = false);
    std::optional<MediaSegment> currentSegment() const { return m_current; }

private:
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    QList<MediaSegment> m_segments;
    MediaSegmentActions m_actions;
    std::optional<MediaSegment> m_current;
    QList<MediaSegment> m_skipped;
    FlowGeneration m_loads; // a newer load (another item) wins
};

} // namespace tarvo
