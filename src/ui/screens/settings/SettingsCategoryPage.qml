import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The frame of a settings category screen: the settings app bar with back,
// then its rows in a scrolling list. `category` answers which conditional
// rows show and follows every settings change; the row a search asked for
// (`focusRow`), else `initialItem`, takes the first focus once the page
// shows, else the first row that can.
CleanSettingsTypography {
    id: page

    property string section
    property string title
    property var host: null
    property string heading: title
    property Item initialItem: null
    // The key of the row a settings search opened the page for: it takes the
    // first focus instead of `initialItem`.
    property string focusRow
    // An action button at the bar's end (the plugin screen's refresh).
    property Component barAction: null
    readonly property alias barActionItem: barActionLoader.item
    default property alias rows: column.data
    readonly property alias category: categoryModel
    readonly property alias list: list

    // Opens another settings screen inside the same panel.
    function open(section, title) {
        if (host)
            host.openSection(section, title)
    }
    function closePanel() {
        if (host && typeof host.closePanel === "function")
            host.closePanel()
    }
    function back() {
        if (host)
            host.popScreen()
    }
    function firstFocusable() {
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.visible && child.activeFocusOnTab)
                return child
        }
        return null
    }

    SettingsCategoryModel { id: categoryModel }

    // True while the keys are in a dialog opened over the page: in the
    // window's popup layer, in another popup than the one the page itself
    // may lie in (the desktop's settings sheet).
    function focusInDialog() {
        const overlay = page.Overlay.overlay
        let popup = null
        for (let item = page.Window.activeFocusItem; item; item = item.parent) {
            if (item === overlay) {
                for (let holder = page; holder; holder = holder.parent) {
                    if (holder === popup)
                        return false
                }
                return true
            }
            popup = item
        }
        return false
    }

    // Tries each frame's time until the page shows with a row to focus, for
    // up to three seconds: on a slow machine the page can still be on its
    // way in after ten tries, and the focus then stayed on the bar's back
    // button. A dialog opened from a row by then keeps the keys (it gives
    // them back to its row when it closes): taken from it, they left the
    // dialog open without its choices' focus.
    Timer {
        objectName: "firstFocusPlacement"
        property int attempt: 0
        // The searched row once focused: kept in view for a few frames more,
        // while the page's rows still take their heights.
        property Item placed: null
        property int settle: 0
        interval: 16
        running: true
        onTriggered: {
            if (placed) {
                if (placed.activeFocus)
                    FocusScroll.ensureVisible(placed, 0.9, 0)
                if (placed.activeFocus && ++settle < 20)
                    restart()
                return
            }
            if (page.focusInDialog())
                return
            const searched = page.visible ? SettingsTiles.rowFor(column, page.focusRow) : null
            // A row asked for that has not come (a block still loading) is
            // waited for a moment before the page's own first row.
            if (page.focusRow !== "" && !searched && attempt < 30) {
                ++attempt
                restart()
                return
            }
            const target = searched ? searched
                         : page.initialItem && page.initialItem.visible ? page.initialItem : page.firstFocusable()
            if (page.visible && target) {
                target.forceActiveFocus()
                if (target === searched) {
                    placed = target
                    restart()
                }
                return
            }
            if (++attempt < 190)
                restart()
        }
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: bar
            width: parent.width
            title: page.heading
            leadingName: L10n.tr.back
            onLeadingPressed: page.back()
            Loader {
                id: barActionLoader
                active: page.barAction !== null
                sourceComponent: page.barAction
            }
        }

        Flickable {
            id: list
            objectName: "settingsCategoryList"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: column.implicitHeight + (categoryModel.tvLayout ? 96 : 24)
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: column
                width: list.width
            }
        }
    }
}
