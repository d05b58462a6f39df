import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n
import TarvoTV.TvTextField

// The settings panel's first page: title bar, search field, and below them
// the category list or, while a query is typed (outside kids mode), the
// matching settings. `host` is the navigator it lives in: the side sheet
// (SettingsPanel) or the "/settings" page (SettingsSidePanel); it pushes
// settings screens and closes the panel.
CleanSettingsTypography {
    id: page
    objectName: "settingsPanelPage"

    property var host: null
    readonly property alias model: panelModel
    readonly property alias searchField: searchField
    readonly property ListView activeList: panelModel.showingResults ? resultsList : entriesList

    function closePanel() {
        if (host)
            host.closePanel()
    }
    // A settings screen by its section id; `openSectionAt` puts the keys
    // on the row whose key is `row` (a search result's setting).
    function openSection(section, title) { openSectionAt(section, title, "") }
    function openSectionAt(section, title, row) {
        if (!host)
            return
        page.initialFocusPending = false
        host.openSectionAt(section, title, row)
    }
    function focusFirstRow() {
        const list = page.activeList
        if (!list.visible || list.count === 0)
            return false
        list.currentIndex = 0
        if (list.currentItem)
            list.currentItem.forceActiveFocus()
        return true
    }
    function isInside(item, ancestor) {
        for (let p = item; p; p = p.parent) {
            if (p === ancestor)
                return true
        }
        return false
    }
    // After the list switched between categories and results: the search
    // field takes focus when the focused row vanished (TV and desktop).
    function focusSearchIfOrphaned() {
        if (panelModel.phoneLayout)
            return
        Qt.callLater(() => {
            if (!page.visible || TvKeyboardState.isKeyboardVisible)
                return
            const window = page.Window.window
            const focused = window ? window.activeFocusItem : null
            const orphaned = !focused || !focused.visible || focused === window.contentItem
                || (page.isInside(focused, page) && !page.isInside(focused, searchField)
                    && !page.isInside(focused, appBar)
                    && !(page.isInside(focused, page.activeList) && focused !== page.activeList))
            if (orphaned)
                searchField.forceActiveFocus()
        })
    }

    SettingsPanelModel {
        id: panelModel
        onScreenRequested: (section, title, row) => page.openSectionAt(section, title, row)
        onAdministrationRequested: {
            page.closePanel()
            AppRouter.navigateTopLevel("/admin")
        }
        onKidsModeEntered: if (page.host) page.host.popToFirst()
        onShowingResultsChanged: page.focusSearchIfOrphaned()
        onKidsModeChanged: { if (!panelModel.phoneLayout) { kidsFocus.attempt = 0; kidsFocus.restart() } }
    }

    // Kids mode switched: once the PIN dialog gave focus back, the first row
    // of the new list takes it unless a row already has it.
    Timer {
        id: kidsFocus
        property int attempt: 0
        interval: 30
        onTriggered: {
            const window = page.Window.window
            const focused = window ? window.activeFocusItem : null
            if (focused && page.isInside(focused, page)) {
                if (!page.isInside(focused, page.activeList) || focused === page.activeList)
                    page.focusFirstRow()
            } else if (++attempt < 30) {
                restart()
            }
        }
    }

    // Initial focus on TV and desktop: the first entry, once its row is made
    // (the list makes its rows at a frame, which on a slow machine comes
    // after the panel's first tries gave up, leaving the focus on the bar's
    // close button). A section opened before then keeps the focus.
    property bool initialFocusPending: panelModel.firstEntryTakesFocusByKeys(InputModeTracker.keyboardMode)
    function placeInitialFocus() {
        if (!page.initialFocusPending || !page.visible || !entriesList.visible)
            return
        const first = entriesList.itemAtIndex(0)
        if (!first)
            return
        page.initialFocusPending = false
        entriesList.currentIndex = 0
        first.forceActiveFocus()
    }
    Component.onCompleted: placeInitialFocus()
    // The page itself holds the keys where no row took them (the phone
    // opened by touch): an arrow puts them on the first row.
    Keys.onPressed: event => {
        const focused = page.Window.activeFocusItem
        if ((focused === page || focused === page.contentItem)
                && (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)))
            event.accepted = page.focusFirstRow()
    }

    Item {
        anchors.fill: parent

        SettingsAppBar {
            id: appBar
            width: parent.width
            title: L10n.tr.settings
            leadingIcon: "close"
            leadingName: L10n.tr.close
            onLeadingPressed: page.closePanel()
        }

        SettingsSearchField {
            id: searchField
            objectName: "settingsSearchField"
            anchors.top: appBar.bottom
            anchors.topMargin: 8
            x: 16
            width: parent.width - 32
            hintText: L10n.tr.settingsSearchHint
            // The page's focus rests on the field rather than on the page
            // itself (never on the phone, where it would raise the keyboard).
            focus: !panelModel.phoneLayout
            onEdited: text => panelModel.setSearchText(text)
            Keys.onDownPressed: event => {
                if (searchField.keyboardOpen) {
                    event.accepted = false
                    return
                }
                event.accepted = page.focusFirstRow()
            }
        }

        Item {
            id: body
            anchors.top: searchField.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width

            ListView {
                id: entriesList
                objectName: "settingsCategoryList"
                anchors.fill: parent
                visible: !panelModel.showingResults
                clip: true
                model: panelModel.entries
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                delegate: SettingsListTile {
                    id: entryTile
                    required property int index
                    required property var model
                    objectName: "settingsCategory_" + model.category
                    icon: model.icon
                    title: model.title
                    subtitle: model.subtitle
                    width: entriesList.width
                    tapAction: () => panelModel.chooseEntry(index)
                    // The view knows the row by its index once it is made.
                    Component.onCompleted: if (index === 0) Qt.callLater(page.placeInitialFocus)
                    Keys.onUpPressed: {
                        if (index === 0) {
                            searchField.forceActiveFocus()
                        } else {
                            entriesList.currentIndex = index - 1
                            entriesList.currentItem.forceActiveFocus()
                        }
                    }
                    Keys.onDownPressed: {
                        if (index + 1 < entriesList.count) {
                            entriesList.currentIndex = index + 1
                            entriesList.currentItem.forceActiveFocus()
                        }
                    }
                }
            }

            ListView {
                id: resultsList
                objectName: "settingsSearchResults"
                anchors.fill: parent
                visible: panelModel.showingResults && count > 0
                clip: true
                model: panelModel.results
                // Typing changes the rows at every key: tiles are reused
                // rather than made anew.
                reuseItems: true
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                delegate: SettingsListTile {
                    required property int index
                    required property var model
                    objectName: "settingsResult_" + model.entryId
                    icon: model.icon
                    title: model.title
                    subtitle: model.subtitle
                    width: resultsList.width
                    tapAction: () => {
                        if (panelModel.phoneLayout)
                            searchField.focus = false
                        panelModel.chooseResult(index)
                    }
                    Keys.onUpPressed: {
                        if (index === 0) {
                            searchField.forceActiveFocus()
                        } else {
                            resultsList.currentIndex = index - 1
                            resultsList.currentItem.forceActiveFocus()
                        }
                    }
                    Keys.onDownPressed: {
                        if (index + 1 < resultsList.count) {
                            resultsList.currentIndex = index + 1
                            resultsList.currentItem.forceActiveFocus()
                        }
                    }
                }
            }

            Text {
                objectName: "settingsNoResults"
                visible: panelModel.showingResults && resultsList.count === 0
                anchors.top: parent.top
                anchors.topMargin: 24
                x: 24
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: panelModel.noResultsText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
        }
    }
}
