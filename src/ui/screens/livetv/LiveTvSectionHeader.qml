import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The header row of the live TV sub-screens: a back button, the centred
// title, and the panel below it that describes the focused entry. A scope
// of its own: the focus given to the header goes on to its back button.
FocusScope {
    id: header
    property string title
    property alias backButton: back
    default property alias panel: holder.data
    implicitHeight: column.implicitHeight
    height: implicitHeight
    Column {
        id: column
        width: header.width
        spacing: 8
        Item {
            width: header.width
            height: 48
            FocusableToolbarButton {
                id: back
                objectName: "liveTvSectionBack"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                tooltip: L10n.tr.back
                size: 44
                iconSize: 24
                focus: true
                pressAction: () => { if (AppRouter.canPop) AppRouter.pop() }
            }
            Text {
                anchors.centerIn: parent
                width: parent.width - 2 * 56
                horizontalAlignment: Text.AlignHCenter
                text: header.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: 26
                font.weight: L10n.weightFor(text, Font.Light)
            }
        }
        Item { id: holder; width: header.width; height: childrenRect.height }
    }
}
