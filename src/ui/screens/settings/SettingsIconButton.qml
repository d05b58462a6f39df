import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// A small icon button inside a settings row, reached by pointer; the row's
// own keys do the same for the remote.
ToolButton {
    id: button
    property string glyph
    property string accessibleName
    property color ink: FocusTheme.onSurface
    focusPolicy: Qt.NoFocus
    implicitWidth: 36
    implicitHeight: 36
    opacity: enabled ? 1 : 0.38
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    PlainToolTip { visible: button.hovered; text: button.accessibleName }
    contentItem: SfSymbol {
        icon: button.glyph
        size: 20
        color: button.ink
    }
}
