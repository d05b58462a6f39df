import QtQuick
import TarvoTV
import TarvoTV.Design

// One button of a detail page's action row: a square tile with the icon and
// the caption under it. It lights while hovered or focused from the keys;
// a lit button (watched, a favourite, a chosen version, a rating) tints its
// tile and icon. With a long-press action the select key held for 500 ms, the
// context-menu key, a long press or a secondary click run it instead of the
// press. The direction keys go to the row through keyHandler.
FocusScope {
    id: button
    property string label
    property string icon
    property bool lit: false
    property color litColor: "white"
    property bool primaryButton: false
    property string entryKey: ""
    property bool hasLongPress: false
    // The rating button draws the user's rating in its style (thumbs,
    // stars, numeric) instead of a glyph.
    property string ratingStyle: ""
    property real rating: -1
    property int like: -1
    property real ratingFill: 0
    property string ratingText: ""
    property bool compact: false
    property real uiScale: 1
    // Under the Neon Pulse theme the buttons' captions alternate between the
    // accent and the surface's text colour by their place in the row.
    property int place: 0
    // (event) => handled: the row's direction keys.
    property var keyHandler: null
    signal activated()
    signal longPressed()

    readonly property real s: compact ? 1 : uiScale
    readonly property real tileSize: compact ? 44 : 58 * s
    // Keys show the focus; a pointer shows only what it hovers.
    readonly property bool highlighted: hover.hovered || (activeFocus && InputModeTracker.keyboardMode)
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    readonly property color neonColor: place % 2 === 0 ? Theme.colors.accent : Theme.colors.onSurface
    readonly property color iconColor: highlighted ? Theme.colors.onButtonFocused
                                     : lit ? litColor
                                     : Theme.isNeonPulse ? neonColor : Theme.colors.onButtonNormal

    readonly property real captionGap: compact ? 6 : 8 * s

    width: compact ? 80 : 108 * s
    implicitHeight: tileSize + captionGap + caption.implicitHeight
    height: implicitHeight
    activeFocusOnTab: true

    LongPressSelect {
        id: press
        onSelected: button.activated()
        onLongPressed: button.longPressed()
    }

    // The tile and the caption stand at fixed places: no positioner.
    Rectangle {
        objectName: "detailActionTile"
        x: (button.width - width) / 2
        width: button.tileSize
        height: button.tileSize
        radius: Theme.radius(button.compact ? 14 : 15 * button.s)
        color: button.highlighted ? (Theme.isNeonPulse ? "transparent" : Theme.colors.buttonFocused)
             : button.lit ? Theme.withOpacity(button.litColor, Theme.isNeonPulse ? 0.12 : 0.15)
             : Theme.isNeonPulse ? "transparent" : Theme.withOpacity("white", 0.08)
        border.width: button.highlighted ? Math.max(2, FocusTheme.focusBorderWidth) : 0
        border.color: button.focusColor

        // The icon's glyph straight from the icon font.
        Text {
            anchors.fill: parent
            visible: button.ratingStyle.length === 0
            text: Theme.iconText(button.icon)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: Math.max(1, button.compact ? 22 : 27 * button.s)
            color: button.iconColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        // Only the rating button has one.
        Loader {
            anchors.centerIn: parent
            active: button.ratingStyle.length > 0
            sourceComponent: PersonalRatingIcon {
                style: button.ratingStyle
                rating: button.rating
                like: button.like
                fill: button.ratingFill
                numberText: button.ratingText
                size: button.compact ? 22 : 27 * button.s
                color: button.iconColor
            }
        }
    }
    Text {
        id: caption
        y: button.tileSize + button.captionGap
        width: button.width
        text: button.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: (Theme.text.labelSmall.size || 11) * (button.compact ? 1 : button.s)
        font.weight: Font.DemiBold
        color: Theme.isNeonPulse ? button.neonColor : Theme.colors.onButtonNormal
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    // A secondary click is the long press.
    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onTapped: (point, pressed) => {
            if (pressed === Qt.RightButton) {
                if (button.hasLongPress)
                    button.longPressed()
            } else {
                button.activated()
            }
        }
        onLongPressed: if (button.hasLongPress) button.longPressed()
    }

    Keys.onPressed: (event) => {
        if (button.hasLongPress && press.handleKey(event.key, DpadKeys.phaseOf(event, false))) {
            event.accepted = true
            return
        }
        if (DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat)
                button.activated()
            event.accepted = true
            return
        }
        if (typeof button.keyHandler === "function" && button.keyHandler(event))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (button.hasLongPress && press.handleKey(event.key, DpadKeys.phaseOf(event, true)))
            event.accepted = true
    }
}
