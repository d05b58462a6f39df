import QtQuick
import TarvoTV
import TarvoTV.Design

// A header that opens and closes the rows below it; while closed it shows a
// one-line summary of their values.
Column {
    id: section

    property int order: 10
    property bool expanded: false
    property string icon
    property string title
    property string badge
    property string summary
    default property alias rows: rowsHolder.data
    signal toggled()

    spacing: 8

    SetupFocusable {
        id: header
        objectName: "setupSectionHeader"
        width: section.width
        implicitHeight: panel.implicitHeight
        setupFocusOrder: section.order
        onActivated: section.toggled()
        Accessible.role: Accessible.Button
        Accessible.name: section.title
        Accessible.focusable: true

        SetupFocusPanel {
            id: panel
            width: parent.width
            radius: Theme.radius(12)
            focused: header.focused
            Item {
                width: parent.width
                height: Math.max(24, headerTexts.implicitHeight)
                ChromeIcon {
                    id: leading
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: section.icon
                    size: 18
                    color: Theme.colors.onSurface
                }
                Column {
                    id: headerTexts
                    anchors.left: leading.right
                    anchors.leftMargin: 8
                    anchors.right: arrow.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    // Held at the column's start: at its right in a right-to-left
                    // layout, the title first from the right.
                    Item {
                        width: parent.width
                        height: titleRow.height
                        Row {
                            id: titleRow
                            anchors.left: parent.left
                            spacing: 0
                            Text {
                                objectName: "setupSectionTitle"
                                text: section.title
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: Theme.colors.onSurface
                            }
                            Text {
                                anchors.baseline: parent.children[0].baseline
                                text: "  " + section.badge
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.55)
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        visible: !section.expanded
                        text: section.summary
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.65)
                    }
                }
                ChromeIcon {
                    id: arrow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "expand_more"
                    size: 20
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    rotation: section.expanded ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 180 } }
                }
            }
        }
    }
    Column {
        id: rowsHolder
        width: section.width
        spacing: 8
        visible: section.expanded
    }
}
