import QtQuick
import TarvoTV
import TarvoTV.L10n

// The General tab: titles, dates, year, ratings, display order, status,
// air days, 3D format, tagline and overview.
Flickable {
    id: tab
    property AdminMetadataGeneralModel general: null
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: body
        x: 16; y: 16
        width: Math.min(tab.width - 32, 860)
        spacing: 12
        readonly property real half: (width - 12) / 2

        AdminMetadataField {
            objectName: "adminMetadataName"
            width: parent.width
            label: L10n.tr.adminMetadataFieldTitle
            text: tab.general.name
            onEdited: text => tab.general.name = text
        }
        AdminMetadataField {
            objectName: "adminMetadataSortName"
            width: parent.width
            label: L10n.tr.adminMetadataFieldSortTitle
            text: tab.general.sortName
            onEdited: text => tab.general.sortName = text
        }
        AdminMetadataField {
            width: parent.width
            label: L10n.tr.adminMetadataFieldOriginalTitle
            text: tab.general.originalTitle
            onEdited: text => tab.general.originalTitle = text
        }
        Row {
            spacing: 12
            AdminMetadataField {
                objectName: "adminMetadataPremiereDate"
                width: body.half
                label: L10n.tr.adminMetadataFieldPremiereDate
                text: tab.general.premiereDate
                onEdited: text => tab.general.premiereDate = text
            }
            AdminMetadataField {
                width: body.half
                label: L10n.tr.adminMetadataFieldEndDate
                text: tab.general.endDate
                onEdited: text => tab.general.endDate = text
            }
        }
        AdminMetadataField {
            width: parent.width
            label: L10n.tr.adminMetadataFieldProductionYear
            text: tab.general.productionYear
            input.inputMethodHints: Qt.ImhDigitsOnly
            onEdited: text => tab.general.productionYear = text
        }
        Row {
            spacing: 12
            AdminMetadataCodeChoice {
                width: body.half
                label: L10n.tr.adminMetadataFieldOfficialRating
                emptyLabel: L10n.tr.none
                value: tab.general.officialRating
                options: tab.general.ratingOptions
                onChanged: code => tab.general.officialRating = code
            }
            AdminMetadataCodeChoice {
                width: body.half
                label: L10n.tr.adminMetadataFieldCustomRating
                emptyLabel: L10n.tr.none
                value: tab.general.customRating
                options: tab.general.ratingOptions
                onChanged: code => tab.general.customRating = code
            }
        }
        Row {
            spacing: 12
            AdminMetadataField {
                width: body.half
                label: L10n.tr.adminMetadataFieldCommunityRating
                text: tab.general.communityRating
                input.inputMethodHints: Qt.ImhFormattedNumbersOnly
                onEdited: text => tab.general.communityRating = text
            }
            AdminMetadataField {
                width: body.half
                label: L10n.tr.adminMetadataFieldCriticRating
                text: tab.general.criticRating
                input.inputMethodHints: Qt.ImhFormattedNumbersOnly
                onEdited: text => tab.general.criticRating = text
            }
        }
        AdminMetadataCombo {
            objectName: "adminMetadataBoxSetOrder"
            visible: tab.general.showDisplayOrder && tab.general.boxSetOrder
            activeFocusOnTab: visible
            width: parent.width
            label: L10n.tr.adminMetadataFieldDisplayOrder
            model: tab.general.boxSetOrderLabels
            currentIndex: tab.general.boxSetOrderIndex
            onChosen: index => tab.general.chooseBoxSetOrder(index)
        }
        AdminMetadataCodeChoice {
            objectName: "adminMetadataDisplayOrder"
            visible: tab.general.showDisplayOrder && !tab.general.boxSetOrder
            enabled: visible
            width: parent.width
            label: L10n.tr.adminMetadataFieldDisplayOrder
            emptyLabel: L10n.tr.adminMetadataDisplayOrderAired
            value: tab.general.displayOrder
            options: tab.general.displayOrderOptions
            onChanged: code => tab.general.displayOrder = code
        }
        AdminMetadataCodeChoice {
            objectName: "adminMetadataStatus"
            visible: tab.general.showSeries
            enabled: visible
            width: parent.width
            label: L10n.tr.status
            emptyLabel: L10n.tr.none
            value: tab.general.status
            options: tab.general.statusOptions
            onChanged: code => tab.general.status = code
        }
        Column {
            visible: tab.general.showSeries
            width: parent.width
            spacing: 8
            AdminSectionLabel { title: L10n.tr.adminMetadataAirDays; icon: "event_repeat" }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: tab.general.airDays
                    delegate: AdminPanelButton {
                        required property string code
                        required property string label
                        required property bool selected
                        objectName: "adminMetadataAirDay_" + code
                        enabled: tab.general.showSeries
                        text: label
                        icon: selected ? "check" : ""
                        filled: selected
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: selected
                        onPressed: tab.general.toggleAirDay(code, !selected)
                    }
                }
            }
        }
        AdminMetadataCodeChoice {
            objectName: "adminMetadata3DFormat"
            visible: tab.general.show3DFormat
            enabled: visible
            width: parent.width
            label: L10n.tr.adminMetadataField3DFormat
            emptyLabel: L10n.tr.none
            value: tab.general.video3DFormat
            options: tab.general.formatOptions
            onChanged: code => tab.general.video3DFormat = code
        }
        AdminMetadataField {
            width: parent.width
            label: L10n.tr.adminMetadataFieldTagline
            text: tab.general.tagline
            onEdited: text => tab.general.tagline = text
        }
        AdminMetadataTextArea {
            id: overview
            objectName: "adminMetadataOverview"
            width: parent.width
            label: L10n.tr.adminMetadataFieldOverview
            text: tab.general.overview
            input.activeFocusOnTab: true
            input.onTextChanged: if (input.activeFocus) tab.general.overview = input.text
            input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(overview, 0.5, 150)
        }
    }
}
