// The offline catalogue's full rebuild, as start-up awaits it (warm-up): a
// fresh catalogue over an open offline database of 10,000 completed downloads
// with about 2 KB of item JSON each reads the rows through the repository,
// decodes them on its worker and swaps list and index in. The reference, in
// the same program: a bare nlohmann parse of the same 10,000 texts on the UI
// thread. For each side the median of the rounds and the longest gap between
// two ticks of a 1 ms timer on the UI thread while it ran.

#include "data/database/offline_database.h"
#include "data/offline/offline_catalog.h"
#include "data/repositories/offline_repository.h"

#include "../support/bench_figures.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

using namespace tarvo;

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 15;

template <typename T>
QCoro::Task<> resultInto(QCoro::Task<T> task, std::optional<T> *out, QEventLoop *loop)
{
    out->emplace(co_await task);
    loop->quit();
}

QCoro::Task<> doneInto(QCoro::Task<> task, bool *done, QEventLoop *loop)
{
    co_await task;
    *done = true;
    loop->quit();
}

template <typename T>
T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> out;
    QCoro::Task<> runner = resultInto(std::move(task), &out, &loop);
    if (!out)
        loop.exec();
    return std::move(*out);
}

void await(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    QCoro::Task<> runner = doneInto(std::move(task), &done, &loop);
    if (!done)
        loop.exec();
}

// About 2 KB of item JSON, as servers send for a film or an episode.
QString metadataOf(int i)
{
    const std::string overview(1700, 'x');
    nlohmann::json item{{"Id", "item-" + std::to_string(i)},
                        {"Name", "Episode " + std::to_string(i)},
                        {"Type", "Episode"},
                        {"SeriesId", "series-7"},
                        {"PremiereDate", "2024-03-0" + std::to_string(i % 9 + 1) + "T00:00:00.0000000Z"},
                        {"Overview", overview},
                        {"Genres", {"Drama", "Comedy"}},
                        {"People", {{{"Name", "A"}, {"Role", "B"}}, {{"Name", "C"}, {"Role", "D"}}}},
                        {"ImageTags", {{"Primary", "0123456789abcdef"}}},
                        {"RunTimeTicks", 27'000'000'000LL},
                        {"UserData", {{"PlaybackPositionTicks", 0}, {"Played", false}, {"IsFavorite", false}}}};
    return QString::fromStdString(item.dump());
}

// The UI thread's longest pause between two ticks of a 1 ms timer.
class GapMeter {
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = m_clock.nsecsElapsed() / 1e6;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() / 1e6 - m_last);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// Lets the timer tick on its own for a moment, so a side starts and ends on a beat.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto database = std::make_shared<OfflineDatabase>(dir.path());
    auto repository = std::make_shared<OfflineRepository>(database, Clock::system());
    QStringList texts;
    qint64 textBytes = 0;
    for (int i = 0; i < kRows; ++i) {
        texts.append(metadataOf(i));
        textBytes += texts.back().toUtf8().size();
    }
    // Written in one transaction, the way the download pipeline's rows look.
    await(database->connection().run<int>(
        [&texts](sqlite::Connection &db) {
            db.execute(QStringLiteral("BEGIN"));
            for (int i = 0; i < kRows; ++i)
                db.execute(QStringLiteral("INSERT INTO downloaded_items (item_id, server_id, type, name, "
                                          "metadata_json, download_status, file_size_bytes) "
                                          "VALUES (?, 'server-1', 'Episode', ?, ?, 2, 1500000000)"),
                           {QStringLiteral("item-%1").arg(i), QStringLiteral("Episode %1").arg(i), texts.at(i)});
            db.execute(QStringLiteral("COMMIT"));
            return 0;
        },
        {QStringLiteral("downloaded_items")}));
    // The file is open and its rows cached by the system, as at a warm start.
    await(repository->getItems(true));

    GapMeter meter;
    std::vector<double> rebuildMs, parseMs, rebuildGapMs, parseGapMs;
    std::size_t entries = 0;
    std::size_t parsed = 0;
    const auto runRebuild = [&] {
        OfflineCatalog catalog(repository, Clock::system());
        settle(5);
        meter.start();
        QElapsedTimer timer;
        timer.start();
        await(catalog.warm());
        rebuildMs.push_back(timer.nsecsElapsed() / 1e6);
        settle(3);
        rebuildGapMs.push_back(meter.stop());
        entries = catalog.entries().size();
    };
    const auto runParse = [&] {
        settle(5);
        meter.start();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            QElapsedTimer timer;
            timer.start();
            std::size_t objects = 0;
            for (const QString &text : std::as_const(texts)) {
                const QByteArray utf8 = text.toUtf8();
                const nlohmann::json value = nlohmann::json::parse(utf8.constData(), utf8.constData() + utf8.size(),
                                                                   nullptr, false);
                objects += value.is_object() ? 1 : 0;
            }
            parseMs.push_back(timer.nsecsElapsed() / 1e6);
            parsed = objects;
            QTimer::singleShot(3, &loop, &QEventLoop::quit);
        });
        loop.exec();
        parseGapMs.push_back(meter.stop());
    };
    runRebuild(); // warm both paths once
    runParse();
    rebuildMs.clear();
    parseMs.clear();
    rebuildGapMs.clear();
    parseGapMs.clear();
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) {
            runParse();
            runRebuild();
        } else {
            runRebuild();
            runParse();
        }
    }
    if (entries != std::size_t(kRows) || parsed != std::size_t(kRows)) {
        std::fprintf(stderr, "offline_catalogue: %zu entries, %zu objects parsed; %d expected\n", entries, parsed,
                     kRows);
        return 1;
    }
    await(database->close());

    const double rebuild = bench::median(rebuildMs);
    const double parse = bench::median(parseMs);
    std::printf("%d completed rows, %.1f KB of item JSON each on average; allocator %s\n", kRows,
                double(textBytes) / kRows / 1024.0, qPrintable(bench::allocatorName()));
    std::printf("catalogue full rebuild (read, decode on the worker, swap): %.2f ms (median of %d), "
                "longest UI-thread timer gap %.2f ms (median)\n",
                rebuild, kRounds, bench::median(rebuildGapMs));
    std::printf("bare nlohmann parse of the same texts (UI thread):          %.2f ms (median of %d), "
                "longest UI-thread timer gap %.2f ms (median)\n",
                parse, kRounds, bench::median(parseGapMs));
    std::printf("ratio rebuild/parse: %.2f\n", rebuild / parse);
    return 0;
}
