import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Library Visibility": per library, whether it shows in the navigation and
// whether it feeds the recently added rows (not for playlists and
// collections). Both are kept in the server account.
SettingsCategoryPage {
    id: screen
    objectName: "libraryVisibilityScreen"
    heading: L10n.tr.libraryVisibility
    initialItem: null

    LibraryVisibilityScreenModel {
        id: visibility
        // A failed load gives Retry the focus; a load gives it to the first row.
        onStateChanged: if (failed) Qt.callLater(() => { if (screen.visible) retryButton.forceActiveFocus() })
                        else if (!loading) Qt.callLater(() => {
            const first = libraries.itemAt(0)
            if (screen.visible && first && !first.navigationSwitch.activeFocus)
                first.navigationSwitch.forceActiveFocus()
        })
    }

    SettingsNote { text: L10n.tr.libraryVisibilityDescription }

    Item {
        width: parent ? parent.width : 0
        height: 96
        visible: visibility.loading
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }
    Column {
        objectName: "libraryVisibilityFailed"
        width: parent ? parent.width : 0
        visible: visibility.failed
        spacing: 12
        topPadding: 24
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: L10n.tr.failedToLoadLibraries
            color: FocusTheme.onSurface
            font.pixelSize: 16
        }
        ChromeButton {
            id: retryButton
            objectName: "libraryVisibilityRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            minHeight: 40
            fontSize: 14
            activeFocusOnTab: parent.visible
            Accessible.role: Accessible.Button
            Accessible.name: L10n.tr.retry
            pressAction: () => visibility.retry()
        }
    }
    SettingsNote { objectName: "libraryVisibilityEmpty"; visible: visibility.empty; text: L10n.tr.noLibrariesFound }

    Column {
        width: parent ? parent.width : 0
        Repeater {
            id: libraries
            model: visibility.libraries
            delegate: Column {
                id: library
                required property string libraryId
                required property string name
                required property bool inNavigation
                required property bool latestOffered
                required property bool inLatest
                readonly property Item navigationSwitch: navigationTile
                width: parent ? parent.width : 0

                SettingsSectionHeader { title: library.name }
                SettingsListTile {
                    id: navigationTile
                    objectName: "showInNavigation_" + library.libraryId
                    icon: "visibility"
                    title: L10n.tr.showInNavigation
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: library.name + ": " + L10n.tr.showInNavigation
                    Accessible.checkable: true
                    Accessible.checked: library.inNavigation
                    tapAction: () => visibility.setShownInNavigation(library.libraryId, !library.inNavigation)
                    trailing: Component {
                        SettingsSwitchKnob { checked: library.inNavigation; focused: navigationTile.focusVisible }
                    }
                }
                SettingsListTile {
                    id: latestTile
                    objectName: "showInLatest_" + library.libraryId
                    visible: library.latestOffered
                    activeFocusOnTab: visible
                    icon: "new_releases"
                    title: L10n.tr.showInLatestMedia
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: library.name + ": " + L10n.tr.showInLatestMedia
                    Accessible.checkable: true
                    Accessible.checked: library.inLatest
                    tapAction: () => visibility.setShownInLatest(library.libraryId, !library.inLatest)
                    trailing: Component {
                        SettingsSwitchKnob { checked: library.inLatest; focused: latestTile.focusVisible }
                    }
                }
            }
        }
    }
}
