import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The rows of cards of a recording screen, or its spinner, failure or empty
// text; asks before a timer or a series timer is cancelled.
FocusScope {
    id: body
    property RecordingsScreenModel screen
    property string placeholderIcon: "fiber_dvr"
    property bool seriesOptionsFirst: false
    property alias rowList: rowList

    BusyIndicator {
        anchors.centerIn: parent
        visible: body.screen.body === RecordingsScreenModel.Loading
        running: visible
    }
    Text {
        objectName: "recordingsBodyText"
        anchors.centerIn: parent
        visible: body.screen.body === RecordingsScreenModel.Failed || body.screen.body === RecordingsScreenModel.Empty
        text: body.screen.bodyText
        textFormat: Text.PlainText
        color: Theme.withOpacity("white", body.screen.body === RecordingsScreenModel.Failed ? 0.54 : 0.5)
        font.pixelSize: 16
    }
    ListView {
        id: rowList
        objectName: "recordingRows"
        anchors.fill: parent
        bottomMargin: 24
        focus: true
        clip: true
        visible: body.screen.body === RecordingsScreenModel.Rows
        model: body.screen.rows
        keyNavigationEnabled: true
        delegate: RecordingCardRow {
            required property int index
            required property var model
            width: rowList.width
            focus: ListView.isCurrentItem
            rowIndex: index
            title: model.title
            cards: model.cards
            placeholderIcon: body.placeholderIcon
            onActiveFocusChanged: if (activeFocus) rowList.currentIndex = index
            onFocusedCard: card => body.screen.cardFocused(index, card)
            onActivatedCard: card => body.screen.cardActivated(index, card)
        }
    }

    Connections {
        target: body.screen
        function onNavigate(location) { AppRouter.push(location) }
        function onSnack(text) { SnackBarQueue.show(text, 4000) }
        function onCancelAsked(row, card, series, title, message, subtitle) {
            confirm.row = row
            confirm.card = card
            confirm.title = title
            confirm.message = message
            if (series && body.seriesOptionsFirst) {
                options.row = row
                options.card = card
                options.subtitle = subtitle
                options.open()
            } else {
                confirm.open()
            }
        }
    }

    DetailConfirmDialog {
        id: confirm
        objectName: "recordingCancelConfirm"
        property int row: -1
        property int card: -1
        confirmLabel: L10n.tr.yesCancel
        onConfirmed: body.screen.confirmCancel(row, card)
    }

    // The series recordings screen's options: Close, or Cancel Series Recording (then asked again).
    FocusRestoringDialog {
        id: options
        objectName: "seriesTimerOptions"
        property int row: -1
        property int card: -1
        property string subtitle
        Rectangle {
            objectName: "seriesTimerOptionsSurface"
            width: 380
            height: optionsColumn.implicitHeight + 40
            radius: Theme.radius(16)
            color: "#FF1A1A2E"
            Column {
                id: optionsColumn
                x: 20; y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: options.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.withOpacity("white", 0.7)
                    font.pixelSize: 15
                }
                Row {
                    spacing: 8
                    FocusableButton {
                        objectName: "seriesTimerOptionsClose"
                        width: closeText.implicitWidth + 28
                        height: 42
                        autofocus: true
                        focus: true
                        semanticLabel: closeText.text
                        Accessible.role: Accessible.Button
                        KeyNavigation.right: cancelSeries
                        pressAction: () => options.close()
                        Text { id: closeText; anchors.centerIn: parent; text: L10n.tr.close; textFormat: Text.PlainText; color: "white"; font.pixelSize: 15 }
                    }
                    FocusableButton {
                        id: cancelSeries
                        objectName: "seriesTimerOptionsCancel"
                        width: cancelText.implicitWidth + 28
                        height: 42
                        semanticLabel: cancelText.text
                        Accessible.role: Accessible.Button
                        KeyNavigation.left: parent.children[0]
                        pressAction: () => { options.close(); confirm.open() }
                        Text { id: cancelText; anchors.centerIn: parent; text: L10n.tr.cancelSeriesRecording; textFormat: Text.PlainText; color: "#EF5350"; font.pixelSize: 15 }
                    }
                }
            }
        }
    }
}
