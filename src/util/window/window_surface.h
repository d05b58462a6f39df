#pragma once

#include <QString>
#include <QStringView>

class QQuickWindow;

namespace tarvo {

// How a window's drawing surface is made for what draws it. A software
// rasterizer (a machine or virtual machine without a graphics driver) pays
// for a depth and a stencil buffer in every frame: it clears both whole and
// tests every pixel it draws against them. Measured on one, the home rows
// took 3.3 ms of drawing per frame while they scrolled with both buffers and
// 2.4 ms without, and a still frame 1.9 against 1.0 ms. The 2D scene needs
// neither: without depth the renderer draws in painter's order, and the
// stencil only cuts clips that are turned by an angle other than a multiple
// of 90 degrees, which no clipped item is. With a graphics processor Qt's
// defaults stay.
class WindowSurface {
public:
    // What names a software rasterizer in the OpenGL renderer string.
    static bool isSoftwareRasterizer(QStringView openGLRenderer);
    // The renderer string of an OpenGL context made once (empty when Qt Quick
    // does not draw through OpenGL or no context could be made).
    static QString openGLRenderer();
    // Before `window` is first shown: without depth and stencil buffers when
    // it is drawn by a software rasterizer. Says whether it was.
    static bool prepare(QQuickWindow &window);
    // The same for a known renderer (tests).
    static bool prepare(QQuickWindow &window, QStringView openGLRenderer);
};

} // namespace tarvo
