import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The shuffle overlay's framed panel: the top strip (not on TV), the cards
// area in its four states, the selected item's title and info panel, and the
// action bar. It lays out and binds; the state decides.
FocusScope {
    id: panel
    property real windowWidth: 1280
    property real windowHeight: 800
    readonly property alias state: overlayState
    signal closeRequested()
    signal openRequested(string location)

    readonly property bool tv: overlayState.formFactor === ShuffleOverlayState.Tv
    readonly property bool phone: overlayState.formFactor === ShuffleOverlayState.Phone
    readonly property real marginX: phone ? 8 : 24
    readonly property real marginY: phone ? 8 : 18
    readonly property real innerPad: phone ? 14 : 22
    readonly property color focusColor: FocusEnvironment.focusColor

    width: Math.min(phone ? 460 : tv ? 1680 : 1480, windowWidth - 2 * marginX)
    height: Math.min(windowHeight - 2 * marginY, phone ? 860 : tv ? 1000 : 900)
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: L10n.tr.randomShuffleLabel

    ShuffleOverlayState {
        id: overlayState
        onInitialFocusRequested: Qt.callLater(panel.initialFocus)
        onCardFocusRequested: index => panel.focusCard(index)
        onOpenRequested: location => panel.openRequested(location)
        onPickerRequested: picker => {
            pickerDialog.title = picker === ShuffleOverlayState.GenrePicker ? L10n.tr.shuffleSelectGenre : L10n.tr.shuffleSelectLibrary
            pickerDialog.emptyText = picker === ShuffleOverlayState.GenrePicker ? L10n.tr.shuffleNoGenres : L10n.tr.shuffleNoLibraries
            pickerDialog.open()
        }
    }

    // Left and right along the row, down to the actions, up to the close button.
    function rowKey(index, event) {
        const forward = (event.key === Qt.Key_Right) !== (Qt.application.layoutDirection === Qt.RightToLeft)
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            const next = index + (forward ? 1 : -1)
            if (next >= 0 && next < overlayState.count)
                focusCard(next)
            return true
        }
        if (event.key === Qt.Key_Down) {
            rerollCard.forceActiveFocus()
            return true
        }
        if (event.key === Qt.Key_Up && closeButton.visible) {
            closeButton.forceActiveFocus()
            return true
        }
        return false
    }
    function cardAt(index) {
        return phone ? (pageView.itemAtIndex(index) ? pageView.itemAtIndex(index).card : null)
                     : (cardRepeater.itemAt(index) ? cardRepeater.itemAt(index).card : null)
    }
    function focusCard(index) {
        const card = cardAt(index)
        if (card)
            card.forceActiveFocus()
        return card !== null
    }
    function initialFocus() {
        if (overlayState.count > 0) {
            const index = overlayState.selectedIndex < overlayState.count ? overlayState.selectedIndex : 0
            if (phone)
                pageView.positionViewAtIndex(index, ListView.Center)
            if (focusCard(index))
                return
        }
        rerollCard.forceActiveFocus()
    }
    Component.onCompleted: rerollCard.forceActiveFocus()

    // ---- the frame ----
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.radius(panel.phone ? 22 : 28)
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.background, 0.97) }
            GradientStop { position: 1; color: Theme.withOpacity(Theme.colors.surface, 0.96) }
        }
        border.width: Math.max(1, Theme.borders.chipBorder.width)
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.22)
    }
    Rectangle {
        // The accent glow near the top; takes no input.
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height * 0.3
        width: parent.width * 0.9
        height: parent.height * 0.7
        radius: width / 2
        opacity: 0.9
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withOpacity(Theme.colors.accent, 0.12) }
            GradientStop { position: 0.44; color: Theme.withOpacity(Theme.colors.accent, 0.04) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Keys.onEscapePressed: event => { event.accepted = true; panel.closeRequested() }

    Column {
        id: content
        x: panel.innerPad
        y: panel.innerPad
        width: panel.width - 2 * panel.innerPad
        spacing: panel.phone ? 10 : 14

        // ---- top strip ----
        Item {
            id: topStrip
            visible: !panel.tv
            width: parent.width
            height: visible ? (panel.phone ? 30 : 34) : 0
            Rectangle {
                height: parent.height
                width: pillRow.implicitWidth + 24
                radius: height / 2
                color: Theme.withOpacity(Theme.colors.scrim, 0.34)
                border.width: Math.max(1, Theme.borders.cardBorder.width)
                border.color: Theme.withOpacity(Theme.colors.onSurface, 0.22)
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 6
                    SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "shuffle"; size: 14; color: Theme.colors.accent }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: "RANDOM " + L10n.tr.shuffle.toUpperCase()
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.94)
                        font.pixelSize: panel.phone ? 10 : 11
                        font.weight: Font.Bold
                        font.letterSpacing: L10n.letterSpacingFor(text, 1.05)
                    }
                }
            }
            FocusScope {
                id: closeButton
                objectName: "shuffleClose"
                anchors.right: parent.right
                width: parent.height; height: parent.height
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: L10n.tr.close
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                        event.accepted = true
                        panel.closeRequested()
                    }
                }
                KeyNavigation.down: rerollCard
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.withOpacity(Theme.colors.scrim, 0.34)
                    border.width: closeButton.activeFocus ? 2 : 0
                    border.color: panel.focusColor
                }
                SfSymbol { anchors.centerIn: parent; icon: "close"; size: 16; color: Theme.withOpacity(Theme.colors.onSurface, 0.92) }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.closeRequested() }
            }
        }

        // ---- cards area ----
        Item {
            id: cardsArea
            objectName: "shuffleCardsArea"
            width: parent.width
            height: Math.max(120, panel.height - 2 * panel.innerPad - topStrip.height - header.height - info.height
                                   - actions.height - 4 * content.spacing)
            readonly property var row: overlayState.rowLayout(width, height)

            BusyIndicatorRing {
                objectName: "shuffleSpinner"
                anchors.centerIn: parent
                size: 36
                visible: overlayState.cardsState === ShuffleOverlayState.Loading
            }
            Text {
                objectName: "shuffleEmpty"
                anchors.centerIn: parent
                visible: overlayState.cardsState === ShuffleOverlayState.Empty
                textFormat: Text.PlainText
                text: L10n.tr.noItemsFound
                color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                font.pixelSize: 16
            }
            Column {
                objectName: "shuffleError"
                anchors.centerIn: parent
                width: Math.min(420, parent.width)
                spacing: 12
                visible: overlayState.cardsState === ShuffleOverlayState.Error
                SfSymbol { anchors.horizontalCenter: parent.horizontalCenter; icon: "wifi_off"; size: panel.phone ? 26 : 30; color: Theme.withOpacity(Theme.colors.onSurface, 0.84) }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: L10n.tr.unableToConnectToServer
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.82)
                    font.pixelSize: panel.phone ? 14 : 15
                    font.weight: Font.DemiBold
                }
                FocusScope {
                    id: retryButton
                    objectName: "shuffleRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: retryRow.implicitWidth + 32
                    height: 40
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: L10n.tr.tryAgain
                    KeyNavigation.down: rerollCard
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                            event.accepted = true
                            if (!event.isAutoRepeat)
                                overlayState.retry()
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius(20)
                        color: "transparent"
                        border.width: retryButton.activeFocus ? 2 : 1
                        border.color: retryButton.activeFocus ? panel.focusColor : Theme.withOpacity(Theme.colors.onSurface, 0.4)
                    }
                    Row {
                        id: retryRow
                        anchors.centerIn: parent
                        spacing: 8
                        SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "refresh"; size: 18; color: Theme.colors.onSurface }
                        Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: L10n.tr.tryAgain; color: Theme.colors.onSurface; font.pixelSize: 14 }
                    }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: overlayState.retry() }
                }
            }

            // Desktop and TV: one row, the selected card scaled up.
            Row {
                id: cardRow
                visible: !panel.phone && overlayState.cardsState === ShuffleOverlayState.Ready
                anchors.horizontalCenter: parent.horizontalCenter
                y: 4
                spacing: cardsArea.row.spacing
                Repeater {
                    id: cardRepeater
                    model: panel.phone ? null : overlayState.cards
                    delegate: Item {
                        id: slot
                        required property int index
                        required property var model
                        readonly property alias card: rowCard
                        readonly property bool selected: index === overlayState.selectedIndex
                        width: cardsArea.row.cardWidth
                        height: rowCard.height
                        MediaCard {
                            id: rowCard
                            objectName: "shuffleCard_" + slot.index
                            cardWidth: cardsArea.row.cardWidth
                            aspectRatio: slot.model.aspectRatio
                            accessibleLabel: slot.model.name
                            imageUrl: overlayState.imageUrl(slot.index, cardsArea.row.cardWidth)
                            itemType: slot.model.itemType
                            isFavorite: slot.model.favorite
                            isPlayed: slot.model.played
                            unplayedCount: slot.model.unplayedCount >= 0 ? slot.model.unplayedCount : undefined
                            playedPercentage: slot.model.playedPercentage > 0 ? slot.model.playedPercentage : undefined
                            focusColor: panel.focusColor
                            transformOrigin: Item.Top
                            scale: slot.selected ? cardsArea.row.selectedScale : 0.9
                            Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
                            tapAction: () => overlayState.cardTapped(slot.index)
                            focusAction: () => overlayState.select(slot.index)
                            hoverStartAction: () => overlayState.select(slot.index)
                            longPressAction: () => overlayState.select(slot.index)
                            keyHandler: (event, released) => released ? false : panel.rowKey(slot.index, event)
                            Rectangle {
                                // The dimming of the cards not selected.
                                anchors.fill: parent
                                visible: !Theme.isNeonPulse
                                radius: Theme.borders.cardRadius.value
                                color: Theme.colors.background
                                opacity: slot.selected ? 0 : 0.5
                                Behavior on opacity { NumberAnimation { duration: 180 } }
                            }
                        }
                    }
                }
            }

            // Phone: a page view with the neighbours showing at the sides.
            ListView {
                id: pageView
                objectName: "shufflePages"
                visible: panel.phone && overlayState.cardsState === ShuffleOverlayState.Ready
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: (width - width * 0.62) / 2
                preferredHighlightEnd: preferredHighlightBegin + width * 0.62
                highlightMoveDuration: 220
                clip: true
                model: panel.phone ? overlayState.cards : null
                onCurrentIndexChanged: if (panel.phone && currentIndex >= 0) {
                    overlayState.select(currentIndex)
                    panel.focusCard(currentIndex)
                }
                readonly property real cardWidth: overlayState.phoneCardWidth(width)
                delegate: Item {
                    id: page
                    required property int index
                    required property var model
                    readonly property alias card: pageCard
                    readonly property real distance: Math.min(1, Math.abs(pageView.currentIndex - index))
                    width: pageView.width * 0.62
                    height: pageView.height
                    MediaCard {
                        id: pageCard
                        objectName: "shuffleCard_" + page.index
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12 * page.distance
                        transformOrigin: Item.Top
                        scale: 1 - 0.18 * page.distance
                        cardWidth: pageView.cardWidth
                        aspectRatio: page.model.aspectRatio
                        accessibleLabel: page.model.name
                        imageUrl: overlayState.imageUrl(page.index, pageView.cardWidth)
                        itemType: page.model.itemType
                        isFavorite: page.model.favorite
                        isPlayed: page.model.played
                        focusColor: panel.focusColor
                        tapAction: () => overlayState.cardTapped(page.index)
                        focusAction: () => overlayState.select(page.index)
                        longPressAction: () => overlayState.select(page.index)
                        KeyNavigation.down: rerollCard
                        Rectangle {
                            anchors.fill: parent
                            visible: !Theme.isNeonPulse
                            radius: Theme.borders.cardRadius.value
                            color: Theme.colors.background
                            opacity: 0.5 * page.distance
                        }
                    }
                }
            }
        }

        // ---- title ----
        Text {
            id: header
            objectName: "shuffleTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: overlayState.title
            elide: Text.ElideRight
            maximumLineCount: 1
            lineHeight: 1.05
            color: Theme.colors.onSurface
            font.pixelSize: panel.phone ? 22 : 32
            font.weight: Font.ExtraBold
        }

        // ---- info panel ----
        Rectangle {
            id: info
            objectName: "shuffleInfo"
            width: parent.width
            height: infoContent.height + 24
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.scrim, 0.35)
            border.width: Math.max(1, Theme.borders.cardBorder.width)
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
            Behavior on height { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
            Item {
                id: infoContent
                x: 14; y: 12
                width: parent.width - 28
                height: overlayState.hasSelection ? itemInfo.implicitHeight : (panel.phone ? 36 : 44)
                Text {
                    visible: !overlayState.hasSelection
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: L10n.tr.noItemsFound
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    font.pixelSize: 14
                }
                Column {
                    id: itemInfo
                    objectName: "shuffleItemInfo"
                    visible: overlayState.hasSelection
                    width: parent.width
                    spacing: 8
                    property string shownKey: overlayState.selectionKey
                    onShownKeyChanged: { opacity = 0; fadeIn.restart() }
                    NumberAnimation { id: fadeIn; target: itemInfo; property: "opacity"; to: 1; duration: 180; easing.type: Easing.OutQuad }
                    Flow {
                        id: metaLine
                        width: parent.width
                        spacing: 4
                        visible: children.length > 1 && (overlayState.officialRating.length > 0 || overlayState.metaTexts.length > 0 || overlayState.ratingsShown)
                        Rectangle {
                            visible: overlayState.officialRating.length > 0
                            width: chipText.implicitWidth + 14
                            height: 22
                            radius: Theme.borders.chipRadius.value
                            color: Theme.borders.chipBackground
                            border.width: Math.max(1, Theme.borders.chipBorder.width)
                            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.3)
                            Text { id: chipText; anchors.centerIn: parent; textFormat: Text.PlainText; text: overlayState.officialRating; color: Theme.withOpacity(Theme.colors.onSurface, 0.9); font.pixelSize: 11; font.weight: Font.Bold; font.letterSpacing: 0.35 }
                        }
                        Repeater {
                            model: overlayState.metaTexts
                            delegate: Row {
                                required property int index
                                required property string modelData
                                spacing: 2
                                height: 22
                                Item {
                                    visible: index > 0 || overlayState.officialRating.length > 0
                                    width: 8; height: parent.height
                                    Rectangle { anchors.centerIn: parent; width: 4; height: 4; radius: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.45) }
                                }
                                Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: modelData; color: Theme.withOpacity(Theme.colors.onSurface, 0.9); font.pixelSize: 13; font.weight: Font.DemiBold }
                            }
                        }
                        Row {
                            visible: overlayState.ratingsShown
                            spacing: 2
                            height: 22
                            Item {
                                visible: overlayState.officialRating.length > 0 || overlayState.metaTexts.length > 0
                                width: 8; height: parent.height
                                Rectangle { anchors.centerIn: parent; width: 4; height: 4; radius: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.45) }
                            }
                            RatingsRow {
                                anchors.verticalCenter: parent.verticalCenter
                                ratings: overlayState.ratings
                                communityRating: overlayState.communityRating >= 0 ? overlayState.communityRating : undefined
                                criticRating: overlayState.criticRating >= 0 ? overlayState.criticRating : undefined
                            }
                        }
                    }
                    Text {
                        objectName: "shuffleDescription"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: overlayState.description
                        wrapMode: Text.WordWrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        lineHeight: 1.3
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.86)
                        font.pixelSize: 12
                        height: Math.max(implicitHeight, 12 * 1.3 * 3 + 4)
                    }
                }
            }
        }

        // ---- action bar ----
        Rectangle {
            id: actions
            width: parent.width
            height: actionColumn.implicitHeight + 20
            radius: Theme.radius(panel.phone ? 20 : panel.tv ? 18 : 24)
            color: Theme.withOpacity(Theme.colors.scrim, 0.28)
            border.width: Math.max(1, Theme.borders.cardBorder.width)
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.15)
            Column {
                id: actionColumn
                x: 10; y: 10
                width: parent.width - 20
                spacing: 8
                Row {
                    visible: overlayState.loading
                    spacing: 8
                    BusyIndicatorRing { size: 16; anchors.verticalCenter: parent.verticalCenter }
                    Text { objectName: "shuffleLoadingText"; anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: L10n.tr.loadingShuffle; color: Theme.withOpacity(Theme.colors.onSurface, 0.8); font.pixelSize: 12; font.weight: Font.DemiBold }
                }
                Row {
                    id: actionRow
                    readonly property real gap: panel.phone || panel.tv ? 8 : 12
                    readonly property real unit: (width - 2 * gap) / (panel.phone ? 3 : 100)
                    width: parent.width
                    spacing: gap
                    ShuffleActionCard {
                        id: libraryCard
                        objectName: "shuffleLibrary"
                        width: actionRow.unit * (panel.phone ? 1 : 30)
                        title: L10n.tr.libraryShuffleLabel
                        subtitle: panel.tv ? "" : L10n.tr.shuffleSelectLibrary
                        icon: "video_library"
                        phone: panel.phone
                        tv: panel.tv
                        action: () => overlayState.chooseLibrary()
                        KeyNavigation.right: rerollCard
                        KeyNavigation.left: genresCard
                    }
                    ShuffleActionCard {
                        id: rerollCard
                        objectName: "shuffleReroll"
                        width: actionRow.unit * (panel.phone ? 1 : 40)
                        title: L10n.tr.randomShuffleLabel
                        icon: "shuffle"
                        phone: panel.phone
                        tv: panel.tv
                        action: () => overlayState.reshuffle()
                        KeyNavigation.left: libraryCard
                        KeyNavigation.right: genresCard
                    }
                    ShuffleActionCard {
                        id: genresCard
                        objectName: "shuffleGenres"
                        width: actionRow.unit * (panel.phone ? 1 : 30)
                        title: L10n.tr.genresShuffleLabel
                        subtitle: panel.tv ? "" : L10n.tr.shuffleSelectGenre
                        icon: "category"
                        phone: panel.phone
                        tv: panel.tv
                        action: () => overlayState.chooseGenre()
                        KeyNavigation.left: rerollCard
                        KeyNavigation.right: libraryCard
                    }
                }
            }
        }
    }

    // Up from an action card: the selected card, else the retry button.
    Keys.onUpPressed: event => {
        if (libraryCard.activeFocus || rerollCard.activeFocus || genresCard.activeFocus) {
            event.accepted = true
            if (overlayState.count > 0)
                panel.focusCard(overlayState.selectedIndex)
            else if (retryButton.visible)
                retryButton.forceActiveFocus()
            else if (closeButton.visible)
                closeButton.forceActiveFocus()
        }
    }

    ShufflePickerDialog {
        id: pickerDialog
        state: overlayState
    }
}
