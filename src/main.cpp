/*
 * Calls prepareWebView before anything else, then starts runApplication with the command line and
 * three web view functions set in an ExecutableParts.
 */
#include "app/application_main.h"
#include "app/static_qml_plugins.h"
#include "webview/web_view_loading.h"

int main(int argc, char *argv[])
{
    tarvo::prepareWebView();
    tarvo::ExecutableParts webView;
    webView.applicationMade = tarvo::startWebViewSharedContext;
    webView.moduleFolders = tarvo::webViewModuleFolders;
    webView.beforeWindowShows = tarvo::finishWebViewSharedContext;
    return tarvo::runApplication(argc, argv, {}, webView);
}
