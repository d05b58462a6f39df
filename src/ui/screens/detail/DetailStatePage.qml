import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The page of an item that cannot be shown: blocked by parental controls, or
// failed to load with its reason and Retry. Back leaves as from any page.
FocusScope {
    id: root
    property bool blocked: false
    property string message
    property var retryAction: null

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 16
        AdaptiveIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: root.blocked ? "lock" : "error"
            size: 48
            color: Theme.withOpacity("white", 0.8)
        }
        Text {
            objectName: "itemDetailMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#cccccc"
            font.pixelSize: 20
            text: root.blocked ? L10n.tr.itemBlockedByParentalControls : root.message
        }
        Rectangle {
            id: retry
            objectName: "itemDetailRetry"
            visible: !root.blocked
            anchors.horizontalCenter: parent.horizontalCenter
            width: retryText.implicitWidth + 48
            height: 44
            radius: 22
            focus: !root.blocked
            activeFocusOnTab: !root.blocked
            color: activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.accent, 0.75)
            border.width: activeFocus ? 2 : 0
            border.color: "white"
            Text {
                id: retryText
                anchors.centerIn: parent
                text: L10n.tr.retry
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: "white"
            }
            TapHandler { onTapped: if (typeof root.retryAction === "function") root.retryAction() }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            Keys.onPressed: (event) => {
                if (DpadKeys.isActivateKey(event) && typeof root.retryAction === "function") {
                    root.retryAction()
                    event.accepted = true
                }
            }
        }
    }
}
