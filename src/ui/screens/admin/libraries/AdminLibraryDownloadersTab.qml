import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The editor's downloaders: per section the offered providers in their
// running order, each ticked on or off and (except the savers) moved up or
// down with its arrows; Save sends the whole options document. A server
// that offers nothing for the kind shows only that.
Flickable {
    id: tab
    objectName: "adminLibraryDownloadersTab"

    property AdminLibraryEditScreenModel editor: null
    readonly property LibraryDownloadersForm form: editor ? editor.downloaders : null
    readonly property color ink: FocusTheme.onSurface

    contentHeight: column.implicitHeight + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Text {
        objectName: "adminLibraryNoDownloaders"
        visible: !!tab.form && tab.form.offersNothing
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        text: L10n.tr.adminLibNoDownloaders
        color: Qt.rgba(tab.ink.r, tab.ink.g, tab.ink.b, 0.7)
        font.pixelSize: 15
    }

    Column {
        id: column
        visible: !!tab.form && !tab.form.offersNothing
        x: 16
        y: 4
        width: Math.min(tab.width - 32, 760)

        Repeater {
            model: tab.form ? tab.form.lines : null
            delegate: Item {
                id: line
                required property int index
                required property bool heading
                required property string title
                required property string icon
                required property bool ticked
                required property bool reorderable
                required property bool first
                required property bool last

                width: column.width
                height: heading ? label.implicitHeight : 44 + (first ? 2 : 0) + (last ? 2 : 0)

                AdminSectionLabel {
                    id: label
                    visible: line.heading
                    title: line.title
                    icon: line.icon
                }

                Item {
                    visible: !line.heading
                    anchors.fill: parent
                    clip: true
                    Rectangle {
                        y: line.first ? 0 : -20
                        width: parent.width
                        height: parent.height + (line.first ? 0 : 20) + (line.last ? 0 : 20)
                        radius: 18
                        color: Qt.rgba(FocusTheme.surface.r, FocusTheme.surface.g, FocusTheme.surface.b, 0.55)
                        border.width: 0.5
                        border.color: Qt.rgba(tab.ink.r, tab.ink.g, tab.ink.b, 0.08)
                    }
                }

                FocusScope {
                    id: provider
                    objectName: "adminLibraryProvider_" + line.title
                    visible: !line.heading
                    x: 8
                    y: line.first ? 2 : 0
                    width: parent.width - 16
                    height: 44
                    activeFocusOnTab: visible
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: line.title
                    Accessible.checkable: true
                    Accessible.checked: line.ticked
                    Accessible.onToggleAction: tab.form.setTicked(line.index, !line.ticked)
                    Keys.onPressed: event => {
                        if (DpadKeys.isSelectKey(event.key)) {
                            if (!event.isAutoRepeat)
                                tab.form.setTicked(line.index, !line.ticked)
                            event.accepted = true
                        }
                    }
                    Keys.onRightPressed: event => {
                        if (line.reorderable) upButton.forceActiveFocus()
                        else event.accepted = false
                    }
                    FocusRing { anchors.fill: parent; focused: provider.activeFocus; radius: 10; ringColor: FocusTheme.accent }
                    Rectangle {
                        id: box
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 4
                        color: line.ticked ? FocusTheme.accent : "transparent"
                        border.width: line.ticked ? 0 : 1.5
                        border.color: Qt.rgba(tab.ink.r, tab.ink.g, tab.ink.b, 0.5)
                        SfSymbol { anchors.centerIn: parent; visible: line.ticked; icon: "check"; size: 16; color: FocusTheme.surface }
                    }
                    Text {
                        anchors.left: box.right
                        anchors.leftMargin: 12
                        anchors.right: arrows.left
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: line.title
                        color: tab.ink
                        font.pixelSize: 15
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    MouseArea {
                        anchors.left: parent.left
                        anchors.right: arrows.left
                        height: parent.height
                        onClicked: tab.form.setTicked(line.index, !line.ticked)
                    }
                    Row {
                        id: arrows
                        visible: line.reorderable
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: visible ? implicitWidth : 0
                        AdminPanelButton {
                            id: upButton
                            objectName: "adminLibraryProviderUp_" + line.title
                            icon: "arrow_upward"
                            accessibleName: L10n.tr.trackActionMoveUp + " " + line.title
                            opacity: line.first ? 0.35 : 1
                            activeFocusOnTab: false
                            KeyNavigation.left: provider
                            KeyNavigation.right: downButton
                            onPressed: tab.form.move(line.index, -1)
                        }
                        AdminPanelButton {
                            id: downButton
                            objectName: "adminLibraryProviderDown_" + line.title
                            icon: "arrow_downward"
                            accessibleName: L10n.tr.trackActionMoveDown + " " + line.title
                            opacity: line.last ? 0.35 : 1
                            activeFocusOnTab: false
                            KeyNavigation.left: upButton
                            onPressed: tab.form.move(line.index, 1)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 24 }
        AdminSaveButton {
            id: saveButton
            objectName: "adminLibrarySaveDownloaders"
            width: parent.width
            label: L10n.tr.save
            saving: tab.editor ? tab.editor.busy : false
            onPressed: tab.editor.saveOptions()
            onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(saveButton, 0.5, 150)
        }
    }
}
