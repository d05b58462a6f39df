import QtQuick
import TarvoTV
import TarvoTV.L10n

// The detail page's sections the stored style can show, by group; hiding
// one hides it in every style that has it. Not reorderable.
SettingsCategoryPage {
    id: screen
    objectName: "detailSectionsScreen"
    heading: L10n.tr.detailSectionGroupSections

    readonly property int rev: category.revision

    SettingsNote { text: L10n.tr.detailSectionsScreenDescription }
    Repeater {
        model: screen.rev >= 0 ? screen.category.detailSectionGroups() : []
        delegate: Column {
            required property var modelData
            width: parent ? parent.width : 0
            SettingsSectionHeader { title: modelData.title }
            ButtonLayoutList {
                objectName: modelData.key
                width: parent.width
                layout: "detailSections"
                entries: modelData.entries
            }
        }
    }
}
