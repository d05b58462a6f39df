import QtQuick
import TarvoTV

// Lists options (TrackOption rows), marks the opener's current one and
// finishes with the index of the chosen one, or with nothing when it was
// cancelled or dismissed. With no current index the first row holds the
// focus; an index outside the list marks none, and Cancel takes the focus.
StyledPlayerDialog {
    id: dialog
    property alias options: selection.options
    property alias selectedIndex: selection.selectedIndex
    property Component footer: null
    showCancel: true
    bodyHeight: list.contentHeight

    TrackSelectorModel { id: selection }

    ListView {
        id: list
        objectName: "trackSelectorList"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        model: selection
        focus: true
        keyNavigationEnabled: true
        currentIndex: selection.focusRow
        boundsBehavior: Flickable.StopAtBounds
        footer: dialog.footer
        // A footer (the delay adjuster) comes between the rows and cancel.
        KeyNavigation.down: list.footerItem ? list.footerItem : dialog.cancelRow
        delegate: TrackRow {
            objectName: "trackRow_" + index
            width: ListView.view.width
            label: model.label
            secondLine: model.secondLine
            labelLineLimit: model.labelLineLimit
            secondLineLineLimit: model.secondLineLineLimit
            badges: model.badges
            scrollLabel: model.scrollLabel
            scrollSecondLine: model.scrollSecondLine
            selected: index === selection.markedRow
            focus: ListView.isCurrentItem && selection.focusRow >= 0
            onChosen: dialog.closeWith(index)
            onActiveFocusChanged: if (activeFocus) list.currentIndex = index
        }
    }
    onAboutToShow: {
        list.currentIndex = selection.focusRow
        // With no row to focus (none listed, or a choice no longer in the
        // list) the keys start on Cancel, which closes the picker unchanged.
        if (selection.focusRow >= 0)
            list.focus = true
        else
            dialog.cancelRow.focus = true
    }
}
