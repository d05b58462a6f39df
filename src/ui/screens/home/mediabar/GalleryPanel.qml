import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One panel of the gallery: idle, its number and its name upright; open,
// the slide's facts, overview and people. Opening and closing run 620 ms.
Item {
    id: root
    required property MediaBarController controller
    property var slide: ({})
    property bool active: false
    property bool running: true
    // The trailer preview shows over this (active) panel: the scrim fades
    // out and the card shrinks to the title.
    property bool trailerVisible: false
    signal picked()
    readonly property color glow: slide.glowColor || "#4a5a78"
    property real v: active ? 1 : 0
    Behavior on v {
        enabled: root.running
        NumberAnimation { duration: 620; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.16, 1.0, 0.3, 1.0, 1, 1] }
    }

    Text {
        anchors.bottom: body.top
        anchors.bottomMargin: 4
        anchors.horizontalCenter: body.horizontalCenter
        opacity: 1 - root.v
        text: root.slide.number || ""
        textFormat: Text.PlainText
        color: Theme.colors.onSurface
        font.pixelSize: Theme.text.labelSmall.size || 11
        font.weight: Font.Bold
    }

    Rectangle {
        id: body
        anchors.fill: parent
        anchors.topMargin: 18
        radius: Theme.radius(14)
        color: Theme.colors.surface
        clip: true
        border.width: root.active && root.v > 0.01 ? 2 : 0
        border.color: Qt.rgba(root.glow.r, root.glow.g, root.glow.b, 0.55 * root.v)

        ArtworkImage {
            anchors.fill: parent
            source: root.slide.backdropUrl || ""
            opacity: 0.35 + 0.65 * root.v
            decodeWidth: 1280
        }
        Loader {
            anchors.fill: parent
            active: root.active && root.v > 0.01
            sourceComponent: TrailerLayer { controller: root.controller }
        }
        Rectangle {
            anchors.fill: parent
            opacity: root.trailerVisible ? 0 : 1
            Behavior on opacity { enabled: root.running; NumberAnimation { duration: 400 } }
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.15 * root.v) }
                GradientStop { position: 1.0; color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.25 + 0.7 * root.v) }
            }
        }
        // Idle: the name reads upwards, between two thin lines.
        Item {
            anchors.fill: parent
            opacity: 1 - root.v
            visible: opacity > 0.01
            readonly property real gap: Math.min(idleName.implicitWidth, parent.height * 0.72) / 2 + 10
            Rectangle { width: 1; anchors.horizontalCenter: parent.horizontalCenter; y: 8; height: Math.max(0, parent.height / 2 - parent.gap - 8); color: Qt.rgba(root.glow.r, root.glow.g, root.glow.b, 0.7) }
            Rectangle { width: 1; anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; anchors.bottomMargin: 8; height: Math.max(0, parent.height / 2 - parent.gap - 8); color: Qt.rgba(root.glow.r, root.glow.g, root.glow.b, 0.7) }
            Text {
                id: idleName
                anchors.centerIn: parent
                rotation: -90
                width: parent.height * 0.72
                horizontalAlignment: Text.AlignHCenter
                text: (root.slide.name || "").toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.onSurface
                font.pixelSize: Math.max(10, Math.min(16, parent.width * 0.45))
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, 1.5)
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.6)
            }
        }
        // Open while the trailer shows: the title alone, at the bottom left.
        Text {
            objectName: "mediaBarGalleryCompactTitle"
            visible: root.trailerVisible && root.v > 0.01
            opacity: root.v
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 28
            text: (root.slide.name || "").toUpperCase()
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.colors.onSurface
            font.pixelSize: Theme.text.headlineMedium.size || 28
            font.weight: Font.Black
            style: Text.Outline
            styleColor: Qt.rgba(0, 0, 0, 0.45)
        }
        // Open: the card.
        Loader {
            anchors.fill: parent
            anchors.margins: 28
            active: root.v > 0.01 && !root.trailerVisible
            opacity: root.v
            sourceComponent: Row {
                spacing: 24
                Column {
                    width: (parent.width - 24) * 3 / 5
                    anchors.bottom: parent.bottom
                    spacing: 10
                    Text {
                        objectName: "mediaBarGalleryTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: (root.slide.name || "").toUpperCase()
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                        font.pixelSize: Theme.text.headlineMedium.size || 28
                        font.weight: Font.Black
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: {
                                const pills = []
                                if (root.slide.runtime) pills.push({ t: root.slide.runtime, k: 0 })
                                if (root.slide.officialRating) pills.push({ t: root.slide.officialRating, k: 1 })
                                if (root.slide.year) pills.push({ t: root.slide.year, k: 0 })
                                for (const g of (root.slide.genres || "").split(" \u2022 "))
                                    if (g.length > 0) pills.push({ t: g, k: 2 })
                                return pills
                            }
                            Rectangle {
                                required property var modelData
                                width: pillText.implicitWidth + 16
                                height: pillText.implicitHeight + 8
                                radius: Theme.radius(height / 2)
                                color: modelData.k === 2 ? Qt.rgba(root.glow.r, root.glow.g, root.glow.b, 0.22)
                                     : modelData.k === 1 ? "transparent"
                                     : Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.35)
                                border.width: modelData.k === 1 ? 1 : 0
                                border.color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.55)
                                Text {
                                    id: pillText
                                    anchors.centerIn: parent
                                    text: parent.modelData.t
                                    textFormat: Text.PlainText
                                    color: Theme.colors.onSurface
                                    font.pixelSize: Theme.text.labelMedium.size || 12
                                }
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        visible: text.length > 0
                        text: root.slide.overview || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.9)
                        font.pixelSize: Theme.text.bodyMedium.size || 14
                    }
                }
                Rectangle {
                    width: (parent.width - 24) * 2 / 5
                    height: people.implicitHeight + 32
                    anchors.bottom: parent.bottom
                    radius: Theme.radius(14)
                    color: Qt.rgba(Theme.colors.scrim.r, Theme.colors.scrim.g, Theme.colors.scrim.b, 0.55)
                    Column {
                        id: people
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        spacing: 6
                        visible: root.controller.slideInfo.detailLoaded
                        Text { anchors.left: parent.left; visible: root.controller.slideInfo.director.length > 0; text: "DIRECTOR"; textFormat: Text.PlainText; color: root.glow; font.pixelSize: 11; font.weight: Font.Bold; font.letterSpacing: 1.5 }
                        Text { visible: root.controller.slideInfo.director.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: root.controller.slideInfo.director; textFormat: Text.PlainText; color: Theme.colors.onSurface; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight; font.pixelSize: Theme.text.bodyMedium.size || 14 }
                        Text { anchors.left: parent.left; visible: root.controller.slideInfo.cast.length > 0; text: "STARRING"; textFormat: Text.PlainText; color: root.glow; font.pixelSize: 11; font.weight: Font.Bold; font.letterSpacing: 1.5 }
                        Text { visible: root.controller.slideInfo.cast.length > 0; width: parent.width; horizontalAlignment: Text.AlignLeft; text: root.controller.slideInfo.cast; textFormat: Text.PlainText; color: Theme.colors.onSurface; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight; font.pixelSize: Theme.text.bodyMedium.size || 14 }
                    }
                    // Bars pulse while the people load.
                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 16
                        spacing: 8
                        visible: !root.controller.slideInfo.detailLoaded
                        property real pulse: 0
                        SequentialAnimation on pulse {
                            running: root.running && !root.controller.slideInfo.detailLoaded
                            loops: Animation.Infinite
                            NumberAnimation { to: 1; duration: 1200 }
                            NumberAnimation { to: 0; duration: 1200 }
                        }
                        Repeater {
                            model: [[0.4, 12], [0.7, 16], [0.3, 12], [0.85, 16], [0.6, 24]]
                            Rectangle {
                                required property var modelData
                                width: parent.width * modelData[0]
                                height: modelData[1]
                                radius: Theme.radius(4)
                                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08 + 0.1 * parent.pulse)
                            }
                        }
                    }
                }
            }
        }
    }
    HoverHandler {
        onHoveredChanged: if (hovered && !root.active) root.picked()
    }
    TapHandler {
        onTapped: root.active ? root.controller.open() : root.picked()
    }
}
