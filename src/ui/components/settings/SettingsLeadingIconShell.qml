import QtQuick
import TarvoTV
import TarvoTV.Design

// The 44 x 44 leading graphic of a settings tile.
Rectangle {
    id: shell

    property string icon
    property bool focused: false
    property color tint: FocusTheme.onSurface

    implicitWidth: 44
    implicitHeight: 44
    radius: FocusTheme.appleStyleActive ? 10 : 22
    color: Qt.rgba(tint.r, tint.g, tint.b, focused ? 0.22 : 0.1)

    SfSymbol {
        anchors.centerIn: parent
        icon: shell.icon
        size: 20
        color: shell.tint
    }
}
