import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Media Bar": the style, content, source and count of home's media bar, the
// libraries and collections it draws from and the genres it leaves out, and
// whether and how fast it advances.
SettingsCategoryPage {
    id: screen
    objectName: "mediaBarSettingsScreen"
    heading: L10n.tr.mediaBar
    initialItem: styleTile

    MediaBarSettingsScreenModel {
        id: mediaBar
        onDialogRequested: if (screen.visible) sourcesDialog.open(); else mediaBar.finish(false)
    }

    SettingsSectionHeader { title: L10n.tr.general }
    StringPickerPreferenceTile {
        id: styleTile
        objectName: "mediaBarStyleTile"
        key: "mediaBarMode"
        title: L10n.tr.mediaBarMode
        subtitle: L10n.tr.mediaBarModeDescription
        icon: "view_carousel"
        options: [
            { value: "velkora", label: L10n.tr.detailScreenStyleVelkora },
            { value: "tovrin", label: L10n.tr.mediaBarModeTovrin },
            { value: "bookshelf", label: L10n.tr.mediaBarModeBookshelf },
            { value: "gallery", label: L10n.tr.mediaBarModeGallery },
            { value: "banner", label: L10n.tr.imageTypeBanner },
            { value: "quastel", label: L10n.tr.mediaBarModeQuastel },
            { value: "off", label: L10n.tr.mediaBarModeOff }
        ]
        onChange: () => mediaBar.pushSync()
    }
    StringPickerPreferenceTile {
        objectName: "mediaBarContentTile"
        key: "mediaBarContentType"
        title: L10n.tr.contentType
        icon: "movie"
        options: [
            { value: "both", label: L10n.tr.moviesAndTvShows },
            { value: "movies", label: L10n.tr.moviesOnly },
            { value: "tvshows", label: L10n.tr.tvShowsOnly }
        ]
        onChange: () => mediaBar.pushSync()
    }
    StringPickerPreferenceTile {
        objectName: "mediaBarSourceTile"
        key: "mediaBarSourceType"
        title: L10n.tr.mediaBarSourceType
        icon: "shuffle"
        options: [
            { value: "random", label: L10n.tr.mediaBarSourceRandom },
            { value: "recentlyAdded", label: L10n.tr.recentlyAdded },
            { value: "recentlyReleased", label: L10n.tr.recentlyReleased }
        ]
        onChange: () => mediaBar.pushSync()
    }
    StringPickerPreferenceTile {
        objectName: "mediaBarCountTile"
        key: "mediaBarItemCount"
        title: L10n.tr.itemCount
        icon: "format_list_numbered"
        options: ["5", "10", "15", "20", "25", "30"].map(v => ({ value: v, label: v }))
        onChange: () => mediaBar.pushSync()
    }

    SettingsSectionHeader { title: L10n.tr.mediaSources }
    SettingsListTile {
        objectName: "mediaBarLibrariesTile"
        title: L10n.tr.sourceLibraries
        subtitle: mediaBar.librariesSubtitle
        icon: "video_library"
        tapAction: () => mediaBar.pick(MediaBarSettingsScreenModel.Libraries)
    }
    SettingsListTile {
        objectName: "mediaBarCollectionsTile"
        title: L10n.tr.sourceCollections
        subtitle: mediaBar.collectionsSubtitle
        icon: "collections_bookmark"
        tapAction: () => mediaBar.pick(MediaBarSettingsScreenModel.Collections)
    }
    SettingsListTile {
        objectName: "mediaBarGenresTile"
        title: L10n.tr.excludedGenres
        subtitle: mediaBar.genresSubtitle
        icon: "block"
        tapAction: () => mediaBar.pick(MediaBarSettingsScreenModel.Genres)
    }

    SettingsSectionHeader { title: L10n.tr.behavior }
    SwitchPreferenceTile {
        objectName: "mediaBarAutoAdvanceTile"
        key: "mediaBarAutoAdvance"
        title: L10n.tr.autoAdvance
        subtitle: L10n.tr.autoAdvanceSlides
        icon: "play_circle"
    }
    IntPickerPreferenceTile {
        objectName: "mediaBarIntervalTile"
        key: "mediaBarIntervalMs"
        title: L10n.tr.autoAdvanceInterval
        icon: "timer"
        options: [
            { value: 5000, label: L10n.tr.fiveSeconds },
            { value: 10000, label: L10n.tr.tenSeconds },
            { value: 15000, label: L10n.tr.fifteenSeconds },
            { value: 30000, label: L10n.tr.thirtySeconds }
        ]
        onChange: () => mediaBar.pushSync()
    }

    FocusRestoringDialog {
        id: sourcesDialog
        objectName: "mediaBarSourcesDialog"
        onFinished: result => mediaBar.finish(result === true)
        onOpened: Qt.callLater(() => { const first = optionList.itemAtIndex(0); if (first) first.forceActiveFocus(); else cancelButton.forceActiveFocus() })

        Rectangle {
            width: Math.min(480, screen.width - 32)
            height: Math.min(dialogColumn.implicitHeight + 40, screen.height - 48)
            radius: 16
            color: Theme.colors.surface
            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Label {
                    text: mediaBar.dialogTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.bold: true
                    color: FocusTheme.onSurface
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        objectName: "mediaBarSelectAll"
                        text: L10n.tr.selectAll
                        minHeight: 36
                        fontSize: 13
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        pressAction: () => mediaBar.selectAll()
                    }
                    ChromeButton {
                        objectName: "mediaBarClearSelection"
                        text: L10n.tr.clear
                        minHeight: 36
                        fontSize: 13
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        pressAction: () => mediaBar.clearSelection()
                    }
                }
                ListView {
                    id: optionList
                    objectName: "mediaBarSourceOptions"
                    width: parent.width
                    height: Math.min(contentHeight, screen.height - 300)
                    clip: true
                    model: mediaBar.options
                    keyNavigationEnabled: true
                    delegate: ItemDelegate {
                        id: optionRow
                        required property string key
                        required property string label
                        required property bool checked
                        required property int index
                        objectName: "mediaBarSourceOption_" + index
                        width: ListView.view.width
                        height: 44
                        focus: ListView.isCurrentItem
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: optionRow.label
                        Accessible.checkable: true
                        Accessible.checked: optionRow.checked
                        background: Rectangle {
                            radius: 8
                            color: optionRow.activeFocus ? Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.14) : "transparent"
                            border.width: optionRow.activeFocus ? FocusTheme.focusBorderWidth : 0
                            border.color: FocusTheme.accent
                        }
                        contentItem: Row {
                            spacing: 12
                            SfSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                icon: optionRow.checked ? "check_box" : "check_box_outline_blank"
                                size: 22
                                color: FocusTheme.onSurface
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: optionRow.label
                                textFormat: Text.PlainText
                                color: FocusTheme.onSurface
                                elide: Text.ElideRight
                                width: optionList.width - 60
                            }
                        }
                        onClicked: mediaBar.toggleOption(optionRow.key)
                        Keys.onPressed: event => {
                            if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat) {
                                mediaBar.toggleOption(optionRow.key)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Down && optionRow.index === optionList.count - 1) {
                                cancelButton.forceActiveFocus()
                                event.accepted = true
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton {
                        id: cancelButton
                        objectName: "mediaBarSourcesCancel"
                        text: L10n.tr.cancel
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.right: saveButton
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        pressAction: () => sourcesDialog.closeWith(false)
                    }
                    ChromeButton {
                        id: saveButton
                        objectName: "mediaBarSourcesSave"
                        text: L10n.tr.save
                        minHeight: 40
                        fontSize: 14
                        KeyNavigation.left: cancelButton
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        pressAction: () => sourcesDialog.closeWith(true)
                    }
                }
            }
        }
    }
}
