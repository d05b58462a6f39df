import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// Adds or edits a guide provider: an XMLTV file or address with its
// categories, or a Schedules Direct account with its country, postal code
// and lineup, fetched by "Get listings".
AdminLiveTvDialogFrame {
    id: dialog

    required property AdminLiveTvScreenModel pageModel
    readonly property LiveTvProviderDialog form: pageModel.provider
    readonly property bool sd: form.schedulesDirect

    title: form.editing ? L10n.tr.adminEditProvider : L10n.tr.adminAddProvider
    confirmLabel: form.editing ? L10n.tr.save : L10n.tr.add
    shown: form.visible
    busy: form.busy
    onConfirmed: pageModel.saveProvider()
    onDismissed: pageModel.closeProvider()

    AdminUserChoice {
        objectName: "adminLiveTvProviderType"
        width: parent.width
        enabled: !dialog.form.editing
        label: L10n.tr.adminProviderType
        choices: [L10n.tr.adminProviderXmltv, L10n.tr.adminProviderSchedulesDirect]
        currentIndex: dialog.sd ? 1 : 0
        onChosen: index => dialog.form.schedulesDirect = index === 1
    }
    // XMLTV
    AdminTextField {
        objectName: "adminLiveTvXmltvPath"
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvPath
        text: dialog.form.path
        input.onTextEdited: dialog.form.path = input.text
    }
    AdminTextField {
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminTunerUserAgent
        text: dialog.form.userAgent
        input.onTextEdited: dialog.form.userAgent = input.text
    }
    AdminTextField {
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvMoviePrefix
        text: dialog.form.moviePrefix
        input.onTextEdited: dialog.form.moviePrefix = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvMovieCategories"
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvMovieCategories
        helper: L10n.tr.adminXmltvCategoriesHelp
        text: dialog.form.movieCategories
        input.onTextEdited: dialog.form.movieCategories = input.text
    }
    AdminTextField {
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvKidsCategories
        text: dialog.form.kidsCategories
        input.onTextEdited: dialog.form.kidsCategories = input.text
    }
    AdminTextField {
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvNewsCategories
        text: dialog.form.newsCategories
        input.onTextEdited: dialog.form.newsCategories = input.text
    }
    AdminTextField {
        width: parent.width
        visible: !dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminXmltvSportsCategories
        text: dialog.form.sportsCategories
        input.onTextEdited: dialog.form.sportsCategories = input.text
    }
    // Schedules Direct
    AdminTextField {
        objectName: "adminLiveTvSdUsername"
        width: parent.width
        visible: dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminSdUsername
        text: dialog.form.username
        input.onTextEdited: dialog.form.username = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvSdPassword"
        width: parent.width
        visible: dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminSdPassword
        text: dialog.form.password
        input.echoMode: TextInput.Password
        input.onTextEdited: dialog.form.password = input.text
    }
    AdminCodeDropdown {
        objectName: "adminLiveTvSdCountry"
        width: parent.width
        visible: dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminSdCountry
        emptyLabel: L10n.tr.adminSdCountrySelect
        options: dialog.form.countryOptions
        value: dialog.form.country
        onChanged: code => dialog.form.country = code
    }
    AdminTextField {
        objectName: "adminLiveTvSdPostalCode"
        width: parent.width
        visible: dialog.sd
        activeFocusOnTab: visible
        label: L10n.tr.adminSdPostalCode
        text: dialog.form.zipCode
        input.onTextEdited: dialog.form.zipCode = input.text
    }
    Row {
        visible: dialog.sd
        spacing: 8
        AdminPanelButton {
            objectName: "adminLiveTvSdGetListings"
            icon: "download"
            text: L10n.tr.adminSdGetListings
            enabled: !dialog.form.fetching
            onPressed: dialog.pageModel.fetchListings()
        }
        BusyIndicator {
            visible: dialog.form.fetching
            running: visible
            width: 32; height: 32
        }
    }
    Text {
        objectName: "adminLiveTvSdError"
        width: parent.width
        visible: dialog.sd && dialog.form.listingsError !== ""
        textFormat: Text.PlainText
        text: dialog.form.listingsError
        color: "#e5484d"
        font.pixelSize: 13
        wrapMode: Text.WordWrap
    }
    AdminUserChoice {
        objectName: "adminLiveTvSdLineup"
        width: parent.width
        visible: dialog.sd && dialog.form.lineupsLoaded
        activeFocusOnTab: visible
        label: L10n.tr.adminSdListings
        choices: dialog.form.lineupNames
        currentIndex: dialog.form.lineupIndex
        onChosen: index => dialog.form.lineupIndex = index
    }
    AdminSwitchRow {
        objectName: "adminLiveTvEnableAllTuners"
        width: parent.width
        title: L10n.tr.adminEnableAllTuners
        checked: dialog.form.enableAllTuners
        onToggled: value => dialog.form.enableAllTuners = value
    }
}
