import QtQuick
import TarvoTV.Design

// Compact tab bar: labels on a stadium pane with a thumb under the selected tab. The parent
// owns the selected index; changes are asked for through changeRequested.
FocusScope {
    id: root
    property var labels: []
    property int selectedIndex: 0
    // Returns true when it handled the key; absent means not handled.
    property var verticalKeyAction: null
    property int alignment: Qt.AlignHCenter

    signal changeRequested(int index)
    signal leftEdge()

    readonly property bool glass: Theme.glassLookActive
    readonly property bool springThumb: glass && Theme.blursBackdrop
    readonly property color thumbColor: glass ? Theme.withOpacity(Theme.colors.onSurface, 0.22) : Theme.colors.accent
    readonly property bool bounded: widths.length > 0 && width > 0
    readonly property real track: PillTabsController.trackWidth(widths) + 10
    readonly property bool fits: bounded && width >= track
    readonly property bool rightToLeft: LayoutMirroring.enabled

    property var widths: []
    // The left edge of a box that starts `start` from the row's start, and
    // the offset from the start of a point at x (a width of 0).
    function placed(start, width) {
        return PillTabsController.readingLeft(start, width, row.width, root.rightToLeft);
    }
    // The labels' own widths; each tab adds its padding to its label.
    property var labelWidths: []
    // 30 around each label; less, down to 14, where that lets every tab fit
    // the width (a phone's), so no label is cut at the edge.
    readonly property real tabPadding: {
        if (width <= 0 || labelWidths.length === 0)
            return 30;
        let labels = 0;
        for (let i = 0; i < labelWidths.length; ++i)
            labels += labelWidths[i];
        const room = Math.floor((width - 10 - labels) / labelWidths.length);
        return Math.max(14, Math.min(30, room));
    }
    property int shownIndex: selectedIndex
    property bool pressed: false
    property bool dragging: false
    property real dragLeft: 0
    property int dragIndex: 0

    implicitWidth: track
    implicitHeight: 34 + 10
    activeFocusOnTab: true

    function measure() {
        const out = [];
        const labelsOut = [];
        for (let i = 0; i < repeater.count; ++i) {
            const tab = repeater.itemAt(i);
            if (!tab || tab.width <= 0) {
                Qt.callLater(measure);
                return;
            }
            out.push(tab.width);
            labelsOut.push(tab.labelWidth);
        }
        if (labelsOut.length > 0 && JSON.stringify(labelsOut) !== JSON.stringify(labelWidths))
            labelWidths = labelsOut;
        if (out.length > 0 && JSON.stringify(out) !== JSON.stringify(widths))
            widths = out;
    }
    function settle(i) {
        dragging = false;
        pressed = false;
        shownIndex = i;
        if (selectedIndex !== i)
            changeRequested(i);
    }

    onLabelsChanged: {
        if (widths.length !== labels.length) {
            widths = [];
            labelWidths = [];
            shownIndex = selectedIndex;
        }
        Qt.callLater(measure);
    }
    onTabPaddingChanged: Qt.callLater(measure)
    onSelectedIndexChanged: {
        shownIndex = selectedIndex;
        Qt.callLater(ensureVisible);
    }
    onFitsChanged: if (fits) flick.contentX = 0
    function ensureVisible() {
        const tab = repeater.itemAt(selectedIndex);
        if (!tab || fits || !bounded)
            return;
        const target = tab.x + tab.width / 2 - flick.width / 2;
        scrollAnim.to = Math.max(0, Math.min(flick.contentWidth - flick.width, target));
        scrollAnim.restart();
    }
    Component.onCompleted: Qt.callLater(measure)

    Keys.onPressed: event => {
        const d = PillTabsController.keyDecision(event.key, event.isAutoRepeat, root.rightToLeft,
                                                 root.selectedIndex, root.labels.length);
        if (d.vertical !== "") {
            event.accepted = typeof root.verticalKeyAction === "function"
                             && root.verticalKeyAction(d.vertical === "up") === true;
            return;
        }
        if (d.changeTo >= 0)
            root.changeRequested(d.changeTo);
        if (d.leftEdge)
            root.leftEdge();
        event.accepted = d.handled;
    }

    Item {
        id: bar
        width: root.bounded ? Math.min(root.width, root.track) : root.track
        height: 44
        // A bar at the start stands at the right right to left.
        x: !root.bounded ? 0 : root.alignment & Qt.AlignHCenter ? (root.width - width) / 2
                                : ((root.alignment & Qt.AlignRight) !== 0) !== root.rightToLeft ? root.width - width : 0

        // Focus halo
        Rectangle {
            objectName: "pillTabsFocusFrame"
            anchors.fill: pane
            anchors.margins: -3
            radius: height / 2
            visible: root.activeFocus
            color: root.glass ? Qt.rgba(1, 1, 1, 0.10) : Theme.withOpacity(Theme.colors.accent, 0.18)
            border.width: 2
            border.color: root.glass ? "white" : Theme.colors.accent
        }

        GlassPane {
            id: pane
            anchors.fill: parent
            color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
            tier: root.glass ? Theme.glassTier : "solid"
            radius: 999
            blur: 12
            padding: 5

            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: row.width
                contentHeight: 34
                clip: !root.fits
                interactive: !root.fits
                boundsBehavior: Flickable.StopAtBounds
                NumberAnimation { id: scrollAnim; target: flick; property: "contentX"; duration: 200; easing.type: Easing.OutQuad }

                // Plain thumb, under its tab: the tabs read from the right
                // right to left, the thumb's offsets count from the start.
                Rectangle {
                    objectName: "pillTabsThumb"
                    visible: !root.springThumb && root.shownIndex >= 0 && root.shownIndex < root.widths.length
                    x: root.placed(PillTabsController.leftOf(root.widths, root.shownIndex), width)
                    width: root.widths[root.shownIndex] || 0
                    height: 34
                    radius: 17
                    color: root.thumbColor
                    border.width: root.glass ? 0.5 : 0
                    border.color: Theme.withOpacity(Theme.colors.onSurface, 0.25)
                    Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                }

                // Spring (jelly) thumb
                Item {
                    id: jelly
                    visible: root.springThumb && root.shownIndex >= 0 && root.shownIndex < root.widths.length
                    readonly property real targetLeft: root.dragging ? root.dragLeft : PillTabsController.leftOf(root.widths, root.shownIndex)
                    readonly property real targetWidth: root.widths[root.dragging ? root.dragIndex : root.shownIndex] || 0
                    SpringValue { id: pos; target: jelly.targetLeft; duration: root.dragging ? 150 : 350; bounce: root.dragging ? 0.14 : 0.15 }
                    SpringValue { id: lift; target: root.pressed || Math.abs(pos.value - jelly.targetLeft) > 4 ? 1 : 0; duration: 300; bounce: 0.15 }
                    SpringValue { id: widthSpring; target: jelly.targetWidth; duration: 350; bounce: 0.15 }
                    FrameAnimation {
                        running: jelly.visible && !(pos.settled && lift.settled && widthSpring.settled)
                        onTriggered: { pos.step(frameTime); lift.step(frameTime); widthSpring.step(frameTime); }
                    }
                    Component.onCompleted: { pos.snap(targetLeft); widthSpring.snap(targetWidth); }
                    readonly property real stretch: Math.min(0.3, Math.abs(pos.velocity / 150) * 0.02)
                    Rectangle {
                        objectName: "pillTabsThumb"
                        x: root.placed(pos.value, widthSpring.value) - 10 * lift.value
                        y: -5 * lift.value
                        width: widthSpring.value + 20 * lift.value
                        height: 34 + 10 * lift.value
                        radius: height / 2
                        color: root.thumbColor
                        border.width: 0.5 + lift.value
                        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.25 + 0.3 * lift.value)
                        transform: Scale { origin.x: width / 2; origin.y: height / 2; xScale: 1 + jelly.stretch; yScale: 1 - jelly.stretch / 2 }
                    }
                }

                Row {
                    id: row
                    Repeater {
                        id: repeater
                        model: root.labels
                        Item {
                            required property int index
                            required property string modelData
                            readonly property real labelWidth: label.implicitWidth
                            width: label.implicitWidth + root.tabPadding
                            height: 34
                            onWidthChanged: Qt.callLater(root.measure)
                            Text {
                                id: label
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: parent.modelData
                                font.pixelSize: 13
                                font.weight: parent.index === root.selectedIndex ? Font.DemiBold : Font.Medium
                                elide: Text.ElideRight
                                color: parent.index === root.selectedIndex
                                       ? (root.glass ? Theme.colors.onSurface : Theme.colors.onAccent)
                                       : Theme.withOpacity(Theme.colors.onSurface, 0.75)
                            }
                            TapHandler { onTapped: root.changeRequested(parent.index) }
                        }
                    }
                }

                MouseArea {
                    anchors.fill: row
                    enabled: root.springThumb && root.fits
                    preventStealing: true
                    property real lastX: 0
                    property real lastT: 0
                    property real velocity: 0
                    onPressed: mouse => { root.pressed = true; lastX = mouse.x; lastT = Date.now(); velocity = 0; mouse.accepted = true; }
                    onPositionChanged: mouse => {
                        const now = Date.now();
                        if (now > lastT)
                            velocity = (mouse.x - lastX) / ((now - lastT) / 1000);
                        lastX = mouse.x; lastT = now;
                        const d = PillTabsController.dragUpdate(root.widths, root.placed(mouse.x, 0));
                        root.dragging = true;
                        root.dragIndex = d.index;
                        root.dragLeft = d.left;
                    }
                    onReleased: mouse => {
                        if (root.dragging)
                            root.settle(PillTabsController.dragEnd(root.widths, root.dragIndex, root.dragLeft, root.rightToLeft ? -velocity : velocity));
                        else {
                            root.pressed = false;
                            root.changeRequested(PillTabsController.indexAt(root.widths, root.placed(mouse.x, 0)));
                        }
                    }
                    onCanceled: {
                        if (root.dragging)
                            root.settle(PillTabsController.indexAt(root.widths, root.dragLeft + (root.widths[root.dragIndex] || 0) / 2));
                        root.pressed = false;
                    }
                }
            }
        }
    }
}
