#pragma once

// What the grid benchmarks share: a page shown in a window of its own, the
// first frame that shows its cells, then a scripted scroll of its grid by a
// fixed distance every frame until the end of the content (once every cell
// has loaded) or the frame budget; the frame intervals after a warm-up, the
// UI thread's share of each, and the growth of the resident set. The bare
// side of a benchmark is measured the same way over a GridView with the
// cells read from ours (`GridPlace`), at the same place of the window.

#include "quick_items.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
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

} // namespace tarvo::bench
