#include "util/window/window_surface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSurfaceFormat>

namespace tarvo {

bool WindowSurface::isSoftwareRasterizer(QStringView openGLRenderer)
{
    // Mesa's (llvmpipe, softpipe and its classic swrast), Google's
    // SwiftShader, and the ones Windows falls back to without a driver.
    static const char *const kNames[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
                                         "microsoft basic render", "gdi generic"};
    for (const char *name : kNames) {
        if (openGLRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString WindowSurface::openGLRenderer()
{
    // The driver this loads stays loaded for the window's own context: the
    // probe adds about a millisecond to the start-up.
    static const QString renderer = [] {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            return QString();
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
            return QString();
        const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
        QString result = name ? QString::fromLatin1(name) : QString();
        context.doneCurrent();
        return result;
    }();
    return renderer;
}

bool WindowSurface::prepare(QQuickWindow &window)
{
    return prepare(window, openGLRenderer());
}

bool WindowSurface::prepare(QQuickWindow &window, QStringView openGLRenderer)
{
    if (!isSoftwareRasterizer(openGLRenderer))
        return false;
    QSurfaceFormat format = window.format();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    window.setFormat(format);
    // Without a depth buffer the opaque items must not be drawn front to
    // back against one.
    QQuickGraphicsConfiguration graphics = window.graphicsConfiguration();
    graphics.setDepthBufferFor2D(false);
    window.setGraphicsConfiguration(graphics);
    return true;
}

} // namespace tarvo
