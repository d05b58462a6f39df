import QtQuick
import QtQuick.Controls
import TarvoTV.Design

// Dialog action button in the style of the interface idiom.
AbstractButton {
    id: root
    property color backgroundColor: "transparent"
    property color focusRingColor: "transparent"
    property color focusedBackgroundColor: "transparent"
    property bool isDestructive: false
    property bool autofocus: false

    readonly property bool apple: Theme.isApple
    readonly property bool styled: !apple && (focusRingColor.a > 0 || backgroundColor.a > 0)
    readonly property color ringColor: focusRingColor.a > 0 ? focusRingColor : "white"
    readonly property bool focused: visualFocus || activeFocus

    focus: autofocus && !apple
    padding: styled ? 0 : 8
    leftPadding: styled ? 16 : 12
    rightPadding: styled ? 16 : 12
    topPadding: styled ? 12 : 8
    bottomPadding: styled ? 12 : 8
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        textFormat: Text.PlainText
        text: root.text
        font.pixelSize: 14
        font.weight: root.apple ? Font.Normal : Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.apple ? (root.isDestructive ? "#FF453A" : "#0A84FF")
                          : root.styled ? "white" : Theme.colors.accent
        opacity: root.enabled ? 1 : 0.5
    }
    background: Rectangle {
        radius: root.apple ? 0 : 8
        color: {
            if (root.apple)
                return root.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent";
            if (!root.styled)
                return root.focused ? Theme.withOpacity(Theme.colors.accent, 0.12) : "transparent";
            let base = root.backgroundColor;
            if (root.focused && root.focusedBackgroundColor.a > 0)
                base = root.focusedBackgroundColor;
            return root.focused ? Theme.compose(Theme.withOpacity(root.ringColor, 0.15), base) : base;
        }
        border.width: root.styled && root.focused ? 2.5 : 0
        border.color: root.ringColor
    }
}
