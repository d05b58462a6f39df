import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/item/:itemId/author": the author of a book, from the book's server: the
// photo and name, the biography, and a grid of the author's books (newest
// first); a book opens its page. A placeholder shows while it loads.
FocusScope {
    id: page
    objectName: "bookAuthorScreen"
    property var route
    readonly property var args: route && route.args ? route.args : ({})
    readonly property string authorName: args.authorName || ""
    readonly property string personId: args.personId || ""
    readonly property string serverId: args.serverId || ""

    readonly property bool compact: !Theme.isTV && (Theme.isPhoneLayout || width < 600)
    readonly property real margin: compact ? 16 : 48
    readonly property int columns: authorModel.columnsFor(width)
    readonly property real tileWidth: (width - 2 * margin - (columns - 1) * 10) / columns

    focus: true

    BookAuthorScreenModel {
        id: authorModel
        authorName: page.authorName
        personId: page.personId
        serverId: page.serverId
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    // The way back, before the title: the keys' place while the page shows
    // no book.
    FocusableToolbarButton {
        id: back
        objectName: "bookAuthorBack"
        anchors.left: parent.left
        anchors.leftMargin: page.margin - 8
        anchors.verticalCenter: bar.verticalCenter
        icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
        tooltip: L10n.tr.back
        size: 40
        iconSize: 22
        pressAction: () => AppRouter.popOrHome()
        Keys.onDownPressed: event => {
            const first = books.itemAt(0)
            if (biography.visible && biography.overflows)
                biography.forceActiveFocus()
            else if (first)
                first.forceActiveFocus()
            event.accepted = true
        }
    }

    Text {
        id: bar
        objectName: "bookAuthorTitle"
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: page.margin
        y: 20
        text: L10n.tr.authorDetails
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 22
        font.bold: true
        color: Theme.colors.onSurface
    }

    // The placeholder while the books and the profile load.
    Item {
        id: skeleton
        objectName: "bookAuthorSkeleton"
        visible: authorModel.loading
        x: page.margin
        y: bar.y + bar.height + 16
        width: page.width - 2 * page.margin
        height: page.height - y
        clip: true
        SequentialAnimation on opacity {
            running: skeleton.visible
            loops: Animation.Infinite
            NumberAnimation { from: 0.45; to: 0.9; duration: 700 }
            NumberAnimation { from: 0.9; to: 0.45; duration: 700 }
        }
        Rectangle { id: skCircle; width: 84; height: 84; radius: 42; color: Theme.withOpacity("white", 0.1) }
        Rectangle { x: 104; y: 20; width: 200; height: 24; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { x: 104; y: 52; width: 110; height: 14; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { y: 108; width: 100; height: 18; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { y: 136; width: parent.width; height: 13; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { y: 155; width: parent.width; height: 13; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { y: 174; width: 240; height: 13; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Rectangle { y: 219; width: 80; height: 18; radius: 6; color: Theme.withOpacity("white", 0.1) }
        Grid {
            y: 249
            columns: page.columns
            spacing: 10
            Repeater {
                model: page.columns * 2
                delegate: Rectangle {
                    width: page.tileWidth
                    height: width * 3 / 2
                    radius: 8
                    color: Theme.withOpacity("white", 0.1)
                }
            }
        }
    }

    Text {
        objectName: "bookAuthorFailed"
        visible: !authorModel.loading && authorModel.failed
        anchors.centerIn: parent
        text: L10n.tr.unableToLoadAuthorDetails
        textFormat: Text.PlainText
        color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
        font.pixelSize: 18
    }

    // The first book takes the keys once the author's page is there, else the way back.
    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        focusTarget: books.count > 0 ? books.itemAt(0) : back
        Flickable {
            id: flick
            objectName: "bookAuthorScroll"
            visible: !authorModel.loading && !authorModel.failed
            x: page.margin
            y: bar.y + bar.height + 8
            width: page.width - 2 * page.margin
            height: page.height - y
            contentWidth: width
            contentHeight: body.height + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            function ensureVisible(item) {
                const y = item.mapToItem(body, 0, 0).y
                if (y < contentY)
                    contentY = Math.max(0, y - 16)
                else if (y + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, y + item.height - height + 16)
            }

            Column {
                id: body
                width: flick.width
                Row {
                    spacing: 16
                    Rectangle {
                        width: 84
                        height: 84
                        radius: 42
                        color: Theme.withOpacity("white", 0.1)
                        clip: true
                        SfSymbol {
                            anchors.centerIn: parent
                            visible: photo.status !== Image.Ready
                            icon: "person"
                            size: 36
                            color: Theme.withOpacity("white", 0.54)
                        }
                        ArtworkImage {
                            id: photo
                            anchors.fill: parent
                            source: authorModel.photoUrl
                            active: source.length > 0
                            cornerRadius: 42
                            authorization: true
                        }
                    }
                    Text {
                        objectName: "bookAuthorName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: body.width - 100
                        // Beside the photo at the reading start, whatever the name's script.
                        horizontalAlignment: Text.AlignLeft
                        text: authorModel.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 26
                        font.bold: true
                        color: "white"
                    }
                }
                Item { width: 1; height: 20 }
                DetailSectionHeader { width: body.width; text: L10n.tr.biography; compact: page.compact }
                Item { width: 1; height: 8 }
                ExpandableBiography {
                    id: biography
                    objectName: "bookAuthorBiography"
                    width: body.width
                    visible: authorModel.biography.trim().length > 0
                    text: authorModel.biography
                }
                Text {
                    visible: !biography.visible
                    width: body.width
                    text: L10n.tr.noBiographyAvailable
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: Theme.withOpacity("white", 0.7)
                }
                Item { width: 1; height: 28 }
                DetailSectionHeader { width: body.width; text: L10n.tr.books; compact: page.compact }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "bookAuthorNoBooks"
                    visible: books.count === 0
                    width: body.width
                    text: L10n.tr.noBooksFound
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.withOpacity("white", 0.7)
                }
                Grid {
                    id: grid
                    columns: page.columns
                    spacing: 10
                    Repeater {
                        id: books
                        model: authorModel.books
                        delegate: FocusableWrapper {
                            id: tile
                            required property int index
                            required property var model
                            objectName: "authorBook_" + index
                            width: page.tileWidth
                            height: width / 0.72
                            borderRadius: 12
                            focus: index === 0
                            semanticLabel: tile.model.title + ", " + tile.model.published
                            Accessible.role: Accessible.Button
                            tapAction: tile.model.route.length > 0 ? function() { AppRouter.push(tile.model.route) } : null
                            // Arrows walk the grid.
                            leftAction: index % page.columns > 0 ? function() { books.itemAt(index - 1).forceActiveFocus() } : null
                            rightAction: index % page.columns < page.columns - 1 && index + 1 < books.count
                                         ? function() { books.itemAt(index + 1).forceActiveFocus() } : null
                            upAction: index >= page.columns ? function() { books.itemAt(index - page.columns).forceActiveFocus() }
                                                            : function() { if (biography.visible && biography.overflows) biography.forceActiveFocus(); else back.forceActiveFocus() }
                            downAction: index + page.columns < books.count
                                        ? function() { books.itemAt(index + page.columns).forceActiveFocus() } : null
                            focusChangeAction: function(focused) { if (focused) flick.ensureVisible(tile) }
                            Column {
                                width: tile.width
                                Rectangle {
                                    width: tile.width
                                    height: (tile.height - 20) * 8 / 11
                                    radius: 12
                                    color: "#1e4fa3"
                                    clip: true
                                    SfSymbol {
                                        anchors.centerIn: parent
                                        visible: cover.status !== Image.Ready
                                        icon: "menu_book"
                                        size: 28
                                        color: "white"
                                    }
                                    ArtworkImage {
                                        id: cover
                                        anchors.fill: parent
                                        source: tile.model.imageUrl
                                        active: source.length > 0
                                        fillMode: Image.PreserveAspectFit
                                        authorization: true
                                    }
                                    Rectangle {
                                        anchors { top: parent.top; right: parent.right; margins: 6 }
                                        width: 24; height: 24; radius: 12
                                        color: "#2e9d4f"
                                        SfSymbol { anchors.centerIn: parent; icon: "check"; size: 14; color: "white" }
                                    }
                                }
                                Item { width: 1; height: 10 }
                                CardMarqueeText {
                                    x: 4
                                    width: tile.width - 8
                                    text: tile.model.title
                                    font.pixelSize: 14
                                    font.bold: true
                                    color: "white"
                                }
                                Text {
                                    x: 4
                                    width: tile.width - 8
                                    topPadding: 6
                                    text: tile.model.published
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: Theme.withOpacity("white", 0.7)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
