// Scrolling a grid of media cards against a bare grid.
//
// Ours: a GridView of 1,000 MediaCards (poster artwork held fresh in the
// image disk cache, titles, subtitles, marks and progress on some), scrolled
// by a fixed distance every frame. Bare: a GridView of the same cell size
// whose delegates are a Rectangle and two Texts, scrolled alike. Each runs
// in its own window of the same size, in turns; the intervals between
// frames are collected (after a warm-up) and their median and 95th
// percentile printed. Run under Xvfb (QT_QPA_PLATFORM=xcb); without a
// display it falls back to the offscreen platform.
//
// Usage: card_grid [frames per run]
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include "design/theme_system.h"
#include "ui/components/images/artwork_service.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"
#include "../support/card_bench_scene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

constexpr int kCount = 1000;

const char *kCards = R"(
import QtQuick
import TarvoTV
GridView {
    property var urls: []
    cellWidth: 166; cellHeight: 280
    cacheBuffer: 0
    model: 1000
    delegate: MediaCard {
        required property int index
        cardWidth: 150
        title: "Title number " + index
        subtitle: String(1990 + index % 30)
        imageUrl: urls[index] || ""
        isPlayed: index % 5 === 0
        isFavorite: index % 7 === 0
        playedPercentage: index % 3 === 0 ? 40 : undefined
        unplayedCount: index % 11 === 0 ? 4 : undefined
    }
})";

const char *kBare = R"(
import QtQuick
GridView {
    property var urls: []
    cellWidth: 166; cellHeight: 280
    cacheBuffer: 0
    model: 1000
    delegate: Item {
        required property int index
        width: 150; height: 270
        Rectangle { width: 150; height: 225; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
        Text { y: 231; width: 150; text: "Title number " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
        Text { y: 250; width: 150; text: String(1990 + index % 30); color: "#bbbbbb"; textFormat: Text.PlainText }
    }
})";

struct Figures {
    double p50 = 0;
    double p95 = 0;
};

// Scrolls the grid by `step` pixels a frame for `frames` frames after a
// warm-up; the frame intervals in milliseconds.
std::vector<double> scrollRun(QQmlEngine &engine, const char *qml, const QStringList &urls, int frames, double step)
{
    QQuickWindow window;
    window.resize(1280, 800);
    window.setColor(Qt::black);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QQuickItem> grid(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("urls"), urls}})));
    if (!grid) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    grid->setParentItem(window.contentItem());
    grid->setSize(QSizeF(1280, 800));
    window.show();

    constexpr int kWarmup = 30;
    std::vector<double> intervals;
    QElapsedTimer clock;
    QEventLoop loop;
    int frame = 0;
    double y = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (frame >= kWarmup) {
            if (frame > kWarmup)
                intervals.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
        }
        if (++frame > kWarmup + frames) {
            loop.quit();
            return;
        }
        y += step;
        grid->setProperty("contentY", y);
        window.update();
    }, Qt::QueuedConnection);
    window.update();
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return intervals;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 400;
    constexpr double kStep = 12; // pixels per frame

    // The posters, cached fresh for a day.
    bench::CardBenchScene scene(&app, "card_grid bench", kCount);
    if (scene.urls().size() != kCount)
        return 1;
    QQmlEngine &engine = scene.engine();
    const QStringList &urls = scene.urls();

    // Turns: cards, bare, cards, bare; each run starts with a cold memory cache.
    std::vector<double> cards, bare;
    for (int turn = 0; turn < 2; ++turn) {
        scene.stack().memory().clear();
        const auto ours = scrollRun(engine, kCards, urls, frames, kStep);
        const auto reference = scrollRun(engine, kBare, urls, frames, kStep);
        if (ours.empty() || reference.empty())
            return 1;
        cards.insert(cards.end(), ours.begin(), ours.end());
        bare.insert(bare.end(), reference.begin(), reference.end());
    }
    const Figures ours{bench::percentile(cards, 0.5), bench::percentile(cards, 0.95)};
    const Figures reference{bench::percentile(bare, 0.5), bench::percentile(bare, 0.95)};
    std::printf("platform: %s, allocator: %s, %zu frames each, %g px per frame\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), cards.size(), kStep);
    std::printf("cards: p50 %.2f ms, p95 %.2f ms\n", ours.p50, ours.p95);
    std::printf("bare:  p50 %.2f ms, p95 %.2f ms\n", reference.p50, reference.p95);
    std::printf("ratio cards/bare: %.2f\n", reference.p95 > 0 ? ours.p95 / reference.p95 : 0.0);
    return 0;
}
