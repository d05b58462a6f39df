#pragma once

#include <QStringList>

namespace tarvo {

// Before the application object exists: the browser engine, loaded later
// with the first web view, will share the windows' OpenGL contexts (which
// must know that when they are made), and its sandbox is switched off only
// when the process runs as root, where it cannot start. Nothing of the
// browser engine is loaded here.
void prepareWebView();

// The folders holding the web view's QML module (TarvoTV.WebView, a plugin
// library linking the browser engine), for a QML engine's import path: the
// build tree's and the installed one beside the executable. Once the
// application object exists.
QStringList webViewModuleFolders();

} // namespace tarvo
