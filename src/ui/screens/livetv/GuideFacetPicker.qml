import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The TV facet selector's dialog: the facet's name, a list of "All" and the
// facet's values with their channel counts (the chosen one marked and
// focused), and Cancel. A choice closes it with that value; Cancel and Back
// close it without one. Focus returns to the selector either way.
FocusRestoringDialog {
    id: picker
    objectName: "guideFacetPicker"
    property string label
    property var choices: []
    property int selectedIndex: 0
    property var chooseAction: null

    // A value no longer offered opens the list on "All".
    function openFor(facetLabel, facetChoices, selected, action) {
        label = facetLabel
        choices = facetChoices
        selectedIndex = selected >= 0 && selected < facetChoices.length ? selected : 0
        chooseAction = action
        open()
    }
    function choose(index) {
        const action = picker.chooseAction
        picker.close()
        if (typeof action === "function")
            action(index)
    }

    onOpened: {
        list.currentIndex = picker.selectedIndex
        list.positionViewAtIndex(picker.selectedIndex, ListView.Contain)
        list.forceActiveFocus()
    }

    Rectangle {
        objectName: "guideFacetPickerSurface"
        width: 520
        height: column.implicitHeight + 40
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.97)
        Column {
            id: column
            x: 20; y: 20
            width: 480
            spacing: 12
            Text {
                text: picker.label
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 20
            }
            ListView {
                id: list
                objectName: "guideFacetPickerList"
                width: 480
                height: 320
                clip: true
                focus: true
                model: picker.choices
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                Accessible.role: Accessible.List
                Accessible.name: picker.label
                Keys.onPressed: event => {
                    if (DpadKeys.isSelectKey(event.key) && !event.isAutoRepeat) {
                        event.accepted = true
                        picker.choose(list.currentIndex)
                    } else if (DpadKeys.isDownKey(event.key) && list.currentIndex === list.count - 1) {
                        event.accepted = true
                        cancelButton.forceActiveFocus()
                    }
                }
                delegate: Rectangle {
                    id: option
                    required property int index
                    required property string modelData
                    objectName: "guideFacetOption_" + index
                    width: 480
                    height: 56
                    radius: 8
                    readonly property bool current: ListView.isCurrentItem && list.activeFocus
                    color: current ? Theme.withOpacity(Theme.colors.accent, 0.35) : "transparent"
                    border.width: current ? 2 : 0
                    border.color: Theme.colors.accent
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData
                    Accessible.checked: index === picker.selectedIndex
                    Text {
                        x: 16
                        width: parent.width - 64
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.modelData
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    SfSymbol {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        visible: option.index === picker.selectedIndex
                        icon: "check"
                        size: 22
                        color: Theme.colors.accent
                    }
                    TapHandler { onTapped: picker.choose(option.index) }
                }
            }
            GuidePill {
                id: cancelButton
                objectName: "guideFacetPickerCancel"
                label: L10n.tr.cancel
                action: () => picker.close()
                KeyNavigation.up: list
            }
        }
    }
}
