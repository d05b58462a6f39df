import QtQuick
import TarvoTV
import TarvoTV.Design

// A titled section whose body scrolls sideways, with previous/next arrows on
// the desktop layout. The body is a Flickable the owner puts in `body`; the
// arrows move it by 480, or run the edge actions when it cannot move.
Column {
    id: root
    property string title
    property Flickable flickable: null
    property Component trailing: null
    property bool showArrows: false
    property real headerLeft: 16
    property real headerTop: 16
    property real headerRight: 8
    property real headerBottom: 8
    property real spacingBelowHeader: 0
    property color titleColor: Theme.colors.onSurface
    property real titleSize: Theme.text.titleLarge.size || 22
    property var atStartAction: null
    property var atEndAction: null
    default property alias body: bodyHolder.data
    readonly property bool arrowsWanted: showArrows && !CardRules.isPhone() && !CardRules.isTV()
    readonly property bool headerShown: title.length > 0 || trailing !== null || arrowsWanted

    function scrollBy(delta) {
        const f = root.flickable
        if (f) {
            const target = CardRules.arrowScrollTarget(f.contentX - f.originX,
                                                       Math.max(0, f.contentWidth - f.width), delta)
            if (target >= 0) {
                scrollAnimation.to = target + f.originX
                scrollAnimation.restart()
                return
            }
        }
        const action = delta > 0 ? root.atEndAction : root.atStartAction
        if (typeof action === "function")
            action()
    }

    NumberAnimation {
        id: scrollAnimation
        target: root.flickable
        property: "contentX"
        duration: 380
        easing.type: Easing.InOutQuad
    }

    Item {
        visible: root.headerShown
        width: root.width
        height: visible ? headerRow.height + root.headerTop + root.headerBottom : 0
        Row {
            id: headerRow
            x: root.headerLeft
            y: root.headerTop
            width: root.width - root.headerLeft - root.headerRight
            spacing: 4
            Text {
                width: headerRow.width - trailingLoader.width - arrows.width - 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.title
                elide: Text.ElideRight
                color: root.titleColor
                font.pixelSize: root.titleSize
                font.weight: Font.Bold
            }
            Loader {
                id: trailingLoader
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.trailing
            }
            Row {
                id: arrows
                visible: root.arrowsWanted
                width: visible ? implicitWidth : 0
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: [{ delta: -480, name: "arrowLeft" },
                            { delta: 480, name: "arrowRight" }]
                    delegate: Item {
                        required property var modelData
                        objectName: modelData.name
                        width: 32
                        height: 32
                        SfSymbol {
                            anchors.centerIn: parent
                            // Read from the right, the section's start is at
                            // the right: each arrow points the way it scrolls.
                            icon: parent.LayoutMirroring.enabled === (parent.modelData.delta < 0) ? "chevron_right" : "chevron_left"
                            size: 24
                            color: root.titleColor
                        }
                        TapHandler { onTapped: root.scrollBy(parent.modelData.delta) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
        }
    }
    Item {
        visible: root.headerShown && root.spacingBelowHeader > 0
        width: 1
        height: visible ? root.spacingBelowHeader : 0
    }
    Item {
        id: bodyHolder
        width: root.width
        height: childrenRect.height
    }
}
