import QtQuick
import TarvoTV
import TarvoTV.Design

// One overlay sheet over every page: the tinted barrier and the content,
// centred or placed at an anchor, fading and sliding in over 200 ms.
FocusScope {
    id: sheet
    FocusTraversal.popup: true
    property OverlaySheetState sheetState: null
    property Component contentComponent: null
    anchors.fill: parent

    readonly property color barrier: Theme.withOpacity(Theme.colors.scrim, 0.7)
    opacity: 0
    property real slide: 0.04

    Component.onCompleted: {
        if (sheetState)
            sheetState.start()
        opacity = 1
        slide = 0
        focusTimer.start()
    }
    Behavior on opacity { NumberAnimation { id: fade; duration: 200; easing.type: Easing.OutQuad } }
    Behavior on slide { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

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
            sheet.slide = 0.04
            closeTimer.start()
        }
        function onRemoveRequested() { sheet.destroy() }
    }
    Timer { id: closeTimer; interval: 200; onTriggered: if (sheet.sheetState) sheet.sheetState.closeAnimationFinished() }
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
        transform: Translate { y: sheet.slide * sheet.height }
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
            x: sheet.sheetState && sheet.sheetState.hasAnchor && item
               ? OverlaySheetController.anchoredPositionFor(sheet.sheetState.anchor, item.width, item.height, sheet.width, sheet.height).x
               : (sheet.width - width) / 2
            y: sheet.sheetState && sheet.sheetState.hasAnchor && item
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
