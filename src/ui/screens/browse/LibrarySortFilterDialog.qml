import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Sort and filters of a library: the letter-bar switch, then one section at
// a time open (sort first). Every choice applies at once.
FocusRestoringDialog {
    id: dialog
    property LibraryBrowseScreenModel screenModel: null
    property LibraryBrowseViewModel viewModel: null
    property string openSection: "sort"
    readonly property bool book: viewModel ? viewModel.libraryKind.isBookLibrary : false
    readonly property color onSurface: Theme.colors.onSurface

    property string searchText

    onAboutToShow: {
        openSection = "sort"
        searchText = ""
        if (screenModel) {
            screenModel.filters.show("", "")
            screenModel.filters.load()
        }
    }
    onOpened: Qt.callLater(() => letterSwitch.forceActiveFocus())

    // Opening another section empties the shared search field first.
    function toggle(section) {
        searchText = ""
        openSection = openSection === section ? "" : section
        screenModel.filters.show(openSection, "")
    }
    function search(text) {
        searchText = text
        screenModel.filters.show(openSection, text)
    }
    function playedLabel(value) {
        switch (value) {
        case 1: return book ? L10n.tr.readStatus : L10n.tr.watched
        case 2: return book ? L10n.tr.unread : L10n.tr.unwatched
        case 3: return L10n.tr.filterInProgress
        }
        return L10n.tr.all
    }
    function likedLabel(value) { return [L10n.tr.all, L10n.tr.like, L10n.tr.dislike][value] }
    function seriesLabel(value) { return [L10n.tr.all, L10n.tr.continuing, L10n.tr.ended, L10n.tr.filterUnreleased][value] }

    Rectangle {
        objectName: "librarySortFilterDialog"
        width: Math.max(280, Math.min(380, (dialog.parent ? dialog.parent.width : 400) - 32))
        height: Math.min(flick.contentHeight + 40, (dialog.parent ? dialog.parent.height : 700) - 64)
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: 1
        border.color: Theme.withOpacity(dialog.onSurface, 0.18)

        Flickable {
            id: flick
            y: 20
            width: parent.width
            height: parent.height - 40
            contentHeight: column.height
            clip: true

            Column {
                id: column
                width: flick.width

                Text {
                    leftPadding: 24
                    bottomPadding: 8
                    textFormat: Text.PlainText
                    text: L10n.tr.sortAndFilter
                    color: dialog.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                LibraryDialogRow {
                    id: letterSwitch
                    objectName: "libraryLetterSwitch"
                    width: column.width
                    kind: "checkbox"
                    label: L10n.tr.showAlphabeticalFilters
                    checked: dialog.screenModel ? dialog.screenModel.letterBarOn : false
                    onChosen: dialog.screenModel.toggleLetterBar()
                }

                // ---- sort ----
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                LibraryDialogRow {
                    objectName: "librarySection_sort"
                    width: column.width
                    kind: "expander"
                    label: L10n.tr.sortBy
                    summary: dialog.viewModel ? dialog.screenModel.sortLabel(dialog.viewModel.choices.sortBy) : ""
                    expanded: dialog.openSection === "sort"
                    onChosen: dialog.toggle("sort")
                }
                Repeater {
                    model: dialog.openSection === "sort" && dialog.screenModel ? dialog.screenModel.sortOptions : []
                    delegate: LibraryDialogRow {
                        required property var modelData
                        objectName: "librarySort_" + modelData.value
                        width: column.width
                        label: modelData.label
                        checked: dialog.viewModel.choices.sortBy === modelData.value
                        trailingIcon: checked ? (dialog.viewModel.choices.sortDirection === LibraryFilterChoices.Ascending ? "arrow_upward" : "arrow_downward") : ""
                        onChosen: dialog.screenModel.chooseSort(modelData.value)
                    }
                }

                // ---- favourites ----
                Rectangle {
                    visible: dialog.viewModel && !dialog.viewModel.favoritesOnly
                    width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12)
                }
                LibraryDialogRow {
                    objectName: "librarySection_favorites"
                    visible: dialog.viewModel && !dialog.viewModel.favoritesOnly
                    width: column.width
                    kind: "expander"
                    label: L10n.tr.filters
                    summary: dialog.viewModel && dialog.viewModel.choices.favoriteFilter ? L10n.tr.favorites : ""
                    expanded: dialog.openSection === "favorites"
                    onChosen: dialog.toggle("favorites")
                }
                LibraryDialogRow {
                    objectName: "libraryFavoriteFilter"
                    visible: dialog.openSection === "favorites" && dialog.viewModel && !dialog.viewModel.favoritesOnly
                    width: column.width
                    kind: "checkbox"
                    label: L10n.tr.favorites
                    checked: dialog.viewModel ? dialog.viewModel.choices.favoriteFilter : false
                    onChosen: dialog.screenModel.toggleFavoriteFilter()
                }

                // ---- played, liked, series ----
                Repeater {
                    model: [
                        { key: "played", shown: !(dialog.viewModel && dialog.viewModel.libraryKind.isMusicBrowse), values: 4 },
                        { key: "liked", shown: true, values: 3 },
                        { key: "series", shown: dialog.viewModel ? dialog.viewModel.libraryKind.isSeriesLibrary : false,
                          values: dialog.screenModel && dialog.screenModel.ultraHdFilter ? 4 : 3 }
                    ]
                    delegate: Column {
                        id: section
                        required property var modelData
                        readonly property int current: !dialog.viewModel ? 0
                            : modelData.key === "played" ? dialog.viewModel.choices.playedFilter
                            : modelData.key === "liked" ? dialog.viewModel.choices.likedFilter : dialog.viewModel.choices.seriesFilter
                        function labelOf(v) {
                            return modelData.key === "played" ? dialog.playedLabel(v)
                                 : modelData.key === "liked" ? dialog.likedLabel(v) : dialog.seriesLabel(v)
                        }
                        visible: modelData.shown
                        width: column.width
                        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                        LibraryDialogRow {
                            objectName: "librarySection_" + section.modelData.key
                            width: column.width
                            kind: "expander"
                            label: section.modelData.key === "played" ? (dialog.book ? L10n.tr.readingStatus : L10n.tr.playedStatus)
                                 : section.modelData.key === "liked" ? L10n.tr.personalRatingMine : L10n.tr.seriesStatus
                            summary: section.current > 0 ? section.labelOf(section.current) : ""
                            expanded: dialog.openSection === section.modelData.key
                            onChosen: dialog.toggle(section.modelData.key)
                        }
                        Repeater {
                            model: dialog.openSection === section.modelData.key ? section.modelData.values : 0
                            delegate: LibraryDialogRow {
                                required property int index
                                objectName: "library_" + section.modelData.key + "_" + index
                                width: column.width
                                label: section.labelOf(index)
                                checked: section.current === index
                                onChosen: {
                                    if (section.modelData.key === "played") dialog.screenModel.choosePlayedFilter(index)
                                    else if (section.modelData.key === "liked") dialog.screenModel.chooseLikedFilter(index)
                                    else dialog.screenModel.chooseSeriesFilter(index)
                                }
                            }
                        }
                    }
                }

                // ---- features, quality, source, the value lists, the library ----
                Repeater {
                    model: dialog.screenModel ? dialog.screenModel.filters.sections : []
                    delegate: Column {
                        id: valueSection
                        required property string modelData
                        readonly property bool open: dialog.openSection === modelData
                        readonly property int revision: dialog.screenModel.filters.revision
                        readonly property bool radio: dialog.screenModel.filters.isRadio(modelData)
                        width: column.width
                        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                        LibraryDialogRow {
                            id: heading
                            objectName: "librarySection_" + valueSection.modelData
                            width: column.width
                            kind: "expander"
                            label: dialog.screenModel.filters.title(valueSection.modelData)
                            summary: (valueSection.revision, dialog.screenModel.filters.summary(valueSection.modelData))
                            expanded: valueSection.open
                            onChosen: dialog.toggle(valueSection.modelData)
                        }
                        LibraryDialogRow {
                            objectName: "libraryClear_" + valueSection.modelData
                            visible: valueSection.open && (valueSection.revision,
                                     dialog.screenModel.filters.chosen(valueSection.modelData))
                            width: column.width
                            kind: "action"
                            label: L10n.tr.clear
                            onChosen: {
                                heading.forceActiveFocus()
                                dialog.screenModel.filters.clear(valueSection.modelData)
                            }
                        }
                        Item {
                            visible: valueSection.open && (valueSection.revision,
                                     dialog.screenModel.filters.searchable(valueSection.modelData))
                            width: column.width
                            height: visible ? 58 : 0
                            LocalSearchField {
                                objectName: "libraryValueSearch_" + valueSection.modelData
                                x: 24
                                y: 6
                                width: parent.width - 48
                                hintText: heading.label
                                text: dialog.searchText
                                onChanged: text => dialog.search(text)
                            }
                        }
                        Repeater {
                            model: valueSection.open ? dialog.screenModel.filters.values : null
                            // The rows' roles are read through `model`: a row's own
                            // label and checked properties share their names.
                            delegate: LibraryDialogRow {
                                objectName: "library_" + valueSection.modelData + "_" + model.index
                                width: column.width
                                kind: valueSection.radio ? "radio" : "checkbox"
                                label: model.label
                                checked: model.checked
                                onChosen: dialog.screenModel.filters.choose(valueSection.modelData, model.value)
                            }
                        }
                        Text {
                            objectName: "libraryNoValues_" + valueSection.modelData
                            visible: valueSection.open && dialog.screenModel.filters.values.count === 0
                            leftPadding: 24
                            topPadding: 8
                            bottomPadding: 8
                            textFormat: Text.PlainText
                            text: L10n.tr.noResults
                            color: Theme.withOpacity(dialog.onSurface, 0.72)
                            font.pixelSize: 15
                        }
                    }
                }

                Rectangle {
                    visible: dialog.viewModel ? dialog.viewModel.choices.hasActiveFilters : false
                    width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12)
                }
                LibraryDialogRow {
                    objectName: "libraryClearFilters"
                    visible: dialog.viewModel ? dialog.viewModel.choices.hasActiveFilters : false
                    width: column.width
                    kind: "action"
                    label: L10n.tr.clearFilters
                    onChosen: {
                        dialog.close()
                        dialog.screenModel.clearFilters()
                    }
                }
            }
        }
    }
}
