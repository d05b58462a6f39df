import QtQuick
import QtWebEngine
import QtWebChannel
import TarvoTV
import TarvoTV.WebView

// The web view behind EmbeddedTrailerView: loads the pages and runs the
// scripts its EmbeddedTrailer asks for, and hands the page's texts on the
// channel "VelkoraYt" (bridged by a user script over the web channel) back.
WebEngineView {
    id: view
    objectName: "embeddedTrailerWebView"
    property EmbeddedTrailer trailer
    profile: WebViewEnvironment.profile
    backgroundColor: "transparent"
    settings.playbackRequiresUserGesture: false
    settings.showScrollBars: false
    webChannel: channel

    QtObject {
        id: host
        WebChannel.id: "velkoraYt"
        function receive(text) { if (view.trailer) view.trailer.receive(String(text)) }
    }
    WebChannel {
        id: channel
        registeredObjects: [host]
    }

    Connections {
        target: view.trailer
        function onLoadPage(html, baseUrl) { view.loadHtml(html, baseUrl) }
        function onRunScript(script) { view.runJavaScript(script) }
    }

    Component.onCompleted: {
        const library = WebEngine.script()
        library.name = "qwebchannel"
        library.sourceUrl = Qt.resolvedUrl("qrc:/qtwebchannel/qwebchannel.js")
        library.injectionPoint = WebEngineScript.DocumentCreation
        library.worldId = WebEngineScript.MainWorld
        const bridge = WebEngine.script()
        bridge.name = "VelkoraYt"
        bridge.injectionPoint = WebEngineScript.DocumentCreation
        bridge.worldId = WebEngineScript.MainWorld
        bridge.sourceCode = "(function(){var queue=[];var host=null;"
            + "window.VelkoraYt={postMessage:function(text){if(host){host.receive(String(text));}else{queue.push(String(text));}}};"
            + "new QWebChannel(qt.webChannelTransport,function(c){host=c.objects.velkoraYt;"
            + "queue.forEach(function(t){host.receive(t);});queue=[];});})();"
        userScripts.insert(library)
        userScripts.insert(bridge)
    }
    onLoadingChanged: info => {
        if (info.status === WebEngineView.LoadFailedStatus && view.trailer)
            view.trailer.pageLoadFailed(info.errorCode, true)
    }
}
