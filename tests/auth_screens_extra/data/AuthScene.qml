import QtQuick
import QtQuick.Window
import TarvoTV

// One screen of the sign-in flow with the PIN dialog host, for view tests
// and screenshots.
Window {
    id: window
    width: 1280
    height: 800
    visible: true
    color: "black"
    property string screen: ""
    property var routeArgs: ({})
    readonly property Item page: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        focus: true
        source: window.screen === "" ? "" : "qrc:/TarvoTV/ui/screens/auth/" + window.screen + ".qml"
        onLoaded: {
            item.route = { "args": window.routeArgs }
            item.forceActiveFocus()
        }
    }
    PinEntryDialogHost { }
}
