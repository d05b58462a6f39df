#pragma once

// The application's QML modules are linked statically: an executable that
// loads the root window includes this header once to pull them in.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TarvoTV_CorePlugin)
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_AppPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_DesignPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_L10nPlugin)
Q_IMPORT_QML_PLUGIN(TarvoTV_TvTextFieldPlugin)
