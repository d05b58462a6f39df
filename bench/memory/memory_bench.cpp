// Resident memory of the application next to a bare Qt Quick window. The
// application as main composes it, against the loopback fake server (run by
// this program's first process, so its library is not counted), signs the
// guest in by keys and rests on home; then ten item pages open one after the
// other, each going back to home. Reference: a window of the same size showing
// one image of the window's size (bench_memory_bare, a Qt Quick program of
// its own). Each side runs in a process of its own (the application's is this
// program started again with --side app), on one virtual display this program
// starts. A side's figure is taken once its window drew nothing for a second
// (at most 15 s after it opened), the application's once, too, every page the
// router removed is gone (it keeps one alive for a moment after it is left);
// the application's figures of a second without frames alone are printed
// beside them. Prints the resident memory of both, the application's largest
// mappings by resident size, its growth after the ten pages, the decoded
// images the artwork cache holds after home and three item pages against a
// bound, and a last line "ratio app/bare: X" of the resident memory on home.
#include "app/static_qml_plugins.h"
#include "app/tarvo_application.h"
#include "data/artwork/artwork_stack.h"
#include "data/artwork/image_lru.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "application_start.h"
#include "fakes/threaded_fake_server.h"

#include "../support/app_bench.h"
#include "../support/bench_figures.h"
#include "../support/virtual_display.h"
#include "../support/window_settle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPages = 10;
// The decoded images live after home and this many item pages are held under
// kLiveImageBoundMb: those home shows, and at most the idle cap beside them.
constexpr int kLivePages = 3;
constexpr double kLiveImageBoundMb = 48;
constexpr int kSettleQuietMs = 1000;
constexpr int kSettleLimitMs = 15000;

void settle(QQuickWindow *window) { bench::settleWindow(window, kSettleQuietMs, kSettleLimitMs); }

// The router keeps a page (and a shell) it removed alive for a while, so an
// outgoing transition can still read it. The application rests on home only
// once every one of them is gone.
bool noRemovedPagesAlive(AppRouter &router)
{
    const QList<QObject *> shown = router.viewSlots();
    for (QObject *child : router.children()) {
        if (auto *page = qobject_cast<RoutePage *>(child); page && page->isClosed())
            return false;
        if (qobject_cast<RouteShell *>(child) && !shown.contains(child))
            return false;
    }
    return true;
}

// Waits until the application rests: every removed page gone, then no new
// frame for a second.
bool rest(AppRouter &router, QQuickWindow *window)
{
    if (!QTest::qWaitFor([&] { return noRemovedPagesAlive(router); }, kSettleLimitMs)) {
        std::fprintf(stderr, "a removed page stayed alive (path %s)\n", qPrintable(router.path()));
        return false;
    }
    settle(window);
    return true;
}

// A "Name: value kB" field of a file under /proc/self, 0 when absent.
qint64 procFieldKb(const QString &path, const char *field)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A field of /proc/self/status in kB ("VmRSS").
qint64 statusKb(const char *field) { return procFieldKb(QStringLiteral("/proc/self/status"), field); }

// A field of /proc/self/smaps_rollup in kB ("Anonymous").
qint64 rollupKb(const char *field) { return procFieldKb(QStringLiteral("/proc/self/smaps_rollup"), field); }

// The resident kB of every mapping, summed by what it maps: a library or
// file by its path, the rest by its kind ("[heap]", "[anon]", "[stack]").
QList<std::pair<QString, qint64>> residentByMapping()
{
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, qint64> sums;
    QString current;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ "));
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (header.match(line).hasMatch()) {
            const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
            current = parts.size() >= 6 ? parts.mid(5).join(u' ') : QStringLiteral("[anon]");
            if (current.startsWith(QLatin1String("[stack:")))
                current = QStringLiteral("[stack]");
        } else if (line.startsWith(QLatin1String("Rss:"))) {
            sums[current] += line.mid(4).trimmed().section(u' ', 0, 0).toLongLong();
        }
    }
    QList<std::pair<QString, qint64>> out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.append({it.key(), it.value()});
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out;
}

void printFigure(const char *name, qint64 kb)
{
    std::printf("%s: %lld\n", name, static_cast<long long>(kb));
    std::fflush(stdout);
}

void printMappings(const char *when)
{
    const auto mappings = residentByMapping();
    qint64 libraries = 0;
    int libraryCount = 0;
    for (const auto &[name, kb] : mappings) {
        if (name.contains(QLatin1String(".so"))) {
            libraries += kb;
            ++libraryCount;
        }
    }
    std::printf("mapping %s: %d libraries, %lld kB resident in them; largest:\n", when, libraryCount,
                static_cast<long long>(libraries));
    for (qsizetype i = 0; i < std::min<qsizetype>(mappings.size(), 14); ++i)
        std::printf("mapping %s:   %8lld kB  %s\n", when, static_cast<long long>(mappings[i].second),
                    qPrintable(mappings[i].first));
    std::printf("mapping %s: %lld threads\n", when, static_cast<long long>(statusKb("Threads")));
    std::fflush(stdout);
}

int appSide(int argc, char *argv[], const QString &origin, const QStringList &items)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication qapp(argc, argv);
    QTemporaryDir home;
    ApplicationOptions options = bench::benchApplicationOptions(home, origin);
    options.themeCatalogueBase.clear(); // loopback only
    TarvoApplication app(options);
    QQuickWindow *window = bench::openAtHome(app, QSize(kWidth, kHeight));
    if (!window)
        return 1;
    AppRouter &router = app.navigation().router();
    settle(window);
    printFigure("rss home unrested", statusKb("VmRSS"));
    printFigure("anonymous home unrested", rollupKb("Anonymous"));
    if (!rest(router, window))
        return 1;
    printFigure("rss home", statusKb("VmRSS"));
    printFigure("anonymous home", rollupKb("Anonymous"));
    printFigure("image cache home", app.artwork() ? app.artwork()->memory().bytes() / 1024 : 0);
    printMappings("home");

    int opened = 0;
    for (const QString &id : items) {
        router.push(Destinations::item(id));
        if (!QTest::qWaitFor([&] { return currentDetailScreen(router) != nullptr; }, 20000)) {
            std::fprintf(stderr, "the page of %s did not open (path %s)\n", qPrintable(id), qPrintable(router.path()));
            return 1;
        }
        settle(window);
        ++opened;
        router.pop();
        if (!QTest::qWaitFor([&] { return router.path() == u"/home"; }, 20000)) {
            std::fprintf(stderr, "home did not come back (path %s)\n", qPrintable(router.path()));
            return 1;
        }
        settle(window);
        if (opened == kLivePages) {
            if (!rest(router, window))
                return 1;
            const ImageLru *decoded = app.artwork() ? &app.artwork()->memory() : nullptr;
            printFigure("live images after three pages", decoded ? decoded->bytes() / 1024 : 0);
            printFigure("images in use after three pages", decoded ? decoded->bytesInUse() / 1024 : 0);
            printFigure("idle images after three pages", decoded ? decoded->idleBytes() / 1024 : 0);
            printFigure("idle image cap", decoded ? decoded->maxIdleBytes() / 1024 : 0);
        }
    }
    printFigure("pages", opened);
    // As measured before: a second without frames after the last page went
    // back, while that page may still be alive.
    printFigure("rss after pages unrested", statusKb("VmRSS"));
    printFigure("anonymous after pages unrested", rollupKb("Anonymous"));
    if (!rest(router, window))
        return 1;
    printFigure("rss after pages", statusKb("VmRSS"));
    printFigure("anonymous after pages", rollupKb("Anonymous"));
    printFigure("image cache after pages", app.artwork() ? app.artwork()->memory().bytes() / 1024 : 0);
    printMappings("after pages");
    app.shutdown();
    return 0;
}

// The figures a side printed ("name: value"); empty when it failed.
std::optional<QHash<QString, qint64>> runSide(const QString &program, const QStringList &args,
                                              const QProcessEnvironment &env, QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    *output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "side %s failed:\n%s\n", qPrintable(args.join(u' ')), errors.right(4000).constData());
        return std::nullopt;
    }
    QHash<QString, qint64> figures;
    for (const QByteArray &line : output->split('\n')) {
        const qsizetype colon = line.lastIndexOf(':');
        if (colon > 0 && !line.startsWith("mapping"))
            figures.insert(QString::fromLatin1(line.left(colon)), line.mid(colon + 1).trimmed().toLongLong());
    }
    return figures;
}

int parent(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess xvfb;
    const std::optional<QString> display = bench::startVirtualDisplay(xvfb);
    if (!display) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }

    ThreadedFakeServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    QString origin;
    QStringList items;
    server.run([&] {
        for (const auto &item : server.server().library()["Items"]) {
            const std::string type = item.value("Type", "");
            if ((type == "Movie" || type == "Series") && items.size() < kPages)
                items << QString::fromStdString(item.value("Id", ""));
        }
        origin = server.server().origin();
    });
    if (items.size() < kPages)
        std::printf("note: the fake library has %lld films and series\n", static_cast<long long>(items.size()));

    QTemporaryDir home;
    const QProcessEnvironment env = bench::displayEnvironment(*display, home);

    QByteArray bareOutput, appOutput;
    const auto bare = runSide(QStringLiteral(TARVO_BARE_PATH), {QString::number(kWidth), QString::number(kHeight)}, env,
                              &bareOutput);
    const auto ours = runSide(QCoreApplication::applicationFilePath(), {QStringLiteral("--side"), QStringLiteral("app"), QStringLiteral("--server"), origin,
                               QStringLiteral("--items"), items.join(u',')},
                              env, &appOutput);
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    if (!bare || !ours || !bare->contains(QStringLiteral("rss")) || !ours->contains(QStringLiteral("rss home"))
        || !ours->contains(QStringLiteral("rss after pages"))) {
        std::fprintf(stderr, "no measurements\n");
        return 1;
    }
    for (const QByteArray &line : appOutput.split('\n')) {
        if (line.startsWith("mapping"))
            std::printf("%s\n", line.constData());
    }
    const double bareMb = double(bare->value(QStringLiteral("rss"))) / 1024.0;
    const double homeMb = double(ours->value(QStringLiteral("rss home"))) / 1024.0;
    const double afterMb = double(ours->value(QStringLiteral("rss after pages"))) / 1024.0;
    std::printf("allocator: %s, window %dx%d\n", qPrintable(bench::allocatorName()), kWidth, kHeight);
    std::printf("bare window with one image: %.1f MB resident\n", bareMb);
    std::printf("app on home: %.1f MB resident\n", homeMb);
    std::printf("app on home after %lld item pages: %.1f MB resident (growth %.1f %%)\n",
                static_cast<long long>(ours->value(QStringLiteral("pages"))), afterMb,
                homeMb > 0 ? (afterMb - homeMb) * 100.0 / homeMb : 0.0);
    const double unrestedHomeMb = double(ours->value(QStringLiteral("rss home unrested"))) / 1024.0;
    const double unrestedAfterMb = double(ours->value(QStringLiteral("rss after pages unrested"))) / 1024.0;
    std::printf("a second without frames, removed pages maybe still alive: %.1f MB on home, %.1f MB after the "
                "pages (growth %.1f %%; anonymous %.1f MB, %.1f MB)\n",
                unrestedHomeMb, unrestedAfterMb,
                unrestedHomeMb > 0 ? (unrestedAfterMb - unrestedHomeMb) * 100.0 / unrestedHomeMb : 0.0,
                double(ours->value(QStringLiteral("anonymous home unrested"))) / 1024.0,
                double(ours->value(QStringLiteral("anonymous after pages unrested"))) / 1024.0);
    // Files mapped (libraries, fonts) may leave memory when the system needs
    // it; the anonymous part is what the program itself holds.
    std::printf("of it, anonymous memory: %.1f MB on home, %.1f MB after the pages\n",
                double(ours->value(QStringLiteral("anonymous home"))) / 1024.0,
                double(ours->value(QStringLiteral("anonymous after pages"))) / 1024.0);
    std::printf("of it, decoded artwork in the image cache: %.1f MB on home, %.1f MB after the pages\n",
                double(ours->value(QStringLiteral("image cache home"))) / 1024.0,
                double(ours->value(QStringLiteral("image cache after pages"))) / 1024.0);
    const double liveMb = double(ours->value(QStringLiteral("live images after three pages"))) / 1024.0;
    std::printf("decoded images live after home and %d item pages: %.1f MB (%.1f MB in use, %.1f MB idle, idle cap "
                "%.1f MB), bound %.0f MB: %s\n",
                kLivePages, liveMb, double(ours->value(QStringLiteral("images in use after three pages"))) / 1024.0,
                double(ours->value(QStringLiteral("idle images after three pages"))) / 1024.0,
                double(ours->value(QStringLiteral("idle image cap"))) / 1024.0, kLiveImageBoundMb,
                liveMb <= kLiveImageBoundMb ? "held" : "EXCEEDED");
    std::printf("ratio after-pages/home: %.2f\n", homeMb > 0 ? afterMb / homeMb : 0.0);
    std::printf("ratio app/bare: %.2f\n", bareMb > 0 ? homeMb / bareMb : 0.0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const qsizetype side = args.indexOf(QStringLiteral("--side"));
    if (side < 0)
        return parent(argc, argv);
    const QString origin = args.value(args.indexOf(QStringLiteral("--server")) + 1);
    const QStringList items = args.value(args.indexOf(QStringLiteral("--items")) + 1).split(u',', Qt::SkipEmptyParts);
    return appSide(argc, argv, origin, items);
}
