import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Where a request goes, for a user with the advanced-request right: a header
// that opens and closes the panel, then the server, quality profile and root
// folder rows, each opening a list of its choices (while the servers load, a
// spinner; without any, a note).
Column {
    id: root
    // The request's model: advancedLoading, advancedHasServers, serverText,
    // profileText, rootFolderText, advancedOptions(row),
    // advancedPosition(row), chooseAdvanced(row, index).
    property var model: null
    property bool expanded: false
    // False once the dialog that holds the panel has closed: a late choice is dropped.
    property bool live: true
    readonly property alias header: header
    // Where Down goes from the panel's last control (none: the focus engine decides).
    property Item nextItem: null
    spacing: 8

    function pick(row, title) {
        picker.row = row
        picker.title = title
        picker.options = root.model.advancedOptions(row)
        picker.selectedIndex = root.model.advancedPosition(row)
        picker.open()
    }

    TrackSelectorDialog {
        id: picker
        objectName: "seerrAdvancedPicker"
        property string row
        onFinished: result => {
            if (result !== undefined && root.live && root.model)
                root.model.chooseAdvanced(row, result)
        }
    }

    FocusableWrapper {
        id: header
        objectName: "seerrAdvancedHeader"
        width: root.width
        height: 40
        borderRadius: 8
        fillOnFocus: true
        semanticLabel: L10n.tr.advancedOptions
        Accessible.role: Accessible.Button
        tapAction: () => { root.expanded = !root.expanded }
        KeyNavigation.down: rows.visible ? serverRow : root.nextItem
        Row {
            x: 8
            height: parent.height
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.tr.advancedOptions
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            SfSymbol {
                anchors.verticalCenter: parent.verticalCenter
                icon: root.expanded ? "expand_less" : "expand_more"
                size: 20
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
        }
    }
    BusyIndicatorRing {
        objectName: "seerrAdvancedLoading"
        visible: root.expanded && !!root.model && root.model.advancedLoading
        size: 24
    }
    Text {
        objectName: "seerrAdvancedNoServers"
        visible: root.expanded && !!root.model && !root.model.advancedLoading && !root.model.advancedHasServers
        width: root.width
        text: L10n.tr.noServiceServersConfigured
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
    }
    Column {
        id: rows
        visible: root.expanded && !!root.model && !root.model.advancedLoading && root.model.advancedHasServers
        width: root.width
        spacing: 12
        SeerrSelectorRow {
            id: serverRow
            objectName: "seerrAdvancedServer"
            width: parent.width
            label: L10n.tr.server
            value: root.model ? root.model.serverText : ""
            onTapped: root.pick("server", L10n.tr.server)
        }
        SeerrSelectorRow {
            objectName: "seerrAdvancedProfile"
            width: parent.width
            label: L10n.tr.qualityProfile
            value: root.model ? root.model.profileText : ""
            onTapped: root.pick("profile", L10n.tr.qualityProfile)
        }
        SeerrSelectorRow {
            objectName: "seerrAdvancedRootFolder"
            width: parent.width
            label: L10n.tr.rootFolder
            value: root.model ? root.model.rootFolderText : ""
            onTapped: root.pick("rootFolder", L10n.tr.rootFolder)
            KeyNavigation.down: root.nextItem
        }
    }
}
