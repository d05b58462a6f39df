import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A server settings page: the header, the form's rows and the save button
// in one scrolling column; a spinner while the document loads, the failure
// with Retry when it cannot. Up and Down walk the rows; Up from the first
// one leaves the page to the frame above it.
FocusScope {
    id: page

    property var route: null
    property alias form: formModel.form
    readonly property SettingsFormModel model: formModel
    // Rows of the page's own, shown after the form's rows.
    default property alias extra: extraSlot.data

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property color ink: FocusTheme.onSurface
    readonly property color faint: Qt.rgba(ink.r, ink.g, ink.b, 0.6)

    // From the list's coming until it is first drawn its rows have no
    // places yet: a move into the page measured meanwhile can land on a row
    // further down, or on Save. The focus that enters then goes on to the
    // first setting.
    property bool listUnplaced: false

    SettingsFormModel {
        id: formModel
        onLoaded: {
            page.listUnplaced = true
            Qt.callLater(() => { if (page.activeFocus) page.focusFirst() })
        }
        onFailedChanged: if (failed && page.activeFocus) Qt.callLater(() => retryButton.forceActiveFocus())
    }
    Connections {
        target: page.Window.window
        enabled: page.listUnplaced
        function onFrameSwapped() { page.listUnplaced = false }
    }

    onActiveFocusChanged: {
        if (activeFocus && listUnplaced && !formModel.failed) {
            listUnplaced = false
            focusFirst()
            return
        }
        if (!activeFocus || column.containsFocus())
            return
        if (formModel.failed)
            retryButton.forceActiveFocus()
        else if (!formModel.loading)
            focusFirst()
    }

    function inside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    function focusFirst() {
        const next = column.nextItemInFocusChain(true)
        if (next && inside(next, column))
            next.forceActiveFocus()
    }
    // The next or previous control of the column; false at either end.
    function move(forward) {
        const from = page.Window.activeFocusItem
        const next = from ? from.nextItemInFocusChain(forward) : null
        if (next && next !== from && inside(next, column)) {
            next.forceActiveFocus()
            return true
        }
        return false
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: formModel.loading
        running: visible
    }

    Column {
        objectName: "adminSettingsFailed"
        visible: formModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: formModel.loadFailedText
            color: page.ink
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "adminSettingsError"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: formModel.errorText
            color: page.faint
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            id: retryButton
            objectName: "adminSettingsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            onPressed: formModel.load()
        }
    }

    Flickable {
        id: flick
        objectName: "adminSettingsList"
        anchors.fill: parent
        visible: !formModel.loading && !formModel.failed
        contentHeight: column.implicitHeight + 60
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            function containsFocus() {
                return page.Window.activeFocusItem && page.inside(page.Window.activeFocusItem, column)
            }
            x: 16
            y: 20
            width: Math.min(flick.width - 32, 760)
            spacing: 10
            Keys.onPressed: event => {
                if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key))
                    event.accepted = page.move(DpadKeys.isDownKey(event.key))
            }

            AdminScreenHeader {
                width: parent.width
                title: formModel.title
                subtitle: formModel.subtitle
                icon: formModel.icon
            }
            Repeater {
                model: formModel.rows
                delegate: SettingsFormRow {
                    width: column.width
                    form: formModel
                    onLeave: down => page.move(down)
                }
            }
            Column {
                id: extraSlot
                width: parent.width
                spacing: 10
            }
            Item { width: 1; height: 14 }
            AdminSaveButton {
                id: saveButton
                objectName: "adminSettingsSave"
                width: parent.width
                label: L10n.tr.save
                saving: formModel.saving
                onPressed: formModel.save()
                onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(this, 0.5, 150)
            }
        }
    }
}
