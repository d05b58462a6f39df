import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The personal rating dialog: the editor of the user's style (thumbs, five
// stars in half steps, or a number out of ten), then Clear (when the item has
// a rating) and Save (stars and numbers; a thumb press saves by itself).
// The model runs the chosen operation and asks for the close once it
// succeeded; while it runs every control is inert.
FocusRestoringDialog {
    id: dialog
    property PersonalRatingDialogModel model: null
    readonly property int style: model ? model.style : PersonalRatingDialogModel.Thumbs

    onOpened: Qt.callLater(focusFirst)
    onClosed: if (model) model.dismissed()
    // Focus moves between the controls by their own handlers; a move to
    // nothing (or a control that cannot take it) leaves the key unused.
    function moveTo(event, target) {
        if (target && target.visible && target.enabled) {
            target.forceActiveFocus()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }
    // The action Down leads to: Save when it can be pressed, else Clear.
    function firstAction() {
        return saveButton.visible && saveButton.enabled ? saveButton : clearButton
    }
    // The editor Up leads back to.
    function editor() {
        if (style === PersonalRatingDialogModel.Thumbs)
            return likeButton
        if (style === PersonalRatingDialogModel.Stars)
            return starRow
        return plusButton.enabled ? plusButton : minusButton
    }
    function focusFirst() {
        if (style === PersonalRatingDialogModel.Thumbs)
            likeButton.forceActiveFocus()
        else if (style === PersonalRatingDialogModel.Stars)
            starRow.forceActiveFocus()
    }
    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    Rectangle {
        id: panel
        objectName: "personalRatingDialog"
        width: Math.max(300, Math.min(400, (dialog.parent ? dialog.parent.width : 432) - 32))
        height: column.implicitHeight + 48
        radius: Theme.radius(20)
        color: Theme.withOpacity(Theme.colors.surface, 0.92)
        border.width: Theme.borders.chipBorder.width
        border.color: Theme.borders.chipBorder.color
        // A key that nothing inside used (numbers: nothing has the focus at
        // first) brings the focus to the editor.
        Keys.onPressed: event => {
            if (!DpadKeys.isDirectional(event.key) || dialog.style !== PersonalRatingDialogModel.Numeric)
                return
            minusButton.forceActiveFocus()
            event.accepted = true
        }

        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 20
            Text {
                text: L10n.tr.rate
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }

            // ---- thumbs ----
            Row {
                visible: dialog.style === PersonalRatingDialogModel.Thumbs
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                ThumbButton {
                    id: likeButton
                    objectName: "personalRatingLike"
                    icon: "thumb_up"
                    label: L10n.tr.like
                    selected: dialog.model ? dialog.model.likeSelected : false
                    Keys.onRightPressed: event => dialog.moveTo(event, dislikeButton)
                    Keys.onDownPressed: event => dialog.moveTo(event, dialog.firstAction())
                    pressAction: () => dialog.model.like()
                }
                ThumbButton {
                    id: dislikeButton
                    objectName: "personalRatingDislike"
                    icon: "thumb_down"
                    label: L10n.tr.dislike
                    selected: dialog.model ? dialog.model.dislikeSelected : false
                    Keys.onLeftPressed: event => dialog.moveTo(event, likeButton)
                    Keys.onDownPressed: event => dialog.moveTo(event, dialog.firstAction())
                    pressAction: () => dialog.model.dislike()
                }
            }

            // ---- stars ----
            Column {
                visible: dialog.style === PersonalRatingDialogModel.Stars
                width: parent.width
                spacing: 12
                FocusScope {
                    id: starRow
                    objectName: "personalRatingStars"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: stars.implicitWidth + 16
                    height: stars.implicitHeight + 8
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Slider
                    Accessible.name: starText.text
                    Keys.onDownPressed: event => dialog.moveTo(event, dialog.firstAction())
                    Keys.onPressed: event => {
                        if (event.isAutoRepeat)
                            return
                        const direction = DpadKeys.isLeftKey(event.key) ? -1 : DpadKeys.isRightKey(event.key) ? 1 : 0
                        if (direction !== 0 && dialog.model && dialog.model.starKey(direction))
                            event.accepted = true
                    }
                    FocusRing {
                        anchors.fill: parent
                        focused: starRow.activeFocus
                        radius: Theme.radius(8)
                        ringColor: FocusEnvironment.focusColor
                    }
                    Row {
                        id: stars
                        anchors.centerIn: parent
                        Repeater {
                            model: 5
                            delegate: Item {
                                id: star
                                required property int index
                                objectName: "personal_rating_star_" + index
                                width: 48; height: 48
                                readonly property int icon: dialog.model ? dialog.model.stars[index] : 0
                                SfSymbol {
                                    anchors.centerIn: parent
                                    size: 44
                                    color: "#FFC107"
                                    icon: star.icon === PersonalRatingDialogModel.FullStar ? "star"
                                        : star.icon === PersonalRatingDialogModel.HalfStar ? "star_half" : "star_border"
                                }
                                TapHandler {
                                    // On touch-down, as the finger lands: its left half is half a star.
                                    gesturePolicy: TapHandler.DragThreshold
                                    onPressedChanged: if (pressed && dialog.model)
                                        dialog.model.tapStar(star.index, point.position.x - 2 < 24)
                                }
                            }
                        }
                    }
                }
                Text {
                    id: starText
                    objectName: "personalRatingStarText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: dialog.model ? dialog.model.draftText : ""
                    textFormat: Text.PlainText
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                    font.pixelSize: 16
                }
            }

            // ---- numbers ----
            Row {
                visible: dialog.style === PersonalRatingDialogModel.Numeric
                anchors.horizontalCenter: parent.horizontalCenter
                ChromeButton {
                    id: minusButton
                    objectName: "personalRatingDecrease"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "remove"
                    minHeight: 48
                    enabled: dialog.model ? dialog.model.canDecrease : false
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.tr.decrease
                    PlainToolTip { visible: minusButton.lit; text: L10n.tr.decrease; delay: 500 }
                    Keys.onRightPressed: event => dialog.moveTo(event, plusButton)
                    Keys.onDownPressed: event => dialog.moveTo(event, dialog.firstAction())
                    pressAction: () => dialog.model.decrease()
                }
                Text {
                    objectName: "personalRatingNumber"
                    width: 120
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: dialog.model ? dialog.model.draftText : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurface
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                }
                ChromeButton {
                    id: plusButton
                    objectName: "personalRatingIncrease"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "add"
                    minHeight: 48
                    enabled: dialog.model ? dialog.model.canIncrease : false
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.tr.increase
                    PlainToolTip { visible: plusButton.lit; text: L10n.tr.increase; delay: 500 }
                    Keys.onLeftPressed: event => dialog.moveTo(event, minusButton)
                    Keys.onDownPressed: event => dialog.moveTo(event, dialog.firstAction())
                    pressAction: () => dialog.model.increase()
                }
            }

            // ---- actions ----
            Row {
                anchors.right: parent.right
                spacing: 8
                visible: dialog.style !== PersonalRatingDialogModel.Thumbs || (dialog.model ? dialog.model.hasClear : false)
                ChromeButton {
                    id: clearButton
                    objectName: "personalRatingClear"
                    visible: dialog.model ? dialog.model.hasClear : false
                    enabled: dialog.model ? !dialog.model.busy : false
                    icon: "clear"
                    text: L10n.tr.personalRatingClear
                    minHeight: 44
                    fontSize: 15
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Keys.onRightPressed: event => dialog.moveTo(event, saveButton.visible ? saveButton : null)
                    Keys.onUpPressed: event => dialog.moveTo(event, dialog.editor())
                    pressAction: () => dialog.model.clear()
                }
                ChromeButton {
                    id: saveButton
                    objectName: "personalRatingSave"
                    visible: dialog.style !== PersonalRatingDialogModel.Thumbs
                    enabled: dialog.model ? dialog.model.canSave : false
                    text: L10n.tr.save
                    filled: true
                    minHeight: 44
                    fontSize: 15
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Keys.onLeftPressed: event => dialog.moveTo(event, dialog.firstAction())
                    Keys.onUpPressed: event => dialog.moveTo(event, dialog.editor())
                    pressAction: () => dialog.model.save()
                }
            }
        }
    }

    // A thumb: an icon button, filled while selected, its label as tooltip.
    component ThumbButton: FocusScope {
        id: thumb
        property string icon
        property string label
        property bool selected: false
        property var pressAction: null
        readonly property bool lit: activeFocus || (hover.hovered && InputModeTracker.pointerIsLive)
        width: 64; height: 64
        activeFocusOnTab: true
        enabled: dialog.model ? !dialog.model.busy : false
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event)) {
                if (thumb.enabled && typeof thumb.pressAction === "function")
                    thumb.pressAction()
                event.accepted = true
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: thumb.selected ? Theme.withOpacity(Theme.colors.accent, 0.35) : "transparent"
            border.width: thumb.selected ? 2 : 1
            border.color: thumb.selected ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.4)
            opacity: thumb.enabled ? 1 : 0.5
        }
        FocusRing {
            anchors.fill: parent
            anchors.margins: -4
            focused: thumb.activeFocus
            radius: width / 2
            ringColor: FocusEnvironment.focusColor
        }
        SfSymbol {
            anchors.centerIn: parent
            icon: thumb.icon
            size: 28
            color: thumb.selected ? "white" : Theme.colors.onSurface
        }
        PlainToolTip { visible: hover.hovered; text: thumb.label; delay: 500 }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: if (thumb.enabled && typeof thumb.pressAction === "function") thumb.pressAction() }
    }
}
