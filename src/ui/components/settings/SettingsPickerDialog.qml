import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The option dialog of the picker tiles: one row per value with its label, an
// optional second line and a check mark at the current value. Focus starts on
// the current value. It closes on a back key (Escape, Back, Browser Back,
// gamepad B) or on the first choice; later choices are ignored.
Popup {
    id: dialog

    property string title
    property var values: []
    property var current
    // function(value) -> text; the value itself without one.
    property var labelFor: null
    // function(value) -> text or ""; a second line per option.
    property var subtitleFor: null
    // function(value) -> colour; a swatch before each option's label.
    property var swatchFor: null
    property bool finished: false

    signal chosen(var value)
    signal dismissed()

    function labelOf(value) { return typeof labelFor === "function" ? labelFor(value) : String(value) }
    function subtitleOf(value) { return typeof subtitleFor === "function" ? (subtitleFor(value) || "") : "" }

    function choose(value) {
        if (finished)
            return
        finished = true
        chosen(value)
        close()
    }

    // The back close: once, and the platform's pop request of the same press
    // is swallowed.
    function dismiss() {
        if (finished)
            return
        finished = true
        DialogBackSuppressor.suppressNextPopRoute()
        dismissed()
        close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    height: Math.min(header.implicitHeight + list.contentHeight + 32, parent ? parent.height - 96 : 600)
    padding: 16

    onClosed: {
        if (!finished) {
            finished = true
            dismissed()
        }
        destroy()
    }

    // The active theme's colours: its surface (made opaque, so that the page
    // behind never shows through the choices), its text colour, its accent
    // on the current choice's mark and its focus border on the focused row.
    readonly property color surface: Theme.colors.surface
    readonly property color ink: Theme.colors.onSurface
    readonly property color accent: Theme.colors.accent
    // The text on a focused (inverted, light) row: black at 87 %.
    readonly property color invertedInk: Qt.rgba(0, 0, 0, 0.87)

    background: Rectangle {
        objectName: "settingsPickerGround"
        radius: Theme.radius(16)
        color: Qt.rgba(dialog.surface.r, dialog.surface.g, dialog.surface.b, 1)
        border.width: 1
        border.color: Qt.rgba(dialog.ink.r, dialog.ink.g, dialog.ink.b, 0.12)
    }

    contentItem: FocusScope {
        focus: true
        // A popup sits on the window's overlay, outside the mirrored page:
        // it mirrors its content itself.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Keys.onPressed: event => {
            if (DpadKeys.isBackKey(event.key) || event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                dialog.dismiss()
                event.accepted = true
            }
        }
        Keys.onReleased: event => { if (DpadKeys.isBackKey(event.key)) event.accepted = true }

        Label {
            id: header
            objectName: "settingsPickerTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: dialog.title
            font.pixelSize: 18
            font.bold: true
            color: dialog.ink
            elide: Text.ElideRight
        }

        ListView {
            id: list
            objectName: "settingsPickerList"
            anchors.top: header.bottom
            anchors.topMargin: 12
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            focus: true
            keyNavigationEnabled: true
            model: dialog.values
            currentIndex: SettingsTiles.initialIndex(dialog.values, dialog.current)
            Component.onCompleted: positionViewAtIndex(currentIndex, ListView.Contain)

            delegate: TvFocusHighlight {
                id: option
                required property var modelData
                required property int index
                objectName: "pickerOption_" + String(modelData)
                width: ListView.view.width
                focus: ListView.isCurrentItem

                Keys.onPressed: event => {
                    if (!DpadKeys.isSelectKey(event.key))
                        return
                    if (!event.isAutoRepeat)
                        dialog.choose(option.modelData)
                    event.accepted = true
                }

                // First: the wrapper takes its height from its first child.
                SettingsTileRow {
                    width: parent.width
                    leftInset: typeof dialog.swatchFor === "function" ? 36 : 0
                    implicitHeight: dialog.subtitleOf(option.modelData).length > 0 ? 72 : 52
                    title: dialog.labelOf(option.modelData)
                    subtitle: dialog.subtitleOf(option.modelData)
                    focused: option.focusVisible
                    ink: dialog.ink
                    invertedInk: dialog.invertedInk
                    ringColor: Theme.borders.focusBorder.color
                    ringWidth: Math.max(1, Theme.borders.focusBorder.width)
                    SfSymbol {
                        objectName: "pickerCheck"
                        visible: option.modelData === dialog.current
                        icon: "check"
                        size: 20
                        color: option.focusVisible && !FocusTheme.appleStyleActive ? dialog.invertedInk : dialog.accent
                    }
                }
                Rectangle {
                    visible: typeof dialog.swatchFor === "function"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 12
                    z: 1
                    color: visible ? dialog.swatchFor(option.modelData) : "transparent"
                    border.width: 1
                    border.color: SettingsPanelTiles.swatchBorderColor(color, dialog.ink)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: dialog.choose(option.modelData)
                }
            }
        }
    }
}
