import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The head of the classic album, person, artist and book pages: the artwork
// (a square for albums, a circle for people and artists, a cover for books),
// the name, the line under it (the album artist and the book's author open
// their pages) and the meta line; a person's biography below. Server text is
// plain text.
FocusScope {
    id: root
    property ClassicDetailPage page: null
    property bool compact: false
    property real uiScale: 1
    property real safeTop: 0
    property int collapsedLines: 4
    // Only the biography: the person's profile panel beside the page shows the rest.
    property bool headless: false
    // Where keys leave the head: Up (the navigation bar), Down (the action row), Left (the sidebar).
    property var upAction: null
    property var downAction: null
    property var leftAction: null
    signal renameRequested()
    signal backCollapsed()

    readonly property int kind: page ? page.pageKind : ClassicDetailPage.NoPage
    readonly property bool round: kind === ClassicDetailPage.Person || kind === ClassicDetailPage.Artist
    readonly property bool book: kind === ClassicDetailPage.Book
    readonly property real s: compact ? 1 : uiScale
    readonly property real artSize: kind === ClassicDetailPage.Album ? (compact ? 150 : 200 * s)
                                  : round ? (compact ? 120 : 160) : 132
    readonly property real artHeight: book ? 198 : artSize
    readonly property bool stacked: compact && !book
    readonly property string placeholderIcon: kind === ClassicDetailPage.Person ? "person"
                                            : round ? "music_note"
                                            : book ? "menu_book" : "album"
    readonly property alias link: sublineLink
    // A person's biography, built only where the page has one.
    readonly property Item biography: bio.item
    // The focusable line under the name (the album artist, the book's author).
    readonly property bool hasLink: !!page && page.headerSublineRoute.length > 0

    implicitHeight: content.y + content.height

    function focusLink() {
        if (!hasLink)
            return false
        sublineLink.forceActiveFocus()
        return true
    }
    function focusBiography() {
        if (!bio.item || !bio.item.visible || !bio.item.overflows)
            return false
        bio.item.forceActiveFocus()
        return true
    }

    Column {
        id: content
        width: parent.width
        y: root.safeTop + (root.compact ? 60 : 80)
        spacing: 0

        Item {
            id: head
            x: root.compact ? 16 : 48
            width: parent.width - 2 * x
            visible: !root.headless
            height: !visible ? 0 : root.stacked ? art.height + 16 + texts.height : Math.max(art.height, texts.height)

            Rectangle {
                id: art
                objectName: "classicPageArtwork"
                x: root.stacked ? (head.width - width) / 2 : 0
                width: root.artSize
                height: root.artHeight
                radius: root.round ? width / 2 : root.book ? 14 : 8
                color: root.book ? "#1e4fa3" : Theme.withOpacity("white", 0.1)
                clip: true
                SfSymbol {
                    anchors.centerIn: parent
                    visible: artImage.status !== Image.Ready
                    icon: root.placeholderIcon
                    size: root.book ? 30 : root.round ? (root.compact ? 48 : 64) : 64
                    color: root.book ? "white" : Theme.withOpacity("white", 0.54)
                }
                ArtworkImage {
                    id: artImage
                    anchors.fill: parent
                    source: root.page ? root.page.headerImageUrl : ""
                    active: source.length > 0
                    cornerRadius: art.radius
                    authorization: true
                    priority: ArtworkSource.High
                }
            }

            Column {
                id: texts
                x: root.stacked ? 0 : art.width + (root.book ? 16 : 32)
                y: root.stacked ? art.height + 16 : 0
                width: root.stacked ? head.width : head.width - x
                spacing: 0

                Item { width: 1; height: root.round && !root.compact ? 16 : 0 }
                Text {
                    id: title
                    objectName: "classicPageTitle"
                    width: parent.width
                    text: root.page ? root.page.hero.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: root.stacked ? Text.AlignHCenter : Text.AlignLeft
                    font.pixelSize: root.book ? 24 : root.compact ? (Theme.text.headlineSmall.size || 24) : (Theme.text.headlineLarge.size || 32)
                    font.bold: true
                    color: root.page && root.page.renamable ? Theme.colors.accent : "white"
                    style: Text.Raised
                    styleColor: "#66000000"
                    TapHandler {
                        enabled: !!root.page && root.page.renamable
                        onTapped: root.renameRequested()
                    }
                }
                Item { width: 1; height: sublineLink.visible ? (root.kind === ClassicDetailPage.Album ? 4 : 8) : 0 }
                FocusableWrapper {
                    id: sublineLink
                    objectName: "classicPageSubline"
                    visible: !!root.page && root.page.headerSubline.length > 0
                    width: Math.min(parent.width, subline.implicitWidth + 8)
                    x: root.stacked ? (parent.width - width) / 2 : 0
                    height: subline.implicitHeight + 4
                    borderRadius: 4
                    disableScale: true
                    activeFocusOnTab: root.hasLink
                    semanticLabel: subline.text
                    Accessible.role: root.hasLink ? Accessible.Link : Accessible.StaticText
                    tapAction: root.hasLink ? function() { AppRouter.push(root.page.headerSublineRoute) } : null
                    downAction: function() { if (typeof root.downAction === "function") root.downAction() }
                    upAction: function() { if (typeof root.upAction === "function") root.upAction() }
                    Text {
                        id: subline
                        x: 4
                        y: 2
                        width: Math.min(implicitWidth, sublineLink.parent.width - 8)
                        text: root.page ? root.page.headerSubline : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: root.book ? 16 : (Theme.text.bodyLarge.size || 16)
                        font.weight: root.book ? Font.DemiBold : Font.Normal
                        font.underline: root.book && root.hasLink
                        color: root.kind === ClassicDetailPage.Album && root.hasLink ? Theme.colors.accent
                             : root.book ? "white" : Theme.withOpacity("white", 0.7)
                        style: Text.Raised
                        styleColor: "#66000000"
                    }
                }
                Item { width: 1; height: meta.visible ? (root.kind === ClassicDetailPage.Person ? 4 : 8) : 0 }
                Text {
                    id: meta
                    objectName: "classicPageMeta"
                    visible: text.length > 0
                    width: parent.width
                    text: root.page ? root.page.headerMeta : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: root.stacked ? Text.AlignHCenter : Text.AlignLeft
                    font.pixelSize: Theme.text.bodyMedium.size || 14
                    color: Theme.withOpacity("white", 0.7)
                }
            }
        }

        Item { width: 1; height: bio.active ? 24 : 0 }
        Loader {
            id: bio
            x: root.compact ? 16 : 48
            width: parent.width - 2 * x
            active: !!root.page && root.page.biography.length > 0
            visible: active
            sourceComponent: biographyComponent
        }
        Item { width: 1; height: root.kind === ClassicDetailPage.Person ? 12 : 16 }
    }

    Component {
        id: biographyComponent
        ExpandableBiography {
            id: biographyText
            objectName: "detailPersonBio"
            text: root.page ? root.page.biography : ""
            collapsedLines: root.collapsedLines
            logic.hasUp: typeof root.upAction === "function"
            logic.hasDown: typeof root.downAction === "function"
            logic.hasLeft: typeof root.leftAction === "function"
            Connections {
                target: biographyText.logic
                function onUp() { root.upAction() }
                function onDown() { root.downAction() }
                function onLeft() { root.leftAction() }
                function onNavbarRequested() { root.upAction() }
                function onBackCollapsed() { root.backCollapsed() }
            }
            BackInterceptor {
                stage: BackInterceptor.Inline
                enabled: biographyText.expanded && biographyText.activeFocus
                onBackRequested: event => {
                    biographyText.logic.handleKey(Qt.Key_Escape, 0)
                    event.accepted = true
                }
            }
        }
    }
}
