#pragma once

#include <QStringList>

namespace tarvo {

// What the embedded browser engine needs from a program that shows web views,
// none of which loads the engine itself: it comes with the first view.
//
// Before the application object exists: the engine's sandbox is switched off
// only when the process runs as root, where it cannot start.
void prepareWebView();

// The engine draws in an OpenGL context shared with the windows', which must
// exist before the first window's own context is made. It is made on a
// thread of its own from when the application object exists (start), while
// the start-up goes on, and set up as the shared context before the first
// window shows (finish, which waits for it).
void startWebViewSharedContext();
void finishWebViewSharedContext();

// The folders holding the web view's QML module (TarvoTV.WebView, a plugin
// library linking the browser engine), for a QML engine's import path: the
// build tree's and the installed one beside the executable. Once the
// application object exists.
QStringList webViewModuleFolders();

} // namespace tarvo
