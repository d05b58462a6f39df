// Request-service answers read as every record: each read either gives a
// record or fails with SeerrRecordError (never another failure, never a
// crash); a record read back from what it wrote writes the same again; the
// status and download summary of a title's media entry stay in range.
#include "data/requests/seerr_quality_status.h"
#include "data/requests/seerr_service_records.h"
#include "data/requests/seerr_title_records.h"

#include "server_core/answer_json.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process instead of throwing, so the handler in readAs cannot swallow it.
[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "request-service record: %s\n", what);
    std::abort();
}

// No summary is a valid state; one that exists must describe a real amount of data.
void checkSummary(const std::optional<tarvo::SeerrDownloadSummary> &summary)
{
    if (!summary)
        return;
    // The progress test is written as a negated range so that NaN fails it; "progress < 0 ||
    // progress > 1" would let NaN through. A total of zero bytes is refused, while downloaded
    // equal to total, a finished download, passes.
    if (!(summary->progress >= 0 && summary->progress <= 1) || summary->percent() < 0 || summary->percent() > 100
        || summary->totalBytes <= 0 || summary->downloadedBytes < 0 || summary->downloadedBytes > summary->totalBytes)
        fault("download summary out of range");
}

// R needs a static fromJson and a toJson. Only SeerrRecordError counts as a refusal; any other
// exception leaves this function and ends the run.
template <class R>
void readAs(const nlohmann::json &json)
{
    try {
        const R record = R::fromJson(json);
        // dump throws the JSON library's own error on text that is not valid UTF-8, and the
        // handler below does not take that type.
        const std::string once = record.toJson().dump();
        // The first written form is compared with the second, not with the input, because the
        // input may hold fields the record does not keep or the same value spelt another way. One
        // pass settles the form; after that it must not change.
        const std::string twice = R::fromJson(nlohmann::json::parse(once)).toJson().dump();
        if (once != twice)
            fault("a written record reads back differently");
        // Decided at compile time, so the body is not compiled for the other record types, which
        // could not be passed to it.
        if constexpr (std::is_same_v<R, tarvo::SeerrMediaInfo>) {
            // Standard and 4K status are derived separately from one record, so both are walked.
            for (bool is4k : {false, true}) {
                const auto status = tarvo::SeerrQualityStatus::of(record, is4k, false, 1);
                checkSummary(status.download);
                (void)status.seasonStatus();
                (void)status.cancelableRequests();
                (void)status.unavailableOrRequestedSeasons();
                (void)status.isInFlight();
            }
        }
        if constexpr (std::is_same_v<R, tarvo::SeerrRequest>)
            checkSummary(tarvo::SeerrDownloadSummary::forRequest(record));
    } catch (const tarvo::SeerrRecordError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    nlohmann::json json;
    const char *text = reinterpret_cast<const char *>(data);
    // A true result means the text could not be read as JSON, and the input ends here.
    if (tarvo::parseAnswerJson(text, text + size, json))
        return 0;
    using namespace tarvo;
    // The same document is offered to every record type whatever its shape. Each call handles its
    // own refusal, so one type's rejection does not keep the next from being tried.
    readAs<SeerrRequestListResponse>(json);
    readAs<SeerrIssueListResponse>(json);
    readAs<SeerrRequest>(json);
    readAs<SeerrIssue>(json);
    readAs<SeerrMedia>(json);
    readAs<SeerrMediaInfo>(json);
    readAs<SeerrUser>(json);
    readAs<SeerrQuota>(json);
    readAs<SeerrRequestCounts>(json);
    readAs<SeerrIssueCounts>(json);
    readAs<SeerrDiscoverPage>(json);
    readAs<SeerrMovieDetails>(json);
    readAs<SeerrTvDetails>(json);
    readAs<SeerrCollection>(json);
    readAs<SeerrPersonDetails>(json);
    readAs<SeerrPersonCombinedCredits>(json);
    readAs<SeerrGenre>(json);
    readAs<SeerrServiceServerDetails>(json);
    readAs<SeerrRadarrSettings>(json);
    readAs<SeerrSonarrSettings>(json);
    (void)SeerrLanguage::fromJson(json);
    return 0;
}
