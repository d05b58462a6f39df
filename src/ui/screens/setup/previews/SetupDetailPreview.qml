import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The detail step's miniature of a layout (value: a
// SetupWizardViewModel.DetailLayout): a detail page of the first preview
// item in that style.
SetupPreviewFrame {
    id: preview
    readonly property int style: value === undefined ? SetupWizardViewModel.ModernDetail : value
    readonly property bool wide: !phone
    readonly property color strong: Theme.withOpacity(Theme.colors.onSurface, 0.78)
    readonly property color weak: Theme.withOpacity(Theme.colors.onSurface, 0.3)

    skeleton: Loader {
        sourceComponent: preview.style === SetupWizardViewModel.ClassicDetail ? classicSkeleton : preview.style === SetupWizardViewModel.MinimalistDetail ? minimalistSkeleton : framedSkeleton
    }
    readonly property var first: SetupPreviewRules.itemAt(items, 0)
    live: Loader {
        property var items: []
        sourceComponent: preview.style === SetupWizardViewModel.ClassicDetail ? classicLive : preview.style === SetupWizardViewModel.MinimalistDetail ? minimalistLive : framedLive
    }


    Component {
        id: classicSkeleton
        Item {
            Column {
                anchors.centerIn: parent
                spacing: 5
                PreviewPoster { width: 30; anchors.horizontalCenter: parent.horizontalCenter }
                PreviewBar { width: 50; height: 4; color: preview.strong; anchors.horizontalCenter: parent.horizontalCenter }
                PreviewBar { width: 32; height: 3; color: preview.weak; anchors.horizontalCenter: parent.horizontalCenter }
                Rectangle { color: Theme.withOpacity(Theme.colors.onSurface, 0.85); width: 34; height: 10; radius: Theme.radius(5); anchors.horizontalCenter: parent.horizontalCenter }
            }
        }
    }
    Component {
        id: minimalistSkeleton
        Item {
            PreviewBackdrop { anchors.fill: parent }
            Column {
                x: 10
                anchors.bottom: parent.bottom; anchors.bottomMargin: 10
                spacing: 6
                PreviewBar { width: 58; height: 9; color: preview.strong }
                Row {
                    spacing: 5
                    PreviewBar { width: 40; height: 11; color: preview.strong }
                    PreviewBar { width: 11; height: 11; color: preview.weak }
                    PreviewBar { width: 11; height: 11; color: preview.weak }
                }
                Item { width: 1; height: 2 }
                Row {
                    spacing: 5
                    Repeater {
                        model: 3
                        delegate: Rectangle { width: 34; height: 20; radius: Theme.radius(10); color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
                    }
                }
            }
        }
    }
    Component {
        id: framedSkeleton
        Column {
            PreviewBackdrop { width: parent.width; height: parent.height * 0.4 }
            Item {
                width: parent.width
                height: parent.height * 0.6
                Column {
                    x: 10
                    y: preview.style === SetupWizardViewModel.NouveauDetail ? -14 : -12
                    width: parent.width - 20
                    height: parent.height - 8 - y
                    spacing: 4
                    PreviewBar { visible: preview.style === SetupWizardViewModel.NouveauDetail; width: 34; height: 2; color: preview.weak }
                    PreviewBar { width: preview.style === SetupWizardViewModel.NouveauDetail ? 58 : 46; height: preview.style === SetupWizardViewModel.NouveauDetail ? 6 : 4; color: preview.strong }
                    PreviewBar { width: 30; height: 3; color: preview.weak }
                    Row {
                        visible: preview.style === SetupWizardViewModel.NouveauDetail
                        spacing: 4
                        Rectangle { color: Theme.withOpacity(Theme.colors.onSurface, 0.85); width: 26; height: 8; radius: Theme.radius(4) }
                        Repeater { model: 2; delegate: Rectangle { width: 8; height: 8; radius: 4; color: Theme.withOpacity(Theme.colors.onSurface, 0.16) } }
                    }
                }
                Column {
                    x: 10
                    anchors.bottom: parent.bottom; anchors.bottomMargin: 8
                    spacing: 4
                    // Modern: the tabs.
                    Row {
                        visible: preview.style === SetupWizardViewModel.ModernDetail
                        spacing: 8
                        PreviewBar { width: 16; height: 3; color: preview.strong }
                        PreviewBar { width: 16; height: 3; color: preview.weak }
                        PreviewBar { width: 16; height: 3; color: preview.weak }
                    }
                    // Spotlight: the buttons and three cards.
                    Row {
                        visible: preview.style === SetupWizardViewModel.SpotlightDetail
                        spacing: 4
                        Rectangle { color: Theme.withOpacity(Theme.colors.onSurface, 0.85); width: 22; height: 8; radius: Theme.radius(4) }
                        Repeater {
                            model: 3
                            delegate: Rectangle {
                                width: 8; height: 8; radius: 4; color: "transparent"
                                border.width: 1; border.color: Theme.withOpacity(Theme.colors.onSurface, 0.3)
                            }
                        }
                    }
                    Item { visible: preview.style === SetupWizardViewModel.SpotlightDetail; width: 1; height: 2 }
                    Row {
                        visible: preview.style === SetupWizardViewModel.SpotlightDetail
                        spacing: 5
                        Repeater {
                            model: 3
                            delegate: Rectangle {
                                width: (300 - 10) / 3; height: 22
                                radius: Theme.radius(4)
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
                                PreviewBar { x: 4; y: parent.height - 7; width: 18; height: 3; color: preview.strong }
                            }
                        }
                    }
                    // Nouveau: a heading and five posters.
                    PreviewBar { visible: preview.style === SetupWizardViewModel.NouveauDetail; width: 24; height: 3; color: preview.strong }
                    Row {
                        visible: preview.style === SetupWizardViewModel.NouveauDetail
                        spacing: 4
                        Repeater { model: 5; delegate: PreviewPoster { width: 16 } }
                    }
                }
            }
        }
    }

    Component {
        id: classicLive
        Item {
            readonly property var first: preview.first
            PreviewArtwork {
                anchors.fill: parent
                visible: !!parent.first && !!parent.first.backdrop
                source: parent.first ? parent.first.backdrop : ""
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "#CC000000" }
                    GradientStop { position: 0.3; color: "#66000000" }
                    GradientStop { position: 1; color: "#CC000000" }
                }
            }
            Column {
                width: parent.width
                clip: true
                Item {
                    width: parent.width
                    height: hero.height + (preview.wide ? 76 : 52)
                    Grid {
                        id: hero
                        x: preview.wide ? 48 : 16
                        y: preview.wide ? 60 : 40
                        width: parent.width - 2 * x
                        columns: preview.wide ? 3 : 1
                        rowSpacing: 16
                        layoutDirection: Qt.LeftToRight
                        verticalItemAlignment: Grid.AlignBottom
                        horizontalItemAlignment: preview.wide ? Grid.AlignLeft : Grid.AlignHCenter
                        Column {
                            width: preview.wide ? hero.width - 32 - poster.width : hero.width
                            spacing: 8
                            PreviewLogoOrTitle {
                                anchors.horizontalCenter: preview.wide ? undefined : parent.horizontalCenter
                                width: preview.wide ? 350 : 240; height: preview.wide ? 80 : 56
                                item: preview.first
                                fontSize: preview.wide ? 32 : 24
                                fontWeight: Font.Bold
                                color: "white"
                                horizontalAlignment: preview.wide ? Text.AlignLeft : Text.AlignHCenter
                            }
                            PreviewMetaWrap { width: parent.width; item: preview.first }
                            PreviewRating { item: preview.first; anchors.horizontalCenter: preview.wide ? undefined : parent.horizontalCenter }
                            Text {
                                width: parent.width
                                visible: text.length > 0
                                text: preview.first ? preview.first.overview : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 4
                                elide: Text.ElideRight
                                lineHeight: 1.4
                                horizontalAlignment: preview.wide ? Text.AlignLeft : Text.AlignHCenter
                                font.pixelSize: preview.wide ? 14 : 13
                                color: Qt.rgba(1, 1, 1, 0.8)
                            }
                        }
                        Item { visible: preview.wide; width: 32; height: 1 }
                        Rectangle {
                            id: poster
                            width: preview.wide ? 165 : 120; height: preview.wide ? 248 : 180
                            radius: 8
                            clip: true
                            color: "transparent"
                            PreviewArtwork { anchors.fill: parent; source: preview.first ? preview.first.poster : "" }
                        }
                    }
                }
                Flow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 6 * (preview.wide ? 108 : 80) + 5 * (preview.wide ? 8 : 4))
                    spacing: preview.wide ? 8 : 4
                    Repeater {
                        model: [["play_arrow", L10n.tr.play], ["shuffle", L10n.tr.shuffle],
                                ["subtitles", L10n.tr.subtitlesLabel], ["check", L10n.tr.watched],
                                ["favorite_border", L10n.tr.favorite], ["more_horiz", L10n.tr.more]]
                        delegate: PreviewActionTile {
                            required property var modelData
                            width: preview.wide ? 108 : 80
                            icon: modelData[0]; label: modelData[1]
                            tile: preview.wide ? 58 : 44
                            iconSize: preview.wide ? 27 : 22
                            cornerRadius: preview.wide ? 15 : 14
                        }
                    }
                }
                Item { width: 1; height: 32 }
                Column {
                    x: preview.wide ? 48 : 16
                    width: parent.width - 2 * x
                    spacing: 12
                    Text {
                        anchors.left: parent.left
                        text: L10n.tr.cast
                        textFormat: Text.PlainText
                        font.pixelSize: preview.wide ? 20 : 17
                        font.weight: Font.Bold
                        color: "white"
                    }
                    PreviewCastRow { width: parent.width; r: preview.wide ? 45 : 35 }
                    Item { width: 1; height: 8 }
                    Text {
                        anchors.left: parent.left
                        text: L10n.tr.moreLikeThis
                        textFormat: Text.PlainText
                        font.pixelSize: preview.wide ? 20 : 17
                        font.weight: Font.Bold
                        color: "white"
                    }
                    Item {
                        width: parent.width
                        height: similar.height
                        clip: true
                        Row {
                            id: similar
                            anchors.left: parent.left
                            spacing: 12
                            Repeater {
                                model: 7
                                delegate: Column {
                                    required property int index
                                    readonly property var entry: SetupPreviewRules.itemAt(preview.items, index + 1)
                                    width: preview.wide ? 150 : 120
                                    spacing: 6
                                    Rectangle {
                                        width: parent.width; height: width * 1.5
                                        radius: 8; clip: true; color: "transparent"
                                        PreviewArtwork { anchors.fill: parent; source: parent.parent.entry ? parent.parent.entry.poster : "" }
                                    }
                                    Text {
                                        horizontalAlignment: Text.AlignLeft
                                        width: parent.width
                                        text: parent.entry ? parent.entry.name : ""
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: 13
                                        font.weight: Font.Bold
                                        color: "white"
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: minimalistLive
        Item {
            PreviewArtwork { anchors.fill: parent; source: preview.first ? preview.first.backdrop : "" }
            Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.55) }
            PreviewColumn {
                anchors.left: parent.left; anchors.leftMargin: preview.wide ? 22 : 14
                width: parent.width - (preview.wide ? 22 : 14) - 14
                anchors.bottom: parent.bottom; anchors.bottomMargin: preview.wide ? 18 : 14
                spacing: 12
                Text {
                    objectName: "setupPreviewDetailTitle"
                    horizontalAlignment: Text.AlignLeft
                    width: parent.width
                    text: preview.first ? preview.first.name : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: preview.wide ? 26 : 20
                    font.weight: Font.Bold
                    color: Theme.colors.onSurface
                }
                Row {
                    spacing: 8
                    Rectangle { width: preview.wide ? 84 : 70; height: preview.wide ? 30 : 26; radius: 15; color: Theme.colors.accent }
                    Repeater {
                        model: 2
                        delegate: Rectangle {
                            width: preview.wide ? 30 : 26; height: width; radius: width / 2
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
                        }
                    }
                }
                Item { width: 1; height: 4 }
                Row {
                    spacing: 8
                    Repeater {
                        model: 3
                        delegate: Rectangle {
                            readonly property real t: preview.wide ? 96 : 74
                            width: t; height: t * 9 / 16; radius: 8
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.16)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: framedLive
        PreviewDetailScaffold {
            item: preview.first
            wide: preview.wide
            tv: preview.tv
            content: preview.style === SetupWizardViewModel.SpotlightDetail ? spotlightColumn : preview.style === SetupWizardViewModel.NouveauDetail ? nouveauColumn : modernColumn
        }
    }
    Component {
        id: modernColumn
        PreviewColumn {
            width: parent ? parent.width : 0
            PreviewLogoOrTitle {
                objectName: "setupPreviewDetailTitle"
                width: preview.wide ? 300 : 260; height: preview.wide ? 75 : 64
                item: preview.first; fontSize: preview.wide ? 34 : 26; fontWeight: Font.Bold
            }
            Item { width: 1; height: 10 }
            PreviewMetaLine { width: parent.width; parts: metaParts(preview.first, 3, true) }
            Item { width: 1; height: 6 }
            PreviewRating { item: preview.first }
            PreviewOverview { item: preview.first; lines: 4; maxWidth: 800 }
            Item { width: 1; height: 24 }
            PreviewDetailButtons { wide: preview.wide; icons: preview.wide ? ["favorite_border", "check", "more_horiz"] : ["favorite_border", "check", "subtitles", "more_horiz"] }
            Item { width: 1; height: preview.wide ? 16 : 24 }
            Rectangle {
                width: Math.min(parent.width, tabs.width + 6)
                height: 44
                radius: 22
                clip: true
                color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
                Row {
                    id: tabs
                    x: 3; y: 3
                    Repeater {
                        model: preview.wide ? [L10n.tr.cast, L10n.tr.studios, L10n.tr.chapters, L10n.tr.details, L10n.tr.moreLikeThis]
                                            : [L10n.tr.cast, L10n.tr.studios, L10n.tr.chapters, L10n.tr.details]
                        delegate: Rectangle {
                            required property string modelData
                            required property int index
                            width: tabText.implicitWidth + 30; height: 38; radius: 19
                            color: index === 0 ? Theme.colors.accent : "transparent"
                            Text {
                                id: tabText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                font.weight: parent.index === 0 ? Font.DemiBold : Font.Medium
                                color: parent.index === 0 ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.75)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: preview.wide ? 8 : 12 }
            PreviewCastRow { width: parent.width; r: preview.wide ? 45 : 35 }
        }
    }
    Component {
        id: spotlightColumn
        PreviewColumn {
            width: parent ? parent.width : 0
            PreviewLogoOrTitle {
                objectName: "setupPreviewDetailTitle"
                width: preview.wide ? 300 : 260; height: preview.wide ? 75 : 64
                item: preview.first; fontSize: preview.wide ? 34 : 26; fontWeight: Font.Bold
            }
            Item { width: 1; height: 10 }
            PreviewMetaLine { width: parent.width; parts: metaParts(preview.first, 2, false) }
            Item { width: 1; height: 6 }
            PreviewRating { item: preview.first }
            PreviewOverview { item: preview.first; lines: 3; maxWidth: 800 }
            Item { width: 1; height: 24 }
            PreviewDetailButtons { wide: preview.wide; icons: ["movie", "subtitles", "graphic_eq", "more_horiz"] }
            Item { width: 1; height: preview.wide ? 20 : 24 }
            Row {
                width: parent.width
                spacing: 10
                Repeater {
                    model: [["people_outline", L10n.tr.spotlightCastCrewStudios],
                            ["video_library", L10n.tr.spotlightChaptersExtras],
                            ["auto_awesome", L10n.tr.spotlightSimilarRecommendations]]
                    delegate: Rectangle {
                        required property var modelData
                        width: (parent.width - 20) / 3
                        height: preview.wide ? 92 : 72
                        radius: Theme.radius(12)
                        border.width: 1
                        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.2)
                        gradient: Gradient {
                            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.onSurface, 0.1) }
                            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
                        }
                        Rectangle {
                            anchors.left: parent.left; anchors.leftMargin: 8; y: 8
                            width: preview.wide ? 22 : 18; height: width; radius: width / 2
                            color: Qt.rgba(0, 0, 0, 0.45)
                            SfSymbol { anchors.centerIn: parent; icon: parent.parent.modelData[0]; size: preview.wide ? 12 : 10; color: "white" }
                        }
                        Text {
                            horizontalAlignment: Text.AlignLeft
                            x: 10
                            width: parent.width - 20
                            anchors.bottom: parent.bottom; anchors.bottomMargin: 10
                            text: parent.modelData[1]
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: Theme.colors.onSurface
                        }
                    }
                }
            }
        }
    }
    Component {
        id: nouveauColumn
        PreviewColumn {
            width: parent ? parent.width : 0
            Text {
                horizontalAlignment: Text.AlignLeft
                width: parent.width
                visible: text.length > 0
                bottomPadding: 8
                text: preview.first ? preview.first.genres.join("   •   ").toUpperCase() : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: preview.wide ? 13 : 11
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, 1.7)
                color: Theme.withOpacity(Theme.colors.onSurface, 0.64)
            }
            PreviewLogoOrTitle {
                objectName: "setupPreviewDetailTitle"
                width: preview.wide ? 320 : 270; height: preview.wide ? 82 : 70
                item: preview.first; fontSize: preview.wide ? 41 : 32; fontWeight: Font.Bold
            }
            Item { width: 1; height: 14 }
            PreviewMetaLine { width: parent.width; parts: metaParts(preview.first, 0, true) }
            Item { width: 1; height: 6 }
            PreviewRating { item: preview.first }
            PreviewOverview { item: preview.first; lines: 3; maxWidth: 760; size: preview.wide ? 16 : 14; gap: 10; opacityValue: 0.87 }
            Item { width: 1; height: preview.wide ? 28 : 22 }
            PreviewDetailButtons { wide: preview.wide; icons: ["favorite_border", "more_horiz"]; gap: preview.wide ? 14 : 12 }
            Item { width: 1; height: preview.wide ? 34 : 26 }
            Text {
                text: L10n.tr.moreLikeThis
                textFormat: Text.PlainText
                font.pixelSize: preview.wide ? 22 : 18
                font.weight: Font.Bold
                color: Theme.colors.onSurface
            }
            Item { width: 1; height: preview.wide ? 14 : 10 }
            Item {
                width: parent.width
                height: posters.height
                clip: true
                Row {
                    id: posters
                    objectName: "setupPreviewNouveauPosters"
                    x: LayoutMirroring.enabled ? parent.width - width : 0
                    spacing: 12
                    Repeater {
                        model: preview.wide ? 6 : 4
                        delegate: Rectangle {
                            required property int index
                            readonly property var entry: SetupPreviewRules.itemAt(preview.items, index + 1)
                            width: preview.wide ? 92 : 74; height: width * 1.5
                            radius: Theme.radius(8); clip: true; color: "transparent"
                            PreviewArtwork { anchors.fill: parent; source: parent.entry ? parent.entry.poster : "" }
                        }
                    }
                }
            }
        }
    }

    // Year, rating, (runtime) and up to `genres` genres joined by " · ".
    function metaParts(item, genres, runtime) {
        if (!item)
            return []
        const parts = []
        if (item.year.length > 0) parts.push(item.year)
        if (item.rating.length > 0) parts.push(item.rating)
        if (runtime && item.runtime.length > 0) parts.push(item.runtime)
        if (genres > 0 && item.genres.length > 0) parts.push(item.genres.slice(0, genres).join(" · "))
        return parts
    }
}
