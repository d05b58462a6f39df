/*
 * Loads the segments of one item together with the user's action for each segment type, then
 * answers position checks from that state without further requests. Loading replaces the state as
 * a whole, so checks see either nothing or one complete set. Two memories steer repeated checks:
 * the segment last entered, which marks a prompt as new, and the segments already skipped.
 */
#include "playback/services/media_segment_service.h"

#include "preference/user_preferences.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSegments, "tarvotv.playback.segments")

MediaSegmentService::MediaSegmentService(std::shared_ptr<MediaServerClient> client,
                                         std::shared_ptr<UserPreferences> preferences)
    : m_client(std::move(client)), m_preferences(std::move(preferences))
{
}

// Clears both memories too, so nothing entered or skipped in the former item affects the new one.
void MediaSegmentService::setSegments(QList<MediaSegment> segments, MediaSegmentActions actions)
{
    m_segments = std::move(segments);
    m_actions = std::move(actions);
    m_current.reset();
    m_skipped.clear();
}

QCoro::Task<QList<MediaSegment>> MediaSegmentService::loadSegments(QString itemId)
{
    // Taken before the wait so that a later call makes this ticket stale; the state is cleared at
    // once, so old segments do not act on the new item meanwhile.
    const FlowTicket load = m_loads.start();
    setSegments({}, {});
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (!client || !client->capabilities().mediaSegments || itemId.isEmpty())
        co_return {};
    // Read before the request: a setting changed later counts from the next load.
    const MediaSegmentActions actions = parseMediaSegmentActions(
        m_preferences ? m_preferences->get(PreferenceDeclarations::mediaSegmentActions)
                      : QString::fromLatin1(kDefaultMediaSegmentActions));
    QList<MediaSegment> segments;
    try {
        const nlohmann::json answer = co_await client->itemsApi().getMediaSegments(itemId);
        // The items interface answers the list itself; a whole answer carries it under "Items".
        const nlohmann::json *items = answer.is_array() ? &answer : jsonread::find(answer, "Items");
        if (items && items->is_array()) {
            for (const nlohmann::json &entry : *items) {
                const MediaSegment segment = MediaSegment::fromJson(entry);
                // Segments that are empty or end before they start are dropped, as no position
                // could lie inside them.
                if (segment.end > segment.start)
                    segments << segment;
            }
        }
    } catch (const std::exception &error) {
        qCDebug(lcSegments) << "no segments for the item:" << error.what();
        co_return {};
    }
    // A newer load (another item) wins.
    if (!load)
        co_return {};
    setSegments(segments, actions);
    co_return segments;
}

SegmentCheckResult MediaSegmentService::checkPosition(std::chrono::milliseconds position, bool promptsSuppressed)
{
    using std::chrono::microseconds;
    const microseconds at = position;
    // Seeking back before a skipped segment lets it be skipped again.
    m_skipped.removeIf([at](const MediaSegment &s) { return s.start >= at; });

    const MediaSegment *inside = nullptr;
    for (const MediaSegment &s : std::as_const(m_segments)) {
        // The end is exclusive: a segment from 10 s to 20 s no longer matches at 20 s. Where
        // segments overlap, the first in the list wins.
        if (s.start <= at && at < s.end) {
            inside = &s;
            break;
        }
    }
    if (!inside) {
        m_current.reset();
        return {};
    }
    const auto found = m_actions.find(inside->type);
    const MediaSegmentAction action = found == m_actions.end() ? MediaSegmentAction::nothing : found->second;
    if (action == MediaSegmentAction::nothing)
        return {};
    // Returns before the segment is noted as entered, so a prompt held back here can still come as
    // new once prompts are allowed again.
    if (action == MediaSegmentAction::askToSkip && promptsSuppressed)
        return {};

    SegmentCheckResult result;
    result.segment = *inside;
    // An end of 20000.4 ms gives 20001 ms; rounding down would land at 20000 ms, still inside the
    // segment.
    result.skipTarget = std::chrono::ceil<std::chrono::milliseconds>(inside->end);
    const bool entered = !m_current || m_current->id != inside->id;
    if (entered)
        m_current = *inside;
    if (action == MediaSegmentAction::askToSkip) {
        if (inside->duration() < kAskMinimum)
            return {};
        result.action = MediaSegmentAction::askToSkip;
        result.isNew = entered;
        return result;
    }
    // Skip: once per segment, unless it was seeked back before.
    const bool skipped = std::any_of(m_skipped.cbegin(), m_skipped.cend(),
                                     [inside](const MediaSegment &s) { return s.id == inside->id; });
    // After a skip of 10 s to 20 s, seeking to 12 s plays on, while seeking to 9 s forgets the
    // skip and the segment is skipped again.
    if (inside->duration() < kSkipMinimum || skipped)
        return {};
    m_skipped << *inside;
    result.action = MediaSegmentAction::skip;
    result.isNew = true;
    return result;
}

} // namespace tarvo
