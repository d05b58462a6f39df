import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One focusable row of the library dialogs: a radio, a checkbox, a section
// heading that opens and closes, or an action. Select runs its action; the
// arrows move between rows.
FocusableWrapper {
    id: row
    // "radio", "checkbox", "expander" or "action"
    property string kind: "radio"
    property string label
    property bool checked: false
    property bool expanded: false
    property string summary
    property string trailingIcon
    property color accentColor: Theme.colors.accent
    property color textColor: Theme.colors.onSurface
    signal chosen()

    readonly property bool isExpander: kind === "expander"

    readonly property color drawColor: activeFocus ? resolvedFocusColor
                                     : kind === "action" ? accentColor
                                     : kind === "expander" ? Theme.withOpacity(textColor, 0.72)
                                     : (checked ? textColor : Theme.withOpacity(textColor, 0.72))

    height: kind === "expander" ? 40 : 42
    borderRadius: 6
    disableScale: true
    // Rows below the dialog's visible part scroll into view as the focus reaches them.
    scrollOnFocus: true
    tapAction: function() { row.chosen() }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.activeFocus ? Theme.withOpacity(row.resolvedFocusColor, 0.12) : "transparent"
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    Row {
        x: 24
        width: row.width - 48
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Rectangle {
            visible: row.kind === "radio" || row.kind === "checkbox"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: row.kind === "radio" ? 9 : 4
            color: row.checked ? row.accentColor : "transparent"
            border.width: 2
            border.color: row.checked ? row.accentColor : Theme.withOpacity(row.drawColor, 0.5)
            Rectangle {
                visible: row.kind === "radio" && row.checked
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                color: row.textColor
            }
            Text {
                visible: row.kind === "checkbox" && row.checked
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: "✓"
                font.pixelSize: 12
                font.bold: true
                color: row.textColor
            }
        }
        SfSymbol {
            visible: row.kind === "action"
            anchors.verticalCenter: parent.verticalCenter
            icon: "filter_alt_off"
            size: 18
            color: row.drawColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 30 - (summaryText.visible ? summaryText.width + 12 : 0)
                   - (trailing.visible ? 30 : 0)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: row.label
            color: row.drawColor
            font.pixelSize: row.kind === "expander" ? 13 : 15
            font.weight: row.kind === "expander" ? Font.Medium : Font.Normal
        }
        Text {
            id: summaryText
            visible: row.kind === "expander" && row.summary.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 140)
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: row.summary
            color: row.accentColor
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        SfSymbol {
            id: trailing
            visible: row.kind === "expander" || row.trailingIcon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            icon: row.isExpander ? (row.expanded ? "expand_less" : "expand_more") : row.trailingIcon
            size: 18
            color: row.kind === "expander" ? row.drawColor : row.accentColor
        }
    }
}
