import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/admin/metadata/:itemId": one item's metadata in four tabs (General,
// Details, External IDs, Images) with Refresh, Identify, Type and Save in the
// header. Left and Right walk the header's buttons and the tab strip, Down
// enters a tab; Up and Down walk a tab's controls, Up from its first one
// returns to the strip, Up from the strip to the header.
FocusScope {
    id: screen
    objectName: "adminMetadataEditScreen"

    property var route: null

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // The header's one-row form from a window 920 px wide.
    readonly property bool wide: (Window.width > 0 ? Window.width : width) >= 920
    readonly property color ink: FocusTheme.onSurface
    readonly property color faint: Qt.rgba(ink.r, ink.g, ink.b, 0.6)

    AdminMetadataEditScreenModel {
        id: pageModel
        itemId: screen.route && screen.route.params ? (screen.route.params.itemId || "") : ""
        onLoadingChanged: if (!loading && !failed) Qt.callLater(() => screen.focusLoadedPage())
        onFailedChanged: if (failed) Qt.callLater(() => retryButton.forceActiveFocus())
    }
    readonly property AdminMetadataEditScreenModel editor: pageModel
    readonly property AdminMetadataGeneralModel general: pageModel.general
    readonly property AdminMetadataDetailsModel details: pageModel.details

    // The loaded page's tab strip takes the focus unless a key already
    // moved it along the strip or into a tab between the load and this
    // call (on TV the page's first control, above the strip, may hold it).
    function focusLoadedPage() {
        const focused = screen.Window.activeFocusItem
        if (!inside(focused, tabStrip) && !inside(focused, tabs))
            tabStrip.focusCurrent()
    }
    function inside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    function moveInTab(forward) {
        const from = screen.Window.activeFocusItem
        let next = from ? from.nextItemInFocusChain(forward) : null
        if (next && inside(next, tabs.children[tabs.currentIndex])) {
            next.forceActiveFocus()
            return
        }
        if (!forward)
            tabStrip.focusCurrent()
    }
    function firstInTab() {
        const page = tabs.children[tabs.currentIndex]
        const next = page ? page.nextItemInFocusChain(true) : null
        if (next && inside(next, page))
            next.forceActiveFocus()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: pageModel.loading
        running: visible
    }

    Column {
        objectName: "adminMetadataFailed"
        visible: pageModel.failed
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: pageModel.errorText
            color: screen.ink
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
        AdminPanelButton {
            id: retryButton
            objectName: "adminMetadataRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.tr.retry
            onPressed: pageModel.retry()
        }
    }

    Item {
        id: page
        anchors.fill: parent
        visible: !pageModel.loading && !pageModel.failed

        // The header: one row from 920 px up, else the title above the
        // wrapped buttons.
        Item {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
            height: screen.wide ? 44 : titleRow.height + 8 + actions.implicitHeight

            Row {
                id: titleRow
                width: screen.wide ? parent.width - actions.width - 12 : parent.width
                height: 44
                spacing: 12
                SfSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "edit_note"
                    size: 26
                    color: FocusTheme.accent
                }
                Text {
                    objectName: "adminMetadataTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 38
                    textFormat: Text.PlainText
                    text: L10n.tr.adminMetadataEditorTitle
                    color: screen.ink
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    font.letterSpacing: -0.5
                    elide: Text.ElideRight
                }
            }
            Flow {
                id: actions
                objectName: "adminMetadataActions"
                anchors.right: screen.wide ? parent.right : undefined
                y: screen.wide ? 2 : titleRow.height + 8
                width: screen.wide ? implicitWidthOfButtons : parent.width
                readonly property real implicitWidthOfButtons: refreshButton.width + identifyButton.width + typeButton.width + saveButton.width + 24
                spacing: 8
                AdminPanelButton {
                    id: refreshButton
                    objectName: "adminMetadataRefresh"
                    icon: "refresh"
                    text: L10n.tr.refresh
                    onPressed: refreshDialog.open()
                    KeyNavigation.right: identifyButton
                    KeyNavigation.down: tabStrip
                }
                AdminPanelButton {
                    id: identifyButton
                    objectName: "adminMetadataIdentify"
                    icon: "travel_explore"
                    text: L10n.tr.adminMetadataIdentify
                    onPressed: pageModel.identify()
                    KeyNavigation.left: refreshButton
                    KeyNavigation.right: typeButton
                    KeyNavigation.down: tabStrip
                }
                AdminPanelButton {
                    id: typeButton
                    objectName: "adminMetadataType"
                    icon: "category"
                    text: L10n.tr.adminMetadataType
                    onPressed: {
                        contentTypeChoice.currentIndex = pageModel.contentTypeStart
                        contentTypeDialog.open()
                    }
                    KeyNavigation.left: identifyButton
                    KeyNavigation.right: saveButton
                    KeyNavigation.down: tabStrip
                }
                AdminPanelButton {
                    id: saveButton
                    objectName: "adminMetadataSave"
                    filled: true
                    icon: "save"
                    text: L10n.tr.save
                    // Dimmed while saving (the model ignores presses): disabled, it would drop the focus.
                    opacity: pageModel.saving ? 0.5 : 1
                    onPressed: pageModel.save()
                    KeyNavigation.left: typeButton
                    KeyNavigation.down: tabStrip
                }
            }
        }

        // The tab strip: wrapped onto lines on the phone layout, one
        // scrolling line otherwise.
        FocusScope {
            id: tabStrip
            objectName: "adminMetadataTabs"
            anchors { left: parent.left; right: parent.right; top: header.bottom; leftMargin: 8; rightMargin: 8; topMargin: 8 }
            height: tabBox.height
            Accessible.role: Accessible.PageTabList
            Accessible.name: L10n.tr.adminMetadataEditorTitle
            function focusCurrent() {
                const tab = tabRepeater.itemAt(pageModel.currentTab)
                if (tab)
                    tab.forceActiveFocus()
            }
            Rectangle {
                id: tabBox
                width: pageModel.wrapTabs ? parent.width : Math.min(parent.width, tabFlow.implicitWidthOfTabs + 6)
                height: tabFlow.implicitHeight + 6
                radius: 12
                color: Theme.withOpacity(Theme.colors.surface, 0.55)
                Flickable {
                    x: 3; y: 3
                    width: parent.width - 6
                    height: tabFlow.implicitHeight
                    contentWidth: tabFlow.width
                    interactive: !pageModel.wrapTabs && contentWidth > width
                    clip: true
                    Flow {
                        id: tabFlow
                        width: pageModel.wrapTabs ? tabBox.width - 6 : implicitWidthOfTabs
                        readonly property real implicitWidthOfTabs: {
                            let w = 0
                            for (let i = 0; i < tabRepeater.count; ++i)
                                w += tabRepeater.itemAt(i) ? tabRepeater.itemAt(i).width + 3 : 0
                            return w
                        }
                        spacing: 3
                        Repeater {
                            id: tabRepeater
                            model: pageModel.tabs
                            delegate: AdminPanelButton {
                                required property int index
                                required property string modelData
                                objectName: "adminMetadataTab" + index
                                text: modelData
                                filled: pageModel.currentTab === index
                                Accessible.role: Accessible.PageTab
                                onPressed: pageModel.currentTab = index
                                Keys.onLeftPressed: event => {
                                    const to = tabRepeater.itemAt(index + (screen.LayoutMirroring.enabled ? 1 : -1))
                                    if (to) to.forceActiveFocus()
                                    else event.accepted = false
                                }
                                Keys.onRightPressed: event => {
                                    const to = tabRepeater.itemAt(index + (screen.LayoutMirroring.enabled ? -1 : 1))
                                    if (to) to.forceActiveFocus()
                                    else event.accepted = false
                                }
                                Keys.onUpPressed: saveButton.forceActiveFocus()
                                Keys.onDownPressed: {
                                    pageModel.currentTab = index
                                    screen.firstInTab()
                                }
                            }
                        }
                    }
                }
            }
        }

        StackLayout {
            id: tabs
            anchors { left: parent.left; right: parent.right; top: tabStrip.bottom; bottom: parent.bottom; topMargin: 8 }
            currentIndex: pageModel.currentTab
            Keys.onPressed: event => {
                if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
                    screen.moveInTab(DpadKeys.isDownKey(event.key))
                    event.accepted = true
                }
            }

            AdminMetadataGeneralTab { objectName: "adminMetadataGeneralTab"; general: screen.general }
            AdminMetadataDetailsTab {
                objectName: "adminMetadataDetailsTab"
                details: screen.details
                onAddChip: list => { chipDialog.list = list; chipField.text = ""; chipDialog.open() }
                onEditPerson: index => personDialog.start(index)
            }
            AdminMetadataExternalTab { objectName: "adminMetadataExternalTab"; externalIds: pageModel.externalIds }
            AdminMetadataImagesTab { objectName: "adminMetadataImagesTab"; images: pageModel.images; itemId: pageModel.itemId }
        }
    }

    AdminMetadataDialog {
        id: chipDialog
        objectName: "adminMetadataChipDialog"
        property int list: AdminMetadataDetailsModel.Genres
        title: list === AdminMetadataDetailsModel.Genres ? L10n.tr.adminMetadataAddGenre
               : list === AdminMetadataDetailsModel.Tags ? L10n.tr.adminMetadataAddTag : L10n.tr.adminMetadataAddStudio
        confirmLabel: L10n.tr.add
        firstFocus: chipField.input
        onConfirmed: screen.details.addChip(list, chipField.text)
        AdminTextField {
            id: chipField
            objectName: "adminMetadataChipField"
            width: parent.width
            label: chipDialog.title
            onAccepted: chipDialog.confirmNow()
        }
    }

    AdminMetadataDialog {
        id: personDialog
        objectName: "adminMetadataPersonDialog"
        property int index: -1
        function start(i) {
            index = i
            personName.text = screen.details.personName(i)
            personRole.text = screen.details.personRole(i)
            personKind.currentIndex = screen.details.personKindIndex(i)
            open()
        }
        title: index < 0 ? L10n.tr.adminMetadataAddPerson : L10n.tr.adminMetadataEditPerson
        confirmLabel: index < 0 ? L10n.tr.add : L10n.tr.save
        firstFocus: personName.input
        onConfirmed: screen.details.savePerson(index, personName.text, personRole.text, personKind.currentIndex)
        AdminTextField {
            id: personName
            objectName: "adminMetadataPersonName"
            input.activeFocusOnTab: true
            width: parent.width
            label: L10n.tr.name
            KeyNavigation.down: personRole
        }
        AdminTextField {
            id: personRole
            objectName: "adminMetadataPersonRole"
            input.activeFocusOnTab: true
            width: parent.width
            label: L10n.tr.adminMetadataRole
        }
        AdminMetadataCombo {
            id: personKind
            objectName: "adminMetadataPersonKind"
            width: parent.width
            label: L10n.tr.adminMetadataType
            model: screen.details.personKindLabels
            onChosen: index => personKind.currentIndex = index
        }
    }

    AdminMetadataDialog {
        id: contentTypeDialog
        objectName: "adminMetadataContentTypeDialog"
        title: L10n.tr.adminUpdateContentType
        confirmLabel: L10n.tr.adminMetadataUpdate
        firstFocus: contentTypeChoice
        onConfirmed: pageModel.applyContentType(contentTypeChoice.currentIndex)
        AdminMetadataCombo {
            id: contentTypeChoice
            objectName: "adminMetadataContentType"
            width: parent.width
            label: L10n.tr.adminContentType
            model: pageModel.contentTypeLabels
            onChosen: index => contentTypeChoice.currentIndex = index
        }
    }

    AdminMetadataDialog {
        id: refreshDialog
        objectName: "adminMetadataRefreshDialog"
        title: L10n.tr.adminRefreshMetadata
        confirmLabel: L10n.tr.refresh
        onAboutToShow: {
            recursiveBox.checked = false
            replaceMetadataBox.checked = false
            replaceImagesBox.checked = false
        }
        onConfirmed: pageModel.refresh(recursiveBox.checked, replaceMetadataBox.checked, replaceImagesBox.checked)
        AdminSwitchRow { id: recursiveBox; objectName: "adminMetadataRecursive"; width: parent.width; title: L10n.tr.adminMetadataRecursive; onToggled: value => checked = value }
        AdminSwitchRow { id: replaceMetadataBox; objectName: "adminMetadataReplaceMetadata"; width: parent.width; title: L10n.tr.adminReplaceAllMetadata; onToggled: value => checked = value }
        AdminSwitchRow { id: replaceImagesBox; objectName: "adminMetadataReplaceImages"; width: parent.width; title: L10n.tr.adminReplaceAllImages; onToggled: value => checked = value }
    }
}
