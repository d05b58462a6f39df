import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The facet bar folded for narrow windows, opened from its "Filters"
// button: a sheet along the bottom with its header ("Channel filters", the
// clear button, the close button), the three facet selectors and the
// channel count.
FocusRestoringDialog {
    id: sheet
    objectName: "guideFilterSheet"
    property LiveTvGuideScreenModel screen
    property bool tv: false
    // function(label, choices, index, action) opening the TV picker.
    property var openPicker: null
    readonly property var facetList: [
        { label: L10n.tr.adminSdCountry, facet: GuideChannelFilters.Country },
        { label: L10n.tr.guideSportsPackage, facet: GuideChannelFilters.Package },
        { label: L10n.tr.guideTagGroup, facet: GuideChannelFilters.Tag }
    ]

    function choicesOf(facet) {
        if (!screen)
            return []
        return facet === GuideChannelFilters.Country ? screen.filters.countryChoices
             : facet === GuideChannelFilters.Package ? screen.filters.packageChoices : screen.filters.tagChoices
    }
    function indexOf(facet) {
        if (!screen)
            return 0
        return facet === GuideChannelFilters.Country ? screen.filters.countryIndex
             : facet === GuideChannelFilters.Package ? screen.filters.packageIndex : screen.filters.tagIndex
    }
    function selector(i) { return i >= 0 && i < 3 ? (sheet.tv ? tvSelectors.itemAt(i) : boxes.itemAt(i)) : null }

    anchors.centerIn: undefined
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 420
    onOpened: { const first = selector(0); if (first) first.forceActiveFocus() }

    Rectangle {
        objectName: "guideFilterSheetSurface"
        width: sheet.width
        height: Math.min(column.implicitHeight + 32, sheet.parent ? sheet.parent.height : column.implicitHeight + 32)
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.98)
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: 16; y: 16
                width: parent.width - 32
                spacing: 16
                Item {
                    width: column.width
                    height: 40
                    Text {
                        anchors.left: parent.left
                        anchors.right: sheetClear.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.guideChannelFilters
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 18
                        elide: Text.ElideRight
                    }
                    GuidePill {
                        id: sheetClear
                        objectName: "guideFilterSheetClear"
                        anchors.right: sheetClose.left
                        anchors.rightMargin: 8
                        icon: "filter_alt_off"
                        tooltip: L10n.tr.guideClearChannelFilters
                        enabledAction: sheet.screen !== null && sheet.screen.filters.filtersActive
                        action: () => sheet.screen.filters.clearFilters()
                        KeyNavigation.right: sheetClose
                        KeyNavigation.down: sheet.selector(0)
                    }
                    GuidePill {
                        id: sheetClose
                        objectName: "guideFilterSheetClose"
                        anchors.right: parent.right
                        icon: "close"
                        tooltip: L10n.tr.guideCloseChannelFilters
                        action: () => sheet.close()
                        KeyNavigation.left: sheetClear
                        KeyNavigation.down: sheet.selector(0)
                    }
                }
                Repeater {
                    id: boxes
                    model: sheet.tv ? [] : sheet.facetList
                    delegate: GuideFacetBox {
                        required property var modelData
                        required property int index
                        objectName: "guideSheetFacet_" + index
                        width: column.width
                        label: modelData.label
                        model: sheet.choicesOf(modelData.facet)
                        currentIndex: sheet.indexOf(modelData.facet)
                        onChosen: idx => sheet.screen.filters.chooseFacet(modelData.facet, idx)
                        verticalAction: up => {
                            const next = up ? (index > 0 ? sheet.selector(index - 1) : sheetClose) : sheet.selector(index + 1)
                            if (next)
                                next.forceActiveFocus()
                        }
                    }
                }
                Repeater {
                    id: tvSelectors
                    model: sheet.tv ? sheet.facetList : []
                    delegate: GuideFacetButton {
                        required property var modelData
                        required property int index
                        objectName: "guideSheetFacet_" + index
                        width: column.width
                        label: modelData.label
                        // The index names what the value depends on.
                        value: sheet.screen ? (sheet.indexOf(modelData.facet), sheet.screen.filters.facetValue(modelData.facet)) : "All"
                        pressAction: () => {
                            if (typeof sheet.openPicker === "function")
                                sheet.openPicker(modelData.label, sheet.choicesOf(modelData.facet), sheet.indexOf(modelData.facet),
                                                 idx => sheet.screen.filters.chooseFacet(modelData.facet, idx))
                        }
                        upAction: () => { const next = index > 0 ? sheet.selector(index - 1) : sheetClose; next.forceActiveFocus() }
                        downAction: () => { const next = sheet.selector(index + 1); if (next) next.forceActiveFocus() }
                    }
                }
                Text {
                    objectName: "guideFilterSheetCount"
                    width: column.width
                    text: sheet.screen ? sheet.screen.filters.countText : ""
                    textFormat: Text.PlainText
                    color: Theme.withOpacity("white", 0.7)
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
        }
    }
}
