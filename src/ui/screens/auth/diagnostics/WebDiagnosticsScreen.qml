import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Help about browser connectivity problems (cross-origin requests, mixed
// content, discovery settings), with the failure named in the route.
FocusScope {
    id: page
    objectName: "webDiagnosticsScreen"
    property var route: null
    readonly property color foreground: Theme.colors.onSurface
    readonly property color errorTone: Theme.colors.error ? Theme.colors.error : Theme.semantic.statusError
    focus: true

    WebDiagnosticsScreenModel {
        id: vm
        reason: page.route && page.route.args ? page.route.args.reason : null
        url: page.route && page.route.args ? page.route.args.url : null
        detail: page.route && page.route.args ? page.route.args.detail : null
    }

    Component.onCompleted: backButton.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // App bar.
    Rectangle {
        id: bar
        width: parent.width
        height: 64
        color: Theme.colors.surface
        Text {
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.tr.webDiagnosticsTitle
            color: page.foreground
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Keyboard, remote and gamepad scroll the page; the button stays focused.
        function scrollBy(delta) {
            contentY = Math.max(0, Math.min(contentY + delta, contentHeight - height))
        }

        Column {
            id: column
            width: Math.min(flick.width - 48, 900)
            x: (flick.width - width) / 2
            y: 24
            spacing: 16

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: L10n.tr.webDiagnosticsIntro
                color: Theme.withOpacity(page.foreground, 0.8)
                font.pixelSize: 15
            }

            WebDiagnosticsCard {
                objectName: "failureCard"
                width: parent.width
                visible: vm.failureKind !== WebDiagnosticsScreenModel.NoFailure
                icon: "error"
                title: vm.failureTitle
                tint: page.errorTone
                Text { width: parent.width; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: vm.failureBody; color: page.foreground; font.pixelSize: 14 }
                Text {
                    objectName: "targetLine"
                    width: parent.width
                    wrapMode: Text.WrapAnywhere
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: vm.targetLine
                    color: page.foreground
                    font.pixelSize: 14
                }
                Text {
                    objectName: "detailLine"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    visible: text !== ""
                    textFormat: Text.PlainText
                    text: vm.detailLine
                    color: page.foreground
                    font.pixelSize: 14
                }
            }

            WebDiagnosticsCard {
                width: parent.width
                icon: "public"
                title: L10n.tr.webDiagnosticsCurrentRuntimeContext
                Repeater {
                    model: vm.runtimeLines
                    Text {
                        width: parent.width
                        wrapMode: Text.WrapAnywhere
                        // rich text reviewed: both values pass escapeHtml
                        textFormat: Text.StyledText
                        text: "<b>" + page.escapeHtml(model.label) + "</b>: " + page.escapeHtml(model.value)
                        color: page.foreground
                        font.pixelSize: 14
                    }
                }
            }

            WebDiagnosticsCard {
                width: parent.width
                icon: "check_circle"
                title: L10n.tr.webDiagnosticsMixedContent
                tint: Theme.semantic.statusAvailable
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: L10n.tr.webDiagnosticsNoMixedContentDetected
                    color: page.foreground
                    font.pixelSize: 14
                }
            }

            WebDiagnosticsCard {
                width: parent.width
                icon: "rule"
                title: L10n.tr.webDiagnosticsCorsChecklist
                Repeater {
                    model: [L10n.tr.webDiagnosticsCorsChecklistItem1, L10n.tr.webDiagnosticsCorsChecklistItem2,
                            L10n.tr.webDiagnosticsCorsChecklistItem3, L10n.tr.webDiagnosticsCorsChecklistItem4]
                    Text { width: parent.width; wrapMode: Text.WordWrap; textFormat: Text.PlainText; text: modelData; color: page.foreground; font.pixelSize: 14 }
                }
            }

            WebDiagnosticsCard {
                width: parent.width
                icon: "code"
                title: L10n.tr.webDiagnosticsHeaderSnippetTitle
                TextEdit {
                    width: parent.width
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    wrapMode: TextEdit.WrapAnywhere
                    text: vm.headerSnippet
                    color: page.foreground
                    selectionColor: Theme.colors.accent
                    font.family: "monospace"
                    font.pixelSize: 13
                }
            }

            WebDiagnosticsCard {
                width: parent.width
                icon: "info"
                title: L10n.tr.note
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: L10n.tr.webDiagnosticsNonWebNote
                    color: page.foreground
                    font.pixelSize: 14
                }
            }

            FocusScope {
                id: backButton
                objectName: "backToServerSelect"
                width: row.implicitWidth + 40
                height: 48
                activeFocusOnTab: true
                readonly property bool lit: activeFocus || mouse.containsMouse
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.backToServerSelect
                function activate() {
                    AppRouter.go("/server-select")
                    return true
                }
                Keys.onPressed: event => {
                    if (DpadKeys.isActivateKey(event)) {
                        backButton.activate()
                        event.accepted = true
                    } else if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
                        flick.scrollBy(DpadKeys.isUpKey(event.key) ? -120 : 120)
                        event.accepted = true
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.colors.accent
                    border.width: backButton.lit ? 3 : 0
                    border.color: page.foreground
                }
                Row {
                    id: row
                    anchors.centerIn: parent
                    spacing: 8
                    SignInGlyph { icon: "arrow_back"; size: 20; color: Theme.colors.onAccent; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: L10n.tr.backToServerSelect
                        color: Theme.colors.onAccent
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: backButton.activate() }
            }
        }
    }

    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
