import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The top of the nouveau page: the genre line, the logo or title, the
// metadata line, ratings, technical badges, a three-line overview and the
// action buttons. It remembers the button that last had the focus: coming
// back up from a section focuses it again (else the primary).
FocusScope {
    id: root
    objectName: "nouveauHero"
    property NouveauPageModel page: null
    property ItemDetailScreenModel screenModel: null
    // () => bool: Down from the hero (the page's hop).
    property var moveDown: null
    readonly property DetailHeroTexts hero: page ? page.hero : null
    readonly property NouveauHeroLayout figures: page ? page.figures : null
    readonly property bool phone: figures ? figures.phonePortrait : false
    readonly property real s: figures ? figures.scale : 1
    readonly property alias actions: actionButtons
    readonly property color onSurface: Theme.colors.onSurface

    implicitHeight: column.implicitHeight
    // Right to left the hero's blocks stand at the right of its column.
    readonly property bool mirrored: root.LayoutMirroring.enabled
    function placed(width) { return mirrored ? column.width - width : 0 }

    // The operations the page's hops use.
    function canFocusBottom() { return actionButtons.canFocus() }
    function hasFocusWithin() { return root.activeFocus }
    function focusBottom() { return actionButtons.focusRemembered() }

    // Another item: the memory goes, the primary takes the focus.
    Connections {
        target: root.page
        function onItemChanged() { actionButtons.rememberedKey = "" }
    }

    Column {
        id: column
        width: root.width
        spacing: 0

        // The genre line, or its place on an episode or season without one.
        Text {
            id: genre
            x: root.placed(width)
            objectName: "nouveauGenreLine"
            horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
            visible: text.length > 0
            width: Math.min(parent.width, root.figures ? root.figures.contentWidth : parent.width)
            text: root.page ? root.page.genreLine : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: root.figures ? root.figures.genreSize : 14
            font.weight: Font.Bold
            font.letterSpacing: L10n.letterSpacingFor(text, root.figures ? root.figures.genreSpacing : 1.6)
            color: Theme.withOpacity(root.onSurface, 0.64)
        }
        Item {
            width: 1
            height: genre.visible ? (root.figures ? root.figures.genreGap : 16)
                  : (root.page && root.page.keepsGenrePlace && root.figures ? root.figures.genreSize + root.figures.genreGap : 0)
        }

        // The logo when it loads (at once when it is at hand, else fading
        // in), else the title.
        Item {
            id: branding
            x: root.placed(width)
            objectName: "nouveauBranding"
            readonly property string logoUrl: root.hero ? root.hero.logoUrl : ""
            // "pending", "logo" or "fallback".
            readonly property string mode: logoUrl.length === 0 || logo.status === Image.Error ? "fallback"
                                           : logo.status === Image.Ready ? "logo" : "pending"
            property bool fades: false
            onLogoUrlChanged: fades = logo.status !== Image.Ready
            Component.onCompleted: fades = logo.status !== Image.Ready
            width: Math.min(parent.width, root.figures ? root.figures.logoMaxWidth : 480)
            height: mode === "fallback" ? Math.max(title.implicitHeight, root.figures ? root.figures.logoMaxHeight : 100)
                                        : (root.figures ? root.figures.logoMaxHeight : 100)
            LogoView {
                id: logo
                objectName: "nouveauLogo"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                maxWidth: branding.width
                maxHeight: branding.height
                horizontalAlignment: root.mirrored ? Image.AlignRight : Image.AlignLeft
                source: branding.logoUrl
                opacity: branding.mode === "logo" ? 1 : 0
                Behavior on opacity { enabled: branding.fades; NumberAnimation { duration: 220 } }
            }
            Text {
                id: title
                objectName: "nouveauTitle"
                horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                visible: branding.mode === "fallback"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: root.figures ? Math.min(root.width, root.figures.contentWidth) : root.width
                text: root.hero ? root.hero.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: 1.02
                font.pixelSize: root.figures ? root.figures.titleSize : 40
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, root.figures ? root.figures.titleSpacing : -0.9)
                color: root.onSurface
            }
        }
        Item { width: 1; height: root.figures ? root.figures.brandingGap : 26 }

        // The series status, the upcoming episode and the request
        // service's pills, each rising into place over 220 ms.
        Flow {
            id: badges
            x: root.placed(width)
            objectName: "nouveauBadges"
            visible: badgeRepeater.count > 0
            width: Math.min(parent.width, root.figures ? root.figures.contentWidth : parent.width)
            spacing: 8 * (root.phone ? 0.92 : root.s)
            Repeater {
                id: badgeRepeater
                model: root.page ? root.page.badges : null
                delegate: Item {
                    id: badge
                    required property int kind
                    required property string text
                    required property bool ended
                    required property var pills
                    readonly property real b: root.phone ? 0.92 : root.s
                    width: content.width
                    height: content.height
                    property real t: 0
                    NumberAnimation on t { from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
                    Item {
                        id: content
                        width: badge.kind === ModernDetailPage.SeerrPills ? pillRow.implicitWidth : chip.width
                        height: badge.kind === ModernDetailPage.SeerrPills ? pillRow.implicitHeight : chip.height
                        opacity: badge.t
                        transform: Translate { y: (1 - badge.t) * 0.12 * content.height }
                        Rectangle {
                            id: chip
                            visible: badge.kind !== ModernDetailPage.SeerrPills
                            readonly property color tone: badge.kind === ModernDetailPage.Upcoming ? Theme.colors.accent
                                                          : badge.ended ? Theme.withOpacity(root.onSurface, 0.7) : "#66BB6A"
                            width: chipText.implicitWidth + 20 * badge.b
                            height: chipText.implicitHeight + 10 * badge.b
                            radius: 6 * badge.b
                            color: Theme.withOpacity(tone, 0.16)
                            border.color: Theme.withOpacity(tone, 0.9)
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: badge.text
                                textFormat: Text.PlainText
                                font.pixelSize: 13 * badge.b
                                font.weight: Font.DemiBold
                                color: chip.tone
                            }
                        }
                        ModernFactPills {
                            id: pillRow
                            visible: badge.kind === ModernDetailPage.SeerrPills
                            pills: badge.pills
                        }
                    }
                }
            }
        }
        Item { visible: badges.visible; width: 1; height: root.figures ? root.figures.badgeGap : 14 }

        // Year, rating, runtime: separators between the pieces.
        Flow {
            id: metadata
            x: root.placed(width)
            objectName: "nouveauMetadata"
            visible: metadataRepeater.count > 0
            width: Math.min(parent.width, root.figures ? root.figures.contentWidth : parent.width)
            spacing: root.figures ? root.figures.metadataSpacing : 7
            Repeater {
                id: metadataRepeater
                model: root.page ? root.page.metadata : []
                delegate: Row {
                    required property int index
                    required property string modelData
                    spacing: metadata.spacing
                    Text {
                        visible: index > 0
                        text: "·"
                        textFormat: Text.PlainText
                        font.pixelSize: root.figures ? root.figures.metadataSize : 16
                        font.weight: Font.Medium
                        color: Theme.withOpacity(root.onSurface, 0.40)
                    }
                    Text {
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: root.figures ? root.figures.metadataSize : 16
                        font.weight: Font.Medium
                        color: Theme.withOpacity(root.onSurface, 0.66)
                    }
                }
            }
        }

        Item { visible: ratings.visible; width: 1; height: root.figures ? root.figures.ratingsGap : 13 }
        RatingMarks {
            id: ratings
            x: root.placed(width)
            objectName: "nouveauRatings"
            visible: count > 0
            width: Math.min(implicitWidth, parent.width, root.figures ? root.figures.ratingsWidth : parent.width)
            marks: root.hero ? root.hero.ratings : null
            showRatingLabels: root.hero ? root.hero.ratingLabels : true
            showRatingBadges: root.hero ? root.hero.ratingBadges : true
        }

        Item { visible: technical.visible; width: 1; height: root.figures ? root.figures.technicalGap : 15 }
        Flow {
            id: technical
            x: root.placed(width)
            objectName: "nouveauTechnical"
            visible: technicalRepeater.count > 0
            width: Math.min(parent.width, root.figures ? root.figures.contentWidth : parent.width)
            spacing: root.figures ? root.figures.metadataSpacing : 7
            Repeater {
                id: technicalRepeater
                model: root.hero ? [root.hero.fileSize].concat(root.hero.technicalChips).filter(t => t.length > 0) : []
                delegate: Rectangle {
                    required property string modelData
                    width: chip.implicitWidth + 16 * root.s
                    height: chip.implicitHeight + 8
                    radius: 5 * root.s
                    color: Theme.withOpacity(root.onSurface, 0.08)
                    border.color: Theme.withOpacity(root.onSurface, 0.18)
                    Text {
                        id: chip
                        anchors.centerIn: parent
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 12.5 * root.s
                        font.weight: Font.DemiBold
                        color: Theme.withOpacity(root.onSurface, 0.82)
                    }
                }
            }
        }

        Item { visible: overview.visible; width: 1; height: root.figures ? root.figures.overviewGap : 22 }
        // Three lines; when the text is longer it takes the focus (Up from
        // the buttons) and Select shows it whole.
        Item {
            id: overview
            x: root.placed(width)
            objectName: "nouveauOverview"
            readonly property bool overflows: overviewText.truncated
            visible: overviewText.text.length > 0
            width: Math.min(parent.width, root.figures ? root.figures.overviewWidth : parent.width)
            height: overviewText.implicitHeight
            activeFocusOnTab: overflows
            Accessible.role: Accessible.StaticText
            Accessible.name: overviewText.text
            Accessible.focusable: overflows
            Text {
                id: overviewText
                objectName: "nouveauOverviewText"
                width: parent.width
                horizontalAlignment: Text.AlignLeft // mirrored with the layout, a Latin text too
                text: root.hero ? root.hero.overview : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeight: root.figures ? root.figures.overviewLineHeight : 1.36
                font.pixelSize: root.figures ? root.figures.overviewSize : 18
                font.letterSpacing: -0.1
                color: Theme.withOpacity(root.onSurface, 0.87)
            }
            Rectangle {
                visible: overview.activeFocus || overviewPointer.containsMouse
                x: -10
                y: -7
                width: parent.width + 20
                height: parent.height + 14
                radius: 8
                color: "transparent"
                border.width: 1.5
                border.color: Theme.withOpacity(root.onSurface, 0.92)
            }
            MouseArea {
                id: overviewPointer
                anchors.fill: parent
                enabled: overview.overflows
                hoverEnabled: true
                cursorShape: overview.overflows ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.showFullOverview()
            }
            Keys.onPressed: (event) => {
                if (DpadKeys.isActivateKey(event)) {
                    if (!event.isAutoRepeat)
                        root.showFullOverview()
                    event.accepted = true
                } else if (DpadKeys.isDownKey(event.key)) {
                    event.accepted = actionButtons.focusRemembered()
                } else if (DpadKeys.isUpKey(event.key)) {
                    event.accepted = NavigationChrome.focusNavbar()
                } else if (DpadKeys.isLeftKey(event.key)) {
                    event.accepted = NavigationChrome.focusNavbar()
                } else if (DpadKeys.isRightKey(event.key)) {
                    event.accepted = true
                }
            }
        }

        Item { width: 1; height: root.figures ? root.figures.actionsGap : 36 }
        NouveauActionButtons {
            id: actionButtons
            objectName: "detailActions"
            width: root.phone ? root.width : Math.max(root.width, 1)
            focus: true
            screenModel: root.screenModel
            figures: root.figures
            upAction: () => {
                if (overview.overflows && overview.visible) {
                    overview.forceActiveFocus()
                    return true
                }
                return NavigationChrome.focusNavbar()
            }
            downAction: () => typeof root.moveDown === "function" ? root.moveDown() : false
            sidebarAction: () => { if (root.page && root.page.navbarLeft) NavigationChrome.focusNavbar() }
        }
    }

    function showFullOverview() {
        fullOverviewSlot.active = true
        fullOverviewSlot.item.open()
    }
    Loader {
        id: fullOverviewSlot
        active: false
        sourceComponent: NouveauFullTextDialog {
            text: root.hero ? root.hero.overview : ""
        }
    }
}
