import QtQuick
import QtQuick.Templates as T
import TarvoTV
import TarvoTV.Design

// The floating notification cards at the top right (top left when
// mirrored), over every sheet and dialog and the dimming around them. A
// popup of their own, sized to the cards and open only while one shows: it
// takes neither the keys nor the mouse from the popups under it (a wheel
// beside the cards still scrolls a list there, a press beside them still
// reaches a sheet), and it is no dialog the back button closes.
T.Popup {
    id: host
    objectName: "floatingNoticeLayer"
    // Whether the cards sit at the top left, as the chrome's corner does in
    // a right-to-left language.
    property bool mirroredLayout: false

    z: 10000
    modal: false
    dim: false
    focus: false
    closePolicy: T.Popup.NoAutoClose
    padding: 0
    margins: 0
    background: null
    enter: null
    exit: null
    visible: FloatingNotifications.count > 0
    x: mirroredLayout ? 16 : (parent ? parent.width - width - 16 : 0)
    y: 16
    implicitWidth: cards.implicitWidth
    implicitHeight: cards.implicitHeight

    contentItem: Column {
        id: cards
        LayoutMirroring.enabled: host.mirroredLayout
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Repeater {
            model: FloatingNotifications
            delegate: Rectangle {
                id: card
                objectName: "floatingNotice"
                required property int cardId
                required property string title
                required property string body
                required property string icon
                required property bool tappable
                required property bool leaving
                width: Math.min(380, content.implicitWidth + 32)
                height: content.implicitHeight + 24
                radius: Theme.radius(14)
                color: Theme.withOpacity(Theme.colors.surface, 0.96)
                border.width: 1
                border.color: Theme.withOpacity(Theme.colors.accent, 0.4)
                opacity: 0
                property real slide: 0.2
                transform: Translate { x: card.slide * card.width }
                Component.onCompleted: { opacity = 1; slide = 0 }
                onLeavingChanged: if (leaving) { opacity = 0; slide = 0.2; removeTimer.start() }
                Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutQuad } }
                Behavior on slide { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                Timer { id: removeTimer; interval: 230; onTriggered: FloatingNotifications.remove(card.cardId) }
                Row {
                    id: content
                    x: 16; y: 12
                    spacing: 12
                    AchievementIcon { objectName: "noticeIcon"; iconKey: card.icon; size: 20; color: Theme.colors.accent }
                    Column {
                        width: Math.min(300, Math.max(titleText.implicitWidth, bodyText.implicitWidth))
                        Text { id: titleText; visible: card.title !== ""; width: parent.width; textFormat: Text.PlainText; text: card.title; color: Theme.colors.onSurface; font.pixelSize: 14; font.weight: Font.DemiBold; elide: Text.ElideRight }
                        Text { id: bodyText; objectName: "floatingNoticeBody"; visible: card.body !== ""; width: parent.width; topPadding: 2; textFormat: Text.PlainText; text: card.body; color: Theme.withOpacity(Theme.colors.onSurface, 0.8); font.pixelSize: 12; maximumLineCount: 3; wrapMode: Text.WordWrap; elide: Text.ElideRight }
                    }
                }
                MouseArea { anchors.fill: parent; enabled: card.tappable; onClicked: FloatingNotifications.tap(card.cardId) }
            }
        }
    }
}
