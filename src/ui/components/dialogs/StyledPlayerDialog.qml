import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.TvTextField
import TarvoTV.L10n

// The styled modal dialog of the players and detail pages: a titled panel
// with an optional subtitle, the content under a divider and an optional
// cancel row. While the TV's on-screen keyboard is up it sits near the top
// and keeps 360 px free at the bottom. Cancel, Back and the barrier finish
// it with no result; the content finishes it with closeWith(value).
FocusRestoringDialog {
    id: dialog
    property string title
    property string subtitle
    property bool showCancel: false
    property real maxWidth: 440
    default property alias content: contentHolder.data
    // The content's own height, for the panel to size itself.
    property real bodyHeight: contentHolder.childrenRect.height
    readonly property alias placement: layout

    StyledDialogLayout {
        id: layout
        tv: Theme.isTV
        keyboardVisible: TvKeyboardState.isKeyboardVisible
        screenHeight: dialog.parent ? dialog.parent.height : 0
    }

    readonly property real areaWidth: parent ? parent.width : 0
    readonly property real areaHeight: parent ? parent.height : 0

    anchors.centerIn: undefined
    width: Math.max(Math.min(maxWidth, areaWidth - 2 * layout.insetLeft), Math.min(layout.minWidth, areaWidth))
    height: Math.min(panel.implicitHeight, layout.maxPanelHeight)
    x: (areaWidth - width) / 2
    // The insets glide when the on-screen keyboard opens or closes.
    property real insetTop: layout.insetTop
    property real insetBottom: layout.insetBottom
    property real alignY: layout.alignY
    Behavior on insetTop { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    Behavior on insetBottom { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    Behavior on alignY { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    y: insetTop + Math.max(0, areaHeight - insetTop - insetBottom - height) * (1 + alignY) / 2

    Item {
        id: panel
        objectName: "styledPlayerDialogPanel"
        width: dialog.width
        height: dialog.height
        implicitHeight: column.implicitHeight

        GlassSurface {
            objectName: "styledDialogGlass"
            anchors.fill: parent
            visible: Theme.isGlass
            radius: 20
            color: "transparent"
        }
        Rectangle {
            anchors.fill: parent
            visible: !Theme.isGlass
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
        }

        Column {
            id: column
            width: parent.width
            topPadding: 20
            bottomPadding: 8

            Column {
                id: header
                width: parent.width
                Text {
                    x: 20
                    width: parent.width - 40
                    text: dialog.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    x: 20
                    width: parent.width - 40
                    visible: dialog.subtitle.length > 0
                    text: dialog.subtitle
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.54)
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 12 }
                Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
            }
            // The content takes what the title and the cancel row leave.
            Item {
                id: contentHolder
                width: parent.width
                height: Math.min(dialog.bodyHeight,
                                 Math.max(0, layout.maxPanelHeight - header.height - (footer.visible ? footer.height : 0)
                                          - column.topPadding - column.bottomPadding))
                clip: true
            }
            Column {
                id: footer
                width: parent.width
                visible: dialog.showCancel
                Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.12) }
                TrackRow {
                    id: cancelRow
                    objectName: "styledDialogCancel"
                    width: parent.width
                    label: L10n.tr.cancel
                    labelLineLimit: 1
                    dimmed: true
                    choice: false
                    onChosen: dialog.closeWith(undefined)
                }
            }
        }
    }
    readonly property alias cancelRow: cancelRow
}
