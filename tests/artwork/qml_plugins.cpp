// The user interface's static QML module, pulled into the test program once.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)
