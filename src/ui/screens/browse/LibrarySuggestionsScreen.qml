import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The "suggestions" page of a library while its content is still to come: a plain
// title bar with its back control over a fixed text.
FocusScope {
    id: page
    objectName: "librarySuggestionsScreen"
    property RoutePage route

    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        Item {
            id: titleBar
            width: parent.width
            height: 56
            FocusableToolbarButton {
                id: back
                objectName: "librarySuggestionsScreenBack"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                size: 40
                pressAction: function() { AppRouter.pop() }
            }
            Text {
                objectName: "librarySuggestionsScreenTitle"
                anchors.left: back.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: L10n.tr.suggestions
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
        }
    }

    Text {
        objectName: "librarySuggestionsScreenText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: L10n.tr.suggestionsPlaceholder
        color: Theme.colors.onSurface
        font.pixelSize: 18
    }
}
