#include "webview/web_view_loading.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <thread>
#include <utility>
#include <unistd.h>

// Qt's process-wide shared OpenGL context, which the browser engine and the
// windows' contexts share (QtGui exports it; the browser engine sets it the
// same way).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

namespace tarvo {

Q_LOGGING_CATEGORY(lcWebViewLoading, "tarvotv.webview")

namespace {

struct SharedContextMaker {
    std::thread thread;
    QOpenGLContext *made = nullptr;
    // A process that ends without its application object's destructor.
    ~SharedContextMaker()
    {
        if (thread.joinable())
            thread.join();
    }
};

SharedContextMaker &maker()
{
    static SharedContextMaker instance;
    return instance;
}

// A run that ends before its first window (another instance took its
// links, the start-up failed) waits for the thread and drops its context
// while the application object still exists.
void dropUnusedContext()
{
    SharedContextMaker &m = maker();
    if (m.thread.joinable())
        m.thread.join();
    delete std::exchange(m.made, nullptr);
}

} // namespace

void prepareWebView()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void startWebViewSharedContext()
{
    SharedContextMaker &m = maker();
    if (m.thread.joinable() || m.made || qt_gl_global_share_context())
        return;
    qAddPostRoutine(dropUnusedContext);
    QThread *home = QThread::currentThread();
    m.thread = std::thread([&m, home] {
        auto *context = new QOpenGLContext;
        context->setFormat(QSurfaceFormat::defaultFormat());
        if (!context->create()) {
            delete context;
            return;
        }
        context->moveToThread(home);
        m.made = context;
    });
}

void finishWebViewSharedContext()
{
    SharedContextMaker &m = maker();
    if (m.thread.joinable())
        m.thread.join();
    if (!m.made) {
        if (!qt_gl_global_share_context())
            qCWarning(lcWebViewLoading) << "No shared OpenGL context: web views cannot draw";
        return;
    }
    // Owned by the application object, which outlives every window.
    m.made->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(std::exchange(m.made, nullptr));
}

QStringList webViewModuleFolders()
{
    QStringList folders{QStringLiteral(TARVO_WEBVIEW_MODULE_ROOT)};
    const QString installed = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/tarvotv/qml"));
    if (QDir(installed).exists())
        folders.append(QDir::cleanPath(installed));
    return folders;
}

} // namespace tarvo
