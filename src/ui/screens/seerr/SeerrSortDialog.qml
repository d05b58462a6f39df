import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The browse grid's sort and filter dialog: the sort orders of the media
// type (the selected one flips its direction), then the discovery filters,
// each choice reloading the grid with the dialog left open, and a row that
// clears them. A sort choice or the clear row closes it. Its state (the open
// sections, one closing choice) lives for one opening.
FocusRestoringDialog {
    id: dialog
    property SeerrBrowseScreenModel browse
    property real dialogWidth: 380
    property real maxHeight: 600

    Loader {
        id: body
        active: dialog.opened || dialog.visible
        sourceComponent: frame
    }

    Component {
        id: frame
        Rectangle {
            objectName: "seerrSortDialog"
            width: dialog.dialogWidth
            height: Math.min(list.contentHeight + 40, dialog.maxHeight)
            radius: Theme.radius(20)
            color: Theme.withOpacity(Theme.colors.surface, 0.9)
            border.width: Math.max(1, Theme.borders.chipBorder.width)
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)

            SeerrSortDialogModel {
                id: sorts
                browse: dialog.browse
                onCloseWanted: dialog.close()
            }

            component Divider: Rectangle { width: column.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 20 / 255) }
            component Heading: Text {
                width: column.width
                leftPadding: 24; rightPadding: 24; topPadding: 12; bottomPadding: 4
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
            }
            component Expander: FocusableWrapper {
                id: expander
                property string heading
                property int count: 0
                property bool expanded: false
                signal flipped()
                width: column.width
                height: 44
                borderRadius: 6
                disableScale: true
                semanticLabel: heading
                tapAction: function() { expander.flipped() }
                Accessible.role: Accessible.Button
                Text {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: expander.heading
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        objectName: "seerrExpanderCount"
                        visible: expander.count > 0
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: String(expander.count)
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.semantic.statusDownloading
                    }
                    SfSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: expander.expanded ? "keyboard_arrow_up" : "keyboard_arrow_down"
                        size: 18
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    }
                }
            }

            Flickable {
                id: list
                y: 20
                width: parent.width
                height: parent.height - 40
                contentHeight: column.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: column
                    width: list.width
                    Text {
                        width: parent.width
                        leftPadding: 24; rightPadding: 24; topPadding: 8; bottomPadding: 8
                        textFormat: Text.PlainText
                        text: L10n.tr.sortAndFilter
                        color: Theme.colors.onSurface
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    Divider { }
                    Repeater {
                        model: sorts.sortRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            objectName: "seerrSortRow_" + modelData.label
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            trailingIcon: modelData.selected ? (modelData.ascending ? "keyboard_arrow_up" : "keyboard_arrow_down") : ""
                            autofocus: index === 0
                            onChosen: sorts.tapSort(index)
                        }
                    }
                    Divider { visible: sorts.genreRows.length > 0 }
                    Expander {
                        objectName: "seerrGenresExpander"
                        visible: sorts.genreRows.length > 0
                        heading: L10n.tr.adminMetadataGenres
                        count: sorts.genreCount
                        expanded: sorts.genresExpanded
                        onFlipped: sorts.toggleGenresExpanded()
                    }
                    Repeater {
                        model: sorts.genresExpanded ? sorts.genreRows : []
                        delegate: SeerrRadioRow {
                            required property var modelData
                            objectName: "seerrGenreRow_" + modelData.label
                            width: column.width
                            check: true
                            label: modelData.label
                            selected: modelData.checked
                            onChosen: sorts.toggleGenre(modelData.id)
                        }
                    }
                    Divider { visible: sorts.series }
                    Heading { visible: sorts.series; text: L10n.tr.seriesStatus }
                    Repeater {
                        model: sorts.tvStatusRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            width: column.width
                            check: true
                            label: modelData.label
                            selected: modelData.checked
                            onChosen: sorts.toggleTvStatus(index)
                        }
                    }
                    Divider { }
                    Heading { text: L10n.tr.seerrReleased }
                    Repeater {
                        model: sorts.releasedRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            objectName: "seerrReleasedRow_" + index
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            onChosen: sorts.setReleased(index)
                        }
                    }
                    Divider { }
                    Heading { text: L10n.tr.seerrMinRating }
                    Repeater {
                        model: sorts.minRatingRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            objectName: "seerrMinRatingRow_" + index
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            onChosen: sorts.setMinRating(index)
                        }
                    }
                    Divider { }
                    Heading { text: L10n.tr.seerrMinVotes }
                    Repeater {
                        model: sorts.minVotesRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            onChosen: sorts.setMinVotes(index)
                        }
                    }
                    Divider { }
                    Heading { objectName: "seerrSortRuntimeHeading"; text: L10n.tr.seerrRuntime }
                    Repeater {
                        model: sorts.runtimeRows
                        delegate: SeerrRadioRow {
                            required property var modelData
                            required property int index
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            onChosen: sorts.setRuntime(index)
                        }
                    }
                    Divider { visible: sorts.languageRows.length > 0 }
                    Expander {
                        objectName: "seerrLanguagesExpander"
                        visible: sorts.languageRows.length > 0
                        heading: L10n.tr.seerrOriginalLanguage
                        count: sorts.languageCount
                        expanded: sorts.languagesExpanded
                        onFlipped: sorts.toggleLanguagesExpanded()
                    }
                    Repeater {
                        model: sorts.languagesExpanded ? sorts.languageRows : []
                        delegate: SeerrRadioRow {
                            required property var modelData
                            width: column.width
                            label: modelData.label
                            selected: modelData.selected
                            onChosen: sorts.setLanguage(modelData.code)
                        }
                    }
                    Divider { visible: sorts.showClear }
                    FocusableWrapper {
                        objectName: "seerrClearFilters"
                        visible: sorts.showClear
                        width: column.width
                        height: 44
                        borderRadius: 6
                        disableScale: true
                        semanticLabel: L10n.tr.clearFilters
                        Accessible.role: Accessible.Button
                        tapAction: function() { sorts.clearFilters() }
                        Row {
                            x: 24
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            SfSymbol { icon: "filter_alt_off"; size: 18; color: Theme.semantic.statusDownloading; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: L10n.tr.clearFilters
                                font.pixelSize: 15
                                color: Theme.semantic.statusDownloading
                            }
                        }
                    }
                }
            }
        }
    }
}
