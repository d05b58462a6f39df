import QtQuick
import TarvoTV
import TarvoTV.Design

// The title bar of a settings page: its title, optional actions at the end
// and, except on TV (where the remote's back key goes back), a leading button:
// `leadingIcon` when given (the panel's close), else a back arrow. On TV it
// shows while `revealLeading` (the page has nothing else to hold the keys)
// and until it loses them.
Item {
    id: bar

    property string title
    property string leadingIcon: "arrow_back"
    property string leadingName: FocusEnvironment.text("back", "Back")
    default property alias actions: actionRow.data
    property bool revealLeading: false
    readonly property bool showsLeading: !FocusEnvironment.isTV || revealLeading
    readonly property alias leadingButton: leading

    signal leadingPressed()

    implicitWidth: 360
    implicitHeight: 56

    FocusScope {
        id: leading
        objectName: "settingsAppBarLeading"
        visible: bar.showsLeading
        width: visible ? 44 : 0
        height: 44
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        activeFocusOnTab: visible
        onActiveFocusChanged: if (!activeFocus) bar.revealLeading = false
        // Its own focus look: the filled circle below.
        readonly property bool focusShown: activeFocus && InputModeTracker.keyboardMode
        Accessible.role: Accessible.Button
        Accessible.name: bar.leadingName
        Accessible.onPressAction: bar.leadingPressed()
        Keys.onPressed: event => {
            if (DpadKeys.isSelectKey(event.key)) {
                if (!event.isAutoRepeat)
                    bar.leadingPressed()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: leading.focusShown
                   ? FocusTheme.onSurface
                   : (mouse.containsMouse ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.1) : "transparent")
        }
        SfSymbol {
            anchors.centerIn: parent
            // The back arrow points toward the start: right, right to left.
            icon: bar.leadingIcon === "arrow_back" && bar.LayoutMirroring.enabled ? "arrow_forward" : bar.leadingIcon
            size: 22
            color: leading.focusShown ? FocusTheme.surface : FocusTheme.onSurface
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: bar.leadingPressed()
        }
    }

    Text {
        anchors.left: leading.visible ? leading.right : parent.left
        anchors.leftMargin: leading.visible ? 8 : 20
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        // At the start in either direction, whatever the title's script.
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        text: bar.title
        color: FocusTheme.onSurface
        font.pixelSize: 20
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: bar.title
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
    }
}
