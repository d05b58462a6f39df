// Creating media cards against creating a bare card.
//
// Ours: MediaCards made one by one from a component, as a grid or a row
// makes its delegates, with a title, a subtitle and artwork from the disk
// cache ("plain"), with marks as well (favourite, watched, progress), and
// without artwork (the placeholder).
// Bare: the bare delegate of card_grid (a Rectangle and two Texts). Each
// batch is created under a shown window and drawn once; the time per card is
// the median (and the least) over batches of the processor time the creating
// thread spent. Also prints the QQuickItems and QObjects one card is made of.
// Run under Xvfb (QT_QPA_PLATFORM=xcb); without a display it falls back to
// the offscreen platform.
//
// Usage: card_create [batches]
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_cache_index.h"
#include "data/artwork/image_lru.h"
#include "design/theme_system.h"
#include "ui/components/images/artwork_service.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include "../support/frame_bench_platform.h"
#include "../support/bench_figures.h"
#include "../support/card_bench_scene.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;

namespace {

constexpr int kPerBatch = 40;

const char *kPlain = R"(
import QtQuick
import TarvoTV
MediaCard {
    property int index
    property string url
    cardWidth: 150
    title: "Title number " + index
    subtitle: String(1990 + index % 30)
    imageUrl: url
})";

const char *kMarked = R"(
import QtQuick
import TarvoTV
MediaCard {
    property int index
    property string url
    cardWidth: 150
    title: "Title number " + index
    subtitle: String(1990 + index % 30)
    imageUrl: url
    isPlayed: true
    isFavorite: true
    playedPercentage: 40
})";

// As the library grid shows items without artwork: the placeholder.
const char *kPlaceholder = R"(
import QtQuick
import TarvoTV
MediaCard {
    property int index
    property string url
    cardWidth: 150
    title: "Title number " + index
    subtitle: String(1990 + index % 30)
    itemType: "Movie"
})";

const char *kBare = R"(
import QtQuick
Item {
    property int index
    property string url
    width: 150; height: 270
    Rectangle { width: 150; height: 225; color: Qt.hsla((index % 12) / 12, 0.5, 0.4, 1) }
    Text { y: 231; width: 150; text: "Title number " + index; color: "white"; elide: Text.ElideRight; textFormat: Text.PlainText }
    Text { y: 250; width: 150; text: String(1990 + index % 30); color: "#bbbbbb"; textFormat: Text.PlainText }
})";

// The processor time of this thread: what creating the cards costs, less the
// time the (shared, loaded) machine gives to others.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

void countTree(QObject *object, int &items, int &objects)
{
    ++objects;
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        ++items;
        for (QQuickItem *child : item->childItems())
            if (child->parent() != object)
                countTree(child, items, objects);
    }
    for (QObject *child : object->children())
        countTree(child, items, objects);
}

struct Run {
    double usPerCard = 0;
    double fastest = 0;
    int items = 0;
    int objects = 0;
};

Run createRun(QQmlEngine &engine, QQuickWindow &window, const char *qml, const QStringList &urls, int batches)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    Run run;
    std::vector<double> perCard;
    int next = 0;
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<std::unique_ptr<QQuickItem>> cards;
        const double start = threadMicroseconds();
        for (int i = 0; i < kPerBatch; ++i, ++next) {
            QObject *object = component.createWithInitialProperties(
                {{QStringLiteral("index"), next}, {QStringLiteral("url"), urls[next % urls.size()]}});
            auto *card = qobject_cast<QQuickItem *>(object);
            if (!card)
                return {};
            card->setParentItem(window.contentItem());
            card->setPosition(QPointF(160 * (i % 8), 280 * (i / 8)));
            cards.emplace_back(card);
        }
        const double created = threadMicroseconds() - start;
        if (batch == 0)
            countTree(cards.front().get(), run.items, run.objects);
        if (batch > 0) // the first batch compiles the types
            perCard.push_back(created / kPerBatch);
        window.grabWindow(); // draws the batch once
    }
    run.usPerCard = bench::percentile(perCard, 0.5);
    run.fastest = *std::min_element(perCard.begin(), perCard.end());
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    const int batches = argc > 1 ? std::max(3, std::atoi(argv[1])) : 25;

    bench::CardBenchScene scene(&app, "card_create bench", 64);
    if (scene.urls().isEmpty())
        return 1;
    QQmlEngine &engine = scene.engine();
    const QStringList &urls = scene.urls();

    QQuickWindow window;
    window.resize(1280, 1200);
    window.setColor(Qt::black);
    window.show();

    const Run plain = createRun(engine, window, kPlain, urls, batches);
    const Run marked = createRun(engine, window, kMarked, urls, batches);
    const Run placeholder = createRun(engine, window, kPlaceholder, urls, batches);
    const Run bare = createRun(engine, window, kBare, urls, batches);
    if (plain.usPerCard <= 0 || marked.usPerCard <= 0 || placeholder.usPerCard <= 0 || bare.usPerCard <= 0)
        return 1;
    std::printf("platform: %s, allocator: %s, %d batches of %d\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), batches, kPerBatch);
    const auto line = [](const char *name, const Run &run) {
        std::printf("%s %.0f us (fastest batch %.0f us), %d items, %d objects\n", name, run.usPerCard, run.fastest,
                    run.items, run.objects);
    };
    line("plain card: ", plain);
    line("marked card:", marked);
    line("placeholder:", placeholder);
    line("bare card:  ", bare);
    std::printf("ratio cards/bare: %.2f\n", plain.usPerCard / bare.usPerCard);
    return 0;
}
