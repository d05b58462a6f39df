import QtQuick

// Holds one routed page: loads the page's component with the page as its
// `route` property. Screens declare `property var route`.
FocusScope {
    id: host

    property var entry: null
    readonly property alias content: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
    }
    LeavingPageBlocker { }

    function load() {
        if (entry)
            loader.setSource(entry.component, { route: entry })
    }

    Component.onCompleted: {
        load()
        if (entry)
            entry.item = host
    }
    Component.onDestruction: {
        if (entry && entry.item === host)
            entry.item = null
    }

    Connections {
        target: host.entry
        function onUpdated() {
            if (loader.source !== host.entry.component)
                host.load()
        }
    }
}
