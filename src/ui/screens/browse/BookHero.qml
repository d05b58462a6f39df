import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The banner of a book library: one featured title over a darkened copy of
// its cover (a compact card on the phone), its label, title and secondary
// line, a progress bar with its text, and the button that opens it.
Item {
    id: hero
    objectName: "bookHero"
    property var item: ({})
    property string layout: "wide" // "wide", "tv" or "mobile"
    property real topInset: 0
    property var openAction: null
    property var verticalKey: null
    readonly property bool mobile: layout === "mobile"
    readonly property bool tv: layout === "tv"
    readonly property real coverW: mobile ? 54 : tv ? 120 : 96
    readonly property real coverH: mobile ? 80 : tv ? 180 : 144
    readonly property bool hasProgress: item.progress !== undefined && item.progress >= 0
    readonly property bool hasProgressLabel: (item.progressLabel || "").length > 0
    readonly property color onSurface: Theme.colors.onSurface
    readonly property Item button: mobile ? roundCta : pillCta
    readonly property bool glass: Theme.glassLookActive
    readonly property real backdropSigma: Theme.capSigmaFor(Theme.glassTier, 36)

    implicitHeight: mobile ? topInset + 8 + coverH + 24 + 4 : topInset + (tv ? 300 : 230)

    // TV and desktop: the cover, blurred and darkened, behind a scrim.
    Item {
        anchors.fill: parent
        visible: !hero.mobile
        clip: true
        Rectangle { anchors.fill: parent; color: Theme.colors.background }
        Image {
            id: backdropImage
            anchors.fill: parent
            source: hero.mobile ? "" : (hero.item.imageUrl || "")
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: 480
            visible: status === Image.Ready
        }
        // Blurred as far as the glass tier allows; where it draws no blur the
        // image is darkened instead.
        BackdropBlur {
            id: heroBlur
            anchors.fill: parent
            visible: backdropImage.visible
            backdrop: backdropImage
            sigma: hero.backdropSigma
        }
        Rectangle {
            anchors.fill: parent
            visible: backdropImage.visible && !heroBlur.drawn
            color: Theme.withOpacity(Theme.colors.background, 0.55)
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.background, 0.25) }
                GradientStop { position: 0.55; color: Theme.withOpacity(Theme.colors.background, 0.6) }
                GradientStop { position: 1; color: Theme.colors.background }
            }
        }
    }
    AdaptiveGlass {
        objectName: "bookHeroCard"
        visible: hero.mobile
        x: 16
        y: hero.topInset + 8
        width: hero.width - 32
        height: hero.height - y - 4
        radius: 18
        blur: 16
        color: Theme.colors.surface
    }

    Row {
        id: content
        x: hero.mobile ? 28 : hero.tv ? 48 : 24
        width: hero.width - 2 * x
        anchors.bottom: parent.bottom
        anchors.bottomMargin: hero.mobile ? 16 : hero.tv ? 24 : 16
        spacing: hero.mobile ? 12 : 18
        layoutDirection: hero.tv ? Qt.RightToLeft : Qt.LeftToRight

        Rectangle {
            id: cover
            objectName: "bookHeroCover"
            width: hero.coverW
            height: hero.coverH
            radius: Theme.radius(9)
            color: Theme.colors.surfaceVariant
            clip: true
            SfSymbol {
                anchors.centerIn: parent
                visible: coverImage.status !== Image.Ready
                icon: "menu_book"
                size: hero.coverW * 0.3
                color: Theme.withOpacity(hero.onSurface, 0.4)
            }
            Image {
                id: coverImage
                anchors.fill: parent
                source: hero.item.imageUrl || ""
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize.height: 400
            }
        }
        Column {
            id: texts
            width: content.width - cover.width - content.spacing - (hero.mobile ? roundCta.width + 10 : 0)
            y: hero.mobile ? (cover.height - height) / 2 : Math.max(0, cover.height - height)
            spacing: hero.mobile ? 2 : hero.tv ? 6 : 4
            // The texts start at the reading side, a Latin title too.
            Text {
                objectName: "bookHeroEyebrow"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: (hero.item.eyebrow || "").toUpperCase()
                color: Theme.colors.accent
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: L10n.letterSpacingFor(text, 1.4)
            }
            Text {
                objectName: "bookHeroTitle"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                wrapMode: hero.mobile ? Text.NoWrap : Text.Wrap
                maximumLineCount: hero.mobile ? 1 : 2
                lineHeight: 1.08
                text: hero.item.title || ""
                color: hero.onSurface
                font.pixelSize: hero.mobile ? 15 : hero.tv ? 30 : 24
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "bookHeroSubtitle"
                visible: text.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: hero.item.subtitle || ""
                color: Theme.withOpacity(hero.onSurface, 0.7)
                font.pixelSize: hero.mobile ? 12 : hero.tv ? 14 : 13
            }
            Item { width: 1; height: hero.mobile ? 6 : hero.tv ? 12 : 9 }
            Row {
                anchors.left: parent.left
                spacing: hero.tv ? 16 : 14
                CtaButton { id: pillCta; visible: !hero.mobile }
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    visible: hero.hasProgress || hero.hasProgressLabel
                    Rectangle {
                        visible: hero.hasProgress
                        anchors.verticalCenter: parent.verticalCenter
                        width: hero.mobile ? 120 : hero.tv ? 220 : 180
                        height: 3
                        radius: Theme.radius(2)
                        color: Theme.withOpacity(hero.onSurface, 0.18)
                        Rectangle {
                            width: parent.width * Math.max(0, Math.min(1, hero.item.progress || 0))
                            height: parent.height
                            radius: parent.radius
                            color: Theme.colors.accent
                        }
                    }
                    Text {
                        visible: hero.hasProgressLabel
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: hero.item.progressLabel || ""
                        color: Theme.withOpacity(hero.onSurface, 0.7)
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    // The button: a labelled pill on TV and desktop, a round play icon on the phone.
    component CtaButton: FocusScope {
        id: cta
        property bool round: false
        objectName: "bookHeroCta"
        width: round ? 36 : pill.implicitWidth
        height: round ? 36 : 34
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: hero.item.actionLabel || ""
        scale: activeFocus ? 1.06 : 1.0
        Behavior on scale { NumberAnimation { duration: 120 } }
        Keys.onPressed: event => {
            if (event.isAutoRepeat)
                return
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space || event.key === Qt.Key_Select) {
                event.accepted = true
                if (typeof hero.openAction === "function")
                    hero.openAction()
            } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                event.accepted = typeof hero.verticalKey === "function" && hero.verticalKey(event.key === Qt.Key_Up)
            }
        }
        Rectangle {
            objectName: "bookHeroCtaFocusFrame"
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            visible: cta.activeFocus
            color: "transparent"
            border.width: 2
            border.color: FocusTheme.focusBorderColor
        }
        // Under the glass look an accent-tinted pane, else a solid accent pill.
        AdaptiveGlass {
            objectName: "bookHeroCtaSurface"
            anchors.fill: parent
            radius: Theme.radius(22)
            blur: 18
            color: Theme.colors.accent
            tint: Theme.withOpacity(Theme.colors.accent, 0.3)
        }
        Item {
            id: pill
            anchors.fill: parent
            implicitWidth: label.implicitWidth + 16 + 6 + 32
            Row {
                anchors.centerIn: parent
                spacing: 6
                SfSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "play_arrow"
                    size: cta.round ? 18 : 16
                    color: hero.glass ? hero.onSurface : Theme.colors.onAccent
                }
                Text {
                    id: label
                    visible: !cta.round
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: hero.item.actionLabel || ""
                    color: hero.glass ? hero.onSurface : Theme.colors.onAccent
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }
        TapHandler { onTapped: if (typeof hero.openAction === "function") hero.openAction() }
    }
    CtaButton {
        id: roundCta
        round: true
        visible: hero.mobile
        anchors.right: parent.right
        anchors.rightMargin: 28
        y: hero.topInset + 8 + (hero.height - hero.topInset - 12 - height) / 2
    }
}
