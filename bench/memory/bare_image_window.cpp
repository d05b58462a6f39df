// The memory benchmark's reference: a bare Qt Quick window of the given size
// showing one image of its size. Prints "rss: <kB>" once the window drew
// nothing for a second (at most 15 s after it showed).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "../support/window_settle.h"

#include <cstdio>
#include <memory>

// Builds a gradient PNG, loads it through QML written in place, and reads its own resident memory
// while the window is still open. Any failure exits with 1, which the parent benchmark takes as no
// measurement.
int main(int argc, char *argv[])
{
    // Has to come before the first QQuickWindow exists; the application side picks the same API,
    // so both figures include the same kind of renderer.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Both sizes or neither: a single argument is ignored. Text that is no number gives 0, hence a
    // null image, and the save below fails.
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    QTemporaryDir dir;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red grows with x and green with y: at width 1920, x = 960 gives 960 * 255 / 1920 = 127.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x * 255 / width, y * 255 / height, 96);
    }
    const QString path = dir.filePath(QStringLiteral("image.png"));
    if (!image.save(path))
        return 1;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\n"
                                     "Window { width: %1; height: %2; color: \"#101014\"\n"
                                     "  Image { anchors.fill: parent; source: \"%3\" } }")
                          .arg(width)
                          .arg(height)
                          .arg(QUrl::fromLocalFile(path).toString())
                          .toUtf8(),
                      QUrl());
    // Declared after the engine, so the window is destroyed before it.
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "the bare window: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    tarvo::bench::settleWindow(window);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   204800 kB" prints "rss: 204800".
        if (line.startsWith("VmRSS:"))
            std::printf("rss: %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
    }
    return 0;
}
