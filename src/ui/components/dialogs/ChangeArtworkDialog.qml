import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The change artwork dialog: a header (title, the item's path with its
// series and season links, history and close buttons), the filter bar
// (sources, interface language, clear all) and either every category as a
// row or one category as a grid with its resolution chips. Remote cards open
// a zoom preview whose Download sets the image; current cards delete after a
// confirmation. Where a key leads is the model's (navigate); the view moves
// the focus it names.
FocusRestoringDialog {
    id: dialog
    objectName: "artworkDialogPopup"
    property ChangeArtworkDialogModel model: null
    readonly property bool tv: Theme.isTV
    readonly property real screenWidth: parent ? parent.width : 1280
    readonly property real screenHeight: parent ? parent.height : 800
    readonly property bool grid: model ? model.expandedCategory.length > 0 : false
    // Headers and rows of the sections view by category.
    property var headers: ({})
    property var rows: ({})

    onOpened: Qt.callLater(() => { if (model) focusTarget(ChangeArtworkDialogModel.FirstCard, model.categories[0] || "") })
    onFinished: result => { if (model) model.dismissed(result) }

    Connections {
        target: dialog.model
        function onFocusRequested(target, category) { Qt.callLater(() => dialog.focusTarget(target, category)) }
        function onWriteAccessWarning(body) {
            warningDialog.bodyText = body
            warningDialog.open()
        }
    }

    function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)) }
    function keyOf(event) {
        if (DpadKeys.isUpKey(event.key)) return ChangeArtworkDialogModel.Up
        if (DpadKeys.isDownKey(event.key)) return ChangeArtworkDialogModel.Down
        if (DpadKeys.isLeftKey(event.key)) return ChangeArtworkDialogModel.Left
        if (DpadKeys.isRightKey(event.key)) return ChangeArtworkDialogModel.Right
        return -1
    }
    // A direction key on a control goes to the model; true when it used it.
    function route(event, control, category) {
        const direction = keyOf(event)
        if (direction < 0 || !model)
            return
        event.accepted = model.navigate(control, direction, category || "")
    }
    function rowOf(category) { return rows[category] || null }
    function resetRow(category) {
        const row = rowOf(category)
        if (row && row.contentX > 0)
            row.contentX = 0
    }
    function focusTarget(target, category) {
        const C = ChangeArtworkDialogModel
        switch (target) {
        case C.BackButton: backButton.forceActiveFocus(); break
        case C.ForwardButton: forwardButton.forceActiveFocus(); break
        case C.CloseButton: closeButton.forceActiveFocus(); break
        case C.SeriesLink: if (seriesLink.visible) seriesLink.forceActiveFocus(); break
        case C.SeasonLink: if (seasonLink.visible) seasonLink.forceActiveFocus(); break
        case C.SourcesButton: sourcesButton.forceActiveFocus(); break
        case C.LanguageCheck: languageCheck.forceActiveFocus(); break
        case C.ClearAllButton: clearAllButton.forceActiveFocus(); break
        case C.GridBack: gridBack.forceActiveFocus(); break
        case C.ResolutionChip: chipRepeater.itemAt(0) && chipRepeater.itemAt(0).forceActiveFocus(); break
        case C.CategoryHeader: {
            const header = headers[category]
            if (header) {
                header.forceActiveFocus()
                reveal(header)
            }
            break
        }
        case C.FirstCard: {
            if (dialog.grid) {
                gridView.currentIndex = 0
                gridView.positionViewAtBeginning()
                const cell = gridView.itemAtIndex(0)
                if (cell) cell.forceActiveFocus()
                break
            }
            const row = rowOf(category)
            if (!row)
                break
            row.contentX = 0
            row.currentIndex = 0
            const card = row.itemAtIndex(0)
            if (card) {
                card.forceActiveFocus()
                reveal(card)
            }
            break
        }
        }
    }
    // Brings a part of the sections view into view.
    function reveal(item) {
        if (!item || dialog.grid)
            return
        const top = item.mapToItem(sectionsColumn, 0, 0).y
        const bottom = top + item.height
        if (top < sectionsView.contentY)
            sectionsView.contentY = Math.max(0, top - 12)
        else if (bottom > sectionsView.contentY + sectionsView.height)
            sectionsView.contentY = Math.min(sectionsView.contentHeight - sectionsView.height, bottom - sectionsView.height + 12)
    }
    function askDelete(category, imageIndex) {
        if (!model || model.busyCategory(category))
            return
        confirmDialog.ask(L10n.tr.confirmClear, model.confirmDeleteText(category), () => model.deleteImage(category, imageIndex))
    }
    function openPreview(category, remoteIndex) {
        if (!model || model.busyCategory(category))
            return
        preview.category = category
        preview.remoteIndex = remoteIndex
        preview.open()
    }

    Rectangle {
        id: panel
        objectName: "artworkDialog"
        readonly property real maxWidth: dialog.tv ? dialog.clamp(0.95 * dialog.screenWidth, 800, 1100)
                                                   : dialog.clamp(0.95 * dialog.screenWidth, 280, 850)
        readonly property real maxHeight: dialog.tv ? dialog.clamp(0.85 * dialog.screenHeight, 550, 850)
                                                    : dialog.clamp(0.9 * dialog.screenHeight, 320, 650)
        width: Math.min(maxWidth, dialog.screenWidth - 16)
        height: Math.min(maxHeight, dialog.screenHeight - 16)
        radius: Theme.radius(24)
        clip: true
        color: Theme.withOpacity(Theme.colors.surface, 0.95)
        border.width: Theme.borders.chipBorder.width
        border.color: Theme.borders.chipBorder.color

        Column {
            id: body
            readonly property real pad: dialog.tv ? 24 : 16
            x: pad; y: pad
            width: parent.width - 2 * pad
            height: parent.height - 2 * pad
            spacing: 0

            // ---- header ----
            Item {
                id: header
                width: parent.width
                height: Math.max(titleColumn.implicitHeight, headerButtons.height)
                Column {
                    id: titleColumn
                    width: parent.width - headerButtons.width - 8
                    spacing: 4
                    Text {
                        width: parent.width
                        text: L10n.tr.changeArtwork
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        font.pixelSize: 22
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Flow {
                        id: pathTitle
                        width: parent.width
                        spacing: 0
                        readonly property bool episode: dialog.model && dialog.model.pathKind === ChangeArtworkDialogModel.EpisodePath
                        readonly property bool season: dialog.model && dialog.model.pathKind === ChangeArtworkDialogModel.SeasonPath
                        ArtworkLink {
                            id: seriesLink
                            objectName: "artworkSeriesLink"
                            visible: (pathTitle.episode || pathTitle.season) && dialog.model.seriesName.length > 0
                            text: dialog.model ? dialog.model.seriesName : ""
                            linked: dialog.model ? dialog.model.seriesLinked : false
                            action: () => dialog.model.openSeries()
                            Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.SeriesLink)
                        }
                        PathSeparator { visible: seriesLink.visible }
                        ArtworkLink {
                            id: seasonLink
                            objectName: "artworkSeasonLink"
                            visible: pathTitle.episode && dialog.model.seasonName.length > 0
                            text: dialog.model ? dialog.model.seasonName : ""
                            linked: dialog.model ? dialog.model.seasonLinked : false
                            action: () => dialog.model.openSeason()
                            Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.SeasonLink)
                        }
                        PathSeparator { visible: seasonLink.visible }
                        Text {
                            width: Math.min(implicitWidth, pathTitle.width)
                            text: dialog.model ? dialog.model.itemName : ""
                            textFormat: Text.PlainText
                            color: Theme.colors.onSurface
                            font.pixelSize: 15
                            elide: Text.ElideRight
                        }
                    }
                }
                Row {
                    id: headerButtons
                    anchors.right: parent.right
                    spacing: 0
                    ChromeButton {
                        id: backButton
                        objectName: "artworkBack"
                        icon: "chevron_left"
                        minHeight: 40
                        fontSize: 16
                        opacity: dialog.model && dialog.model.canGoBack ? 1 : 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.tr.back
                        pressAction: () => dialog.model.goBack()
                        Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.BackButton)
                    }
                    ChromeButton {
                        id: forwardButton
                        objectName: "artworkForward"
                        icon: "chevron_right"
                        minHeight: 40
                        fontSize: 16
                        opacity: dialog.model && dialog.model.canGoForward ? 1 : 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: "Forward"
                        pressAction: () => dialog.model.goForward()
                        Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.ForwardButton)
                    }
                    Item { width: 8; height: 1 }
                    ChromeButton {
                        id: closeButton
                        objectName: "artworkClose"
                        icon: "close"
                        minHeight: 40
                        fontSize: 16
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.tr.close
                        pressAction: () => dialog.closeWith(dialog.model ? dialog.model.hasChanges : false)
                        Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.CloseButton)
                    }
                }
            }
            Item { width: 1; height: 16 }

            // ---- filters ----
            Flow {
                id: filters
                readonly property bool oneRow: dialog.screenWidth >= 600 && dialog.screenWidth > dialog.screenHeight
                width: parent.width
                spacing: oneRow ? 16 : 8
                flow: Flow.LeftToRight
                ChromeButton {
                    id: sourcesButton
                    objectName: "artworkSources"
                    visible: dialog.model ? dialog.model.hasSources : false
                    width: filters.oneRow ? implicitWidth : filters.width
                    icon: "filter_list"
                    text: "Sources"
                    minHeight: 40
                    fontSize: 15
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    pressAction: () => sourcesDialog.open()
                    Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.SourcesButton)
                }
                ChromeButton {
                    id: languageCheck
                    objectName: "artworkLanguage"
                    visible: dialog.model ? !dialog.model.libraryFolder : true
                    width: filters.oneRow ? implicitWidth : filters.width
                    icon: dialog.model && dialog.model.onlyInterfaceLanguage ? "check_box" : "check_box_outline_blank"
                    text: L10n.tr.onlyShowInterfaceLanguage
                    minHeight: 40
                    fontSize: 15
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: dialog.model ? dialog.model.onlyInterfaceLanguage : false
                    pressAction: () => dialog.model.toggleLanguageFilter()
                    Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.LanguageCheck)
                }
                ChromeButton {
                    id: clearAllButton
                    objectName: "artworkClearAll"
                    width: filters.oneRow ? implicitWidth : filters.width
                    icon: "delete"
                    text: L10n.tr.clearAllArtworkButton
                    destructive: true
                    minHeight: 40
                    fontSize: 15
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    pressAction: () => confirmDialog.ask(L10n.tr.confirmClearAll, L10n.tr.clearAllArtworkWarning, () => dialog.model.clearAll())
                    Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.ClearAllButton)
                }
            }
            Item { width: 1; height: 16 }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
            Item { width: 1; height: 8 }

            // ---- content ----
            Item {
                id: content
                width: parent.width
                height: body.height - header.height - filters.height - 41

                Flickable {
                    id: sectionsView
                    objectName: "artworkSections"
                    visible: !dialog.grid
                    anchors.fill: parent
                    clip: true
                    contentHeight: sectionsColumn.height
                    boundsBehavior: Flickable.StopAtBounds
                    Behavior on contentY { enabled: dialog.tv; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    Column {
                        id: sectionsColumn
                        width: sectionsView.width
                        Repeater {
                            model: dialog.model ? dialog.model.sections : null
                            delegate: Column {
                                id: section
                                required property string category
                                required property string title
                                required property real cardWidth
                                required property real cardHeight
                                required property bool busy
                                required property var cells
                                width: sectionsColumn.width
                                Item {
                                    width: parent.width
                                    height: 44
                                    Row {
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 8
                                        ChromeButton {
                                            id: headerButton
                                            objectName: "artworkHeader_" + section.category
                                            text: section.title
                                            icon: "chevron_right"
                                            minHeight: 36
                                            fontSize: 16
                                            Accessible.role: Accessible.Button
                                            Accessible.name: section.title
                                            pressAction: () => dialog.model.expand(section.category)
                                            Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.CategoryHeader, section.category)
                                            Component.onCompleted: { dialog.headers[section.category] = headerButton }
                                            Component.onDestruction: { if (dialog.headers[section.category] === headerButton) delete dialog.headers[section.category] }
                                        }
                                        BusyIndicatorRing {
                                            visible: section.busy
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 14; height: 14
                                        }
                                    }
                                    Row {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 4
                                        ChromeButton {
                                            objectName: "artworkUpload_" + section.category
                                            visible: dialog.model ? dialog.model.uploadOffered : false
                                            icon: "upload"
                                            text: L10n.tr.uploadButton
                                            minHeight: 36
                                            fontSize: 14
                                            Accessible.role: Accessible.Button
                                            Accessible.name: text
                                            pressAction: () => uploadPicker.pick(section.category)
                                            Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.SectionUpload, section.category)
                                        }
                                        RowScrollArrow { icon: "chevron_left"; row: cardRow; step: -300 }
                                        RowScrollArrow { icon: "chevron_right"; row: cardRow; step: 300 }
                                    }
                                }
                                ListView {
                                    id: cardRow
                                    objectName: "artworkRow_" + section.category
                                    width: parent.width
                                    height: section.cardHeight + 72
                                    orientation: ListView.Horizontal
                                    leftMargin: 8
                                    rightMargin: 32
                                    topMargin: 8
                                    clip: true
                                    boundsBehavior: Flickable.StopAtBounds
                                    highlightFollowsCurrentItem: false
                                    cacheBuffer: 2000
                                    model: section.cells
                                    Behavior on contentX { enabled: dialog.tv; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                                    Component.onCompleted: { dialog.rows[section.category] = cardRow }
                                    Component.onDestruction: { if (dialog.rows[section.category] === cardRow) delete dialog.rows[section.category] }
                                    delegate: ArtworkCard {
                                        required property int index
                                        objectName: "artworkCard_" + section.category + "_" + index
                                        cardWidth: section.cardWidth
                                        cardHeight: section.cardHeight
                                        category: section.category
                                        busy: section.busy
                                        onDeleteRequested: i => dialog.askDelete(section.category, i)
                                        onPreviewRequested: i => dialog.openPreview(section.category, i)
                                        onActiveFocusChanged: if (activeFocus) {
                                            cardRow.currentIndex = index
                                            if (dialog.tv) cardRow.positionViewAtIndex(index, index === 0 ? ListView.Beginning : ListView.Contain)
                                            dialog.reveal(cardRow)
                                        }
                                        Keys.onPressed: event => {
                                            const d = dialog.keyOf(event)
                                            if (d === ChangeArtworkDialogModel.Left) {
                                                if (index > 0) cardRow.itemAtIndex(index - 1) && cardRow.itemAtIndex(index - 1).forceActiveFocus()
                                                event.accepted = true
                                                return
                                            }
                                            if (d === ChangeArtworkDialogModel.Right) {
                                                if (index < cardRow.count - 1) {
                                                    cardRow.positionViewAtIndex(index + 1, ListView.Contain)
                                                    cardRow.itemAtIndex(index + 1) && cardRow.itemAtIndex(index + 1).forceActiveFocus()
                                                }
                                                event.accepted = true
                                                return
                                            }
                                            if (d === ChangeArtworkDialogModel.Up || d === ChangeArtworkDialogModel.Down) {
                                                dialog.resetRow(section.category)
                                                dialog.route(event, ChangeArtworkDialogModel.SectionCard, section.category)
                                            }
                                        }
                                    }
                                }
                                Item { width: 1; height: 12 }
                                Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.08) }
                                Item { width: 1; height: 11 }
                            }
                        }
                    }
                }

                // ---- grid of one category ----
                Column {
                    id: gridColumn
                    visible: dialog.grid
                    anchors.fill: parent
                    spacing: 0
                    Item {
                        width: parent.width
                        height: 44
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            ChromeButton {
                                id: gridBack
                                objectName: "artworkGridBack"
                                icon: "arrow_back"
                                minHeight: 36
                                fontSize: 16
                                Accessible.role: Accessible.Button
                                Accessible.name: L10n.tr.back
                                pressAction: () => dialog.model.leaveGrid()
                                Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.GridBack)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: dialog.model ? dialog.model.expandedTitle : ""
                                textFormat: Text.PlainText
                                color: Theme.colors.onSurface
                                font.pixelSize: 20
                                font.bold: true
                            }
                            BusyIndicatorRing {
                                visible: dialog.model ? dialog.model.expandedBusy : false
                                anchors.verticalCenter: parent.verticalCenter
                                width: 16; height: 16
                            }
                        }
                        ChromeButton {
                            objectName: "artworkGridUpload"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: dialog.model ? dialog.model.uploadOffered : false
                            icon: "upload"
                            text: L10n.tr.uploadButton
                            minHeight: 36
                            fontSize: 14
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            pressAction: () => uploadPicker.pick(dialog.model.expandedCategory)
                            Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.GridUpload)
                        }
                    }
                    Item { width: 1; height: 12 }
                    Flickable {
                        width: parent.width
                        height: 44
                        contentWidth: chipRow.width
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        Row {
                            id: chipRow
                            y: 4
                            spacing: 8
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: L10n.tr.resolutionLabel
                                textFormat: Text.PlainText
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                                font.pixelSize: 14
                            }
                            Repeater {
                                id: chipRepeater
                                model: dialog.model ? dialog.model.resolutionKeys : []
                                delegate: ChromeButton {
                                    required property string modelData
                                    required property int index
                                    objectName: "artworkChip_" + index
                                    readonly property bool selected: dialog.model && dialog.model.resolutionFilter === modelData
                                    text: dialog.model ? dialog.model.resolutionTitle(modelData) : modelData
                                    icon: selected ? "check" : ""
                                    filled: selected
                                    minHeight: 34
                                    fontSize: 14
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: text
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    pressAction: () => dialog.model.setResolutionFilter(modelData)
                                    Keys.onPressed: event => dialog.route(event, ChangeArtworkDialogModel.ResolutionChip)
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 16 }
                    GridView {
                        id: gridView
                        objectName: "artworkGrid"
                        readonly property real cardWidth: dialog.model ? dialog.model.expandedCardWidth : 100
                        readonly property real cardHeight: dialog.model ? dialog.model.expandedCardHeight : 150
                        readonly property int columns: Math.max(1, Math.ceil((width - 16) / (1.3 * cardWidth + 16)))
                        width: parent.width
                        height: parent.height - 116
                        clip: true
                        leftMargin: 8; rightMargin: 8; topMargin: 8; bottomMargin: 8
                        cellWidth: (width - 16) / columns
                        cellHeight: (cellWidth - 16) * (cardHeight + 40) / cardWidth + 16
                        boundsBehavior: Flickable.StopAtBounds
                        keyNavigationEnabled: true
                        model: dialog.model ? dialog.model.gridCells : null
                        delegate: Item {
                            id: gridCell
                            required property int index
                            required property int kind
                            required property string imageUrl
                            required property int imageIndex
                            required property int remoteIndex
                            required property string provider
                            required property string ratingText
                            required property string sizeText
                            width: gridView.cellWidth
                            height: gridView.cellHeight
                            function forceActiveFocus() { gridCard.forceActiveFocus() }
                            ArtworkCard {
                                id: gridCard
                                objectName: "artworkGridCard_" + gridCell.index
                                anchors.horizontalCenter: parent.horizontalCenter
                                y: 8
                                cardWidth: gridView.cellWidth - 16
                                cardHeight: cardWidth * gridView.cardHeight / gridView.cardWidth
                                category: dialog.model ? dialog.model.expandedCategory : ""
                                busy: dialog.model ? dialog.model.expandedBusy : false
                                kind: gridCell.kind
                                imageUrl: gridCell.imageUrl
                                imageIndex: gridCell.imageIndex
                                remoteIndex: gridCell.remoteIndex
                                provider: gridCell.provider
                                ratingText: gridCell.ratingText
                                sizeText: gridCell.sizeText
                                onDeleteRequested: i => dialog.askDelete(category, i)
                                onPreviewRequested: i => dialog.openPreview(category, i)
                                onActiveFocusChanged: if (activeFocus) gridView.currentIndex = gridCell.index
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- small dialogs ----
    component PathSeparator: Text {
        text: " \\ "
        textFormat: Text.PlainText
        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
        font.pixelSize: 15
    }

    component RowScrollArrow: Item {
        property string icon
        property ListView row
        property real step
        width: 28; height: 28
        SfSymbol { anchors.centerIn: parent; icon: parent.icon; size: 20; color: Theme.withOpacity(Theme.colors.onSurface, 0.7) }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                const r = parent.row
                if (!r) return
                const max = Math.max(0, r.contentWidth - r.width + r.leftMargin + r.rightMargin)
                scrollAnimation.target = r
                scrollAnimation.to = dialog.clamp(r.contentX + parent.step, -r.leftMargin, max)
                scrollAnimation.restart()
            }
        }
        NumberAnimation { id: scrollAnimation; property: "contentX"; duration: 350; easing.type: Easing.InOutQuad }
    }

    FileDialog {
        id: uploadPicker
        property string category
        function pick(category) {
            uploadPicker.category = category
            open()
        }
        title: L10n.tr.uploadButton
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"]
        onAccepted: if (dialog.model) dialog.model.uploadFile(category, selectedFile)
    }

    // A yes/no question; only yes runs the action.
    FocusRestoringDialog {
        id: confirmDialog
        objectName: "artworkConfirmPopup"
        property string title
        property string text
        property var action: null
        function ask(title, text, action) {
            confirmDialog.title = title
            confirmDialog.text = text
            confirmDialog.action = action
            open()
        }
        onOpened: Qt.callLater(() => confirmNo.forceActiveFocus())
        onFinished: result => {
            const run = confirmDialog.action
            confirmDialog.action = null
            if (result === true && typeof run === "function")
                run()
        }
        Rectangle {
            objectName: "artworkConfirm"
            width: Math.min(420, dialog.screenWidth - 32)
            height: confirmColumn.implicitHeight + 48
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.97)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
            Column {
                id: confirmColumn
                x: 24; y: 24; width: parent.width - 48; spacing: 12
                Text { width: parent.width; text: confirmDialog.title; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 20; font.bold: true; wrapMode: Text.WordWrap }
                Text { width: parent.width; text: confirmDialog.text; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.8); font.pixelSize: 15; wrapMode: Text.WordWrap }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    ChromeButton { id: confirmNo; objectName: "artworkConfirmNo"; text: L10n.tr.no; minHeight: 40; fontSize: 15; KeyNavigation.right: confirmYes; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => confirmDialog.closeWith(false) }
                    ChromeButton { id: confirmYes; objectName: "artworkConfirmYes"; text: L10n.tr.yes; destructive: true; minHeight: 40; fontSize: 15; KeyNavigation.left: confirmNo; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => confirmDialog.closeWith(true) }
                }
            }
        }
    }

    // The sources the providers offer, each switched on or off at once.
    FocusRestoringDialog {
        id: sourcesDialog
        objectName: "artworkSourcesPopup"
        onOpened: Qt.callLater(() => { const row = sourceList.itemAtIndex(0); if (row) row.forceActiveFocus() })
        Rectangle {
            objectName: "artworkSourcesDialog"
            width: 348
            height: sourcesColumn.implicitHeight + 40
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.97)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
            Column {
                id: sourcesColumn
                x: 24; y: 20; width: 300; spacing: 8
                Text { text: L10n.tr.sources; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 20; font.bold: true }
                ListView {
                    id: sourceList
                    width: 300
                    height: Math.min(contentHeight, 320)
                    clip: true
                    model: dialog.model ? dialog.model.sources : null
                    delegate: FocusableDialogRow {
                        id: sourceRow
                        required property int index
                        required property string name
                        required property bool shown
                        objectName: "artworkSource_" + index
                        width: sourceList.width
                        icon: shown ? "check_box" : "check_box_outline_blank"
                        label: name
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: name
                        Accessible.checkable: true
                        Accessible.checked: shown
                        action: () => dialog.model.toggleSource(name)
                        Keys.onUpPressed: { const r = sourceList.itemAtIndex(index - 1); if (r) r.forceActiveFocus() }
                        Keys.onDownPressed: { const r = sourceList.itemAtIndex(index + 1); if (r) r.forceActiveFocus(); else sourcesCancel.forceActiveFocus() }
                    }
                }
                ChromeButton { id: sourcesCancel; objectName: "artworkSourcesCancel"; anchors.right: parent.right; text: L10n.tr.cancel; minHeight: 40; fontSize: 15; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => sourcesDialog.close(); Keys.onUpPressed: { const r = sourceList.itemAtIndex(sourceList.count - 1); if (r) r.forceActiveFocus() } }
            }
        }
    }

    // The zoom preview of a remote image; Download sets it on the item.
    FocusRestoringDialog {
        id: preview
        objectName: "artworkPreviewPopup"
        property string category
        property int remoteIndex: -1
        readonly property real bigW: dialog.tv ? dialog.clamp(0.95 * dialog.screenWidth, 800, 1100) : dialog.clamp(0.95 * dialog.screenWidth, 320, 850)
        readonly property real bigH: dialog.tv ? dialog.clamp(0.85 * dialog.screenHeight, 550, 850) : dialog.clamp(0.85 * dialog.screenHeight, 320, 650)
        property real aspect: dialog.model && remoteIndex >= 0 ? dialog.model.previewAspect(category, remoteIndex) : 1
        readonly property real boxW: Math.min(0.7 * bigW, 0.65 * bigH * aspect)
        readonly property real boxH: boxW / aspect
        readonly property real availableW: Math.max(0, Math.min(bigW - 64, dialog.screenWidth - 16))
        onAboutToShow: aspect = dialog.model ? dialog.model.previewAspect(category, remoteIndex) : 1
        onOpened: Qt.callLater(() => downloadButton.forceActiveFocus())
        onFinished: result => { if (result === true && dialog.model) dialog.model.downloadImage(preview.category, preview.remoteIndex) }
        Rectangle {
            objectName: "artworkPreview"
            width: dialog.clamp(preview.boxW + 32, Math.min(320, preview.availableW), preview.availableW)
            height: previewColumn.implicitHeight + 32
            radius: Theme.radius(16)
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.12)
            Column {
                id: previewColumn
                x: 16; y: 16; width: parent.width - 32; spacing: 0
                Item {
                    width: parent.width
                    height: 24
                    Text {
                        width: parent.width - previewSize.width - 8
                        text: dialog.model && preview.remoteIndex >= 0 ? dialog.model.previewTitle(preview.category, preview.remoteIndex) : ""
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        font.pixelSize: 16
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Text {
                        id: previewSize
                        anchors.right: parent.right
                        text: dialog.model && preview.remoteIndex >= 0 ? dialog.model.previewSize(preview.category, preview.remoteIndex) : ""
                        textFormat: Text.PlainText
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                        font.pixelSize: 13
                    }
                }
                Item { width: 1; height: 12 }
                Item {
                    width: parent.width
                    height: Math.min(preview.boxH, width / preview.aspect)
                    ArtworkImage {
                        id: previewImage
                        anchors.centerIn: parent
                        width: Math.min(preview.boxW, parent.width)
                        height: parent.height
                        active: preview.opened
                        source: dialog.model && preview.remoteIndex >= 0 ? dialog.model.previewUrl(preview.category, preview.remoteIndex, Math.round(preview.boxW)) : ""
                        fillMode: Image.PreserveAspectFit
                        cornerRadius: 8
                        minDecodeWidth: 100
                        maxDecodeWidth: 1280
                        placeholder: Component { BusyIndicatorRing { width: 28; height: 28 } }
                        errorView: Component { SfSymbol { icon: "broken_image"; size: 48; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) } }
                    }
                }
                Item { width: 1; height: 16 }
                Row {
                    anchors.right: parent.right
                    spacing: 12
                    ChromeButton {
                        id: downloadButton
                        objectName: "artworkPreviewDownload"
                        icon: "download"
                        text: L10n.tr.download
                        focusColor: Theme.colors.accent
                        minHeight: 40
                        fontSize: 15
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        KeyNavigation.right: previewCancel
                        Keys.onUpPressed: {}
                        Keys.onDownPressed: {}
                        pressAction: () => preview.closeWith(true)
                    }
                    ChromeButton {
                        id: previewCancel
                        objectName: "artworkPreviewCancel"
                        text: L10n.tr.cancel
                        minHeight: 40
                        fontSize: 15
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        KeyNavigation.left: downloadButton
                        Keys.onUpPressed: {}
                        Keys.onDownPressed: {}
                        pressAction: () => preview.closeWith(false)
                    }
                }
            }
        }
    }

    // The server cannot write into the library's media folders.
    FocusRestoringDialog {
        id: warningDialog
        objectName: "artworkWarningPopup"
        property string bodyText
        barrierDismissible: false
        onOpened: Qt.callLater(() => dismissButton.forceActiveFocus())
        Rectangle {
            objectName: "artworkWarning"
            width: Math.min(520, dialog.screenWidth - 32)
            height: Math.min(warningColumn.implicitHeight + 48, dialog.screenHeight - 32)
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.97)
            border.width: Theme.borders.chipBorder.width
            border.color: Theme.borders.chipBorder.color
            Column {
                id: warningColumn
                x: 24; y: 24; width: parent.width - 48; spacing: 12
                Text { width: parent.width; text: L10n.tr.libraryWriteAccessWarningTitle; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 20; font.bold: true; wrapMode: Text.WordWrap }
                Flickable {
                    width: parent.width
                    height: Math.min(warningText.implicitHeight, dialog.screenHeight - 220)
                    contentHeight: warningText.implicitHeight
                    clip: true
                    Column {
                        id: warningText
                        width: parent.width
                        spacing: 10
                        Text { width: parent.width; text: warningDialog.bodyText; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.85); font.pixelSize: 14; wrapMode: Text.WordWrap }
                        Text { width: parent.width; text: L10n.tr.libraryWriteAccessHowToFix; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 14; font.bold: true }
                        Text { width: parent.width; text: L10n.tr.libraryWriteAccessFixSteps; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.85); font.pixelSize: 14; wrapMode: Text.WordWrap }
                    }
                }
                ChromeButton { id: dismissButton; objectName: "artworkWarningDismiss"; anchors.right: parent.right; text: L10n.tr.dismiss; minHeight: 40; fontSize: 15; Accessible.role: Accessible.Button; Accessible.name: text; pressAction: () => warningDialog.close() }
            }
        }
    }
}
