import QtQuick
import TarvoTV
import TarvoTV.Design

// One overlay sheet over every page: the tinted barrier and the content,
// centred, placed at an anchor or at an edge, fading and sliding in over
// 200 ms (a left-edge sheet slides its whole width in over 220 ms).
FocusScope {
    id: sheet
    FocusTraversal.popup: true
    property OverlaySheetState sheetState: null
    property Component contentComponent: null
    anchors.fill: parent

    readonly property color barrier: Theme.withOpacity(Theme.colors.scrim, 0.7)
    opacity: 0
    readonly property string edge: sheetState ? sheetState.edge : ""
    readonly property bool fromLeft: edge === "left"
    // The share of the height (of the content's width, from the left) the
    // content is moved by while it comes and goes.
    property real slide: fromLeft ? 1 : 0.04

    Component.onCompleted: {
        if (sheetState)
            sheetState.start()
        opacity = 1
        slide = 0
        focusTimer.start()
    }
    Behavior on opacity { NumberAnimation { id: fade; duration: 200; easing.type: Easing.OutQuad } }
    Behavior on slide { NumberAnimation { duration: sheet.fromLeft ? 220 : 200; easing.type: Easing.OutCubic } }

    // Two frames, so the content is laid out before focus moves into it.
    Timer {
        id: focusTimer
        interval: 32
        onTriggered: {
            const initial = sheet.sheetState ? sheet.sheetState.initialFocusItem : null
            if (initial && initial.visible && initial.enabled)
                initial.forceActiveFocus()
            else
                scope.forceActiveFocus()
        }
    }
    Connections {
        target: sheet.sheetState
        function onCloseAnimationRequested() {
            sheet.opacity = 0
            sheet.slide = sheet.fromLeft ? 1 : 0.04
            closeTimer.start()
        }
        function onRemoveRequested() {
            // Focus the sheet still holds and gives back to nothing (it was
            // asked not to, or the item it came from is on a page covered
            // meanwhile: a link or a remote command opened another over the
            // sheet) goes to the page on top. Else it would rest on the
            // chrome's layer, where no key does anything and the page,
            // seeing it taken by a layer over it, leaves it there.
            const state = sheet.sheetState
            const previous = state ? state.previousFocus : null
            const givenBack = state && state.restoreFocus && previous && previous.visible && previous.enabled
                              && previous.Window.window !== null
            const handOver = sheet.activeFocus && !givenBack
            sheet.destroy()
            const top = handOver ? AppRouter.currentPage : null
            if (top && top.item)
                top.item.forceActiveFocus()
        }
    }
    Timer { id: closeTimer; interval: sheet.fromLeft ? 220 : 200; onTriggered: if (sheet.sheetState) sheet.sheetState.closeAnimationFinished() }
    Component.onDestruction: if (sheetState) sheetState.dispose()

    Rectangle {
        anchors.fill: parent
        color: sheet.barrier
        MouseArea { anchors.fill: parent; onClicked: if (sheet.sheetState) sheet.sheetState.close() }
    }
    FocusScope {
        id: scope
        anchors.fill: parent
        focus: true
        transform: Translate {
            x: sheet.fromLeft ? -sheet.slide * loader.width : 0
            y: sheet.fromLeft ? 0 : sheet.slide * sheet.height
        }
        Keys.onPressed: event => {
            if (DpadKeys.isBackKey(event.key) && !event.isAutoRepeat) {
                if (sheet.sheetState)
                    sheet.sheetState.close()
                event.accepted = true
            }
        }
        Keys.onReleased: event => { if (DpadKeys.isBackKey(event.key)) event.accepted = true }
        Loader {
            id: loader
            focus: true
            sourceComponent: sheet.contentComponent
            readonly property OverlaySheetState sheetState: sheet.sheetState
            // The room the content has (the window's, in the overlay's own
            // units: a TV's scaled layout has fewer than the window's pixels).
            readonly property real overlayWidth: sheet.width
            readonly property real overlayHeight: sheet.height
            x: sheet.fromLeft ? 0
               : sheet.sheetState && sheet.sheetState.hasAnchor && item
               ? OverlaySheetController.anchoredPositionFor(sheet.sheetState.anchor, item.width, item.height, sheet.width, sheet.height).x
               : (sheet.width - width) / 2
            y: sheet.fromLeft ? 0
               : sheet.edge === "bottom" ? sheet.height - height
               : sheet.sheetState && sheet.sheetState.hasAnchor && item
               ? OverlaySheetController.anchoredPositionFor(sheet.sheetState.anchor, item.width, item.height, sheet.width, sheet.height).y
               : (sheet.height - height) / 2
            onLoaded: {
                const props = sheet.sheetState ? sheet.sheetState.properties : {}
                for (const key in props)
                    item[key] = props[key]
            }
        }
    }
    // closeAdaptive finds the sheet through this property.
    property var closeTarget: sheetState
}
