// The media segments of an item (intro, outro, ...) as either server answers
// them: whatever the answer, loading gives segments that end after they
// start or none, and the skip decisions and the prompt's figures stay in
// range at every position, with no overflow: a skip only ever moves forward.
#include "answering_client.h"
#include "await_task.h"

#include "playback/services/media_segment_service.h"
#include "ui/screens/playback/player_prompts.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace std::chrono;

namespace {

// Aborts rather than throws, so a broken rule ends the run as a crash tied to its input. The
// message goes out first because abort never returns.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "media segments out of range: %s\n", what);
        std::abort();
    }
}

// The segments passed here only choose which positions to try; the decisions come from what the
// service itself holds. Callers must therefore pass the same list that the service last loaded or
// was given.
void exercise(tarvo::MediaSegmentService &service, const QList<tarvo::MediaSegment> &segments)
{
    // Fixed positions that need no segment: the start, two just around ordinary playback, and one
    // a year in, past the end of ordinary items.
    std::vector<milliseconds> positions{0ms, 999ms, 5'000ms, hours(3), hours(24 * 365)};
    for (const tarvo::MediaSegment &s : segments) {
        positions.push_back(floor<milliseconds>(s.start));
        // Half the duration is added to the start instead of halving start plus end, since that
        // sum could overflow for ends near the top of the range.
        positions.push_back(floor<milliseconds>(s.start + s.duration() / 2));
        // Rounding down here and up on the next step brackets the end on both sides. An end at
        // 10.4 ms gives 9 ms and 11 ms; an end at 0.5 ms gives -1 ms, so the service is asked
        // about negative positions too.
        positions.push_back(floor<milliseconds>(s.end) - 1ms);
        positions.push_back(ceil<milliseconds>(s.end));
    }
    for (const bool suppressed : {false, true}) {
        for (const milliseconds at : positions) {
            const tarvo::SegmentCheckResult result = service.checkPosition(at, suppressed);
            if (result.action == tarvo::MediaSegmentAction::nothing)
                continue;
            // Must come before the checks below, which dereference both values.
            check(result.segment && result.skipTarget, "a decision without its segment");
            // Strictly greater: a target equal to the position would leave playback where it is,
            // with the same decision due again.
            check(*result.skipTarget > at, "a skip that does not move forward");
            const tarvo::prompts::SkipFigures figures
                = tarvo::prompts::skipFigures(result.segment->start, result.segment->end, at);
            // A NaN fails both comparisons, so a division by a zero length would be caught here as
            // well.
            check(figures.remainingFraction >= 0 && figures.remainingFraction <= 1, "remaining fraction");
            check(figures.secondsLeft >= 0, "seconds left");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tarvo::fuzz::ensureApplication("fuzz_media_segments");
    // Built once and kept for all later inputs, so each input has to replace the previous answer
    // before anything is loaded.
    static tarvo::fuzz::AnsweringClient clients[] = {tarvo::fuzz::AnsweringClient(tarvo::ServerType::jellyfin),
                                                     tarvo::fuzz::AnsweringClient(tarvo::ServerType::emby)};
    for (tarvo::fuzz::AnsweringClient &server : clients) {
        server.answerWith(data, size);
        // A new service for each input and server, so that segments and actions set in an earlier
        // round cannot affect this one.
        tarvo::MediaSegmentService service(server.client, nullptr);
        QList<tarvo::MediaSegment> segments;
        try {
            segments = tarvo::test::awaitTask(service.loadSegments(QStringLiteral("item-1")));
        } catch (const std::exception &error) {
            // No exception is a valid outcome of loading: an unusable answer has to come back as
            // an empty list.
            std::fprintf(stderr, "loading segments threw: %s\n", error.what());
            std::abort();
        }
        for (const tarvo::MediaSegment &s : segments)
            check(s.end > s.start, "a segment that ends before it starts");
        // The answer's own choices of action, then every kind asked, then skipped.
        exercise(service, segments);
        using Type = tarvo::MediaSegmentType;
        // The loaded actions may leave some kinds at "nothing", which exercise passes over. Giving
        // one action to every listed kind, unknown included, makes the same segments reach the
        // skip checks.
        for (const tarvo::MediaSegmentAction action :
             {tarvo::MediaSegmentAction::askToSkip, tarvo::MediaSegmentAction::skip}) {
            tarvo::MediaSegmentActions actions;
            for (const Type type : {Type::intro, Type::outro, Type::preview, Type::recap, Type::commercial, Type::unknown})
                actions[type] = action;
            service.setSegments(segments, actions);
            exercise(service, segments);
        }
    }
    return 0;
}
