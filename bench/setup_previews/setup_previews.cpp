// The setup wizard's media-bar step pushed to its first frame: seven live
// miniatures (one per media-bar style) in the step's option cards, their
// artwork already in the image cache, against a bare page of seven Images of
// the card size showing the same pictures, in the same window of the same
// program. Each side is pushed fifteen times, alternating; a push is timed
// until the first frame in which every picture it asked for is shown. Prints
// both medians and last the ratio of the medians. Run under Xvfb.

#include "bench_figures.h"
#include "card_bench_scene.h"
#include "frame_bench_platform.h"
#include "page_open.h"

#include "data/models/shared_models.h"
#include "ui/screens/setup/setup_preview_data.h"
#include "util/device/platform_detection.h"
#include <async_support/clock.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace tarvo;

namespace {

constexpr int kRuns = 15;

// A media bar that is ready with fixed slides.
class FixedBar final : public SetupPreviewSources {
public:
    std::vector<MediaBarSlideItem> slides;
    bool hasMediaBar() override { return true; }
    BarState barState() override { return BarState::ready; }
    std::vector<MediaBarSlideItem> barSlides() override { return slides; }
    QCoro::Task<void> loadBar(bool) override { co_return; }
    std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetchPreviewItems() override { return std::nullopt; }
};

// The step as the wizard builds it on a TV: four columns of cards at the
// TV canvas's aspect, each with the miniature of its mode.
const char *kOurs = R"(
import QtQuick
import TarvoTV
SetupOptionLayout {
    id: layout
    property var previewData
    width: 1920
    height: 1080
    columns: 4
    aspect: 16 / 9
    preview: Component { SetupMediaBarPreview { previews: layout.previewData } }
    options: ["velkora", "tovrin", "bookshelf", "gallery", "banner", "quastel", "off"].map(m => ({ value: m, label: m }))
    current: "velkora"
}
)";

// Seven Images of the same cards' size, in the same centred wrap, each with
// a label below as the cards have.
const char *kBare = R"(
import QtQuick
Item {
    id: root
    property var sources: []
    width: 1920
    height: 1080
    readonly property real cardWidth: Math.min(420, (width - 24 - 3 * 12) / 4)
    Flow {
        x: Math.max(12, (root.width - width) / 2)
        y: 12
        spacing: 12
        width: 4 * root.cardWidth + 3 * 12
        Repeater {
            model: 7
            Column {
                spacing: 8
                Image {
                    width: root.cardWidth
                    height: root.cardWidth * 9 / 16
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: root.cardWidth
                    source: root.sources[index % root.sources.length]
                }
                Text { text: "mode " + index; color: "white" }
            }
        }
    }
}
)";

void itemsBelow(QQuickItem *from, std::vector<QQuickItem *> &out)
{
    for (QQuickItem *child : from->childItems()) {
        out.push_back(child);
        itemsBelow(child, out);
    }
}

// Every Image below `root` that has a source has shown it, and at least one has.
bool picturesShown(QQuickItem *root)
{
    if (!root)
        return false;
    std::vector<QQuickItem *> all;
    itemsBelow(root, all);
    int shown = 0;
    for (QQuickItem *item : all) {
        if (!item->inherits("QQuickImage"))
            continue;
        if (item->property("source").toUrl().isEmpty())
            continue;
        if (item->property("status").toInt() != 1) // Image.Ready
            return false;
        ++shown;
    }
    return shown > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    tarvo::bench::useFrameBenchPlatform();
    PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
    QGuiApplication app(argc, argv);

    bench::CardBenchScene scene(&app, "setup_previews bench", 10);
    if (scene.urls().size() < 10) {
        std::fprintf(stderr, "the posters were not cached\n");
        return 1;
    }
    auto bar = std::make_shared<FixedBar>();
    for (int i = 0; i < 10; ++i) {
        MediaBarSlideItem slide;
        slide.id = QString::number(i);
        slide.name = QStringLiteral("Film %1").arg(i + 1);
        slide.overview = QStringLiteral("An overview of the film, long enough to wrap onto a second line of the panel.");
        slide.backdropUrl = scene.urls()[i];
        slide.posterUrl = scene.urls()[(i + 3) % 10];
        slide.productionYear = 2000 + i;
        slide.officialRating = QStringLiteral("PG-13");
        slide.runtime = std::chrono::minutes(95 + i);
        slide.genres = {QStringLiteral("Drama"), QStringLiteral("Sci-Fi")};
        slide.communityRating = 7.4;
        bar->slides.push_back(slide);
    }
    SetupPreviewData previews(bar, Clock::system());

    // The bare side shows the same picture files.
    const QStringList bareSources = scene.files();

    QQuickWindow window;
    window.resize(1920, 1080);
    window.show();
    QQuickItem stack(window.contentItem());
    stack.setSize(window.size());

    QQmlComponent ours(&scene.engine());
    ours.setData(kOurs, QUrl());
    QQmlComponent bare(&scene.engine());
    bare.setData(kBare, QUrl());
    if (ours.isError() || bare.isError()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(ours.errorString()), qPrintable(bare.errorString()));
        return 1;
    }

    std::unique_ptr<QQuickItem> page;
    auto side = [&](QQmlComponent &component, const QVariantMap &properties) {
        return bench::timedOpen(
            window, stack,
            [&] {
                page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
                if (page)
                    page->setParentItem(&stack);
            },
            [&] { return picturesShown(page.get()); }, [&] { page.reset(); }, [&] { return !page; });
    };
    const QVariantMap ourProperties{{QStringLiteral("previewData"), QVariant::fromValue(&previews)}};
    const QVariantMap bareProperties{{QStringLiteral("sources"), bareSources}};

    // One push of each first, uncounted: the components' types compiled and
    // the pictures decoded into the memory caches once.
    side(ours, ourProperties);
    side(bare, bareProperties);

    std::vector<double> ourTimes, bareTimes;
    for (int i = 0; i < kRuns; ++i) {
        const bench::OpenFigures o = side(ours, ourProperties);
        const bench::OpenFigures b = side(bare, bareProperties);
        if (o.wall < 0 || b.wall < 0) {
            std::fprintf(stderr, "a page never showed its pictures (ours %.1f, bare %.1f)\n", o.wall, b.wall);
            return 1;
        }
        ourTimes.push_back(o.wall);
        bareTimes.push_back(b.wall);
        std::printf("run %2d: previews %.2f ms (UI thread %.2f before the frame, %.2f in it); bare %.2f ms\n", i + 1,
                    o.wall, o.cpuBefore, o.cpuFrame, b.wall);
    }
    const double oursMedian = bench::median(ourTimes);
    const double bareMedian = bench::median(bareTimes);
    std::printf("platform: %s, allocator: %s, %d pushes a side\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(bench::allocatorName()), kRuns);
    std::printf("previews: median %.2f ms\n", oursMedian);
    std::printf("bare: median %.2f ms\n", bareMedian);
    std::printf("ratio previews/bare: %.2f\n", oursMedian / bareMedian);
    return 0;
}
