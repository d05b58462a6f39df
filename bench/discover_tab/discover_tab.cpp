// The audiobook discover tab from its start to every row and cover filled:
// twelve genre rows of four books each, none with an archive page or an
// ISBN, so forty-eight cover searches, against a loopback catalogue that
// answers each request after 50 ms. Next to it, in the same run, curl
// fetching the same sixty addresses with at most six at once. Medians of
// five runs each; last line "ratio tab/curl: X".

#include "data/discovery/discovery_choices.h"
#include "data/viewmodels/book_discover_view_model.h"
#include "preference/user_preferences.h"

#include "fakes/fake_http_server.h"

#include <server_core/http_types.h>
#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Starts a fake catalogue with two routes, picks the genres, stores them as preferences, then
// times two clients against that one server. Each run first builds a fresh view model and waits
// until its covers are complete, then launches curl with the address list prepared beforehand.
// Everything happens on the main thread, so waiting is done by running short event loops, which
// also lets the view model and the process object make progress. The genre list is shared state:
// it decides the stored preferences, the curl addresses and the number of covers that ends a run.
constexpr int kBooksPerGenre = 4;
// With sixty addresses and six at a time, curl needs at least ten waves of 50 ms, so about 500 ms
// is the floor for its side.
constexpr int kLatencyMs = 50;

// Used both for the feed answer and for curl's search addresses, so the two must keep sharing it.
QString bookTitle(const QString &genre, int n) { return genre + QStringLiteral(" title ") + QString::number(n); }

// Takes its own copy, so sorting leaves the caller's run order alone. The list must not be empty;
// five values give index 2, the middle one.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns true as soon as the condition holds, and checks it before the time limit, so a condition
// already met costs no wait. Each pass runs a real event loop for about 1 ms, which bounds how
// late a finished run is noticed.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "the loopback catalogue did not listen\n");
        return 1;
    }
    server.setLatency(kLatencyMs);
    server.route("GET", QStringLiteral("/api/feed/audiobooks"), [](const FakeRequest &request) {
        // A request without a genre gets books with an empty prefix rather than an error.
        const QString genre = request.queryValue(QStringLiteral("genre")).value_or(QString());
        nlohmann::json books = nlohmann::json::array();
        for (int n = 1; n <= kBooksPerGenre; ++n)
            books.push_back({{"id", (genre + QString::number(n)).toStdString()}, {"title", bookTitle(genre, n).toStdString()}});
        return FakeResponse::json({{"books", books}});
    });
    // Every search gets the same single document, whatever was asked, so each lookup succeeds on
    // its first answer.
    server.route("GET", QStringLiteral("/search.json"),
                 [](const FakeRequest &) { return FakeResponse::json({{"docs", {{{"cover_i", 7}}}}}); });

    // The cut to twelve comes before the sorting: these are the first twelve selectable genres put
    // in order, not the first twelve of the sorted list.
    const QStringList genres = discovery_choices::sorted(
        discovery_choices::Catalogue::genres, discovery_choices::selectable(discovery_choices::Catalogue::genres).mid(0, 12));
    const QString origin = server.origin();

    // The same sixty addresses for curl.
    QStringList urls;
    // Each genre adds one feed address and four searches, so twelve genres give 12 * (1 + 4) = 60.
    for (const QString &genre : genres) {
        QueryParams feed;
        feed.add(QStringLiteral("format"), "json").add(QStringLiteral("genre"), genre);
        feed.add(QStringLiteral("sort_field"), "popularity").add(QStringLiteral("sort_order"), "desc");
        feed.add(QStringLiteral("limit"), 24);
        urls << origin + QStringLiteral("/api/feed/audiobooks/?") + QString::fromUtf8(feed.encoded());
        for (int n = 1; n <= kBooksPerGenre; ++n) {
            QueryParams search;
            search.add(QStringLiteral("q"), bookTitle(genre, n) + QStringLiteral(" Unknown Author"));
            search.add(QStringLiteral("limit"), 1).add(QStringLiteral("fields"), "cover_i");
            urls << origin + QStringLiteral("/search.json?") + QString::fromUtf8(search.encoded());
        }
    }

    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("p.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store);
    bool stored = false;
    // The coroutine takes its data as parameters because those are copied into its frame. Captures
    // would live in the lambda object, a temporary that is gone once this statement ends, while
    // the coroutine may still be suspended.
    [](std::shared_ptr<UserPreferences> p, QStringList list, bool *done) -> QCoro::Task<> {
        co_await discovery_choices::store(discovery_choices::Catalogue::genres, *p, std::move(list));
        *done = true;
    }(preferences, genres, &stored);
    waitFor([&stored] { return stored; }, 5000);

    constexpr int kRuns = 5;
    std::vector<double> ours, curls;
    int peak = 0;
    for (int run = 0; run < kRuns; ++run) {
        BookDiscoverViewModel::Collaborators c;
        c.endpoints = {origin, origin, origin, origin, origin};
        c.preferences = preferences;
        BookDiscoverViewModel tab(std::move(c), true);
        QElapsedTimer clock;
        // Started after construction, so only the work from start() onwards is timed.
        clock.start();
        tab.start();
        // The size check waits for one cover per book, 12 * 4 = 48, and is reached only once the
        // genres are ready.
        const bool filled = waitFor([&tab, &genres] {
            if (!tab.genres().ready())
                return false;
            return tab.covers().covers().size() == genres.size() * kBooksPerGenre;
        }, 60000);
        if (!filled) {
            std::fprintf(stderr, "the tab did not fill its rows\n");
            return 1;
        }
        ours.push_back(double(clock.elapsed()));
        peak = std::max(peak, tab.peakRequestsPerHost());

        QStringList args{QStringLiteral("--silent"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
                         QStringLiteral("6")};
        // curl applies one -o to one address, so the option is repeated for each of them.
        for (const QString &url : urls)
            args << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
        QProcess curl;
        QElapsedTimer curlClock;
        curlClock.start();
        curl.start(QStringLiteral("curl"), args);
        // start() leaves the NotRunning state before it returns, so the first check does not end
        // the wait early. The measured time includes launching the process.
        if (!waitFor([&curl] { return curl.state() == QProcess::NotRunning; }, 60000) || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curls.push_back(double(curlClock.elapsed()));
    }
    const double tabMs = median(ours);
    const double curlMs = median(curls);
    // The request count covers both sides and all runs, while the address count is for one side of
    // one run.
    std::printf("requests: %lld (%d addresses per side per run), at most %d at once per host on the tab's side\n",
                qlonglong(server.requests().size()), int(urls.size()), peak);
    std::printf("tab: %.0f ms (median of %d)\n", tabMs, kRuns);
    std::printf("curl --parallel --parallel-max 6: %.0f ms (median of %d)\n", curlMs, kRuns);
    std::printf("ratio tab/curl: %.2f\n", tabMs / curlMs);
    return 0;
}
