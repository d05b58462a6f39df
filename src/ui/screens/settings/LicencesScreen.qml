import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Licenses": the application's open-source notices (their web page, a QR
// code first on TV), then the notice of every installed emulator core as
// plain text, each a focusable block that Up and Down walk through.
SettingsCategoryPage {
    id: screen
    objectName: "licencesScreen"
    heading: L10n.tr.settingsLicenses
    initialItem: appNotices

    SettingsScreenActions { id: actions }
    LicencesScreenModel { id: licences }

    SettingsListTile {
        id: appNotices
        objectName: "appLicencesTile"
        title: L10n.tr.settingsOpenSourceLicenseNotices
        icon: "description"
        tapAction: () => AppDialogs.showQrOrLaunch(L10n.tr.settingsLicenses, actions.linkAddress("licenses"))
    }
    Repeater {
        model: licences.notices
        delegate: TvFocusHighlight {
            id: notice
            required property var modelData
            required property int index
            objectName: "coreLicence_" + index
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.package
            Accessible.description: modelData.text
            Column {
                width: parent.width
                topPadding: 12
                bottomPadding: 12
                spacing: 6
                Rectangle {
                    x: 8
                    width: parent.width - 16
                    height: 1
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.12)
                }
                Text {
                    objectName: "coreLicencePackage"
                    x: 16
                    width: parent.width - 32
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: notice.modelData.package
                    font.pixelSize: 15
                    font.bold: true
                    color: FocusTheme.onSurface
                }
                Text {
                    objectName: "coreLicenceText"
                    x: 16
                    width: parent.width - 32
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: notice.modelData.text
                    font.pixelSize: 12
                    color: Theme.withOpacity(FocusTheme.onSurface, 0.75)
                }
            }
            FocusRing {
                anchors.fill: parent
                focused: notice.focusVisible
                radius: 12
            }
        }
    }
}
