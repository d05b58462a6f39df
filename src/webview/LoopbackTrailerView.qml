import QtQuick
import QtWebEngine
import QtWebChannel
import TarvoTV
import TarvoTV.WebView

// A video-site trailer in the embedded browser: the loopback page of
// LoopbackTrailerPage in the shared profile, its reports to the host handler
// "tarvoTrailer" bridged by a user script over the web channel. Shown only
// once the page is served and while it has not fallen back.
Item {
    id: root
    property alias videoId: page.videoId
    property alias siteOrigin: page.siteOrigin
    signal playbackStarted()
    signal ended()
    signal fallback()

    function start() { page.start() }

    LoopbackTrailerPage {
        id: page
        onPlaybackStarted: root.playbackStarted()
        onEnded: root.ended()
        onFallback: root.fallback()
    }

    QtObject {
        id: host
        WebChannel.id: "tarvoHost"
        function receive(args) { page.receive(args) }
    }
    WebChannel {
        id: channel
        registeredObjects: [host]
    }

    Loader {
        anchors.fill: parent
        active: page.pageUrl.toString().length > 0 && !page.failed
        sourceComponent: WebEngineView {
            objectName: "loopbackTrailerWebView"
            profile: WebViewEnvironment.profile
            webChannel: channel
            backgroundColor: "black"
            settings.playbackRequiresUserGesture: false
            settings.showScrollBars: false
            Component.onCompleted: {
                const library = WebEngine.script()
                library.name = "qwebchannel"
                library.sourceUrl = Qt.resolvedUrl("qrc:/qtwebchannel/qwebchannel.js")
                library.injectionPoint = WebEngineScript.DocumentCreation
                library.worldId = WebEngineScript.MainWorld
                const bridge = WebEngine.script()
                bridge.name = "tarvoHost"
                bridge.injectionPoint = WebEngineScript.DocumentCreation
                bridge.worldId = WebEngineScript.MainWorld
                bridge.sourceCode = "(function(){var queue=[];var host=null;"
                    + "window.tarvoHost={tarvoTrailer:function(){var a=Array.prototype.slice.call(arguments);"
                    + "if(host){host.receive(a);}else{queue.push(a);}}};"
                    + "new QWebChannel(qt.webChannelTransport,function(c){host=c.objects.tarvoHost;"
                    + "queue.forEach(function(a){host.receive(a);});queue=[];});})();"
                userScripts.insert(library)
                userScripts.insert(bridge)
                url = page.pageUrl
            }
            onNavigationRequested: request => {
                if (!page.allowsNavigation(request.url, request.isMainFrame))
                    request.action = WebEngineNavigationRequest.IgnoreRequest
            }
            onLoadingChanged: info => {
                if (info.status === WebEngineView.LoadFailedStatus)
                    page.pageLoadFailed(info.url, info.errorCode)
                else if (info.status === WebEngineView.LoadSucceededStatus)
                    page.pageLoaded()
            }
        }
    }
}
