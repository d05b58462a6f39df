// Writes a home rows cache of 12 rows of 15 realistic items (about 1 MB of
// JSON) through the cache service and reads it back, next to a bare nlohmann
// dump and parse of the same document on the UI thread. Prints the medians of
// both and, for both, the longest gap of a 1 ms UI-thread timer while they
// ran; the last line is "ratio cache/bare: X".

#include "data/services/row_cache_stores.h"

#include "../support/bench_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>

using namespace tarvo;
using nlohmann::json;

namespace {

constexpr int kRows = 12;
// 12 rows of 15 make 180 items in the document.
constexpr int kItemsPerRow = 15;
constexpr int kRuns = 15;
// These runs are carried out and checked like the others, but their figures are dropped, so the
// loop in main makes 17 passes for 15 results.
constexpr int kWarmUps = 2;

// Builds the same item for the same row and index on each call. Much of the bulk is the Overview
// text: 1811 bytes an item, about 326 kB over 180 items.
json realisticItem(int row, int index)
{
    const std::string id = "item-" + std::to_string(row) + "-" + std::to_string(index);
    json people = json::array();
    for (int p = 0; p < 14; ++p)
        people.push_back({{"Name", "Person Name " + std::to_string(p)},
                          {"Id", "person-" + std::to_string(p * 7919 + index)},
                          {"Role", "A role of some length " + std::to_string(p)},
                          {"Type", p < 8 ? "Actor" : "Director"},
                          {"PrimaryImageTag", "0f7c3a1e9b2d4c6a8e0f" + std::to_string(p)}});
    json streams = json::array();
    for (int s = 0; s < 4; ++s)
        streams.push_back({{"Codec", s == 0 ? "hevc" : "eac3"},
                           {"Language", "eng"},
                           {"DisplayTitle", "Stream " + std::to_string(s) + " - English - Dolby Digital+ 5.1"},
                           {"Type", s == 0 ? "Video" : "Audio"},
                           {"Index", s},
                           {"BitRate", 640000 + s},
                           {"Channels", 6},
                           {"SampleRate", 48000},
                           {"IsDefault", s < 2},
                           {"Width", 3840},
                           {"Height", 2160}});
    // nlohmann reads a braced list of pairs that start with a string as an object, so plain lists
    // such as Genres are marked with json::array. Index 0, 3, 6, 9 and 12 become episodes, the
    // other ten are movies.
    return {{"Id", id},
            {"Name", "A Film Title Number " + std::to_string(index)},
            {"ServerId", "5c0a8a1f3e2d4b6c"},
            {"Type", index % 3 ? "Movie" : "Episode"},
            {"SeriesName", "Some Series"},
            {"SeriesId", "series-" + std::to_string(row)},
            {"Overview", std::string(1800, 'o') + " ends here."},
            {"Genres", json::array({"Drama", "Thriller", "Science Fiction"})},
            {"CommunityRating", 7.4},
            {"CriticRating", 81},
            {"OfficialRating", "PG-13"},
            {"ProductionYear", 2000 + index},
            {"PremiereDate", "2021-04-01T00:00:00.0000000Z"},
            {"DateCreated", "2024-02-11T19:03:55.1234567Z"},
            {"RunTimeTicks", 72000000000LL + index},
            {"ProviderIds", {{"Tmdb", "12345"}, {"Imdb", "tt1234567"}, {"Tvdb", "98765"}}},
            {"ImageTags", {{"Primary", "a1b2c3d4e5f6"}, {"Logo", "f6e5d4c3b2a1"}, {"Thumb", "0a1b2c3d4e5f"}}},
            {"BackdropImageTags", json::array({"b1c2d3e4f5a6", "c2d3e4f5a6b1"})},
            {"UserData", {{"PlaybackPositionTicks", 0}, {"PlayCount", 1}, {"IsFavorite", false}, {"Played", true},
                          {"Key", id}, {"LastPlayedDate", "2024-05-01T10:00:00Z"}}},
            {"People", people},
            {"MediaStreams", streams},
            {"PrimaryImageAspectRatio", 0.6666666666666666}};
}

// The id given to each item, such as item-2-7, equals the Id inside its raw data.
std::vector<HomeRow> realisticRows()
{
    std::vector<HomeRow> rows;
    for (int r = 0; r < kRows; ++r) {
        HomeRow row;
        row.id = QStringLiteral("latest_library%1").arg(r);
        row.title = QStringLiteral("Recently Added Library %1").arg(r);
        row.rowType = HomeRowType::latestMedia;
        row.totalCount = 100;
        for (int i = 0; i < kItemsPerRow; ++i)
            row.items.emplace_back(QStringLiteral("item-%1-%2").arg(r).arg(i), QStringLiteral("http://127.0.0.1:8096"),
                                   realisticItem(r, i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The same document as plain JSON, for the reference.
json documentOf(const QString &key, const std::vector<HomeRow> &rows)
{
    // The fixed savedAt keeps the document, and so the printed byte count, the same from one run
    // to the next.
    json out = {{"key", key.toStdString()}, {"savedAt", 1'800'000'000'000LL}, {"rows", json::array()}};
    for (const HomeRow &row : rows) {
        json items = json::array();
        for (const AggregatedItem &item : row.items)
            items.push_back({{"id", item.id().toStdString()}, {"serverId", item.serverId().toStdString()},
                             {"rawData", item.rawData()}});
        out["rows"].push_back({{"id", row.id.toStdString()}, {"title", row.title.toStdString()},
                               {"rowType", "latestMedia"}, {"totalCount", row.totalCount}, {"items", items}});
    }
    return out;
}

// Drives a coroutine from ordinary code: a small runner awaits the task, stores the result and
// ends the local event loop. The runner is a named variable because its captures live in the
// lambda object, which must outlast the coroutine.
template <class T>
T runToEnd(QCoro::Task<T> task)
{
    QEventLoop loop;
    // The outer optional only tells that the task has finished. For cache.read() the value inside
    // is itself an optional, which tells whether rows were found.
    std::optional<T> value;
    auto runner = [&]() -> QCoro::Task<void> {
        value.emplace(co_await task);
        loop.quit();
    };
    auto started = runner();
    // A QCoro task starts running at once and may be finished here already. Its quit() then came
    // before exec() and had no effect, so entering the loop now would wait forever.
    if (!value)
        loop.exec();
    return std::move(*value);
}

// There is no value to store, so a flag takes over the part of the optional above.
void runToEnd(QCoro::Task<void> task)
{
    QEventLoop loop;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<void> {
        co_await task;
        done = true;
        loop.quit();
    };
    auto started = runner();
    if (!done)
        loop.exec();
}

// The longest gap between two ticks of a 1 ms timer on the UI thread.
class GapMeter : public QObject {
public:
    // A precise timer is asked for because a coarse one lets Qt shift the ticks, which would blur
    // gaps of a few milliseconds.
    GapMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Each tick closes one gap and opens the next: ticks at 1, 2 and 10 ms leave a longest gap
        // of 8 ms.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // Counts the stretch since the last tick as well. When the thread was blocked right up to this
    // call, no tick has recorded that gap yet.
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

} // namespace

// Each pass measures the cache first and the bare reference second, with the clock and the gap
// meter started afresh for each, so neither side's time runs into the other's.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Removes the directory with the cache file in it when main returns.
    QTemporaryDir dir;
    const std::vector<HomeRow> rows = realisticRows();
    const QString key = QStringLiteral("http://127.0.0.1:8096|user|fields:6addbe74");
    const json document = documentOf(key, rows);
    // Measured on the reference document, not on the file the cache writes.
    const std::size_t bytes = document.dump().size();
    HomeRowCacheStore cache(dir.filePath(QStringLiteral("home_rows_cache.json")));
    GapMeter meter;

    std::vector<double> ours;
    std::vector<double> bare;
    double oursGap = 0;
    double bareGap = 0;
    for (int run = 0; run < kWarmUps + kRuns; ++run) {
        meter.start();
        QElapsedTimer clock;
        clock.start();
        // The write has finished before the read starts, so the time covers the two in sequence.
        runToEnd(cache.write(key, rows));
        const std::optional<std::vector<HomeRow>> back = runToEnd(cache.read(key));
        const double ms = clock.nsecsElapsed() / 1e6;
        const double gap = meter.stop();
        // Checked after both figures are taken, so it costs no measured time. Only the number of
        // rows is compared, and warm-up runs are held to it too.
        if (!back || back->size() != rows.size()) {
            std::fprintf(stderr, "the cache did not read back its rows\n");
            return 1;
        }

        meter.start();
        clock.restart();
        // The reference runs where a caller would, on the UI thread, inside the event loop.
        std::size_t parsedRows = 0;
        // Only queued here; the body runs inside processEvents() below. It may write to locals of
        // this pass because the loop does not go on until parsedRows is set.
        QTimer::singleShot(0, &app, [&] {
            const std::string text = document.dump();
            const json parsed = json::parse(text);
            // Doubles as the signal that the work is done: the document has 12 rows, so the value
            // leaves zero.
            parsedRows = parsed["rows"].size();
        });
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        // Sleeps until an event is due instead of spinning. The meter's ticks are delivered by
        // this same loop, so the dump and parse show up as a gap.
        while (parsedRows == 0)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        const double bareMs = clock.nsecsElapsed() / 1e6;
        const double bareRunGap = meter.stop();
        if (run < kWarmUps)
            continue;
        ours.push_back(ms);
        bare.push_back(bareMs);
        // Gaps keep their maximum while times go into a median, so one long stall in a single
        // counted run stays visible.
        oursGap = std::max(oursGap, gap);
        bareGap = std::max(bareGap, bareRunGap);
    }

    const double oursMedian = bench::median(ours);
    const double bareMedian = bench::median(bare);
    std::printf("home rows cache: %d rows x %d items, %zu bytes of JSON, allocator %s, %d runs\n", kRows, kItemsPerRow,
                bytes, qPrintable(bench::allocatorName()), kRuns);
    std::printf("cache write + read (worker, temporary file, rename): median %.2f ms, longest UI timer gap %.2f ms\n",
                oursMedian, oursGap);
    std::printf("bare nlohmann dump + parse (UI thread, in memory):  median %.2f ms, longest UI timer gap %.2f ms\n",
                bareMedian, bareGap);
    // Above 1 the cache is slower than the reference: 30 ms against 20 ms prints 1.50. The figure
    // has no effect on the exit code.
    std::printf("ratio cache/bare: %.2f\n", oursMedian / bareMedian);
    return 0;
}
