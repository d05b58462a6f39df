import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// A long text clamped to a few lines that expands in place (select or a
// tap), scrolls 40 px per Up or Down while expanded, and collapses by select
// or back. It takes focus only while it overflows. The keys' rules live in
// ExpandableTextLogic; the owner connects its neighbours to the signals.
FocusScope {
    id: root
    property string text
    property int collapsedLines: 4
    property int horizontalAlignment: Text.AlignLeft
    property real fontSize: Theme.text.bodyLarge.size || 16
    property color textColor: Theme.withOpacity("white", 0.9)
    property alias logic: logic
    readonly property bool expanded: logic.expanded
    readonly property bool overflows: logic.overflows
    readonly property color focusColor: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor

    activeFocusOnTab: logic.overflows
    implicitHeight: frame.height
    height: implicitHeight

    ExpandableTextLogic {
        id: logic
        overflows: probe.lineCount > root.collapsedLines
        offset: scroller.contentY
        maxOffset: Math.max(0, scroller.contentHeight - scroller.height)
        onScrollRequested: (target) => {
            stepAnimation.stop()
            stepAnimation.to = target
            stepAnimation.start()
        }
    }
    NumberAnimation {
        id: stepAnimation
        target: scroller
        property: "contentY"
        duration: 80
        easing.type: Easing.OutCubic
    }

    // Measures the whole text at the frame's inner width.
    Text {
        id: probe
        visible: false
        width: Math.max(0, root.width - 24)
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: root.fontSize
        lineHeight: 1.5
    }

    Rectangle {
        id: frame
        width: root.width
        height: body.height + (logic.overflows ? 24 + toggle.height + 8 : 0)
        radius: 12
        color: !logic.overflows ? "transparent"
              : root.activeFocus ? Theme.withOpacity(root.focusColor, 0.04) : Theme.withOpacity("white", 0.02)
        border.width: !logic.overflows ? 0 : root.activeFocus ? 1.5 : 1
        border.color: root.activeFocus ? root.focusColor : Theme.withOpacity("white", 0.08)
        Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

        Flickable {
            id: scroller
            x: logic.overflows ? 12 : 0
            y: logic.overflows ? 12 : 0
            width: logic.overflows ? parent.width - 24 : parent.width
            height: logic.expanded ? Math.min(label.implicitHeight, 220 - 24 - toggle.height - 8) : label.height
            contentHeight: label.implicitHeight
            interactive: logic.expanded
            clip: true
            Text {
                id: label
                objectName: "expandableText"
                width: scroller.width
                text: root.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: logic.expanded ? 100000 : root.collapsedLines
                elide: Text.ElideRight
                horizontalAlignment: root.horizontalAlignment
                font.pixelSize: root.fontSize
                lineHeight: 1.5
                color: root.textColor
                style: Text.Raised
                styleColor: "#66000000"
            }
        }
        Item { id: body; height: scroller.height }
        Text {
            id: toggle
            visible: logic.overflows
            anchors { left: scroller.left; top: scroller.bottom; topMargin: 8 }
            text: logic.expanded ? L10n.tr.showLess : L10n.tr.readMore
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodySmall.size || 12
            font.weight: Font.DemiBold
            color: Theme.colors.accent
        }
        TapHandler { enabled: logic.overflows; onTapped: logic.tap() }
    }

    Keys.onPressed: (event) => {
        if (logic.overflows && logic.handleKey(event.key, DpadKeys.phaseOf(event, false)))
            event.accepted = true
    }
}
