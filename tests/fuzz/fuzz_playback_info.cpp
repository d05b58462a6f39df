// The playback-information answer through the stream resolver of either
// server kind: whatever the server sends, resolving gives a stream or fails
// with the resolver's own errors (nothing to play, an answer of the wrong
// shape, a transport failure) — never another exception or undefined
// behaviour — and the credentials go only to the server's own origin.
#include "answering_client.h"
#include "await_task.h"

#include "playback_core/server_playback.h"
#include "server_core/authorization.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Called from inside the try block of the entry point. Because it aborts instead of throwing, none
// of the handlers there can take a broken rule for a refused answer.
void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "stream resolution out of bounds: %s\n", what);
        std::abort();
    }
}

bool onServerOrigin(const QString &address)
{
    const QUrl url(address);
    const QUrl base(tarvo::fuzz::kAnsweringBase);
    return url.scheme() == base.scheme() && url.host() == base.host() && url.port(80) == base.port(80);
}

void checkResult(const tarvo::StreamResolutionResult &r)
{
    check(!r.streamUrl.isEmpty(), "a result without an address");
    // Read as an implication: a result may point to another origin, but then it must not carry the
    // Authorization header.
    check(!r.headers.contains(QStringLiteral("Authorization")) || onServerOrigin(r.streamUrl),
          "credentials for another origin");
    // Holds for the server's own origin too: the token may travel in the header, never in the
    // address. The subtitle addresses below follow the same rule.
    check(!r.streamUrl.contains(QLatin1String("fuzz-token")), "the token in the address");
    for (const tarvo::ExternalSubtitle &subtitle : r.externalSubtitles)
        check(!subtitle.url.isEmpty() && !subtitle.url.contains(QLatin1String("fuzz-token")), "subtitle address");
    (void)r.deliveredFormat();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    tarvo::fuzz::ensureApplication("fuzz_playback_info");
    static tarvo::fuzz::AnsweringClient clients[] = {tarvo::fuzz::AnsweringClient(tarvo::ServerType::jellyfin),
                                                     tarvo::fuzz::AnsweringClient(tarvo::ServerType::emby)};
    // Four ways to ask about the same answer: the defaults, no direct play, neither direct play
    // nor direct stream, and a named media source with a start time. With ticks of 100 ns,
    // 600,000,000 of them are 60 s.
    tarvo::StreamRequest requests[4];
    requests[1].enableDirectPlay = false;
    requests[2].enableDirectPlay = requests[2].enableDirectStream = false;
    requests[3].mediaSourceId = QStringLiteral("src-2");
    requests[3].startTimeTicks = 600'000'000;
    for (tarvo::fuzz::AnsweringClient &server : clients) {
        server.answerWith(data, size);
        const bool jellyfin = server.client->serverType() == tarvo::ServerType::jellyfin;
        // The resolver gets the authorization scheme and flag that match the client's server type;
        // a mismatch would test a pairing that the two kinds do not have. The callback gives an
        // empty object for every request, so the server's answer is the part that varies.
        tarvo::ServerStreamResolver resolver(
            server.client,
            tarvo::ServerPlaybackKind{QString::fromLatin1(jellyfin ? tarvo::kJellyfinAuthScheme : tarvo::kEmbyAuthScheme),
                                      jellyfin},
            [](const tarvo::StreamRequest &) { return nlohmann::ordered_json::object(); });
        const tarvo::QueueEntry entry = tarvo::QueueEntry::itemMap({{"Id", "item-1"}, {"Type", "Movie"}});
        // Each request has its own try block, so a refusal of one still lets the remaining ones
        // run against the same answer.
        for (const tarvo::StreamRequest &request : requests) {
            try {
                // The result is checked inside the try block, so an exception from reading the
                // delivered format is judged by the same handlers as one from resolving.
                checkResult(tarvo::test::awaitTask(resolver.resolve(entry, request)));
            } catch (const tarvo::StreamUnavailableError &) {
                continue; // refusals of the answer are valid outcomes
            } catch (const tarvo::FormatError &) {
                continue;
            } catch (const tarvo::HttpClientException &) {
                continue;
            } catch (const std::exception &error) {
                // Reached only by exceptions that the three handlers above did not take. This
                // handler has to stay last, since a handler for the base class placed earlier
                // would take the errors derived from it.
                std::fprintf(stderr, "resolving threw an unexpected error: %s\n", error.what());
                std::abort();
            }
        }
    }
    return 0;
}
