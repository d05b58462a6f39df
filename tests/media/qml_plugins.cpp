// The application's QML module, pulled into the test program once (a second
// import in another file would register it twice).
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)
