import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// A game's page: the backdrop (the game's screenshot, else its title screen,
// else its box art blurred, over a gradient of its colour), the box-art
// poster, title, system and summary, the pills, Play or Continue (with
// Restart when a save exists) and the player choice, the overview, the
// details and the rail of the system's other games. Narrow windows off TV
// stack it all; wide windows and TV set the poster beside the text.
FocusScope {
    id: page
    objectName: "gameDetailScreen"
    property RoutePage route
    focus: true
    readonly property bool tv: FocusEnvironment.isTV
    readonly property bool portrait: !tv && width < 720
    readonly property real posterWidth: portrait ? 104 : tv ? 168 : 150

    GameDetailScreenModel {
        id: screen
        route: page.route
        onFocusPrimary: Qt.callLater(() => page.focusPrimary())
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    function play(restart) {
        const location = screen.play(restart)
        if (location.length > 0)
            AppRouter.push(location)
    }
    function primaryAction() {
        if (screen.saveReadiness === GameDetailScreenModel.Failed)
            return () => screen.retrySaveCheck()
        if (screen.saveReadiness === GameDetailScreenModel.Checking)
            return null
        return () => page.play(false)
    }

    // The backdrop: a gradient of the game's colour, then the first role that loads.
    Item {
        id: backdrop
        visible: screen.gameId.length > 0 && !screen.loading && screen.errorText.length === 0
        width: parent.width
        height: page.portrait ? 320 : parent.height
        readonly property var roles: screen.backdropSteps.map(s => s.role)
        readonly property var fallbacks: screen.backdropSteps.map(s => s.url)
        // Roles before this one failed.
        property int from: 0
        readonly property int step: (screen.artwork.revision, screen.artwork.artworkStep(screen.gameId, roles, fallbacks, from))
        readonly property var current: step < screen.backdropSteps.length ? screen.backdropSteps[step] : null
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: screen.fallbackColor }
                GradientStop { position: 1; color: Qt.darker(screen.fallbackColor, 2.2) }
            }
        }
        RetroArtworkImage {
            id: backdropRetro
            objectName: "gameBackdropRetroArt"
            anchors.fill: parent
            artwork: screen.artwork
            gameId: backdrop.current ? screen.gameId : ""
            role: backdrop.current ? backdrop.current.role : "boxart"
            fallbackAddress: backdrop.current ? backdrop.current.url : ""
            decodeWidth: 1920
            blurSigma: backdrop.current && backdrop.current.blurred ? 24 : 0
            onFailed: Qt.callLater(() => backdrop.from = backdrop.step + 1)
        }
        ArtworkImage {
            id: backdropArt
            objectName: "gameBackdropArt"
            anchors.fill: parent
            active: screen.artworkActive && backdrop.current !== null && !backdropRetro.managed && backdropRetro.address.length > 0
            source: backdropRetro.address
            authorization: true
            maxDecodeWidth: 1920
            blurSigma: backdrop.current && backdrop.current.blurred ? 24 : 0
            // The next role, once this one failed (after the change settled).
            onStatusChanged: if (status === Image.Error) Qt.callLater(() => backdrop.from = backdrop.step + 1)
        }
        Rectangle {
            visible: !page.portrait
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.3; color: Theme.colors.background }
                GradientStop { position: 0.62; color: Theme.withOpacity(Theme.colors.background, 0.35) }
                GradientStop { position: 0.92; color: "transparent" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.35; color: "transparent" }
                GradientStop { position: 0.78; color: Theme.withOpacity(Theme.colors.background, page.portrait ? 0.75 : 0.4) }
                GradientStop { position: 1; color: Theme.colors.background }
            }
        }
    }

    BusyIndicatorRing {
        anchors.centerIn: parent
        visible: screen.loading
        size: 40
    }
    Text {
        objectName: "gameDetailError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: screen.errorText.length > 0
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: screen.errorText
        color: Theme.colors.onSurface
        font.pixelSize: 16
    }

    FocusableToolbarButton {
        id: back
        objectName: "gameDetailBack"
        anchors.left: parent.left
        anchors.leftMargin: 16
        y: 12
        z: 2
        icon: LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
        tooltip: L10n.tr.back
        activeFocusOnTab: false
        pressAction: () => AppRouter.popOrHome()
        Keys.onDownPressed: page.focusPrimary()
    }

    Flickable {
        id: scroller
        visible: screen.gameId.length > 0 && !screen.loading && screen.errorText.length === 0
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        function show(item) {
            const y = item.mapToItem(content, 0, 0).y
            if (y < contentY + 60)
                contentY = Math.max(0, y - 60)
            else if (y + item.height > contentY + height - 40)
                contentY = Math.min(contentHeight - height, y + item.height - height + 40)
        }

        Column {
            id: content
            width: scroller.width
            spacing: 0

            Item { width: 1; height: page.portrait ? 320 - 16 - page.posterWidth * 1.34 : 64 }

            // Poster beside the title block (stacked under the header on narrow windows).
            Row {
                x: page.portrait ? 18 : 40
                width: parent.width - 2 * x
                spacing: page.portrait ? 14 : 26

                Rectangle {
                    id: poster
                    width: page.posterWidth
                    height: page.posterWidth * 1.34
                    radius: 12
                    color: screen.fallbackColor
                    border.width: 1
                    border.color: Theme.withOpacity("white", 0.24)
                    clip: true
                    AdaptiveIcon { anchors.centerIn: parent; icon: "sports_esports"; size: 40; color: Theme.withOpacity("white", 0.7) }
                    RetroArtworkImage {
                        id: posterArt
                        objectName: "gameDetailRetroPoster"
                        anchors.fill: parent
                        anchors.margins: 1
                        artwork: screen.artwork
                        gameId: screen.gameId
                        fallbackAddress: screen.posterUrl
                        radius: 11
                    }
                    ArtworkImage {
                        objectName: "gameDetailPoster"
                        anchors.fill: parent
                        anchors.margins: 1
                        active: screen.artworkActive && !posterArt.managed && posterArt.address.length > 0
                        source: posterArt.address
                        authorization: true
                        maxDecodeWidth: 512
                        cornerRadius: 11
                    }
                }
                Column {
                    id: side
                    width: Math.min(page.portrait ? parent.width - page.posterWidth - 14 : 560, parent.width - page.posterWidth - 26)
                    spacing: 0
                    anchors.bottom: page.portrait ? poster.bottom : undefined

                    // The texts stand at the reading start, beside the poster.
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: screen.title
                        wrapMode: Text.Wrap
                        color: "white"
                        font.pixelSize: page.portrait ? 20 : 30
                        font.weight: Font.DemiBold
                        lineHeight: 1.1
                    }
                    Text {
                        anchors.left: parent.left
                        topPadding: 6
                        textFormat: Text.PlainText
                        text: screen.systemName
                        color: Theme.withOpacity("white", 0.7)
                        font.pixelSize: 14
                    }
                    Text {
                        visible: screen.metaSummary.length > 0
                        anchors.left: parent.left
                        topPadding: 4
                        textFormat: Text.PlainText
                        text: screen.metaSummary
                        color: Theme.withOpacity("white", 0.55)
                        font.pixelSize: 13
                    }
                    Item { width: 1; height: page.portrait ? 0 : 16 }
                    Loader { active: !page.portrait; width: parent.width; sourceComponent: pillsAndActions }
                    Loader { active: !page.portrait; width: parent.width; sourceComponent: textBlocks }
                }
            }
            Loader { active: page.portrait; x: 18; width: parent.width - 36; sourceComponent: pillsAndActions }
            Loader { active: page.portrait; x: 18; width: parent.width - 36; sourceComponent: textBlocks }

            // The rail of the system's other games.
            Column {
                visible: screen.relatedGames.length > 0
                width: parent.width
                topPadding: page.portrait ? 22 : 28
                spacing: 10
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    textFormat: Text.PlainText
                    text: screen.relatedTitle
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                ListView {
                    id: rail
                    objectName: "gameRelatedRail"
                    width: parent.width
                    height: 108 * 1.34 + 6 + 42 + (FocusEnvironment.cardFocusExpansion ? 108 * 1.34 * (page.tv ? 0.12 : 0.05) : 0)
                    orientation: ListView.Horizontal
                    leftMargin: 20
                    rightMargin: 20
                    spacing: FocusEnvironment.cardFocusExpansion ? 12 + 108 * (page.tv ? 0.12 : 0.05) / 2 : 12
                    model: screen.relatedGames
                    keyNavigationEnabled: true
                    clip: false
                    onActiveFocusChanged: if (activeFocus) scroller.show(rail)
                    Keys.onUpPressed: page.focusPrimary()
                    Keys.onPressed: event => {
                        if (DpadKeys.isSelectKey(event.key)) {
                            if (!event.isAutoRepeat)
                                AppRouter.push(screen.relatedRoute(currentIndex))
                            event.accepted = true
                        }
                    }
                    delegate: Item {
                        required property var modelData
                        required property int index
                        width: 108
                        height: rail.height
                        GamePosterCard {
                            y: rail.height - height
                            width: 108
                            height: implicitHeight
                            title: modelData.title
                            gameId: modelData.gameId
                            imageUrl: modelData.imageUrl
                            artwork: screen.artwork
                            fallbackColor: modelData.color
                            artworkActive: screen.artworkActive
                            focused: rail.activeFocus && rail.currentIndex === index
                            onTapped: AppRouter.push(screen.relatedRoute(index))
                        }
                    }
                }
            }
        }
    }

    Component {
        id: pillsAndActions
        Column {
            spacing: 0
            Flow {
                width: parent.width
                spacing: 7
                topPadding: page.portrait ? 14 : 0
                Repeater {
                    model: screen.pills
                    delegate: Rectangle {
                        required property var modelData
                        readonly property color ink: modelData.kind === "highlight" ? "#FFA9F0CC" : modelData.kind === "web" ? "#FFB7DBFF" : "white"
                        width: pillRow.implicitWidth + 22
                        height: pillRow.implicitHeight + 8
                        radius: 20
                        color: modelData.kind === "highlight" ? "#267FE0B0" : modelData.kind === "web" ? "#263D9BFF" : Theme.withOpacity("white", 0.1)
                        border.width: 1
                        border.color: modelData.kind === "highlight" ? "#4D7FE0B0" : modelData.kind === "web" ? "#4D3D9BFF" : Theme.withOpacity("white", 0.14)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.text
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 5
                            AdaptiveIcon { visible: modelData.icon.length > 0; icon: modelData.icon; size: 14; color: parent.parent.ink }
                            Text { textFormat: Text.PlainText; text: modelData.text; color: parent.parent.ink; font.pixelSize: 12 }
                        }
                    }
                }
            }
            Item { width: 1; height: page.portrait ? 16 : 20 }
            Row {
                anchors.left: parent.left
                spacing: page.tv ? 12 : 10
                GameActionButton {
                    id: primaryButton
                    objectName: "gamePrimaryAction"
                    text: screen.primaryLabel
                    icon: screen.primaryIcon
                    pressAction: page.primaryAction()
                    horizontalPadding: page.tv ? 28 : 20
                    verticalPadding: page.tv ? 14 : 12
                    fontSize: page.tv ? 16 : 15
                    Component.onCompleted: page.primaryItem = primaryButton
                    KeyNavigation.right: restart.visible ? restart : coreButton
                    Keys.onUpPressed: back.forceActiveFocus()
                    Keys.onDownPressed: page.focusBelowActions()
                }
                GameActionButton {
                    id: restart
                    objectName: "gameRestartAction"
                    visible: screen.saveReadiness === GameDetailScreenModel.Available
                    text: L10n.tr.restart
                    icon: "refresh"
                    outlined: true
                    pressAction: () => page.play(true)
                    KeyNavigation.left: primaryButton
                    KeyNavigation.right: coreButton
                    Keys.onDownPressed: page.focusBelowActions()
                }
                GameActionButton {
                    id: coreButton
                    objectName: "gameCoreAction"
                    visible: screen.canSelectCore
                    text: screen.coreLabel
                    icon: "memory"
                    fill: screen.nativeBackend ? "#FF2E9E6B" : "#FF2E74E0"
                    pressAction: () => page.openCorePicker()
                    KeyNavigation.left: restart.visible ? restart : primaryButton
                    Keys.onDownPressed: page.focusBelowActions()
                }
            }
        }
    }

    Component {
        id: textBlocks
        Column {
            spacing: 0
            Column {
                visible: screen.overview.length > 0
                width: parent.width
                topPadding: page.portrait ? 18 : 22
                spacing: 8
                Text { anchors.left: parent.left; textFormat: Text.PlainText; text: L10n.tr.overview; color: "white"; font.pixelSize: 16; font.weight: Font.DemiBold }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: screen.overview
                    wrapMode: Text.Wrap
                    lineHeight: 1.4
                    color: Theme.withOpacity("white", 0.7)
                    font.pixelSize: 13
                }
            }
            Item { width: 1; height: page.portrait ? 18 : 22 }
            Rectangle {
                width: parent.width
                height: facts.implicitHeight + 24
                radius: 14
                color: "#14FFFFFF"
                Column {
                    id: facts
                    x: 16
                    y: 12
                    width: parent.width - 32
                    Repeater {
                        model: screen.details
                        delegate: Item {
                            id: fact
                            required property var modelData
                            width: facts.width
                            height: Math.max(label.implicitHeight, valueColumn.implicitHeight) + 8
                            activeFocusOnTab: modelData.core
                            Accessible.role: modelData.core ? Accessible.Button : Accessible.StaticText
                            Accessible.name: modelData.label + ", " + modelData.value
                            Component.onCompleted: if (modelData.core) page.coreRowItem = fact
                            Keys.onPressed: event => {
                                if (modelData.core && DpadKeys.isSelectKey(event.key)) {
                                    if (!event.isAutoRepeat)
                                        page.openCorePicker()
                                    event.accepted = true
                                } else if (DpadKeys.isUpKey(event.key)) {
                                    event.accepted = page.focusPrimary()
                                } else if (DpadKeys.isDownKey(event.key) && rail.count > 0) {
                                    rail.forceActiveFocus()
                                    event.accepted = true
                                }
                            }
                            onActiveFocusChanged: if (activeFocus) scroller.show(fact)
                            FocusRing {
                                anchors.fill: parent
                                anchors.margins: -4
                                radius: 8
                                focused: fact.activeFocus
                                ringColor: FocusEnvironment.focusColor
                            }
                            Text {
                                id: label
                                // The label at the reading start, the value after it.
                                anchors.left: parent.left
                                y: 4
                                width: 96
                                textFormat: Text.PlainText
                                text: modelData.label
                                color: Theme.withOpacity("white", 0.6)
                                font.pixelSize: 13
                            }
                            Column {
                                id: valueColumn
                                anchors.left: parent.left
                                anchors.leftMargin: 96
                                y: 4
                                width: parent.width - 96 - (modelData.core ? 24 : 0)
                                Text {
                                    width: parent.width
                                    // Beside its label in either direction, whatever the value's script.
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.PlainText
                                    text: modelData.value
                                    wrapMode: Text.Wrap
                                    color: "white"
                                    font.pixelSize: 13
                                }
                                Text {
                                    visible: modelData.core && screen.recommendedCoreLine.length > 0
                                    anchors.left: parent.left
                                    textFormat: Text.PlainText
                                    text: screen.recommendedCoreLine
                                    color: Theme.withOpacity("white", 0.6)
                                    font.pixelSize: 12
                                }
                            }
                            AdaptiveIcon {
                                visible: modelData.core
                                anchors.right: parent.right
                                y: 4
                                icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                                size: 18
                                color: Theme.withOpacity("white", 0.6)
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: modelData.core
                                cursorShape: Qt.PointingHandCursor
                                onClicked: page.openCorePicker()
                            }
                        }
                    }
                }
            }
        }
    }

    property Item primaryItem: null
    property Item coreRowItem: null
    function focusPrimary() {
        if (primaryItem && primaryItem.visible) {
            primaryItem.forceActiveFocus()
            scroller.show(primaryItem)
            return true
        }
        return false
    }
    function focusBelowActions() {
        if (coreRowItem && coreRowItem.visible) {
            coreRowItem.forceActiveFocus()
            return true
        }
        if (rail.count > 0) {
            rail.forceActiveFocus()
            return true
        }
        return false
    }
    function openCorePicker() {
        if (!screen.canSelectCore)
            return
        picker.rows = screen.coreRows
        picker.open()
    }

    GameCorePickerDialog {
        id: picker
        objectName: "gameCorePicker"
        parent: page
        onChosen: row => screen.chooseCore(row)
        onClosed: page.focusPrimary()
    }
}
