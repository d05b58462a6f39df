import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A labelled choice of the metadata editor. Up and Down move on through the
// page (the popup, opened with Enter, takes them).
FocusScope {
    id: choice

    property string label
    property var model: []
    property string textRole: ""
    property int currentIndex: -1
    readonly property alias combo: combo
    signal chosen(int index)

    implicitWidth: 360
    implicitHeight: 56
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: label

    ComboBox {
        id: combo
        objectName: choice.objectName !== "" ? choice.objectName + "Combo" : ""
        anchors.fill: parent
        focus: true
        model: choice.model
        textRole: choice.textRole
        currentIndex: choice.currentIndex
        Accessible.role: Accessible.ComboBox
        Accessible.name: choice.label
        activeFocusOnTab: false
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: event => {
            if (combo.popup.visible || !(DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)))
                return
            const next = choice.nextItemInFocusChain(DpadKeys.isDownKey(event.key))
            if (next && next !== combo)
                next.forceActiveFocus()
            event.accepted = true
        }
        onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(choice, 0.5, 150)
        onActivated: index => choice.chosen(index)
        background: Rectangle {
            objectName: "adminChoiceFocusFrame"
            radius: FocusTheme.cornerRadius(14)
            color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.05)
            border.width: combo.activeFocus ? 1.6 : 1
            border.color: combo.activeFocus ? FocusTheme.accent
                          : Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
            FocusRing { anchors.fill: parent; focused: combo.activeFocus; radius: 14 }
        }
        contentItem: Item {
            Text {
                x: 16
                y: 6
                width: parent.width - 32
                textFormat: Text.PlainText
                text: choice.label
                color: FocusTheme.accent
                font.pixelSize: 11
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                x: 16
                y: 24
                width: parent.width - 48
                textFormat: Text.PlainText
                text: combo.displayText
                color: FocusTheme.onSurface
                font.pixelSize: 15
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
