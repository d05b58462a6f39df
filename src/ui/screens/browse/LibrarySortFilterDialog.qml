import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Sort and filters of a library: the letter-bar switch, then one section at
// a time open (sort first). Every choice applies at once.
FocusRestoringDialog {
    id: dialog
    property var screenModel
    property var viewModel
    property string openSection: "sort"
    readonly property bool book: viewModel ? viewModel.isBookLibrary : false
    readonly property color onSurface: Theme.colors.onSurface

    onAboutToShow: openSection = "sort"
    onOpened: Qt.callLater(() => letterSwitch.forceActiveFocus())

    function toggle(section) { openSection = openSection === section ? "" : section }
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
                    checked: letterPref.value === true
                    onChosen: dialog.screenModel.toggleLetterBar()
                    PreferenceBinding { id: letterPref; key: "pref_show_alphabetical_filters" }
                }

                // ---- sort ----
                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                LibraryDialogRow {
                    objectName: "librarySection_sort"
                    width: column.width
                    kind: "expander"
                    label: L10n.tr.sortBy
                    summary: dialog.viewModel ? dialog.screenModel.sortLabel(dialog.viewModel.sortBy) : ""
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
                        checked: dialog.viewModel.sortBy === modelData.value
                        trailingIcon: checked ? (dialog.viewModel.sortDirection === 0 ? "arrow_upward" : "arrow_downward") : ""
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
                    summary: dialog.viewModel && dialog.viewModel.favoriteFilter ? L10n.tr.favorites : ""
                    expanded: dialog.openSection === "favorites"
                    onChosen: dialog.toggle("favorites")
                }
                LibraryDialogRow {
                    objectName: "libraryFavoriteFilter"
                    visible: dialog.openSection === "favorites" && dialog.viewModel && !dialog.viewModel.favoritesOnly
                    width: column.width
                    kind: "checkbox"
                    label: L10n.tr.favorites
                    checked: dialog.viewModel ? dialog.viewModel.favoriteFilter : false
                    onChosen: dialog.screenModel.toggleFavoriteFilter()
                }

                // ---- played, liked, series ----
                Repeater {
                    model: [
                        { key: "played", shown: !(dialog.viewModel && dialog.viewModel.isMusicBrowse), values: 4 },
                        { key: "liked", shown: true, values: 3 },
                        { key: "series", shown: dialog.viewModel ? dialog.viewModel.isSeriesLibrary : false, values: 4 }
                    ]
                    delegate: Column {
                        id: section
                        required property var modelData
                        readonly property int current: !dialog.viewModel ? 0
                            : modelData.key === "played" ? dialog.viewModel.playedFilter
                            : modelData.key === "liked" ? dialog.viewModel.likedFilter : dialog.viewModel.seriesFilter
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

                // ---- features and quality ----
                Repeater {
                    model: dialog.viewModel && dialog.viewModel.supportsVideoFilters ? ["features", "quality"] : []
                    delegate: Column {
                        id: videoSection
                        required property string modelData
                        readonly property var labels: modelData === "features"
                            ? [L10n.tr.subtitlesLabel, L10n.tr.filterTrailers, L10n.tr.filterExtras,
                               L10n.tr.filterThemeSongs, L10n.tr.filterThemeVideos]
                            : ["SD", "HD", "4K", "3D"]
                        width: column.width
                        Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12) }
                        LibraryDialogRow {
                            objectName: "librarySection_" + videoSection.modelData
                            width: column.width
                            kind: "expander"
                            label: videoSection.modelData === "features" ? L10n.tr.features : L10n.tr.quality
                            expanded: dialog.openSection === videoSection.modelData
                            onChosen: dialog.toggle(videoSection.modelData)
                        }
                        Repeater {
                            model: dialog.openSection === videoSection.modelData ? videoSection.labels : []
                            delegate: LibraryDialogRow {
                                required property string modelData
                                required property int index
                                objectName: "library_" + videoSection.modelData + "_" + index
                                width: column.width
                                kind: "checkbox"
                                label: modelData
                                checked: (videoSection.modelData === "features" ? dialog.viewModel.featureFilters
                                                                                : dialog.viewModel.qualityFilters).indexOf(index) >= 0
                                onChosen: videoSection.modelData === "features" ? dialog.screenModel.toggleFeature(index)
                                                                                : dialog.screenModel.toggleQuality(index)
                            }
                        }
                    }
                }

                Rectangle {
                    visible: dialog.viewModel ? dialog.viewModel.hasActiveFilters : false
                    width: parent.width; height: 1; color: Theme.withOpacity(dialog.onSurface, 0.12)
                }
                LibraryDialogRow {
                    objectName: "libraryClearFilters"
                    visible: dialog.viewModel ? dialog.viewModel.hasActiveFilters : false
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
