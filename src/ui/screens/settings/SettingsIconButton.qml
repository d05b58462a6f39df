import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A small icon button inside a settings row, reached by pointer; the row's
// own keys do the same for the remote. A row that hands it the focus by keys
// stays in its focused look around it: the button is then a dark disc with a
// light glyph on the row's light fill.
ToolButton {
    id: button
    property string glyph
    property string accessibleName
    property color ink: FocusTheme.onSurface
    readonly property bool keyFocused: activeFocus && InputModeTracker.keyboardMode
    property color focusFill: FocusTheme.surface
    property color focusInk: FocusTheme.onSurface
    focusPolicy: Qt.NoFocus
    implicitWidth: 36
    implicitHeight: 36
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    PlainToolTip { visible: button.hovered; text: button.accessibleName }
    background: Rectangle {
        radius: width / 2
        color: button.keyFocused ? button.focusFill : "transparent"
    }
    contentItem: SfSymbol {
        icon: button.glyph
        size: 20
        color: button.keyFocused ? button.focusInk : button.ink
    }
}
