#pragma once

// What the grid benchmarks share: a page shown in a window of its own, the
// first frame that shows its cells, then a scripted scroll of its grid by a
// fixed distance every frame until the end of the content (once every cell
// has loaded) or the frame budget; the frame intervals after a warm-up, the
// UI thread's share of each, and the growth of the resident set. The bare
// side of a benchmark is measured the same way over a GridView with the
// cells read from ours (`GridPlace`), at the same place of the window.

#include "bench_figures.h"
#include "quick_items.h"
#include "ui/navigation/route_page.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo::bench {

// Where a grid lies in its window and what its cells are.
struct GridPlace {
    QRectF rect;
    double cellWidth = 0;
    double cellHeight = 0;
    double topMargin = 0;
    double leftMargin = 0;
    double cardWidth = 0;
    double artHeight = 0;
};

struct GridScrollRun {
    double firstFrameMs = 0;
    std::vector<double> intervals;
    // Of each interval, the part before the scene graph's synchronisation:
    // the UI thread's own work (events, bindings, the grid's new cells).
    std::vector<double> uiWork;
    long rssGrowthKb = 0;
    int cellsShown = 0;
};

struct GridScroll {
    QRectF rect;                        // where the item lies in the window
    QSize window{1280, 800};
    QString gridName;                   // the grid inside the item; empty: the item itself
    int frames = 1500;                  // the budget after the warm-up
    double step = 160;                  // pixels per frame
    std::function<int()> cellCount;     // cells loaded so far
    int allCells = 0;                   // the scroll ends at the end once this many have loaded
    QColor background;
};

// The resident set in kilobytes.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Shows `item` in a window cleared to the background, waits for the first
// frame with cells in the grid, then scrolls it. `place`, when given,
// receives where the grid lay and its cells.
inline GridScrollRun measureGridScroll(QQuickItem *item, const GridScroll &how, GridPlace *place = nullptr)
{
    GridScrollRun run;
    QQuickWindow window;
    window.resize(how.window);
    window.setColor(how.background);
    const long rssBefore = residentKb();
    QElapsedTimer opened;
    opened.start();
    item->setParentItem(window.contentItem());
    item->setPosition(how.rect.topLeft());
    item->setSize(how.rect.size());
    window.show();

    constexpr int kWarmup = 20;
    QElapsedTimer clock;
    QEventLoop loop;
    int frame = -1;
    QQuickItem *grid = nullptr;
    // The basic render loop synchronises and draws on this thread too.
    double syncAt = 0;
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &loop, [&] {
        syncAt = double(clock.nsecsElapsed()) / 1e6;
    }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (frame < 0) {
            grid = how.gridName.isEmpty() ? item : test::findNamedItem(item, how.gridName);
            if (!grid || !grid->isVisible() || how.cellCount() == 0) {
                window.update();
                return;
            }
            run.firstFrameMs = double(opened.nsecsElapsed()) / 1e6;
            frame = 0;
        }
        if (frame >= kWarmup) {
            if (frame > kWarmup) {
                run.intervals.push_back(double(clock.nsecsElapsed()) / 1e6);
                run.uiWork.push_back(syncAt);
            }
            clock.restart();
        }
        const double y = grid->property("contentY").toDouble();
        const double end = grid->property("contentHeight").toDouble() - grid->height();
        if (++frame > kWarmup + how.frames || (frame > kWarmup && y >= end - 1 && how.cellCount() >= how.allCells)) {
            loop.quit();
            return;
        }
        grid->setProperty("contentY", std::min(y + how.step, std::max(0.0, end)));
        window.update();
    }, Qt::QueuedConnection);
    window.update();
    QTimer::singleShot(180'000, &loop, &QEventLoop::quit);
    loop.exec();
    if (place && grid) {
        place->rect = grid->mapRectToItem(window.contentItem(), QRectF(0, 0, grid->width(), grid->height()));
        place->cellWidth = grid->property("cellWidth").toDouble();
        place->cellHeight = grid->property("cellHeight").toDouble();
        place->topMargin = grid->property("topMargin").toDouble();
        place->leftMargin = grid->property("leftMargin").toDouble();
        place->cardWidth = place->cellWidth - grid->property("gap").toDouble(); // a grid without one: the whole cell
    }
    run.cellsShown = how.cellCount();
    run.rssGrowthKb = residentKb() - rssBefore;
    item->setParentItem(nullptr);
    return run;
}

// A page of ours against its bare grid, each opened and scrolled `turns` times.
struct GridScrollPage {
    QQmlEngine *engine = nullptr;
    const char *pageQml = nullptr;   // the page, given the route as its "route" property
    RoutePage::Data route;
    GridScroll how;                  // for ours; the bare grid's place and cell count come from ours
    // The count of cells the page has loaded.
    std::function<std::function<int()>(QQuickItem *page)> cellsOf;
    // After the first run: what `place` cannot read from the grid (the card's size).
    std::function<void(QQuickItem *page, GridPlace &place)> completePlace;
    std::function<QString(const GridPlace &)> bareSource;
};

struct GridScrollComparison {
    bool ok = false;
    GridPlace place;
    std::vector<double> ours, bare, oursUi, bareUi, oursFirst, bareFirst;
    long oursRss = 0, bareRss = 0;
    int oursCells = 0;
};

inline GridScrollComparison compareGridScroll(const GridScrollPage &page, int turns = 2)
{
    GridScrollComparison c;
    for (int turn = 0; turn < turns; ++turn) {
        RoutePage route(page.route);
        QQmlComponent component(page.engine);
        component.setData(page.pageQml, QUrl());
        QElapsedTimer created;
        created.start();
        std::unique_ptr<QQuickItem> screen(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("route"), QVariant::fromValue(&route)}})));
        if (!screen) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return c;
        }
        const double creationMs = double(created.nsecsElapsed()) / 1e6;
        GridScroll how = page.how;
        how.cellCount = page.cellsOf(screen.get());
        const GridScrollRun ours = measureGridScroll(screen.get(), how, turn == 0 ? &c.place : nullptr);
        if (turn == 0 && page.completePlace)
            page.completePlace(screen.get(), c.place);
        screen.reset();
        if (c.place.cellWidth <= 0 || c.place.cellHeight <= 0 || c.place.artHeight <= 0)
            return c;

        QQmlComponent reference(page.engine);
        reference.setData(page.bareSource(c.place).toUtf8(), QUrl());
        QElapsedTimer bareCreated;
        bareCreated.start();
        std::unique_ptr<QQuickItem> bareGrid(qobject_cast<QQuickItem *>(reference.create()));
        const double bareCreationMs = double(bareCreated.nsecsElapsed()) / 1e6;
        if (!bareGrid) {
            std::fprintf(stderr, "%s\n", qPrintable(reference.errorString()));
            return c;
        }
        GridScroll bareHow = page.how;
        bareHow.rect = c.place.rect;
        bareHow.gridName.clear();
        bareHow.cellCount = [all = page.how.allCells] { return all; };
        const GridScrollRun theirs = measureGridScroll(bareGrid.get(), bareHow);
        bareGrid.reset();
        if (ours.intervals.empty() || theirs.intervals.empty())
            return c;
        c.ours.insert(c.ours.end(), ours.intervals.begin(), ours.intervals.end());
        c.bare.insert(c.bare.end(), theirs.intervals.begin(), theirs.intervals.end());
        c.oursUi.insert(c.oursUi.end(), ours.uiWork.begin(), ours.uiWork.end());
        c.bareUi.insert(c.bareUi.end(), theirs.uiWork.begin(), theirs.uiWork.end());
        c.oursFirst.push_back(creationMs + ours.firstFrameMs);
        c.bareFirst.push_back(bareCreationMs + theirs.firstFrameMs);
        c.oursRss = std::max(c.oursRss, ours.rssGrowthKb);
        c.bareRss = std::max(c.bareRss, theirs.rssGrowthKb);
        c.oursCells = ours.cellsShown;
    }
    c.ok = true;
    return c;
}

// The figures of both sides, ours under `name`, ending with the line
// "ratio <name>/bare: X" of the 95th percentiles.
inline void printGridScrollFigures(const GridScrollComparison &c, const char *name)
{
    std::printf("first frame with cards: %s %.1f ms, bare %.1f ms (medians)\n", name, median(c.oursFirst),
                median(c.bareFirst));
    std::printf("scroll: %s %zu frames (%d cells loaded), bare %zu frames\n", name, c.ours.size(), c.oursCells,
                c.bare.size());
    std::printf("%s: p50 %.2f ms, p95 %.2f ms, RSS growth %ld kB\n", name, percentile(c.ours, 0.5),
                percentile(c.ours, 0.95), c.oursRss);
    std::printf("bare: p50 %.2f ms, p95 %.2f ms, RSS growth %ld kB\n", percentile(c.bare, 0.5), percentile(c.bare, 0.95),
                c.bareRss);
    std::printf("UI work per frame: %s p50 %.2f ms, p95 %.2f ms; bare p50 %.2f ms, p95 %.2f ms\n", name,
                percentile(c.oursUi, 0.5), percentile(c.oursUi, 0.95), percentile(c.bareUi, 0.5),
                percentile(c.bareUi, 0.95));
    const double bare95 = percentile(c.bare, 0.95);
    std::printf("ratio %s/bare: %.2f\n", name, bare95 > 0 ? percentile(c.ours, 0.95) / bare95 : 0.0);
}

} // namespace tarvo::bench
