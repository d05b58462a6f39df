import QtQuick
import TarvoTV
import TarvoTV.Design

// A person of a cast row: a round picture with a focus ring, the name and
// the role. Select opens the person when the row gave a route.
FocusScope {
    id: root
    property string name
    property string role
    property string imageUrl
    property string route
    property bool compact: false
    property real avatarRadius: compact ? 35 : 45
    property bool growOnFocus: false
    // function(event, released) returning true when the row used the key.
    property var keyHandler: null
    // A hover counts while the pointer is the input in use: a card the keys
    // scroll under a resting pointer is not lit beside the focused one.
    readonly property bool active: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)

    readonly property real ringSize: avatarRadius * 2 + 7

    // The role's own choice, not its visibility: an item's `visible` also
    // follows its parents', which changes as the row places the card, and
    // made the height re-evaluate from within itself.
    implicitHeight: root.role.length > 0 ? roleText.y + roleText.height : nameText.y + nameText.height
    activeFocusOnTab: true
    // Read as a card: "name, role".
    Accessible.role: Accessible.Button
    Accessible.name: root.role.length > 0 ? root.name + ", " + root.role : root.name
    transformOrigin: Item.Top
    scale: active && growOnFocus ? 1.05 : 1
    Behavior on scale { NumberAnimation { duration: 120 } }

    function activate() {
        if (route.length === 0)
            return false
        AppRouter.push(route)
        return true
    }

    // The ring, the picture and the two lines stand at fixed places: no
    // positioner. The picture needs no clip: cropped artwork comes with its
    // corners cut round and fills the circle exactly.
    Rectangle {
        objectName: "castCardFocusFrame"
        x: (root.width - width) / 2
        width: root.ringSize
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: root.active ? (Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor) : "transparent"
        Behavior on border.color { ColorAnimation { duration: 120 } }
        Rectangle {
            anchors.centerIn: parent
            width: root.avatarRadius * 2
            height: width
            radius: width / 2
            color: Theme.withOpacity("white", 0.1)
            ArtworkImage {
                anchors.fill: parent
                source: root.imageUrl
                active: root.imageUrl.length > 0
                cornerRadius: width / 2
                authorization: true
                priority: ArtworkSource.High
            }
            // A person without a picture.
            Loader {
                anchors.centerIn: parent
                active: root.imageUrl.length === 0
                sourceComponent: AdaptiveIcon {
                    icon: "person"
                    size: root.compact ? 24 : 32
                    color: Theme.withOpacity("white", 0.54)
                }
            }
        }
    }
    Text {
        id: nameText
        y: root.ringSize + 12
        width: root.width
        text: root.name
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: root.compact ? 11 : (Theme.text.bodySmall.size || 12)
        font.weight: Font.DemiBold
        color: Theme.isNeonPulse ? Theme.colors.accent : Theme.colors.onSurface
    }
    Text {
        id: roleText
        y: nameText.y + nameText.height + 12
        width: root.width
        visible: root.role.length > 0
        text: root.role
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: root.compact ? 10 : 11
        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
    }

    HoverHandler { id: hover; cursorShape: root.route.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor }
    TapHandler { onTapped: root.activate() }
    Keys.onPressed: (event) => {
        if (root.keyHandler && root.keyHandler(event, false)) {
            event.accepted = true
            return
        }
        if (route.length > 0 && DpadKeys.isActivateKey(event)) {
            root.activate()
            event.accepted = true
        }
    }
}
