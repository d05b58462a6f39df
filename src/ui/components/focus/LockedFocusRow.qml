import QtQuick
import TarvoTV

// A horizontal row of cards with one focus target and a focused index: Left
// and Right move through the row and never leave it, Up and Down go to
// `verticalNavigation(up)` (true when the screen moved focus), the index is
// remembered under `hubKey`. The delegate gets `modelData`, `index` and
// `focused` set on it, and may set its own width by a `slotWidth`. Items given as a list model may change in place; with
// `keyRole` naming the role that tells them apart, the focused item is
// announced again only when another one comes to sit at the focused index.
FocusScope {
    id: root

    property var items: []
    property string keyRole
    property string hubKey
    property real itemExtent: 200
    property real leadingPadding: 0
    property real spacing: 16
    property Component itemDelegate
    property var selectAction: null
    property var longPressAction: null
    property var focusedItemAction: null
    property var rowFocusAction: null
    property var verticalNavigation: null
    // The key towards the row's start at its first card: Left, or Right in
    // a mirrored layout (towards the side navigation, on either side).
    property var leftEdgeAction: null
    property real leftPadding: 0
    property real rightPadding: 0
    property bool autofocus: false
    // Cards scrolled out are kept and shown again for the items scrolled
    // in, instead of being made anew (for delegates that follow their item).
    property bool reuseItems: false

    readonly property int count: controller.count
    readonly property int focusedIndex: controller.focusedIndex
    readonly property bool rowHasFocus: controller.rowHasFocus
    readonly property alias listView: list
    readonly property alias controller: controller

    function requestFocusAt(index) { controller.requestFocusAt(index) }
    function requestFocusFromMemory() { controller.requestFocusFromMemory() }

    activeFocusOnTab: controller.count > 0
    objectName: "LockedFocusRow:" + hubKey
    implicitHeight: 200
    Component.onCompleted: if (autofocus) forceActiveFocus()
    onActiveFocusChanged: controller.setRowFocus(activeFocus)
    // A list replaced whole: with `keyRole`, the focus follows its item to
    // where it sits in the new list; else the focused item counts as another.
    onItemsChanged: {
        const at = root._indexOfKey(root._focusedKey)
        if (at >= 0)
            controller.itemsReplacedFollowing(root._itemCount(), at)
        else
            controller.itemsReplaced(root._itemCount(), true)
        root._focusedKey = root._keyAt(controller.focusedIndex)
    }
    // The focused item's key in a list given as an array (a model's rows are
    // followed by the controller).
    property var _focusedKey: undefined
    Connections {
        target: controller
        function onFocusedIndexChanged() { root._focusedKey = root._keyAt(controller.focusedIndex) }
    }
    function _keyAt(i) {
        if (!keyRole || !items || items.length === undefined || i < 0 || i >= items.length)
            return undefined
        const entry = items[i]
        return entry && typeof entry === "object" ? entry[keyRole] : undefined
    }
    function _indexOfKey(key) {
        if (key === undefined || !keyRole || !items || items.length === undefined)
            return -1
        for (let i = 0; i < items.length; ++i) {
            const entry = items[i]
            if (entry && typeof entry === "object" && entry[keyRole] === key)
                return i
        }
        return -1
    }

    // A list model's items changed in place: each delegate reads its item
    // again (get() is a call, which bindings cannot follow by themselves).
    property int _revision: 0
    Connections {
        target: root.items && typeof root.items === "object" && typeof root.items.rowCount === "function" ? root.items : null
        function onDataChanged() { root._revision++ }
    }

    function _itemCount() {
        if (!items)
            return 0
        if (typeof items === "number")
            return items
        if (items.length !== undefined)
            return items.length
        return items.count !== undefined ? items.count : 0
    }
    function _itemAt(i) {
        if (!items || typeof items === "number")
            return i
        return items.length !== undefined ? items[i] : items.get(i)
    }

    LockedFocusRowController {
        id: controller
        count: root._itemCount()
        model: root.items && typeof root.items === "object" && typeof root.items.rowCount === "function" ? root.items : null
        keyRole: root.keyRole
        hubKey: root.hubKey
        focusItem: root
        hasLongPress: typeof root.longPressAction === "function"
        hasLeftEdge: typeof root.leftEdgeAction === "function"
        mirrored: root.LayoutMirroring.enabled
        verticalNavigation: function(up) {
            return typeof root.verticalNavigation === "function" ? root.verticalNavigation(up) === true : false
        }
        onSelected: index => { if (typeof root.selectAction === "function") root.selectAction(index, root._itemAt(index)) }
        onLongPressed: index => { if (typeof root.longPressAction === "function") root.longPressAction(index, root._itemAt(index)) }
        onFocusedItemChanged: index => { if (typeof root.focusedItemAction === "function") root.focusedItemAction(index, root._itemAt(index)) }
        onRowFocusChanged: focused => { if (typeof root.rowFocusAction === "function") root.rowFocusAction(focused) }
        onLeftEdge: if (typeof root.leftEdgeAction === "function") root.leftEdgeAction()
        onScrollToIndexRequested: index => FocusScroll.scrollListToIndex(list, index, root.itemExtent + root.spacing, root.leadingPadding)
    }

    Keys.onPressed: event => { event.accepted = controller.handleKey(event.key, event.isAutoRepeat ? 1 : 0) }
    Keys.onReleased: event => {
        if (!event.isAutoRepeat)
            event.accepted = controller.handleKey(event.key, 2)
    }

    ListView {
        id: list
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: root.spacing
        // The paddings name the row's start and end sides, which a
        // right-to-left layout swaps.
        leftMargin: root.LayoutMirroring.enabled ? root.rightPadding : root.leftPadding
        rightMargin: root.LayoutMirroring.enabled ? root.leftPadding : root.rightPadding
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: root.reuseItems
        model: root.items
        FocusTraversal.descendantsFocusable: false
        delegate: Loader {
            id: slot
            required property int index
            readonly property var itemData: root._revision >= 0 ? root._itemAt(index) : null
            // A delegate that changes its width (an expanding card) says so
            // by `slotWidth`; the others take the row's item extent.
            width: item && item.slotWidth !== undefined && item.slotWidth > 0 ? item.slotWidth : root.itemExtent
            height: list.height
            sourceComponent: root.itemDelegate
            onLoaded: {
                if (("modelData" in item))
                    item.modelData = Qt.binding(() => slot.itemData)
                if (("index" in item))
                    item.index = Qt.binding(() => slot.index)
                if (("focused" in item))
                    item.focused = Qt.binding(() => root.rowHasFocus && controller.focusedIndex === slot.index)
            }
            MouseArea {
                anchors.fill: parent
                z: -1
                onClicked: {
                    controller.requestFocusAt(slot.index)
                    if (typeof root.selectAction === "function")
                        root.selectAction(slot.index, slot.itemData)
                }
            }
        }
    }
}
