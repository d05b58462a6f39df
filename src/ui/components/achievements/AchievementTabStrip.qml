import QtQuick
import TarvoTV
import TarvoTV.Design

// The sliding pill tabs, centred; a negative index shows the first tab selected.
Item {
    id: strip
    property var labels: []
    property int selectedIndex: 0
    signal changeRequested(int index)
    // The focusable pills (a page's first focus).
    readonly property alias pills: tabs

    width: parent ? parent.width : implicitWidth
    implicitWidth: tabs.implicitWidth
    implicitHeight: tabs.implicitHeight

    SlidingPillTabs {
        id: tabs
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, implicitWidth > 0 ? implicitWidth : parent.width)
        labels: strip.labels
        selectedIndex: Math.max(0, strip.selectedIndex)
        alignment: Qt.AlignHCenter
        onChangeRequested: index => strip.changeRequested(index)
    }
}
