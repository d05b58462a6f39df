// The application's static QML modules and the web view's, pulled into the
// test program once.
#include "app/static_qml_plugins.h"

Q_IMPORT_QML_PLUGIN(TarvoTV_WebViewPlugin)
