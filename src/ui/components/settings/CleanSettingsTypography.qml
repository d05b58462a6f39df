import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// What a settings page wraps its content in: every text below it, and the
// dialogs its tiles open, take the settings font; under the Apple phone and
// desktop idioms the page background is lightened with 5 % white.
Control {
    id: root

    default property alias content: holder.data

    font.family: SettingsTiles.fontFamily
    padding: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: holder.implicitWidth
    implicitHeight: holder.implicitHeight

    background: Rectangle {
        color: SettingsTiles.lightensPageBackground(Theme.idiom) ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
    }

    contentItem: FocusScope {
        id: holder
        focus: true
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }
}
