import QtQuick
import TarvoTV
import TarvoTV.Design

// A chapter: its 16:9 picture (through the artwork pipeline, so it is cached
// and shown offline) and the cleaned caption. Select plays from its start.
FocusScope {
    id: root
    property string caption
    property string imageUrl
    property bool compact: false
    property var tapAction: null
    property var keyHandler: null
    // A hover counts while the pointer is the input in use: a card the keys
    // scroll under a resting pointer is not lit beside the focused one.
    readonly property bool active: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)

    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.caption

    Column {
        id: column
        width: root.width
        spacing: 8
        Item {
            width: parent.width
            height: width * 9 / 16
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Theme.withOpacity("white", 0.06)
            }
            ArtworkImage {
                id: art
                anchors.fill: parent
                source: root.imageUrl
                cornerRadius: 9
                authorization: true
                priority: ArtworkSource.High
                errorView: Component {
                    Rectangle {
                        radius: 9
                        color: Theme.withOpacity("white", 0.08)
                        AdaptiveIcon {
                            anchors.centerIn: parent
                            icon: "movie"
                            size: root.compact ? 22 : 26
                            color: Theme.withOpacity("white", 0.4)
                        }
                    }
                }
            }
            Rectangle {
                objectName: "chapterCardFocusFrame"
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: root.active ? 2 : 1
                border.color: root.active ? FocusTheme.focusBorderColor : Theme.withOpacity("white", 0.1)
            }
        }
        Text {
            width: parent.width
            text: root.caption
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: Theme.text.bodySmall.size || 12
            font.weight: Font.DemiBold
            color: Theme.withOpacity("white", 0.9)
        }
    }

    function activate() {
        if (typeof tapAction === "function")
            tapAction()
        return true
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activate() }
    Keys.onPressed: (event) => {
        if (root.keyHandler && root.keyHandler(event, false)) {
            event.accepted = true
            return
        }
        if (DpadKeys.isActivateKey(event)) {
            root.activate()
            event.accepted = true
        }
    }
}
