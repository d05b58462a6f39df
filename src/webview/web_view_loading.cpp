#include "webview/web_view_loading.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

namespace tarvo {

void prepareWebView()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
