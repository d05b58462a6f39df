import QtQuick
import TarvoTV
import TarvoTV.Design

// The cards of one question. On a phone a row that scrolls sideways (cards
// 120 to 220 wide, smaller when the height is short), elsewhere a centred
// wrap that scrolls down (cards 120 to 420 wide by the column count).
// options: [{value, label, hint}]; the card of `current` is selected and
// takes focus when the step opens.
Item {
    id: layout

    property var options: []
    property var current
    property int columns: 1
    property real aspect: 16 / 10
    property bool phone: false
    // Each card's miniature, made with `value` set to the card's answer.
    property Component preview
    signal chosen(var value)

    readonly property real cardWidth: phone
        ? Math.max(120, Math.min(220, Math.min((width - 24) * 0.42, (height - 24 - 84) * aspect)))
        : Math.max(120, Math.min(420, (width - 24 - (columns - 1) * 12) / columns))
    readonly property int selectedIndex: {
        for (let i = 0; i < options.length; ++i)
            if (options[i].value === current)
                return i
        return -1
    }

    function focusInitial() {
        const card = repeater.itemAt(selectedIndex)
        if (card) {
            card.forceActiveFocus()
            Qt.callLater(keepFocusedInView)
        }
    }
    // The focused card in view, also after the layout changed its size.
    function keepFocusedInView() {
        for (let i = 0; i < repeater.count; ++i) {
            const card = repeater.itemAt(i)
            if (card && card.activeFocus)
                flick.ensureVisible(card)
        }
    }
    onWidthChanged: Qt.callLater(keepFocusedInView)
    onHeightChanged: Qt.callLater(keepFocusedInView)

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        flickableDirection: layout.phone ? Flickable.HorizontalFlick : Flickable.VerticalFlick
        contentWidth: layout.phone ? flow.implicitWidth + 24 : width
        contentHeight: layout.phone ? height : flow.implicitHeight + 24
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: flow
            x: layout.phone ? 12 : Math.max(12, (flick.width - width) / 2)
            y: 12
            spacing: 12
            flow: layout.phone ? Flow.TopToBottom : Flow.LeftToRight
            width: layout.phone ? implicitWidth
                                : Math.min(flick.width - 24, layout.columns * layout.cardWidth + (layout.columns - 1) * 12)
            height: layout.phone ? flick.height - 24 : implicitHeight
            // A phone row: one card per column.
            Repeater {
                id: repeater
                model: layout.options
                delegate: SetupOptionCard {
                    required property var modelData
                    required property int index
                    objectName: "setupOption_" + index
                    width: layout.cardWidth
                    height: layout.phone ? flow.height : implicitHeight
                    setupFocusOrder: index
                    label: modelData.label
                    hint: modelData.hint || ""
                    aspect: layout.aspect
                    preview: layout.preview
                    value: modelData.value
                    selected: modelData.value === layout.current
                    onActivated: layout.chosen(modelData.value)
                    onActiveFocusChanged: if (activeFocus) flick.ensureVisible(this)
                }
            }
        }
        function ensureVisible(item) {
            const p = item.mapToItem(flow, 0, 0)
            if (layout.phone) {
                const left = flow.x + p.x
                if (left < contentX) contentX = Math.max(0, left - 12)
                else if (left + item.width > contentX + width) contentX = left + item.width - width + 12
            } else {
                const top = flow.y + p.y
                if (top < contentY) contentY = Math.max(0, top - 12)
                else if (top + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, top + item.height - height + 12)
            }
        }
    }
}
