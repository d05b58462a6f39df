#include "app/application_main.h"
#include "app/static_qml_plugins.h"
#include "webview/web_view_environment.h"

Q_IMPORT_QML_PLUGIN(TarvoTV_WebViewPlugin)

int main(int argc, char *argv[])
{
    tarvo::prepareWebView();
    return tarvo::runApplication(argc, argv);
}
