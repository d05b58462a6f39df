import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The toolbar's libraries dropdown: a menu of libraries floating 4 px under
// its button; arrow keys move, select chooses, back or up past the first
// entry closes it and returns focus to the button.
Popup {
    id: menu
    property var libraries: null
    property Item anchorItem: null
    signal libraryChosen(var library)

    readonly property real screenWidth: parent ? (parent.Window.window ? parent.Window.window.width : 1280) : 1280
    readonly property real screenHeight: parent ? (parent.Window.window ? parent.Window.window.height : 720) : 720
    readonly property real menuWidth: Math.max(140, Math.min(Math.max(140, Math.min(320, screenWidth - 24)), widest.width + 44))

    function toggle() {
        if (opened)
            close()
        else
            open()
    }

    parent: anchorItem
    // The button's place in the window: the menu opens under it, to its
    // right or, where that would leave the window, to its left, and never
    // closer than 8 to a window edge (a phone's narrow window included).
    // (Read as the menu opens: the button may have moved since.)
    property point anchorAt: Qt.point(0, 0)
    onAboutToShow: if (anchorItem) anchorAt = anchorItem.mapToItem(null, 0, 0)
    x: {
        if (!anchorItem)
            return 0
        const left = anchorAt.x
        const opened = left + menuWidth > screenWidth - 8 ? left + anchorItem.width - menuWidth : left
        return Math.max(8, Math.min(opened, screenWidth - menuWidth - 8)) - left
    }
    y: anchorItem ? anchorItem.height + 4 : 0
    // The window keeps the menu 8 from its edges whatever the button's place
    // became after it was read.
    margins: 8
    width: menuWidth
    height: Math.max(0, Math.min(list.contentHeight + 12, Math.max(220, Math.min(520, screenHeight - 120)),
                                 screenHeight - 8 - (anchorAt.y + (anchorItem ? anchorItem.height : 0) + 4)))
    padding: 0
    topPadding: 6
    bottomPadding: 6
    focus: true
    closePolicy: Popup.CloseOnPressOutside

    onOpened: list.forceActiveFocus()
    onClosed: if (anchorItem) anchorItem.forceActiveFocus()

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: menu.opened
        onBackRequested: event => { menu.close(); event.accepted = true }
    }

    TextMetrics { id: widest; font.pixelSize: 15; font.weight: Font.Medium; text: "" }
    Instantiator {
        model: menu.libraries
        delegate: QtObject {
            required property string name
            Component.onCompleted: {
                widest.text = widest.text.length >= name.length ? widest.text : name
            }
        }
    }

    background: Rectangle {
        radius: Theme.radius(12)
        color: FocusTheme.surface
        border.width: 1.2
        border.color: Theme.isNeonPulse ? Theme.colors.accent : Theme.borders.chipBorder.color
    }

    contentItem: ListView {
        id: list
        objectName: "librariesMenuList"
        clip: true
        model: menu.libraries
        keyNavigationEnabled: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onPressed: event => {
            if (DpadKeys.isUpKey(event.key) && currentIndex === 0) {
                menu.close()
                event.accepted = true
            } else if (DpadKeys.isDownKey(event.key) && currentIndex === count - 1) {
                event.accepted = true
            } else if (DpadKeys.isActivateKey(event)) {
                menu.choose(currentIndex)
                event.accepted = true
            }
        }
        delegate: Rectangle {
            id: entry
            required property int index
            required property string name
            readonly property bool lit: (ListView.isCurrentItem && list.activeFocus && InputModeTracker.keyboardMode) || hover.containsMouse
            width: ListView.view.width
            height: label.implicitHeight + 20
            color: lit ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.12) : "transparent"
            Text {
                id: label
                x: 20
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: entry.name
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.Medium
                color: entry.lit ? FocusTheme.focusBorderColor : "white"
            }
            MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; onClicked: menu.choose(entry.index) }
        }
    }

    function choose(index) {
        const library = libraries ? libraries.get(index) : null
        close()
        if (library && library.id)
            libraryChosen(library)
    }
}
