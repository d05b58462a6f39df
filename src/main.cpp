#include "app/application_main.h"
#include "app/static_qml_plugins.h"
#include "webview/web_view_loading.h"

int main(int argc, char *argv[])
{
    tarvo::prepareWebView();
    return tarvo::runApplication(argc, argv, {}, [] { return tarvo::webViewModuleFolders(); });
}
