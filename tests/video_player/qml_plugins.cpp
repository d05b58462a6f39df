// The application's static QML modules, pulled into the test program once
// (a second import in another file would register them twice).
#include "app/static_qml_plugins.h"
