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

    readonly property real screenWidth: parent ? parent.width : 1280
    readonly property real screenHeight: parent ? parent.height : 720
    readonly property real menuWidth: Math.max(140, Math.min(Math.max(140, Math.min(320, screenWidth - 24)), widest.width + 44))

    function toggle() {
        if (opened)
            close()
        else
            open()
    }

    // On the window's overlay, placed in the window's pixels: the button
    // may be drawn scaled (the TV's canvas) while the menu is not.
    parent: Overlay.overlay
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // The button's box in the window, its own press scale left out: the menu
    // opens 4 under it, from its reading side (its left edge, its right one
    // in a right-to-left layout) or, where that would leave the window, from
    // the other, and never closer than 8 to a window edge (a phone's narrow
    // window included). (Read as the menu opens: the button may have moved
    // since.)
    property rect anchorBox: Qt.rect(0, 0, 0, 0)
    onAboutToShow: {
        const around = anchorItem ? anchorItem.parent : null
        if (!around)
            return
        const topLeft = around.mapToItem(null, anchorItem.x, anchorItem.y)
        const bottomRight = around.mapToItem(null, anchorItem.x + anchorItem.width, anchorItem.y + anchorItem.height)
        anchorBox = Qt.rect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y)
    }
    x: {
        const fromLeft = anchorBox.x
        const fromRight = anchorBox.x + anchorBox.width - menuWidth
        const opened = rightToLeft ? (fromRight < 8 ? fromLeft : fromRight)
                                : (fromLeft + menuWidth > screenWidth - 8 ? fromRight : fromLeft)
        return Math.max(8, Math.min(opened, screenWidth - menuWidth - 8))
    }
    y: anchorBox.y + anchorBox.height + 4
    // The window keeps the menu 8 from its edges whatever the button's place
    // became after it was read.
    margins: 8
    width: menuWidth
    height: Math.max(0, Math.min(list.contentHeight + 12, Math.max(220, Math.min(520, screenHeight - 120)),
                                 screenHeight - 8 - (anchorBox.y + anchorBox.height + 4)))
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
        LayoutMirroring.enabled: menu.rightToLeft
        radius: Theme.radius(12)
        color: FocusTheme.surface
        border.width: 1.2
        border.color: Theme.isNeonPulse ? Theme.colors.accent : Theme.borders.chipBorder.color
    }

    contentItem: ListView {
        id: list
        objectName: "librariesMenuList"
        // A popup sits on the window's overlay, outside the mirrored page:
        // it mirrors its entries itself.
        LayoutMirroring.enabled: menu.rightToLeft
        LayoutMirroring.childrenInherit: true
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
            // A pointer resting over an entry since the last key does not light it.
            readonly property bool lit: (ListView.isCurrentItem && list.activeFocus && InputModeTracker.keyboardMode)
                                        || (hover.containsMouse && InputModeTracker.pointerIsLive)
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
                // Mirrored with the menu: a Latin name at the right too.
                horizontalAlignment: Text.AlignLeft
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
