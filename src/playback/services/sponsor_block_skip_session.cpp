#include "playback/services/sponsor_block_skip_session.h"

namespace tarvo {

void SponsorBlockSkipSession::setSegments(QList<SponsorSegment> segments)
{
    m_segments = std::move(segments);
    m_lastSkipped.reset();
}

void SponsorBlockSkipSession::clear() { setSegments({}); }

SponsorBlockSkipDecision SponsorBlockSkipSession::checkPosition(double seconds)
{
    for (int i = 0; i < m_segments.size(); ++i) {
        const SponsorSegment &s = m_segments[i];
        if (!(s.startSeconds <= seconds && seconds < s.endSeconds))
            continue;
        if (s.endSeconds - s.startSeconds < kMinimumSeconds || m_lastSkipped == i)
            return {};
        m_lastSkipped = i;
        return {s.endSeconds};
    }
    m_lastSkipped.reset();
    return {};
}

} // namespace tarvo
