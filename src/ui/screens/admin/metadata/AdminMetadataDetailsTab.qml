import QtQuick
import TarvoTV
import TarvoTV.L10n

// The Details tab: genres, tags and studios, people, the metadata language
// and country, and the locks.
Flickable {
    id: tab
    property AdminMetadataDetailsModel details: null
    signal addChip(int list)
    signal editPerson(int index)
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    readonly property color faint: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.6)

    Column {
        id: body
        x: 16; y: 16
        width: Math.min(tab.width - 32, 860)
        spacing: 12

        AdminMetadataChips {
            width: parent.width
            key: "genres"
            title: L10n.tr.adminMetadataGenres
            values: tab.details.genres
            onAddRequested: tab.addChip(AdminMetadataDetailsModel.Genres)
            onRemoveRequested: index => tab.details.removeChip(AdminMetadataDetailsModel.Genres, index)
        }
        AdminMetadataChips {
            width: parent.width
            key: "tags"
            title: L10n.tr.adminMetadataTags
            values: tab.details.tags
            onAddRequested: tab.addChip(AdminMetadataDetailsModel.Tags)
            onRemoveRequested: index => tab.details.removeChip(AdminMetadataDetailsModel.Tags, index)
        }
        AdminMetadataChips {
            width: parent.width
            key: "studios"
            title: L10n.tr.adminMetadataStudios
            values: tab.details.studios
            onAddRequested: tab.addChip(AdminMetadataDetailsModel.Studios)
            onRemoveRequested: index => tab.details.removeChip(AdminMetadataDetailsModel.Studios, index)
        }

        Item {
            width: parent.width
            height: addPerson.height
            AdminSectionLabel {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - addPerson.width - 8
                title: L10n.tr.adminMetadataPeople
                icon: "people"
            }
            AdminPanelButton {
                id: addPerson
                objectName: "adminMetadataAddPerson"
                anchors.right: parent.right
                icon: "add"
                text: L10n.tr.add
                accessibleName: L10n.tr.adminMetadataAddPerson
                onPressed: tab.editPerson(-1)
            }
        }
        Text {
            visible: peopleRepeater.count === 0
            textFormat: Text.PlainText
            text: L10n.tr.adminNoPeopleEntries
            color: tab.faint
            font.pixelSize: 14
        }
        Repeater {
            id: peopleRepeater
            model: tab.details.people
            delegate: Item {
                required property int index
                required property string name
                required property string subtitle
                width: body.width
                height: 48
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - editButton.width - removeButton.width - 16
                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: name
                        color: FocusTheme.onSurface
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    Text {
                        visible: subtitle !== ""
                        width: parent.width
                        textFormat: Text.PlainText
                        text: subtitle
                        color: tab.faint
                        font.pixelSize: 12
                        elide: Text.ElideRight
                    }
                }
                AdminPanelButton {
                    id: editButton
                    objectName: "adminMetadataEditPerson" + index
                    anchors.right: removeButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "edit"
                    accessibleName: L10n.tr.edit + " " + name
                    onPressed: tab.editPerson(index)
                    onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(editButton, 0.5, 150)
                }
                AdminPanelButton {
                    id: removeButton
                    objectName: "adminMetadataRemovePerson" + index
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "delete"
                    accessibleName: L10n.tr.delete + " " + name
                    onPressed: tab.details.removePerson(index)
                }
            }
        }

        AdminSectionLabel { title: L10n.tr.adminMetadataSettings; icon: "travel_explore" }
        AdminMetadataCodeChoice {
            width: parent.width
            label: L10n.tr.adminMetadataDownloadLanguage
            emptyLabel: L10n.tr.adminLibDefault
            value: tab.details.preferredMetadataLanguage
            options: tab.details.cultureOptions
            onChanged: code => tab.details.preferredMetadataLanguage = code
        }
        Text {
            x: 4
            width: parent.width - 4
            textFormat: Text.PlainText
            text: L10n.tr.adminMetadataInheritHelp
            wrapMode: Text.WordWrap
            color: tab.faint
            font.pixelSize: 12
        }
        AdminMetadataCodeChoice {
            width: parent.width
            label: L10n.tr.adminMetadataCountryRegion
            emptyLabel: L10n.tr.adminLibDefault
            value: tab.details.preferredMetadataCountryCode
            options: tab.details.countryOptions
            onChanged: code => tab.details.preferredMetadataCountryCode = code
        }
        Text {
            x: 4
            width: parent.width - 4
            textFormat: Text.PlainText
            text: L10n.tr.adminMetadataInheritHelp
            wrapMode: Text.WordWrap
            color: tab.faint
            font.pixelSize: 12
        }
        AdminSwitchRow {
            objectName: "adminMetadataLockItem"
            width: parent.width
            title: L10n.tr.adminMetadataLockItem
            checked: tab.details.lockData
            onToggled: value => tab.details.lockData = value
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
        }
        Column {
            visible: !tab.details.lockData
            width: parent.width
            spacing: 8
            AdminSectionLabel { title: L10n.tr.adminMetadataEnabledFields; icon: "lock_open" }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: L10n.tr.adminMetadataEnabledFieldsHelp
                wrapMode: Text.WordWrap
                color: tab.faint
                font.pixelSize: 12
            }
            Repeater {
                model: tab.details.lockRows
                delegate: AdminSwitchRow {
                    required property string code
                    required property string label
                    required property bool selected
                    objectName: "adminMetadataLock_" + code
                    width: body.width
                    enabled: !tab.details.lockData
                    title: label
                    checked: selected
                    onToggled: value => tab.details.setFieldAllowed(code, value)
                    onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
                }
            }
        }
    }
}
