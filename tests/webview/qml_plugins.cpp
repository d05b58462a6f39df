// The application's static QML modules, pulled into the test program once
// (the web view's module is a plugin library, loaded by the QML engine).
#include "app/static_qml_plugins.h"
