import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/player/book/:itemId": the book reader. While the item loads, when a book
// cannot be read here, or when it failed, a plain page with the item's name,
// its chips and buttons, and the reason. Otherwise the full-screen page of
// the format: an EPUB chapter as selectable text, a PDF page, or a comic's
// pages (one, a spread, or a vertical strip), under the dim and warmth
// layers, with the top and bottom bars that a tap in the middle shows and
// hides. Chapter text is the one rich-text surface, the book's own HTML made
// safe (nothing runs, nothing is fetched) by the screen model; every other
// text from the server is plain text.
FocusScope {
    id: page
    objectName: "bookReaderScreen"
    property RoutePage route
    focus: true

    readonly property bool fullScreen: !reader.loading && reader.mode !== BookReaderScreenModel.Fallback
    // A PDF's pages (an opened document has at least one).
    readonly property bool pdfOpened: !reader.preparing && reader.mode === BookReaderScreenModel.Pdf
    readonly property bool pdfShown: pdfOpened && reader.pdf.pageCount > 0
    readonly property bool fixedLayout: reader.mode === BookReaderScreenModel.Pdf || reader.mode === BookReaderScreenModel.Comic
    readonly property color chromeFg: fixedLayout ? reader.look.chromeForeground : reader.look.pageForeground
    readonly property color chromeBg: fixedLayout ? reader.look.chromeBackground : reader.look.pageBackground
    readonly property bool chromeDark: fixedLayout ? reader.look.chromeDark : reader.look.pageDark

    // A text button of the plain page: a ring while it holds the keys.
    component PlainPageButton: Button {
        id: plainButton
        Rectangle {
            objectName: "readerButtonFocusFrame"
            anchors.fill: parent
            anchors.margins: -2
            radius: 6
            color: "transparent"
            border.width: plainButton.activeFocus && InputModeTracker.keyboardMode ? 2 : 0
            border.color: Theme.colors.accent
        }
    }

    BookReaderScreenModel {
        id: reader
        objectName: "bookReaderModel"
        route: page.route
        look.appDark: (Theme.colors.background.r * 0.299 + Theme.colors.background.g * 0.587 + Theme.colors.background.b * 0.114) < 0.5
        viewportWidth: page.width
        viewportHeight: page.height
        devicePixelRatio: Screen.devicePixelRatio
    }

    Rectangle {
        anchors.fill: parent
        color: reader.mode === BookReaderScreenModel.Comic ? (reader.look.invert ? "white" : "black")
               : page.fullScreen ? reader.look.pageBackground : Theme.colors.background
    }

    // ---- the plain page ----------------------------------------------------
    Item {
        id: plain
        objectName: "readerPlainPage"
        anchors.fill: parent
        visible: !page.fullScreen
        Column {
            id: plainHeader
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 10
            Row {
                spacing: 8
                width: parent.width
                ViewerButton {
                    id: plainBack
                    objectName: "readerPlainBack"
                    icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    iconSize: 24
                    label: L10n.tr.back
                    focus: !page.fullScreen
                    KeyNavigation.down: readButton
                    onActivated: reader.close()
                }
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "menu_book"; size: 24; color: Theme.colors.onSurface }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 120
                    text: reader.title
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                visible: !reader.loading
                Repeater {
                    model: [reader.formatChip, reader.progressChip]
                    delegate: Rectangle {
                        required property string modelData
                        visible: modelData.length > 0
                        height: 32
                        width: chipText.implicitWidth + 24
                        radius: 16
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.1)
                        Text { id: chipText; anchors.centerIn: parent; text: modelData; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 13 }
                    }
                }
                PlainPageButton {
                    id: readButton
                    objectName: "readerReadButton"
                    enabled: !reader.updatingPlayed
                    text: reader.updatingPlayed ? L10n.tr.updating : (reader.played ? L10n.tr.markUnread : L10n.tr.markAsRead)
                    KeyNavigation.right: reloadButton
                    onClicked: reader.setPlayed(!reader.played)
                }
                PlainPageButton {
                    id: reloadButton
                    objectName: "readerReloadButton"
                    enabled: reader.canReload
                    text: L10n.tr.reloadReader
                    KeyNavigation.right: externalButton.visible ? externalButton : null
                    onClicked: reader.reload()
                }
            }
            Text {
                objectName: "readerError"
                visible: reader.error.length > 0
                width: parent.width
                text: reader.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.error || "#EF4444"
            }
            Rectangle { width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.12) }
        }
        BusyIndicatorRing {
            anchors.centerIn: parent
            visible: reader.loading || reader.preparing
            size: 40
        }
        Column {
            objectName: "readerFallbackPanel"
            visible: !reader.loading && !reader.preparing && reader.mode === BookReaderScreenModel.Fallback
            anchors { top: plainHeader.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
            width: Math.min(640, parent.width - 48)
            spacing: 8
            SfSymbol { anchors.horizontalCenter: parent.horizontalCenter; icon: "desktop_windows"; size: 56; color: Theme.colors.onSurface }
            Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: L10n.tr.readerFallbackModeActive; textFormat: Text.PlainText; color: Theme.colors.onSurface; font.pixelSize: 18; font.weight: Font.DemiBold }
            Text { objectName: "readerFallbackMessage"; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: reader.fallbackMessage; textFormat: Text.PlainText; color: Theme.colors.onSurface }
            Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: L10n.tr.reloadReaderPlatformHint; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 12 }
            PlainPageButton {
                id: externalButton
                objectName: "readerOpenExternally"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: reader.canOpenExternally
                text: L10n.tr.openExternally
                onClicked: reader.openExternally()
            }
        }
        Text {
            anchors.centerIn: parent
            visible: !reader.loading && !reader.preparing && reader.mode === BookReaderScreenModel.Web
            text: reader.error.length > 0 ? reader.error : L10n.tr.readerNotReady
            textFormat: Text.PlainText
            color: Theme.colors.onSurface
        }
    }

    // ---- the full-screen pages ----------------------------------------------
    Item {
        id: surface
        objectName: "readerSurface"
        anchors.fill: parent
        visible: page.fullScreen
        focus: page.fullScreen
        // Its keys turn the pages. Up and Down that the page leaves (on TV,
        // with the bars shown) move the keys into the top bar or onto the
        // bottom bar's slider; from there Down or Up brings them back.
        readonly property bool keysOnContent: true

        Keys.onPressed: event => {
            let handled = false
            if (reader.mode === BookReaderScreenModel.Epub)
                handled = reader.epub.handleKey(event.key, event.modifiers, event.isAutoRepeat)
            else if (reader.mode === BookReaderScreenModel.Pdf)
                handled = reader.pdf.handleKey(event.key, event.modifiers, event.isAutoRepeat)
            else if (reader.mode === BookReaderScreenModel.Comic)
                handled = reader.comic.handleKey(event.key, event.modifiers, event.isAutoRepeat)
            if (!handled && !event.isAutoRepeat && event.key === Qt.Key_Up && topBar.enabled) {
                topBar.enter()
                handled = true
            } else if (!handled && !event.isAutoRepeat && event.key === Qt.Key_Down && bottomBar.visible && bottomBar.enabled) {
                handled = positionBar.enter()
            }
            event.accepted = handled
        }
        // Bars that fade out hand the keys back to the page.
        Connections {
            target: reader
            function onOverlayVisibleChanged() {
                if (!reader.overlayVisible && (topBar.activeFocus || positionBar.activeFocus))
                    surface.forceActiveFocus()
            }
        }

        Column {
            anchors.centerIn: parent
            visible: reader.preparing
            spacing: 12
            BusyIndicatorRing { anchors.horizontalCenter: parent.horizontalCenter; size: 40 }
            Text { text: L10n.tr.preparingInAppReader; textFormat: Text.PlainText; color: reader.look.pageForeground }
        }
        Text {
            anchors.centerIn: parent
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Web
            text: reader.error.length > 0 ? reader.error : L10n.tr.readerNotReady
            textFormat: Text.PlainText
            color: reader.look.pageForeground
        }

        // EPUB: the chapter as text in a scroll view.
        Flickable {
            id: epubView
            objectName: "readerEpubView"
            // Clear of the bars while they are shown.
            anchors { fill: parent; topMargin: topBar.height; bottomMargin: reader.showBottomBar ? bottomBar.height : 0 }
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Epub && reader.epub.chapterCount > 0
            contentWidth: width
            contentHeight: chapterText.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            readonly property real maxExtent: Math.max(0, contentHeight - height)
            function report() { reader.epub.setScroll(contentY, maxExtent, height, visible) }
            onContentYChanged: report()
            onContentHeightChanged: report()
            onHeightChanged: report()
            onVisibleChanged: report()
            NumberAnimation { id: epubScroll; target: epubView; property: "contentY"; duration: 150; easing.type: Easing.OutCubic }
            function scrollBy(fraction) {
                epubScroll.stop()
                epubScroll.to = Math.max(0, Math.min(maxExtent, contentY + fraction * height))
                epubScroll.start()
            }
            function restart() {
                epubScroll.stop()
                contentY = 0
            }
            Connections {
                target: reader.epub
                function onScrollRequested(fraction) { epubView.scrollBy(fraction) }
                function onJumpRequested(toEnd) { epubScroll.stop(); epubView.contentY = toEnd ? epubView.maxExtent : 0 }
                // Paging back lands at the end of the chapter, once it is in.
                function onChapterShown(landAtBottom) {
                    if (landAtBottom)
                        Qt.callLater(() => { epubView.contentY = epubView.maxExtent })
                }
            }
            // A new chapter or a new style starts at the top (or, paging
            // back, at the end).
            property string identity: "epub-native-" + reader.look.styleKey + "-" + reader.epub.chapterIndex
            onIdentityChanged: restart()

            TextEdit {
                id: chapterText
                objectName: "readerChapterText"
                x: reader.look.paddingPx
                y: 20
                width: epubView.width - 2 * reader.look.paddingPx
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                textFormat: TextEdit.RichText // rich text reviewed: the sanitised chapter document
                wrapMode: TextEdit.Wrap
                color: reader.look.pageForeground
                selectionColor: Theme.withOpacity(Theme.colors.accent, 0.4)
                font.pixelSize: reader.look.fontSizePx
                font.weight: reader.look.bold ? 600 : 400
                // The model puts each chapter in, parsed and styled off this thread.
                Component.onCompleted: reader.epub.attachChapterView(textDocument)
                Accessible.role: Accessible.StaticText
                Accessible.name: reader.epub.chapterSubtitle.length > 0 ? reader.epub.chapterSubtitle : reader.title
                TapHandler {
                    onTapped: (eventPoint, button) => reader.epub.tap(eventPoint.position.x + chapterText.x, epubView.width)
                }
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: copyMenu.popup()
                }
                Menu {
                    id: copyMenu
                    MenuItem {
                        text: "Copy"
                        enabled: chapterText.selectedText.length > 0
                        onTriggered: chapterText.copy()
                    }
                    MenuItem {
                        text: "Select All"
                        onTriggered: { reader.epub.completeChapter(); chapterText.selectAll() }
                    }
                }
            }
        }
        Text {
            anchors.centerIn: parent
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Epub && reader.epub.chapterCount === 0
            text: L10n.tr.noEpubChaptersFound
            textFormat: Text.PlainText
            color: reader.look.pageForeground
        }

        // PDF: a document without any bytes has no pages to show.
        Text {
            objectName: "readerPdfNoData"
            anchors.centerIn: parent
            visible: page.pdfOpened && reader.pdf.pageCount === 0
            text: L10n.tr.pdfDataNotAvailable
            textFormat: Text.PlainText
            color: reader.look.pageForeground
        }

        // PDF: every page in one column that scrolls; the pages within a
        // screen of the view are built, each drawn off the UI thread, with
        // the search's matches on it.
        Flickable {
            id: pdfView
            objectName: "readerPdfView"
            anchors { fill: parent; topMargin: topBar.height + searchBar.height; bottomMargin: reader.showBottomBar ? bottomBar.barHeight : 0 }
            visible: page.pdfShown
            contentWidth: Math.max(width, reader.pdf.contentWidth)
            contentHeight: Math.max(height, reader.pdf.contentHeight)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: !pdfPinch.active
            function report() { if (visible) reader.pdf.setView(width, height) }
            onWidthChanged: report()
            onHeightChanged: report()
            onVisibleChanged: report()
            onContentYChanged: reader.pdf.setScroll(contentY)
            // A wider column (zoomed in) stays centred.
            onContentWidthChanged: contentX = Math.max(0, (contentWidth - width) / 2)
            function scrollBy(dx, dy) {
                contentX = Math.max(0, Math.min(contentWidth - width, contentX + dx))
                contentY = Math.max(0, Math.min(contentHeight - height, contentY + dy))
            }
            Connections {
                target: reader.pdf
                function onScrollRequested(offset) { pdfView.cancelFlick(); pdfView.contentY = offset }
                function onScrollByRequested(dx, dy) { pdfView.scrollBy(dx, dy) }
            }
            Repeater {
                model: reader.pdf.pages
                delegate: Rectangle {
                    id: pdfPage
                    required property int page
                    required property rect box
                    required property var marks
                    x: box.x
                    y: box.y
                    width: box.width
                    height: box.height
                    color: reader.look.invert ? "black" : "white"
                    Image {
                        id: pdfImage
                        objectName: "readerPdfPage" + pdfPage.page
                        anchors.fill: parent
                        asynchronous: true
                        cache: false
                        sourceSize.width: Math.min(4096, Math.round(width * Screen.devicePixelRatio))
                        source: reader.pageImage(pdfPage.page, reader.look.invert)
                        Accessible.role: Accessible.Graphic
                        Accessible.name: L10n.tr.format("pageLabel", [pdfPage.page])
                    }
                    // The search's matches on this page, the current one stronger.
                    Repeater {
                        model: pdfPage.marks
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "readerPdfMatch"
                            x: modelData.x * pdfPage.width - 1
                            y: modelData.y * pdfPage.height - 1
                            width: modelData.width * pdfPage.width + 2
                            height: modelData.height * pdfPage.height + 2
                            radius: 2
                            color: modelData.current ? Theme.withOpacity(Theme.colors.accent, 0.45) : Qt.rgba(1, 0.85, 0, 0.4)
                        }
                    }
                }
            }
            // Two fingers zoom the pages about the point between them, which
            // stays under them: down the column by the model, across it here
            // (the column stands in the middle of the content).
            PinchHandler {
                id: pdfPinch
                objectName: "readerPdfPinch"
                target: null
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                property real startZoom: 1
                onActiveChanged: if (active) startZoom = reader.pdf.zoom
                onUpdated: {
                    if (!active)
                        return
                    const at = pdfView.mapFromItem(null, centroid.scenePosition)
                    const from = reader.pdf.zoom
                    const across = pdfView.contentX + at.x - pdfView.contentWidth / 2
                    reader.pdf.pinch(startZoom * activeScale, at.y)
                    const x = pdfView.contentWidth / 2 + across * reader.pdf.zoom / from - at.x
                    pdfView.contentX = Math.max(0, Math.min(pdfView.contentWidth - pdfView.width, x))
                }
            }
            WheelHandler {
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => reader.pdf.wheel(event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y, event.modifiers)
            }
        }
        Column {
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 12; bottomMargin: (reader.showBottomBar ? bottomBar.barHeight : 0) + 12 }
            visible: page.pdfShown
            opacity: reader.overlayVisible ? 1 : 0
            spacing: 8
            Behavior on opacity { NumberAnimation { duration: 250 } }
            Repeater {
                model: [{ icon: "add", label: "Zoom in", name: "readerPdfZoomIn", step: 1 },
                        { icon: "remove", label: "Zoom out", name: "readerPdfZoomOut", step: -1 }]
                delegate: Rectangle {
                    required property var modelData
                    objectName: modelData.name
                    width: 42; height: 42; radius: 21
                    color: Qt.rgba(0, 0, 0, 0.55)
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    SfSymbol { anchors.centerIn: parent; icon: modelData.icon; size: 22; color: "white" }
                    MouseArea { anchors.fill: parent; enabled: reader.overlayVisible; onClicked: reader.pdf.zoomBy(modelData.step) }
                }
            }
        }

        // Comics: paged (single or spread) or one vertical strip. While the
        // bars show, a page at its fitted size stands between them (the view
        // keeps its size: a zoomed page keeps its place), and the strip
        // scrolls its ends out from under them.
        readonly property real comicTopInset: reader.overlayVisible ? topBar.height : 0
        readonly property real comicBottomInset: reader.overlayVisible && reader.showBottomBar ? bottomBar.barHeight : 0
        ListView {
            id: comicPaged
            objectName: "readerComicPaged"
            anchors.fill: parent
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Comic
                     && reader.comic.layout !== ComicReaderState.Vertical
            orientation: ListView.Horizontal
            layoutDirection: reader.comic.rtl ? Qt.RightToLeft : Qt.LeftToRight
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 160
            // A zoomed page pans instead; so do two fingers on the page.
            interactive: reader.comic.zoom <= 1.01 && !pinch.active
            cacheBuffer: width * 2
            boundsBehavior: Flickable.StopAtBounds
            model: reader.mode === BookReaderScreenModel.Comic && reader.comic.layout !== ComicReaderState.Vertical
                   ? reader.comic.viewportCount : 0
            // The view follows the reader's page; a swipe tells the reader.
            function follow() {
                if (!moving && currentIndex !== reader.comic.currentView) {
                    highlightMoveDuration = 0
                    currentIndex = reader.comic.currentView
                }
            }
            onCountChanged: Qt.callLater(follow)
            onMovementEnded: reader.comic.viewSettled(currentIndex)
            // Stops on the view at once (a slide under way ends there) and
            // tells the reader.
            function settle(view) {
                cancelFlick()
                highlightMoveDuration = 0
                currentIndex = view
                positionViewAtIndex(view, ListView.Beginning)
                reader.comic.viewSettled(view)
            }
            // Two fingers scale the current page about their centre and move
            // it with them; a page still sliding (or being swiped) stops
            // first on the page under the fingers.
            PinchHandler {
                id: pinch
                objectName: "readerComicPinch"
                target: null
                enabled: comicPaged.currentItem !== null
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                property Flickable zoomed: null
                property real startZoom: 1
                property point last
                onActiveChanged: {
                    if (active) {
                        const under = comicPaged.contentItem.mapFromItem(null, centroid.scenePosition)
                        const view = comicPaged.indexAt(under.x, under.y)
                        if (view >= 0)
                            comicPaged.settle(view)
                        zoomed = comicPaged.currentItem
                        startZoom = zoomed.contentWidth / zoomed.width
                        last = centroid.scenePosition
                    } else if (zoomed) {
                        zoomed.returnToBounds()
                        zoomed.ended()
                        zoomed = null
                    }
                }
                onUpdated: {
                    if (!active || !zoomed)
                        return
                    const zoom = reader.comic.boundedZoom(startZoom * activeScale)
                    const at = centroid.scenePosition
                    zoomed.contentX -= at.x - last.x
                    zoomed.contentY -= at.y - last.y
                    last = at
                    zoomed.resizeContent(zoomed.width * zoom, zoomed.height * zoom, zoomed.contentItem.mapFromItem(null, at))
                }
            }
            Connections {
                target: reader.comic
                function onViewRequested(view, animate) {
                    if (reader.comic.layout === ComicReaderState.Vertical) {
                        comicStrip.positionViewAtIndex(view, ListView.Beginning)
                        return
                    }
                    comicPaged.highlightMoveDuration = animate ? 160 : 0
                    comicPaged.currentIndex = view
                }
                function onPositionChanged() { comicPaged.follow() }
            }
            // Each view is a zoomable page (or spread): pinched between 1 and 5
            // times its size and panned while zoomed; the zoom buttons and
            // keys scale it from its top-left corner.
            delegate: Flickable {
                id: view
                required property int index
                readonly property int first: reader.comic.spreadActive ? index * 2 : index
                readonly property bool current: ListView.isCurrentItem
                objectName: "readerComicZoom" + index
                width: comicPaged.width
                height: comicPaged.height
                clip: true
                interactive: current && reader.comic.zoom > 1.01
                boundsBehavior: Flickable.StopAtBounds
                function applyZoom(zoom) {
                    cancelFlick()
                    contentWidth = width * zoom
                    contentHeight = height * zoom
                    contentX = 0
                    contentY = 0
                }
                function rest() { applyZoom(current ? reader.comic.zoom : 1) }
                function ended() { reader.comic.interactionEnded(contentWidth / width, contentHeight / height) }
                onWidthChanged: rest()
                onHeightChanged: rest()
                onCurrentChanged: rest()
                Component.onCompleted: rest()
                onMovementEnded: if (current) ended()
                Connections {
                    target: reader.comic
                    function onZoomApplied(zoom) { if (view.current) view.applyZoom(zoom) }
                }
                Item {
                    width: Math.max(view.contentWidth, view.width)
                    height: Math.max(view.contentHeight, view.height)
                    Item {
                        id: zoomBox
                        width: view.contentWidth
                        height: view.contentHeight
                        // Unzoomed, the page fits between the bars.
                        readonly property bool fitted: view.contentHeight <= view.height + 0.5
                        readonly property real topInset: fitted ? surface.comicTopInset : 0
                        readonly property real bottomInset: fitted ? surface.comicBottomInset : 0
                        Row {
                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: (zoomBox.topInset - zoomBox.bottomInset) / 2
                            layoutDirection: reader.comic.rtl ? Qt.RightToLeft : Qt.LeftToRight
                            spacing: reader.comic.spreadActive ? 8 : 0
                            Repeater {
                                model: reader.comic.spreadActive ? 2 : 1
                                delegate: Item {
                                    required property int index
                                    readonly property int pageIndex: view.first + index
                                    width: reader.comic.spreadActive ? (zoomBox.width - 8) / 2 : zoomBox.width
                                    height: Math.max(0, zoomBox.height - zoomBox.topInset - zoomBox.bottomInset)
                                    Image {
                                        id: comicImage
                                        objectName: "readerComicPage" + parent.pageIndex
                                        anchors.fill: parent
                                        visible: parent.pageIndex < reader.comic.pageCount
                                        asynchronous: true
                                        fillMode: Image.PreserveAspectFit
                                        horizontalAlignment: reader.comic.spreadActive ? (index === 0 ? Image.AlignRight : Image.AlignLeft) : Image.AlignHCenter
                                        sourceSize.width: reader.comic.decodeWidth
                                        source: visible ? reader.pageImage(parent.pageIndex, reader.look.invert) : ""
                                        Accessible.role: Accessible.Graphic
                                        Accessible.name: L10n.tr.format("pageLabel", [parent.pageIndex + 1])
                                    }
                                    // A page that cannot be shown: its mark and why.
                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width - 32
                                        spacing: 8
                                        visible: comicImage.status === Image.Error
                                        SfSymbol {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            icon: "broken_image"
                                            size: 64
                                            color: Qt.rgba(1, 1, 1, 0.38)
                                        }
                                        Text {
                                            objectName: "readerComicPageFailed"
                                            width: parent.width
                                            horizontalAlignment: Text.AlignHCenter
                                            wrapMode: Text.Wrap
                                            text: L10n.tr.failedToDecodePageImage
                                            textFormat: Text.PlainText
                                            color: "white"
                                        }
                                    }
                                }
                            }
                        }
                        // On the page, so that they come before the pan of a
                        // zoomed page: a tap (not the first of a double tap)
                        // by its place in the window's width, and the wheel.
                        TapHandler {
                            onSingleTapped: (eventPoint, button) => reader.comic.tap(comicPaged.mapFromItem(null, eventPoint.scenePosition).x, comicPaged.width)
                            onDoubleTapped: reader.comic.toggleZoom()
                        }
                        WheelHandler {
                            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                            onWheel: event => reader.comic.wheel(event.angleDelta.y, event.modifiers)
                        }
                    }
                }
            }
        }
        ListView {
            id: comicStrip
            objectName: "readerComicStrip"
            anchors.fill: parent
            topMargin: surface.comicTopInset
            bottomMargin: surface.comicBottomInset
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Comic
                     && reader.comic.layout === ComicReaderState.Vertical
            model: reader.mode === BookReaderScreenModel.Comic && reader.comic.layout === ComicReaderState.Vertical
                   ? reader.comic.pageCount : 0
            cacheBuffer: height
            delegate: Image {
                required property int index
                width: comicStrip.width
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : width / 0.66
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                sourceSize.width: reader.comic.decodeWidth
                source: reader.pageImage(index, reader.look.invert)
                Accessible.role: Accessible.Graphic
                Accessible.name: L10n.tr.format("pageLabel", [index + 1])
            }
            onMovementEnded: {
                if (contentHeight > height && reader.comic.pageCount >= 2) {
                    const f = Math.max(0, Math.min(1, contentY / (contentHeight - height)))
                    reader.comic.viewSettled(Math.round(f * (reader.comic.pageCount - 1)))
                }
            }
            TapHandler { onTapped: reader.toggleOverlay() }
        }
        Text {
            anchors.centerIn: parent
            visible: !reader.preparing && reader.mode === BookReaderScreenModel.Comic && reader.comic.pageCount === 0
            text: L10n.tr.noPagesFound
            textFormat: Text.PlainText
            color: "white"
        }

        // Dim and warmth, over the page, under the bars; every touch passes.
        Rectangle { anchors.fill: parent; color: "black"; opacity: reader.look.dimOpacity; visible: reader.look.dimOpacity > 0; objectName: "readerDimLayer" }
        Rectangle { anchors.fill: parent; color: "#FF9B2E"; opacity: reader.look.warmthOpacity; visible: reader.look.warmthOpacity > 0; objectName: "readerWarmthLayer" }

        ReaderTopBar {
            id: topBar
            objectName: "readerTopBar"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            opacity: reader.overlayVisible || reader.mode === BookReaderScreenModel.Pdf ? 1 : 0
            enabled: opacity > 0.5
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 250 } }
            title: reader.title
            subtitle: reader.mode === BookReaderScreenModel.Epub ? reader.epub.chapterSubtitle : ""
            foreground: page.chromeFg
            pageBackground: page.chromeBg
            dark: page.chromeDark
            hasBookmarks: reader.hasBookmarks
            showSettings: reader.mode === BookReaderScreenModel.Epub
            showSearch: page.pdfShown
            onSearch: reader.pdf.toggleSearch()
            onBack: reader.close()
            onContents: page.openContents()
            onSettings: page.openSettings()
            onBookmark: reader.addBookmark()
            onLeave: surface.forceActiveFocus()
        }

        // PDF: the search bar under the top bar.
        Rectangle {
            id: searchBar
            objectName: "readerPdfSearchBar"
            anchors { left: parent.left; right: parent.right; top: topBar.bottom }
            visible: reader.mode === BookReaderScreenModel.Pdf && reader.pdf.searchOpen
            height: visible ? 52 : 0
            color: page.chromeBg
            // Back closes the bar before it closes the reader.
            BackInterceptor {
                stage: BackInterceptor.Inline
                enabled: searchBar.visible
                onBackRequested: event => { reader.pdf.toggleSearch(); event.accepted = true }
            }
            onVisibleChanged: {
                if (visible) {
                    searchField.text = ""
                    Qt.callLater(() => { if (searchBar.visible) searchField.forceActiveFocus() })
                } else if (searchField.activeFocus) {
                    surface.forceActiveFocus()
                }
            }
            Row {
                anchors { fill: parent; leftMargin: 12; topMargin: 4; rightMargin: 8; bottomMargin: 8 }
                spacing: 8
                TextField {
                    id: searchField
                    objectName: "readerPdfSearchField"
                    width: parent.width - counter.width - searchPrevious.width - searchNext.width - searchClose.width - 4 * parent.spacing
                    height: parent.height
                    placeholderText: "Search in document"
                    placeholderTextColor: Qt.rgba(page.chromeFg.r, page.chromeFg.g, page.chromeFg.b, 0.5)
                    color: page.chromeFg
                    leftPadding: 34
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        border.width: searchField.activeFocus ? 2 : 1
                        border.color: searchField.activeFocus ? Theme.colors.accent
                                                              : Qt.rgba(page.chromeFg.r, page.chromeFg.g, page.chromeFg.b, 0.4)
                    }
                    Accessible.name: "Search in document"
                    SfSymbol { x: 8; anchors.verticalCenter: parent.verticalCenter; icon: "search"; size: 20; color: Theme.colors.accent }
                    onTextEdited: reader.pdf.runSearch(text)
                    onAccepted: reader.pdf.nextMatch()
                }
                Text {
                    id: counter
                    objectName: "readerPdfSearchCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    text: reader.pdf.searchCounter
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Qt.rgba(page.chromeFg.r, page.chromeFg.g, page.chromeFg.b, 0.7)
                }
                ReaderChromeButton {
                    id: searchPrevious
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "keyboard_arrow_up"
                    label: "Previous match"
                    color: page.chromeFg
                    enabled: reader.pdf.searchHasMatches
                    opacity: enabled ? 1 : 0.4
                    onActivated: reader.pdf.previousMatch()
                }
                ReaderChromeButton {
                    id: searchNext
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "keyboard_arrow_down"
                    label: "Next match"
                    color: page.chromeFg
                    enabled: reader.pdf.searchHasMatches
                    opacity: enabled ? 1 : 0.4
                    onActivated: reader.pdf.nextMatch()
                }
                ReaderChromeButton {
                    id: searchClose
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"
                    label: "Close search"
                    color: page.chromeFg
                    onActivated: reader.pdf.toggleSearch()
                }
            }
        }

        Column {
            id: bottomBar
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            // Its height from the moment it shows (a column places its rows
            // only before the next frame): the PDF's pages are laid out and
            // drawn once for the view's size, not a second time a frame later.
            readonly property real barHeight: (reader.mode === BookReaderScreenModel.Comic ? 50 : 0)
                                              + (reader.mode === BookReaderScreenModel.Comic && reader.comic.thumbnailsVisible ? 92 : 0)
                                              + positionBar.implicitHeight
            opacity: reader.overlayVisible ? 1 : 0
            enabled: opacity > 0.5
            visible: opacity > 0 && reader.showBottomBar
            Behavior on opacity { NumberAnimation { duration: 250 } }
            Rectangle {
                visible: reader.mode === BookReaderScreenModel.Comic
                width: parent.width
                height: 50
                color: Qt.rgba(0, 0, 0, 0.55)
                Flickable {
                    anchors { left: parent.left; right: comicToggles.left; top: parent.top; bottom: parent.bottom; leftMargin: 12 }
                    // At least as wide as the view, the pills at its reading
                    // start, and scrolled to that start where they overflow.
                    contentWidth: Math.max(layoutPills.width, width)
                    clip: true
                    function showStart() { contentX = LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0 }
                    onContentWidthChanged: showStart()
                    onWidthChanged: showStart()
                    Row {
                        id: layoutPills
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Repeater {
                            model: [L10n.tr.comicLayoutSingle, L10n.tr.comicLayoutTwoPage, L10n.tr.comicLayoutVertical]
                            delegate: ReaderPill {
                                required property string modelData
                                required property int index
                                height: 36
                                radius: 18
                                text: modelData
                                textColor: "white"
                                selected: reader.comic.layout === index
                                onActivated: reader.comic.setLayout(index)
                            }
                        }
                    }
                }
                Row {
                    id: comicToggles
                    anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 6
                    ReaderChromeButton {
                        visible: reader.comic.layout !== ComicReaderState.Vertical
                        icon: reader.comic.rtl ? "format_textdirection_r_to_l" : "format_textdirection_l_to_r"
                        label: reader.comic.rtl ? "Right to left (manga)" : "Left to right"
                        onActivated: reader.comic.setRtl(!reader.comic.rtl)
                    }
                    ReaderChromeButton {
                        icon: "view_carousel"
                        label: "Thumbnails"
                        onActivated: reader.comic.toggleThumbnails()
                    }
                    ReaderChromeButton {
                        icon: "invert_colors"
                        label: "Invert colors"
                        onActivated: reader.look.setInvert(!reader.look.invert)
                    }
                }
            }
            Rectangle {
                visible: reader.mode === BookReaderScreenModel.Comic && reader.comic.thumbnailsVisible
                width: parent.width
                height: 92
                color: Qt.rgba(0, 0, 0, 0.55)
                ListView {
                    id: thumbs
                    anchors { fill: parent; leftMargin: 6; rightMargin: 6; topMargin: 8; bottomMargin: 8 }
                    orientation: ListView.Horizontal
                    model: parent.visible ? reader.comic.pageCount : 0
                    delegate: Rectangle {
                        required property int index
                        width: 60
                        height: thumbs.height
                        color: "transparent"
                        Rectangle {
                            anchors { fill: parent; margins: 3 }
                            radius: 4
                            clip: true
                            color: Qt.rgba(1, 1, 1, 0.1)
                            border.width: index === reader.comic.currentPage ? 2 : 1
                            border.color: index === reader.comic.currentPage ? Theme.colors.accent : Qt.rgba(1, 1, 1, 0.24)
                            Image {
                                anchors { fill: parent; margins: parent.border.width }
                                asynchronous: true
                                fillMode: Image.PreserveAspectCrop
                                sourceSize.width: 110
                                source: reader.pageImage(index, false)
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: reader.comic.goToPage(index) }
                    }
                }
            }
            ReaderBottomBar {
                id: positionBar
                objectName: "readerBottomBar"
                width: parent.width
                foreground: page.chromeFg
                pageBackground: page.chromeBg
                dark: page.chromeDark
                leadingLabel: reader.leadingLabel
                trailingLabel: reader.mode === BookReaderScreenModel.Epub ? reader.epub.minutesLabel : ""
                caption: reader.progressCaption
                value: reader.sliderValue
                max: reader.sliderMax
                hasPrevious: reader.hasPrevious
                hasNext: reader.hasNext
                onPrevious: reader.previous()
                onNext: reader.next()
                onMoved: value => reader.slideTo(value)
                onLeave: surface.forceActiveFocus()
            }
        }
    }

    // The settings sheet and the contents hub are overlay sheets in the page
    // colours of the moment they open; closed, they give the focus back to
    // the page, whose keys turn pages.
    Component { id: settingsSheetComponent; ReaderSettingsSheet {} }
    Component { id: contentsHubComponent; ReaderContentsHub {} }
    function sheetColours() {
        return { reader: reader, textColor: reader.look.pageForeground, pageBackground: reader.look.pageBackground,
                 dark: reader.look.pageDark }
    }
    // The sheet open over the reader; closed with it when the page goes.
    property var openSheet: null
    Component.onDestruction: if (openSheet && !openSheet.closing) openSheet.close(undefined, false)
    function openSettings() {
        surface.forceActiveFocus()
        openSheet = OverlaySheetController.show(settingsSheetComponent, { edge: "bottom", properties: sheetColours() })
    }
    function openContents() {
        reader.hub.open()
        surface.forceActiveFocus()
        const sheetForm = FocusEnvironment.isTV || FocusEnvironment.isPhone
        openSheet = OverlaySheetController.show(contentsHubComponent, { edge: sheetForm ? "bottom" : "left",
                                                                        properties: sheetColours() })
    }
}
