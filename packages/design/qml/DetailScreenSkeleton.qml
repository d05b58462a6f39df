import QtQuick
import TarvoTV.Design

// Outline of the detail layout that is about to appear, in one of five styles.
// The preference-derived inputs are passed by the detail page.
SkeletonShimmer {
    id: root
    property string style: "modern"     // classic, modern, spotlight, nouveau, minimalist
    property real uiScale: 1.0          // factor of the desktop UI-scale preference
    property bool navbarLeft: false     // navigation bar position is left
    property bool navbarTop: true       // navigation bar position is top
    property bool tv: Theme.isTV
    property bool phone: Theme.isPhoneLayout && !Theme.isTV
    property real safeTop: 0
    property real safeLeft: 0
    property real safeRight: 0

    readonly property real s: uiScale
    readonly property real vw: width
    readonly property real vh: height
    readonly property real tb: tv ? 95 : phone ? 60 : 80
    readonly property bool desktopLayout: {
        const compact = !tv && (phone || vw < 600);
        if (phone && !tv && vw > vh && vw >= 700)
            return true;
        return !compact;
    }
    readonly property bool landscape: tv || !phone || vw > vh
    readonly property real heroScale: vh > vw ? Math.min(1.0, Math.max(0.84, vw / 430)) : Math.min(1.08, Math.max(0.9, vw / 1920))
    readonly property real nouveauInset: tv ? 56 : Math.min(96, Math.max(56, 0.046 * vw))

    function clamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }
    function nouveauHeroTop() {
        const g = heroScale;
        if (navbarTop)
            return Math.min(clamp(212 * g, 190, 232), Math.max(tb, 0.2 * vh));
        return Math.min(clamp(152 * g, 136, 166), 0.2 * vh);
    }
    function nouveauHeroMinHeight() {
        if (vh > vw && vw < 600)
            return clamp(0.6 * vh, 500, 610);
        return clamp(0.74 * vh, 560, 720);
    }
    function episodeCardWidth(isLandscape, available) {
        const rail = isLandscape ? { gap: 20, base: 266, min: 170, max: 340, peek: 0.35 }
                                 : { gap: 14, base: 150, min: 120, max: 200, peek: 0.3 };
        if (s !== 1) { rail.base *= s; rail.min *= s; rail.max *= s; }
        let w;
        if (isFinite(available) && available > 0) {
            const count = Math.max(1, Math.floor((available + rail.gap) / (rail.base + rail.gap)));
            w = clamp((available - count * rail.gap) / (count + rail.peek), rail.min, rail.max);
        } else {
            w = clamp(rail.base, rail.min, rail.max);
        }
        return Math.round(w);
    }

    clip: true

    Loader {
        anchors.fill: parent
        sourceComponent: root.style === "classic" ? classic
                       : root.style === "spotlight" ? spotlight
                       : root.style === "nouveau" ? nouveau
                       : root.style === "minimalist" ? minimalist : modern
    }

    component Shade: Rectangle {
        property real alphaTop: 20
        width: root.vw
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, alphaTop / 255) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    component HRow: Flickable {
        property bool scrolls: true
        default property alias items: rowItems.data
        property alias rowSpacing: rowItems.spacing
        width: parent ? parent.width : 0
        height: rowItems.height
        contentWidth: rowItems.width
        interactive: scrolls
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row { id: rowItems }
    }

    Component {
        id: classic
        Item {
            readonly property bool desk: root.desktopLayout
            readonly property real pw: desk ? 165 * root.s : 120
            readonly property real ph: desk ? 248 * root.s : 180
            readonly property real m: desk ? 48 : 16
            Shade { height: root.vh * 0.45; alphaTop: 20 }
            Flickable {
                anchors.fill: parent
                contentHeight: col.height
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: col
                    width: root.vw
                    Item {
                        width: root.vw
                        height: header.height + (desk ? root.safeTop + 80 + 16 : root.safeTop + 60 + 12)
                        Item {
                            id: header
                            x: desk ? 48 : 16
                            y: desk ? root.safeTop + 80 : root.safeTop + 60
                            width: root.vw - 2 * x
                            height: desk ? Math.max(ph, info.height) : ph + 16 + info.height
                            SkeletonBox {
                                boxWidth: pw; boxHeight: ph; borderRadius: 12
                                x: desk ? header.width - pw : (header.width - pw) / 2
                                y: desk ? header.height - ph : 0
                            }
                            Column {
                                id: info
                                width: desk ? header.width - 32 - pw : header.width
                                y: desk ? header.height - height : ph + 16
                                SkeletonBox { boxWidth: desk ? 0.32 * root.vw : 0.62 * root.vw; boxHeight: 34; borderRadius: 8; anchors.horizontalCenter: desk ? undefined : parent.horizontalCenter }
                                Item { width: 1; height: 14 }
                                Flow {
                                    width: info.width; spacing: 12
                                    layoutDirection: Qt.LeftToRight
                                    SkeletonBox { boxWidth: 60; boxHeight: 20; borderRadius: 4 }
                                    SkeletonBox { boxWidth: 80; boxHeight: 20; borderRadius: 4 }
                                    SkeletonBox { boxWidth: 50; boxHeight: 20; borderRadius: 4 }
                                }
                                Item { width: 1; height: 18 }
                                SkeletonBox { boxWidth: info.width; boxHeight: 14; borderRadius: 4 }
                                Item { width: 1; height: 10 }
                                SkeletonBox { boxWidth: info.width; boxHeight: 14; borderRadius: 4 }
                                Item { width: 1; height: 10 }
                                SkeletonBox { boxWidth: desk ? 0.2 * root.vw : 0.4 * root.vw; boxHeight: 14; borderRadius: 4 }
                            }
                        }
                    }
                    Flow {
                        x: m; width: root.vw - 2 * m; spacing: 8
                        readonly property real b: desk ? 108 * root.s : 80
                        Repeater {
                            model: 5
                            Column {
                                width: parent.b
                                SkeletonBox { anchors.horizontalCenter: parent.horizontalCenter; boxWidth: desk ? 58 * root.s : 44; boxHeight: boxWidth; borderRadius: desk ? 15 * root.s : 14 }
                                Item { width: 1; height: desk ? 8 * root.s : 6 }
                                SkeletonBox { anchors.horizontalCenter: parent.horizontalCenter; boxWidth: parent.width * 0.6; boxHeight: 11; borderRadius: 4 }
                            }
                        }
                    }
                    Item { width: 1; height: 32 }
                    SkeletonBox { x: m; boxWidth: 120; boxHeight: 24; borderRadius: 6 }
                    Item { width: 1; height: 16 }
                    HRow {
                        x: m; width: root.vw - m
                        Repeater {
                            model: 6
                            Item {
                                width: 72 + 20; height: 92
                                SkeletonBox { boxWidth: 72; boxHeight: 72; borderRadius: 36 }
                                SkeletonBox { x: 6; y: 80; boxWidth: 60; boxHeight: 12; borderRadius: 4 }
                            }
                        }
                    }
                    Item { width: 1; height: 32 }
                }
            }
        }
    }

    Component {
        id: modern
        Item {
            readonly property real padLeft: root.landscape ? (root.navbarLeft ? 120 : 40) : 20
            readonly property real padTop: root.landscape ? (root.tb - 12) / root.s + 10 / root.s : 0
            readonly property real padRight: root.landscape ? 40 : 20
            Shade { height: root.vh * 0.55; alphaTop: 25 }
            Flickable {
                anchors.fill: parent
                contentHeight: col.height + padTop + 20
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: col
                    x: padLeft; y: padTop
                    width: root.vw - padLeft - padRight
                    readonly property real s: root.s
                    Item { visible: !root.landscape; width: 1; height: 0.26 * root.vh + root.tb }
                    SkeletonBox { boxWidth: 240 * col.s; boxHeight: 64 * col.s; borderRadius: 8 }
                    Item { width: 1; height: 10 * col.s }
                    SkeletonBox { boxWidth: 0.35 * root.vw; boxHeight: 40 * col.s; borderRadius: 8 }
                    Item { width: 1; height: 12 * col.s }
                    HRow {
                        rowSpacing: 8 * col.s
                        Repeater { model: [56, 72, 48, 60]; SkeletonBox { boxWidth: modelData * col.s; boxHeight: 20 * col.s; borderRadius: 4 } }
                    }
                    Item { width: 1; height: 14 * col.s }
                    SkeletonBox { boxWidth: 52 * col.s; boxHeight: 24 * col.s; borderRadius: 4 }
                    Item { width: 1; height: 18 * col.s }
                    HRow {
                        rowSpacing: 14 * col.s
                        SkeletonBox { boxWidth: 120 * col.s; boxHeight: 46 * col.s; borderRadius: 23 * col.s }
                        Repeater { model: 4; SkeletonBox { boxWidth: 46 * col.s; boxHeight: 46 * col.s; borderRadius: 23 * col.s } }
                    }
                    Item { width: 1; height: 28 * col.s }
                    HRow {
                        rowSpacing: 14 * col.s
                        Repeater { model: [90, 70, 70, 85, 75]; SkeletonBox { boxWidth: modelData * col.s; boxHeight: 32 * col.s; borderRadius: 16 * col.s } }
                    }
                }
            }
        }
    }

    Component {
        id: spotlight
        Item {
            readonly property real ch: root.landscape ? Math.min(200 * root.s, Math.max(120, 0.28 * root.vh)) : 140
            readonly property real heroWidth: root.landscape ? root.clamp(0.85 * root.vw, 450, 1100) : root.vw
            readonly property real padLeft: root.landscape ? (root.navbarLeft ? 120 : 40) : 20
            readonly property real padTop: root.landscape ? (root.tb - 12) / root.s + 10 / root.s : 0.26 * root.vh + root.tb
            readonly property real padRight: root.landscape ? 40 : 20
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: root.landscape ? Gradient.Horizontal : Gradient.Vertical
                    GradientStop { position: 0; color: root.landscape ? "transparent" : Qt.rgba(1, 1, 1, 25 / 255) }
                    GradientStop { position: root.landscape ? 0.55 : 0.45; color: Qt.rgba(1, 1, 1, 8 / 255) }
                    GradientStop { position: 1; color: root.landscape ? Qt.rgba(1, 1, 1, 25 / 255) : "transparent" }
                }
            }
            component SummaryCard: Rectangle {
                height: ch
                radius: 12
                color: Qt.rgba(1, 1, 1, 12 / 255)
                border.color: Qt.rgba(1, 1, 1, 20 / 255)
                border.width: 1
                SkeletonBox { x: 16 * root.s; y: 16 * root.s; boxWidth: 22 * root.s; boxHeight: 22 * root.s; borderRadius: 6 }
                Column {
                    x: 16 * root.s; anchors.bottom: parent.bottom; anchors.bottomMargin: 16 * root.s
                    SkeletonBox { boxWidth: 120 * root.s; boxHeight: 14 * root.s; borderRadius: 4 }
                    Item { width: 1; height: 6 * root.s }
                    SkeletonBox { boxWidth: 70 * root.s; boxHeight: 10 * root.s; borderRadius: 3 }
                }
                SkeletonBox { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 16 * root.s; boxWidth: 14 * root.s; boxHeight: 14 * root.s; borderRadius: 4 }
            }
            Flickable {
                anchors.fill: parent
                contentHeight: col.height + padTop + 30
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: col
                    x: padLeft; y: padTop
                    width: root.vw - padLeft - padRight
                    Column {
                        width: Math.min(heroWidth, col.width)
                        SkeletonBox { boxWidth: 240 * root.s; boxHeight: 12 * root.s; borderRadius: 3 }
                        Item { width: 1; height: 8 * root.s }
                        SkeletonBox { boxWidth: root.landscape ? 280 * root.s : 0.65 * root.vw; boxHeight: (root.landscape ? 48 : 40) * root.s; borderRadius: 8 }
                        Item { width: 1; height: 8 * root.s }
                        HRow { rowSpacing: 8 * root.s; Repeater { model: [40, 24, 54, 140]; SkeletonBox { boxWidth: modelData * root.s; boxHeight: 16 * root.s; borderRadius: 4 } } }
                        Item { width: 1; height: 8 * root.s }
                        HRow { rowSpacing: 8 * root.s; Repeater { model: [48, 44, 44, 58, 44]; SkeletonBox { boxWidth: modelData * root.s; boxHeight: 22 * root.s; borderRadius: 4 } } }
                        Item { width: 1; height: 16 * root.s }
                        Row { spacing: 12 * root.s; Repeater { model: 5; SkeletonBox { boxWidth: 52 * root.s; boxHeight: 52 * root.s; borderRadius: 26 * root.s } } }
                    }
                    Item { width: 1; height: 20 / root.s }
                    Row {
                        visible: root.landscape
                        spacing: 16
                        Repeater { model: 3; SummaryCard { width: (col.width - 32) / 3 } }
                    }
                    HRow {
                        visible: !root.landscape
                        rowSpacing: 14
                        Repeater { model: 3; SummaryCard { width: 260 } }
                    }
                }
            }
        }
    }

    Component {
        id: nouveau
        Item {
            readonly property bool wide: root.vw >= root.vh
            readonly property real g: root.heroScale
            readonly property real sideL: root.tv ? 0 : root.safeLeft
            readonly property real sideR: root.tv ? 0 : root.safeRight
            readonly property real padLeft: wide ? sideL + root.nouveauInset : 20
            readonly property real padTop: wide ? root.nouveauHeroTop() + root.safeTop : root.safeTop
            readonly property real padRight: wide ? root.nouveauInset + sideR : 20
            Shade { height: root.vh * 0.6; alphaTop: 30 }
            Component {
                id: heroBlocks
                Column {
                    SkeletonBox { boxWidth: 200 * g; boxHeight: 12 * g; borderRadius: 3 }
                    Item { width: 1; height: 16 * g }
                    SkeletonBox { boxWidth: wide ? 280 * g : 0.7 * root.vw; boxHeight: (wide ? 48 : 40) * g; borderRadius: 8 }
                    Item { width: 1; height: 14 * g }
                    HRow { width: root.vw - padLeft - padRight; rowSpacing: 8 * g; Repeater { model: [42, 24, 56, 48, 42]; SkeletonBox { boxWidth: modelData * g; boxHeight: 16 * g; borderRadius: 4 } } }
                    Item { width: 1; height: 20 * g }
                    Row {
                        spacing: 14 * g
                        SkeletonBox { boxWidth: 110 * g; boxHeight: 48 * g; borderRadius: 24 * g }
                        Repeater { model: 4; SkeletonBox { boxWidth: 48 * g; boxHeight: 48 * g; borderRadius: 24 * g } }
                    }
                }
            }
            Flickable {
                anchors.fill: parent
                contentHeight: col.height + padTop + 40
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: col
                    x: padLeft; y: padTop
                    width: root.vw - padLeft - padRight
                    Loader { active: wide; sourceComponent: heroBlocks }
                    Item {
                        visible: !wide
                        width: col.width
                        height: visible ? root.nouveauHeroMinHeight() : 0
                        Loader { active: !wide; anchors.bottom: parent.bottom; sourceComponent: heroBlocks }
                    }
                    Item { width: 1; height: 36 * g }
                    SkeletonBox { boxWidth: 90 * g; boxHeight: 20 * g; borderRadius: 4 }
                    Item { width: 1; height: 16 * g }
                    HRow {
                        height: 180 * g
                        rowSpacing: 16 * g
                        Repeater {
                            model: 5
                            Column {
                                SkeletonBox { boxWidth: 240 * g; boxHeight: 135 * g; borderRadius: 10 }
                                Item { width: 1; height: 8 * g }
                                SkeletonBox { boxWidth: 140 * g; boxHeight: 12 * g; borderRadius: 4 }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: minimalist
        Item {
            readonly property bool wide: root.vw >= root.vh
            readonly property real m: wide ? 56 : 20
            readonly property real ew: root.episodeCardWidth(wide, root.vw - 2 * m)
            readonly property real gap: wide ? 20 : 14
            Column {
                x: m
                width: root.vw - 2 * m
                anchors.bottom: parent.bottom
                anchors.bottomMargin: wide ? 44 : 28
                SkeletonBox { boxWidth: wide ? 300 : 210; boxHeight: wide ? 96 : 68; borderRadius: 8 }
                Item { width: 1; height: 26 }
                HRow {
                    scrolls: false
                    SkeletonBox { boxWidth: wide ? 210 : root.vw - 2 * m; boxHeight: wide ? 92 : 76; borderRadius: 46 }
                    Repeater {
                        model: wide ? 3 : 0
                        Row { Item { width: 22; height: 1 } SkeletonBox { boxWidth: 92; boxHeight: 92; borderRadius: 46 } }
                    }
                }
                Item { width: 1; height: 34 }
                HRow {
                    scrolls: false
                    Repeater {
                        model: 4
                        Row { SkeletonBox { boxWidth: ew; boxHeight: 9 * ew / 16; borderRadius: 16 } Item { width: gap; height: 1 } }
                    }
                }
            }
        }
    }
}
