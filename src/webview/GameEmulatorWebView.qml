import QtQuick
import QtWebEngine
import QtWebChannel
import TarvoTV.WebView

// The web view behind GameEmulatorScreen: the plugin's emulator page in the
// game profile. The channel's library, the page's shim and the game's own
// scripts run at document creation in the main frame, only on the media
// server's origin; the main frame never leaves it; the page's failures and
// certificate errors go to the screen's model, which decides.
WebEngineView {
    id: view
    objectName: "gameEmulatorWebView"
    property var game: null
    profile: WebViewEnvironment.gameProfile
    backgroundColor: "transparent"
    settings.javascriptEnabled: true
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    webChannel: channel
    focus: true

    WebChannel { id: channel }

    Connections {
        id: pageCalls
        target: view.game ? view.game.pageChannel : null
        function onScriptRequested(source) { view.runJavaScript(source) }
        function onAnswerRequested(id, source) {
            const page = pageCalls.target
            view.runJavaScript(source, held => page.take(id, held))
        }
    }

    // Runs only while the document is on the page's origin.
    function script(name, source) {
        const s = WebEngine.script()
        s.name = name
        s.injectionPoint = WebEngineScript.DocumentCreation
        s.worldId = WebEngineScript.MainWorld
        s.runOnSubframes = false
        s.sourceCode = game.onPageOriginOnly(source)
        return s
    }

    function start(model) {
        game = model
        channel.registerObjects({ [model.channelObjectName]: model.pageChannel })
        userScripts.insert(script("qwebchannel", model.channelLibrary()))
        userScripts.insert(script("velkoraShim", model.pageShim))
        const scripts = model.userScripts
        for (let i = 0; i < scripts.length; ++i)
            userScripts.insert(script("game" + i, scripts[i]))
        model.pageCreated()
        url = model.playerUrl
    }

    onUrlChanged: if (game) game.pageChannel.pageUrl = url
    onNavigationRequested: request => {
        if (game && !game.allowsNavigation(request.url, request.isMainFrame))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }
    onLoadingChanged: info => {
        if (!game || info.status !== WebEngineView.LoadFailedStatus)
            return
        if (info.errorDomain === WebEngineView.HttpStatusCodeDomain)
            game.mainFrameHttpError(info.errorCode)
        else if (info.errorDomain !== WebEngineView.NoErrorDomain)
            game.mainFrameLoadFailed(info.errorString)
    }
    onRenderProcessTerminated: (status, exitCode) => {
        if (game)
            game.rendererGone(status === WebEngineView.KilledTerminationStatus, exitCode)
    }
    onCertificateError: error => {
        if (game && game.acceptsCertificate(error.url, WebViewEnvironment.leafCertificate(error)))
            error.acceptCertificate()
        else
            error.rejectCertificate()
    }
    Component.onDestruction: if (game) game.pageRemoved()
}
