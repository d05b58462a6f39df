import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Typing into the controlled session's search: live (each pause of 200 ms
// sends the whole text) for this application, one Send otherwise. While the
// session is gone nothing can be typed; a failed send offers Retry.
FocusScope {
    id: search
    objectName: "remoteSearch"
    property RemoteControlModel model: null
    property string label
    readonly property bool editable: search.model !== null && search.model.searchConnected && !search.model.searchFinishing
    // A field that could not hold the focus while the session was not yet
    // connected takes it once it can.
    onEditableChanged: if (editable && search.activeFocus && !field.activeFocus) field.forceActiveFocus()
    height: column.implicitHeight
    Column {
        id: column
        width: parent.width
        spacing: 10
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: L10n.tr.search + (search.label.length > 0 ? " \u00b7 " + search.label : "")
            color: Theme.colors.onSurface
            font.pixelSize: 17
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        TextField {
            id: field
            objectName: "remoteSearchField"
            width: parent.width
            focus: true
            enabled: search.editable
            placeholderText: L10n.tr.searchEllipsis
            Accessible.name: L10n.tr.searchEllipsis
            onTextEdited: if (search.model) search.model.setSearchText(text)
            onAccepted: if (search.model) search.model.finishSearch()
            KeyNavigation.down: mainButton
        }
        Text {
            objectName: "remoteSearchGone"
            visible: search.model !== null && !search.model.searchConnected
            width: parent.width
            textFormat: Text.PlainText
            text: L10n.tr.remoteNoSessions
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            font.pixelSize: 13
        }
        Text {
            visible: search.model && search.model.searchError.length > 0
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: search.model ? search.model.searchError : ""
            color: "#C62828"
            font.pixelSize: 13
        }
        Row {
            spacing: 10
            ChromeButton {
                objectName: "remoteSearchRetry"
                visible: search.model !== null && search.model.searchError.length > 0
                text: L10n.tr.retry
                Accessible.role: Accessible.Button
                Accessible.name: text
                pressAction: () => { if (search.model) search.model.retrySearch() }
            }
            ChromeButton {
                id: mainButton
                objectName: "remoteSearchDone"
                enabled: search.editable
                text: search.model && search.model.searchLive ? L10n.tr.done : L10n.tr.send
                Accessible.role: Accessible.Button
                Accessible.name: text
                pressAction: () => { if (search.model) search.model.finishSearch() }
            }
            ChromeButton {
                enabled: search.editable
                text: L10n.tr.clear
                Accessible.role: Accessible.Button
                Accessible.name: text
                pressAction: () => { field.text = ""; if (search.model) search.model.setSearchText("") }
            }
        }
    }
}
