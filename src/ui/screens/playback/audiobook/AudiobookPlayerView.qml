import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n
import TarvoTV.TvTextField

// The audiobook view of "/player/audio": a blurred copy of the cover behind
// a stacked layout (below 760 px: cover, title and chapter strip over the
// controls, the drawer in a sheet) or a split one (the drawer beside the
// player). On TV and the desktop one focus node takes the keys and the state
// says which control shows the focus; the controls themselves never take it.
FocusScope {
    id: view
    objectName: "audiobookView"
    property AudiobookPlayerState book: null
    readonly property bool ready: book !== null
    readonly property bool keys: ready && book.dpadNav
    readonly property bool keyboard: InputModeTracker.keyboardMode
    // The rings of the view's own focus, while its key node holds the keys
    // (a sheet's tile holds them while the sheet is open).
    readonly property bool ringsShown: keys && keyboard && keyNode.activeFocus
    readonly property color noteColor: Theme.navColorCycle.length >= 2 ? Theme.navColorCycle[1] : Theme.colors.accent
    // Read from the right, the timelines run from the right too.
    readonly property bool rightToLeft: LayoutMirroring.enabled
    function along(fraction, extent) { return (rightToLeft ? 1 - fraction : fraction) * extent }
    signal closeRequested()

    onWidthChanged: if (ready) book.drawer.setAvailableWidth(width)
    onBookChanged: if (ready) book.drawer.setAvailableWidth(width)

    function area(a) { return ready && book.navigation.area === a }
    function focusedIn(a, index) { return ringsShown && area(a) && index >= 0 }

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: view.visible && view.keys && !view.book.sheetOpen
                 && (view.book.navigation.drawerEngaged || (view.book.drawer.wide && view.book.drawer.open))
        onBackRequested: event => { event.accepted = view.book.navigation.backPressed() }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    // ---- backdrop ------------------------------------------------------------
    Item {
        id: backdrop
        anchors.fill: parent
        clip: true
        ArtworkImage {
            id: backdropImage
            anchors.fill: parent
            source: view.ready ? view.book.backdrop : ""
            authorization: true
            fillMode: Image.PreserveAspectCrop
            visible: source.length > 0
        }
        BackdropBlur {
            id: blur
            anchors.fill: parent
            backdrop: backdropImage
            sigma: 50
        }
        // Without a blur the image is covered instead.
        Rectangle { anchors.fill: parent; visible: !blur.drawn; color: Qt.rgba(0, 0, 0, 0.7) }
        Rectangle { anchors.fill: parent; color: Theme.withOpacity(Theme.colors.scrim, 0.6) }
    }

    // ---- shared pieces -------------------------------------------------------

    // The focus halo around a control: a ring and a soft fill while focused.
    component FocusRing: Rectangle {
        objectName: "audiobookRingFocusFrame"
        property bool shown: false
        property real pad: 4
        anchors.fill: parent
        anchors.margins: -pad
        radius: 12
        color: shown ? Theme.withOpacity(Theme.colors.accent, 0.18) : "transparent"
        border.width: shown ? 2 : 0
        border.color: Theme.colors.accent
        Behavior on border.width { NumberAnimation { duration: 120 } }
    }

    // An icon button that takes focus only where no focus node holds the keys.
    component IconControl: Item {
        id: control
        property string icon
        property string label
        property real size: 24
        property color tint: Theme.colors.onSurface
        property bool ring: false
        property bool enabledAction: true
        signal clicked()
        implicitWidth: size + 20
        implicitHeight: size + 20
        activeFocusOnTab: !view.keys
        opacity: enabledAction ? 1 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: if (enabledAction) control.clicked()
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event) && enabledAction) {
                control.clicked()
                event.accepted = true
            }
        }
        FocusRing { shown: control.ring || (control.activeFocus && view.keyboard); radius: width / 2 }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: hover.hovered ? Theme.withOpacity(Theme.colors.onSurface, 0.08) : "transparent"
        }
        SfSymbol { anchors.centerIn: parent; icon: control.icon; size: control.size; color: control.tint }
        HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: if (control.enabledAction) control.clicked() }
    }

    // A tile of the sleep and speed sheets.
    component SheetChoice: Rectangle {
        id: tile
        property string label
        property bool selected: false
        signal chosen()
        implicitHeight: 38
        radius: 10
        color: "transparent"
        border.width: activeFocus || tileHover.hovered ? 2 : (selected ? 1.5 : 1)
        border.color: activeFocus || tileHover.hovered ? Theme.colors.accent
                                                        : Theme.withOpacity(Theme.colors.onSurface, selected ? 0.8 : 0.15)
        // Its accent outline is its focus frame.
        readonly property bool focusShown: activeFocus
        activeFocusOnTab: true
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: tile.chosen()
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event)) {
                tile.chosen()
                event.accepted = true
            } else if (DpadKeys.isRightKey(event.key) || DpadKeys.isDownKey(event.key)) {
                const next = tile.nextItemInFocusChain(true)
                if (next) next.forceActiveFocus()
                event.accepted = true
            } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isUpKey(event.key)) {
                const prev = tile.nextItemInFocusChain(false)
                if (prev) prev.forceActiveFocus()
                event.accepted = true
            }
        }
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: tile.selected ? Font.Bold : Font.Medium
                color: Theme.colors.onSurface
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.selected
                width: 16
                height: 3
                radius: 1.5
                color: Theme.colors.accent
            }
        }
        HoverHandler { id: tileHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: tile.chosen() }
    }

    component SheetButton: Rectangle {
        id: button
        property string label
        property bool primary: false
        property color tint: Theme.colors.accent
        property string icon
        signal pressed()
        readonly property bool lit: activeFocus || buttonHover.hovered
        implicitHeight: 38
        implicitWidth: buttonRow.implicitWidth + 40
        radius: 8
        color: primary ? (lit ? Qt.lighter(Theme.colors.accent, 1.2) : Theme.colors.accent)
                       : (lit ? Theme.withOpacity(Theme.colors.onSurface, 0.08) : "transparent")
        border.width: lit ? 2 : 1
        border.color: primary ? (lit ? "white" : "transparent")
                              : (lit ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.15))
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.pressed()
        Keys.onPressed: event => {
            if (DpadKeys.isActivateKey(event)) {
                button.pressed()
                event.accepted = true
            }
        }
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 6
            SfSymbol { visible: button.icon.length > 0; icon: button.icon; size: 16; color: button.primary ? Theme.colors.onAccent : button.tint; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: button.primary ? Theme.colors.onAccent : (button.lit ? Theme.colors.accent : button.tint)
            }
        }
        HoverHandler { id: buttonHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: button.pressed() }
    }

    // ---- header ----------------------------------------------------------------
    component Header: Item {
        id: header
        property bool split: false
        implicitHeight: 56
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 4
            radius: 16
            visible: view.ready && !view.book.tv
            color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
        }
        IconControl {
            id: closeButton
            objectName: "audiobookClose"
            anchors.left: parent.left
            anchors.leftMargin: view.ready && view.book.tv ? 16 : 12
            anchors.verticalCenter: parent.verticalCenter
            icon: view.ready && view.book.tv ? (view.rightToLeft ? "arrow_forward" : "arrow_back") : "keyboard_arrow_down"
            size: view.ready && view.book.tv ? 26 : 28
            label: L10n.tr.back
            ring: view.focusedIn(AudiobookNavigationState.Header, 0) && view.book.navigation.headerIndex === 0
            onClicked: view.closeRequested()
        }
        Text {
            objectName: "audiobookHeaderTitle"
            anchors.left: closeButton.right
            anchors.leftMargin: 8
            anchors.right: actions.left
            anchors.verticalCenter: parent.verticalCenter
            // At the start in either direction, a Latin title too.
            horizontalAlignment: Text.AlignLeft
            text: view.ready ? view.book.headerTitle : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
            color: Theme.withOpacity(Theme.colors.onSurface, 0.85)
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: view.ready && view.book.tv ? 16 : 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            IconControl {
                objectName: "audiobookCast"
                visible: view.ready && !view.book.tv && view.book.hasBook
                icon: view.ready && view.book.casting ? "cast_connected" : "cast"
                tint: view.ready && view.book.casting ? Theme.colors.accent : Theme.colors.onSurface
                label: L10n.tr.cast
                onClicked: if (!view.book.casting) view.book.castToDevice()
            }
            IconControl {
                objectName: "audiobookDrawerToggle"
                icon: header.split && view.book.drawer.open ? "close" : "menu_open"
                label: L10n.tr.audiobookChapters
                ring: view.focusedIn(AudiobookNavigationState.Header, 1) && view.book.navigation.headerIndex === 1
                onClicked: view.book.drawer.toggle()
            }
        }
    }

    // ---- title, cover and chapter strip -----------------------------------------
    component Cover: Rectangle {
        id: cover
        objectName: "audiobookCover"
        property real size: 200
        // The picture fitted inside a square box `size` high; the
        // placeholder is a book's shape.
        readonly property bool shown: image.status === Image.Ready
        width: shown ? size : size * 0.68
        height: size
        radius: 12
        color: shown ? "transparent" : Theme.colors.surfaceVariant
        clip: true
        SfSymbol {
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            icon: "menu_book"
            size: cover.size * 0.28
            color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
        }
        ArtworkImage {
            id: image
            anchors.fill: parent
            source: view.ready ? view.book.cover : ""
            authorization: true
            cornerRadius: cover.radius
            fillMode: Image.PreserveAspectFit
            visible: source.length > 0
        }
    }

    component TitleBlock: Column {
        spacing: 4
        Text {
            objectName: "audiobookTitle"
            width: parent.width
            text: view.ready ? view.book.title : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 22
            font.bold: true
            color: Theme.colors.onSurface
        }
        Text {
            objectName: "audiobookSubtitle"
            width: parent.width
            visible: text.length > 0
            text: view.ready ? view.book.subtitle : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
        }
    }

    component ChapterStrip: Rectangle {
        id: strip
        objectName: "audiobookChapterStrip"
        visible: view.ready && view.book.chapters.count > 0
        implicitHeight: visible ? stripColumn.implicitHeight + 24 : 0
        radius: 14
        color: Theme.withOpacity(Theme.colors.surface, 0.55)
        Accessible.role: Accessible.Button
        Accessible.name: view.ready ? view.book.chapters.indicator + ", " + view.book.chapters.name : ""
        SfSymbol { id: stripIcon; anchors.left: parent.left; anchors.leftMargin: 16; anchors.verticalCenter: parent.verticalCenter; icon: "bookmark_border"; size: 18; color: Theme.colors.accent }
        Column {
            id: stripColumn
            anchors.left: stripIcon.right
            anchors.leftMargin: 8
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: chevron.visible ? 8 : 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: view.ready ? view.book.chapters.indicator : ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.letterSpacing: L10n.letterSpacingFor(text, 0.6)
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
            }
            Text {
                objectName: "audiobookChapterName"
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: view.ready ? view.book.chapters.name : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            Item { width: 1; height: 4; visible: mini.visible }
            Rectangle {
                id: mini
                visible: view.ready && view.book.chapters.fraction >= 0
                width: parent.width
                height: 3
                radius: 2
                color: Theme.withOpacity(Theme.colors.onSurface, 0.18)
                // From the start, as the timelines run.
                Rectangle { x: view.rightToLeft ? parent.width - width : 0; width: parent.width * Math.max(0, Math.min(1, view.ready ? view.book.chapters.fraction : 0)); height: parent.height; radius: 2; color: Theme.colors.accent }
            }
        }
        SfSymbol { id: chevron; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; visible: view.ready && !view.book.tv; icon: view.rightToLeft ? "chevron_left" : "chevron_right"; size: 24; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: view.book.drawer.openChapters() }
    }

    // ---- progress --------------------------------------------------------------
    component ZoomedBar: Column {
        spacing: 2
        Item {
            width: parent.width
            height: 16
            Text { anchors.left: parent.left; anchors.leftMargin: 4; text: view.ready ? view.book.timeline.windowLeftText : ""; textFormat: Text.PlainText; font.pixelSize: 11; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.tr.audiobookFocusedTimeline; textFormat: Text.PlainText; font.pixelSize: 11; font.italic: true; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
            Text { anchors.right: parent.right; anchors.rightMargin: 4; text: view.ready ? view.book.timeline.windowRightText : ""; textFormat: Text.PlainText; font.pixelSize: 11; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
        }
        Item {
            width: parent.width
            height: 32
            Item {
                id: ticks
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                Repeater {
                    model: view.ready ? view.book.timeline.zoomChapterTicks : []
                    delegate: Rectangle { required property real modelData; x: view.along(modelData, ticks.width) - 1; width: 2; height: ticks.height; color: "white"; opacity: 0.6 }
                }
                Repeater {
                    model: view.ready ? view.book.timeline.zoomBookmarkTicks : []
                    delegate: Rectangle { required property real modelData; x: view.along(modelData, ticks.width) - 0.9; width: 1.8; height: ticks.height; color: Theme.colors.accent }
                }
                Repeater {
                    model: view.ready ? view.book.timeline.zoomNoteTicks : []
                    delegate: Rectangle { required property real modelData; x: view.along(modelData, ticks.width) - 0.9; width: 1.8; height: ticks.height; color: view.noteColor }
                }
            }
            Slider {
                id: slider
                objectName: "audiobookZoomedBar"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                from: view.ready ? view.book.timeline.windowStart : 0
                to: view.ready ? view.book.timeline.windowEnd : 1
                value: view.ready ? Math.max(from, Math.min(to, view.book.positionMs)) : 0
                focusPolicy: Qt.NoFocus
                Accessible.name: L10n.tr.audiobookFocusedTimeline
                onMoved: view.book.seek(value)
                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 4
                    radius: 2
                    color: Theme.colors.rangeTrack
                    Rectangle { x: slider.mirrored ? parent.width - width : 0; width: slider.position * parent.width; height: parent.height; radius: 2; color: Theme.colors.rangeProgress }
                }
                handle: Item {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 16
                    height: 16
                    readonly property bool focused: view.focusedIn(AudiobookNavigationState.Progress, 0)
                    Rectangle { anchors.centerIn: parent; width: 24; height: 24; radius: 12; color: "transparent"; border.width: 2; border.color: Theme.colors.accent; visible: parent.focused }
                    Rectangle { anchors.fill: parent; radius: 8; color: parent.focused ? "white" : Theme.colors.rangeThumb }
                }
            }
        }
    }

    component BookOverview: Column {
        spacing: 4
        Text { anchors.left: parent.left; anchors.leftMargin: 4; text: L10n.tr.audiobookFullTimeline; textFormat: Text.PlainText; font.pixelSize: 11; font.italic: true; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
        Item {
            id: overview
            x: 4
            width: parent.width - 8
            height: 8
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 3; radius: 1.5; color: Theme.colors.rangeTrack }
            Rectangle { anchors.verticalCenter: parent.verticalCenter; x: view.rightToLeft ? parent.width - width : 0; width: parent.width * (view.ready ? view.book.timeline.overviewProgress : 0); height: 3; radius: 1.5; color: Theme.colors.rangeProgress }
            Repeater {
                model: view.ready ? view.book.timeline.overviewChapterMarks : []
                delegate: Rectangle { required property real modelData; x: view.along(modelData, overview.width) - 0.6; width: 1.2; height: overview.height; color: Theme.withOpacity(Theme.colors.onSurface, 0.35) }
            }
            Repeater {
                model: view.ready ? view.book.timeline.overviewBookmarkMarks : []
                delegate: Rectangle { required property real modelData; x: view.along(modelData, overview.width) - 0.8; width: 1.6; height: overview.height; color: Theme.colors.accent }
            }
            Repeater {
                model: view.ready ? view.book.timeline.overviewNoteMarks : []
                delegate: Rectangle { required property real modelData; x: view.along(modelData, overview.width) - 0.8; width: 1.6; height: overview.height; color: view.noteColor }
            }
        }
        Item {
            width: parent.width
            height: 16
            Text { anchors.left: parent.left; anchors.leftMargin: 4; text: view.ready ? view.book.timeline.percentText : ""; textFormat: Text.PlainText; font.pixelSize: 11; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
            Text { objectName: "audiobookPosition"; anchors.horizontalCenter: parent.horizontalCenter; text: view.ready ? view.book.timeline.positionText : ""; textFormat: Text.PlainText; font.pixelSize: 11; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
            Text { anchors.right: parent.right; anchors.rightMargin: 4; text: view.ready ? view.book.timeline.remainingText : ""; textFormat: Text.PlainText; font.pixelSize: 11; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
        }
    }

    // ---- transport and action rail ------------------------------------------------
    component SkipButton: Item {
        id: skip
        property int seconds
        property bool forward
        property bool ring: false
        signal clicked()
        implicitWidth: 56
        implicitHeight: 56
        activeFocusOnTab: !view.keys
        Accessible.role: Accessible.Button
        Accessible.name: (forward ? "+" : "-") + seconds + " s"
        Accessible.onPressAction: skip.clicked()
        Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { skip.clicked(); event.accepted = true } }
        FocusRing { shown: skip.ring || (skip.activeFocus && view.keyboard); radius: 28 }
        SfSymbol { anchors.centerIn: parent; icon: skip.forward ? "rotate_right" : "rotate_left"; size: 40; color: Theme.colors.onSurface }
        Text { anchors.centerIn: parent; anchors.verticalCenterOffset: 2; text: skip.seconds; textFormat: Text.PlainText; font.pixelSize: 10; font.bold: true; color: Theme.colors.onSurface }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: skip.clicked() }
    }

    component Transport: Row {
        id: transport
        readonly property int focusIndex: view.focusedIn(AudiobookNavigationState.Transport, 0) ? view.book.navigation.transportIndex : -1
        spacing: Math.max(4, (width - 56 * 4 - 68) / 4)
        IconControl { objectName: "audiobookPreviousChapter"; anchors.verticalCenter: parent.verticalCenter; icon: "first_page"; size: 28; label: L10n.tr.playerTooltipPrevious; ring: transport.focusIndex === 0; onClicked: view.book.previousChapter() }
        SkipButton { objectName: "audiobookSkipBack"; anchors.verticalCenter: parent.verticalCenter; seconds: view.ready ? view.book.skipBackSeconds : 10; forward: false; ring: transport.focusIndex === 1; onClicked: view.book.skipBack() }
        Item {
            id: play
            objectName: "audiobookPlayPause"
            width: 68
            height: 68
            activeFocusOnTab: !view.keys
            // Where the controls take the focus, play/pause takes it first.
            focus: !view.keys
            Accessible.role: Accessible.Button
            Accessible.name: view.ready && view.book.playing ? L10n.tr.pause : L10n.tr.play
            Accessible.onPressAction: view.book.togglePlay()
            Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { view.book.togglePlay(); event.accepted = true } }
            FocusRing { shown: transport.focusIndex === 2 || (play.activeFocus && view.keyboard); radius: 38; color: "transparent"; border.color: Theme.colors.onSurface }
            Rectangle { anchors.fill: parent; radius: 34; color: Theme.colors.accent }
            SfSymbol { anchors.centerIn: parent; icon: view.ready && view.book.playing ? "pause" : "play_arrow"; size: 36; color: Theme.colors.onAccent }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: view.book.togglePlay() }
        }
        SkipButton { objectName: "audiobookSkipForward"; anchors.verticalCenter: parent.verticalCenter; seconds: view.ready ? view.book.skipForwardSeconds : 30; forward: true; ring: transport.focusIndex === 3; onClicked: view.book.skipForward() }
        IconControl { objectName: "audiobookNextChapter"; anchors.verticalCenter: parent.verticalCenter; icon: "last_page"; size: 28; label: L10n.tr.next; ring: transport.focusIndex === 4; onClicked: view.book.nextChapter() }
    }

    component RailEntry: Item {
        id: entry
        property string icon
        property string label
        property string value
        property bool active: false
        property bool ring: false
        property bool usable: true
        signal clicked()
        readonly property bool phone: view.ready && !view.book.dpadNav
        readonly property bool lit: ring || entryHover.hovered || (activeFocus && view.keyboard)
        readonly property color tint: active ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, usable ? 0.85 : 0.4)
        implicitHeight: phone ? 76 : 40
        // On the phone each entry takes an equal share of the rail (the row's parent).
        implicitWidth: phone ? (parent && parent.parent ? parent.parent.width / 5 : 64) : (lit ? pill.implicitWidth : 40 + (value.length > 0 ? valueText.implicitWidth + 6 : 0))
        activeFocusOnTab: !view.keys
        Accessible.role: Accessible.Button
        Accessible.name: value.length > 0 ? label + ": " + value : label
        Accessible.onPressAction: if (usable) entry.clicked()
        Keys.onPressed: event => { if (DpadKeys.isActivateKey(event) && entry.usable) { entry.clicked(); event.accepted = true } }
        // Desktop and TV: a circle, a pill with the label while highlighted.
        Row {
            visible: !entry.phone && !entry.lit
            spacing: 6
            Rectangle {
                width: 40; height: 40; radius: 20
                color: Qt.rgba(1, 1, 1, 0.06)
                SfSymbol { anchors.centerIn: parent; icon: entry.icon; size: 20; color: entry.tint }
            }
            Text { id: valueText; visible: entry.value.length > 0; anchors.verticalCenter: parent.verticalCenter; text: entry.value; textFormat: Text.PlainText; font.pixelSize: 12; font.weight: Font.DemiBold; color: Theme.colors.onSurface }
        }
        Rectangle {
            id: pill
            visible: !entry.phone && entry.lit
            implicitWidth: pillRow.implicitWidth + 24
            width: implicitWidth
            height: 40
            radius: 20
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: entry.ring ? 2 : 0
            border.color: Theme.colors.accent
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 8
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: entry.icon; size: 20; color: entry.tint }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.value.length > 0 ? entry.label + ": " + entry.value : entry.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: entry.tint
                }
            }
        }
        // Phone: a captioned circle.
        Column {
            visible: entry.phone
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 46; height: 46; radius: 23
                color: entry.active ? Theme.withOpacity(Theme.colors.accent, 0.14) : Theme.withOpacity(Theme.colors.onSurface, 0.05)
                border.width: 1
                border.color: entry.activeFocus && view.keyboard ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.08)
                SfSymbol { anchors.centerIn: parent; icon: entry.icon; size: 20; color: entry.tint }
            }
            // Two lines at most, broken at its spaces only, never inside a
            // word: smaller (down to 8, a line of one word down to 7) where a
            // word is wider than the entry, and a word wider still ends in an
            // ellipsis.
            WordBoundLines {
                id: captionLines
                text: entry.value.length > 0 ? entry.value : entry.label
                font.pixelSize: 10
                font.weight: Font.DemiBold
                width: caption.width
                maximumLineCount: 2
                minimumPixelSize: 8
            }
            Text {
                id: caption
                objectName: "audiobookRailCaption"
                width: entry.width - 4
                text: captionLines.lines
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeightMode: Text.FixedHeight
                lineHeight: Math.round(captionLines.fittedPixelSize * 1.2)
                font.pixelSize: captionLines.fittedPixelSize
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 7
                color: entry.active ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.55)
            }
        }
        HoverHandler { id: entryHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: if (entry.usable) entry.clicked() }
    }

    component ActionRail: Rectangle {
        id: rail
        readonly property int focusIndex: view.focusedIn(AudiobookNavigationState.ActionRail, 0) ? view.book.navigation.actionIndex : -1
        implicitHeight: railRow.implicitHeight + 8
        radius: 18
        color: "transparent"
        Row {
            id: railRow
            y: 4
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: view.ready && !view.book.dpadNav ? 0 : Math.max(4, (rail.width - implicitWidthOfChildren()) / 6)
            function implicitWidthOfChildren() {
                let w = 0
                for (let i = 0; i < children.length; ++i) w += children[i].implicitWidth
                return w
            }
            RailEntry {
                objectName: "audiobookSpeed"
                icon: "speed"
                label: L10n.tr.audiobookPlaybackSpeed
                value: view.ready ? view.book.speed.speedValue : ""
                active: value.length > 0
                ring: rail.focusIndex === 0
                onClicked: view.book.speed.openSheet()
            }
            RailEntry {
                objectName: "audiobookSleep"
                icon: "bedtime"
                label: L10n.tr.audiobookSleepTimer
                value: view.ready ? view.book.sleep.badge : ""
                active: view.ready && view.book.sleep.active
                ring: rail.focusIndex === 1
                onClicked: view.book.sleep.openSheet()
            }
            RailEntry {
                objectName: "audiobookAddBookmark"
                icon: "bookmark_add"
                label: L10n.tr.audiobookAddBookmark
                usable: view.ready && view.book.hasBook
                ring: rail.focusIndex === 2
                onClicked: view.book.marks.addBookmark()
            }
            RailEntry {
                objectName: "audiobookAddNote"
                icon: "edit_note"
                label: L10n.tr.audiobookAddNote
                usable: view.ready && view.book.hasBook
                ring: rail.focusIndex === 3
                onClicked: view.book.marks.openNewNote()
            }
            RailEntry {
                objectName: "audiobookFavorite"
                icon: view.ready && view.book.favorite ? "favorite" : "favorite_border"
                label: view.ready && view.book.favorite ? L10n.tr.favorited : L10n.tr.favorite
                active: view.ready && view.book.favorite
                usable: view.ready && view.book.hasBook
                ring: rail.focusIndex === 4
                onClicked: view.book.toggleFavorite()
            }
        }
    }

    component BottomControls: Column {
        spacing: 10
        ZoomedBar { width: parent.width }
        BookOverview { width: parent.width }
        Rectangle { visible: view.ready && !view.book.dpadNav; width: parent.width; height: 1; color: Theme.withOpacity(Theme.colors.onSurface, 0.1) }
        Transport { anchors.horizontalCenter: parent.horizontalCenter; width: Math.min(parent.width, 460) }
        ActionRail { width: parent.width }
    }

    // ---- drawer ----------------------------------------------------------------
    function tabLabel(tab) {
        switch (tab) {
        case AudiobookDrawerState.Timeline: return L10n.tr.audiobookTimeline
        case AudiobookDrawerState.Chapters: return L10n.tr.audiobookChapters
        case AudiobookDrawerState.Bookmarks: return L10n.tr.audiobookBookmarks
        case AudiobookDrawerState.Notes: return L10n.tr.audiobookNotes
        default: return L10n.tr.audiobookQueue
        }
    }

    component TabBar: Rectangle {
        id: tabBar
        property bool inline: true
        implicitHeight: tabRow.implicitHeight + 6
        radius: 12
        color: Theme.withOpacity(Theme.colors.surface, 0.55)
        clip: true
        Row {
            id: tabRow
            anchors.left: parent.left
            anchors.leftMargin: 3
            y: 3
            spacing: 2
            scale: view.ready && view.book.tv ? Math.min(1, (tabBar.width - 6) / Math.max(1, implicitWidth)) : 1
            transformOrigin: Item.Left
            Repeater {
                model: view.ready ? view.book.drawer.tabs : []
                delegate: Rectangle {
                    id: pillTab
                    required property int modelData
                    required property int index
                    objectName: "audiobookTab" + modelData
                    readonly property bool selected: view.book.drawer.tab === modelData
                    readonly property bool ringed: tabBar.inline && view.focusedIn(AudiobookNavigationState.DrawerTabs, 0) && view.book.drawer.tabIndex === index
                    width: tabText.implicitWidth + (view.book.tv ? 18 : 30)
                    height: tabText.implicitHeight + (view.book.tv ? 12 : 16)
                    radius: 9
                    color: selected ? Theme.colors.accent : "transparent"
                    border.width: ringed ? 2.2 : 0
                    border.color: "white"
                    activeFocusOnTab: !view.keys
                    Accessible.role: Accessible.PageTab
                    Accessible.name: tabText.text
                    Accessible.onPressAction: view.book.drawer.selectTab(modelData)
                    Keys.onPressed: event => { if (DpadKeys.isActivateKey(event)) { view.book.drawer.selectTab(modelData); event.accepted = true } }
                    Behavior on color { ColorAnimation { duration: 140 } }
                    Text {
                        id: tabText
                        anchors.centerIn: parent
                        text: view.tabLabel(pillTab.modelData)
                        textFormat: Text.PlainText
                        font.pixelSize: view.book.tv ? 11 : 13
                        font.weight: pillTab.selected ? Font.Bold : Font.Medium
                        color: pillTab.selected ? Theme.colors.onAccent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: view.book.drawer.selectTab(pillTab.modelData) }
                }
            }
        }
    }

    // One row of a drawer list: a badge, the title, the time and its actions.
    component DrawerRow: Rectangle {
        id: row
        property string title
        property string subtitle
        property string badge
        property color badgeColor: Theme.colors.accent
        property string number
        property string trailing
        property bool focusedRow: false
        property bool selected: false
        property bool current: false
        property var actions: [] // icon names
        property int focusedAction: -1 // 0-based among the actions
        signal tapped()
        signal action(int index)
        readonly property bool dense: view.ready && view.book.tv
        height: dense ? 30 : (subtitle.length > 0 ? 52 : 40)
        radius: 8
        color: selected ? Theme.withOpacity(Theme.colors.accent, 0.12) : (rowHover.hovered ? Theme.withOpacity(Theme.colors.onSurface, 0.05) : "transparent")
        border.width: 2
        border.color: focusedRow && view.keyboard ? Theme.colors.accent : "transparent"
        Accessible.role: Accessible.ListItem
        Accessible.name: title
        Accessible.onPressAction: row.tapped()
        Row {
            id: leadingRow
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.right: trailingRow.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            // What stands before the title; the title takes the rest. It is
            // not read from the title's x, which a mirrored row sets from the
            // title's own width.
            readonly property real leading: (row.number.length > 0 ? numberWidth + spacing : 0)
                                            + (row.badge.length > 0 ? 22 + spacing : 0)
            readonly property real numberWidth: row.dense ? 22 : 36
            Text {
                objectName: "audiobookRowNumber"
                visible: row.number.length > 0
                width: leadingRow.numberWidth
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: row.number
                textFormat: Text.PlainText
                font.pixelSize: row.dense ? 11 : 13
                font.bold: true
                color: row.current ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.6)
            }
            Rectangle {
                visible: row.badge.length > 0
                width: 22; height: 22; radius: 11
                anchors.verticalCenter: parent.verticalCenter
                color: row.selected ? Theme.withOpacity(Theme.colors.accent, 0.2) : "transparent"
                border.width: row.selected ? 1.5 : 0
                border.color: "white"
                SfSymbol { anchors.centerIn: parent; icon: row.badge; size: 13; color: row.selected ? "white" : row.badgeColor }
            }
            Column {
                width: Math.max(0, leadingRow.width - leadingRow.leading)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "audiobookRowTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: row.dense ? 12 : 13
                    font.weight: row.current || row.selected ? Font.Bold : Font.Medium
                    color: row.selected ? "white" : (row.current ? Theme.colors.accent : Theme.colors.onSurface)
                }
                Text {
                    visible: !row.dense && row.subtitle.length > 0
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: row.selected ? Qt.rgba(1, 1, 1, 0.7) : Theme.withOpacity(Theme.colors.onSurface, 0.5)
                }
            }
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                visible: row.trailing.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: row.trailing
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
            }
            Repeater {
                model: row.actions
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    width: 22; height: 22; radius: 11
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property bool lit: row.focusedAction === index
                    color: lit ? Theme.withOpacity(Theme.colors.accent, 0.2) : "transparent"
                    border.width: lit ? 1.5 : 0
                    border.color: "white"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData === "delete_outline" ? "Delete" : "Edit"
                    SfSymbol { anchors.centerIn: parent; icon: parent.modelData; size: 13; color: parent.lit ? "white" : Theme.withOpacity(Theme.colors.onSurface, 0.75) }
                    TapHandler { onTapped: row.action(parent.index) }
                }
            }
        }
        HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: row.tapped() }
    }

    component EmptyState: Text {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
    }

    // The list of one tab; `inline` lists show the view's key focus.
    component DrawerList: Item {
        id: drawerList
        property bool inline: true
        readonly property int tab: view.ready ? view.book.drawer.tab : AudiobookDrawerState.Timeline
        readonly property int focusRow: inline ? view.book.navigation.listFocusRow : -1
        readonly property int focusColumn: inline ? view.book.navigation.rowActionIndex : 0
        readonly property real extent: view.book.tv ? 32 : (tab === AudiobookDrawerState.Chapters ? 44 : (tab === AudiobookDrawerState.Queue ? 34 : 56))
        readonly property var model: tab === AudiobookDrawerState.Timeline ? view.book.timeline.events
                                   : tab === AudiobookDrawerState.Chapters ? view.book.chapters.rows
                                   : tab === AudiobookDrawerState.Bookmarks ? view.book.marks.bookmarks
                                   : tab === AudiobookDrawerState.Notes ? view.book.marks.notes : view.book.drawer.queue
        readonly property bool hasExport: !view.book.tv && (tab === AudiobookDrawerState.Timeline || tab === AudiobookDrawerState.Bookmarks || tab === AudiobookDrawerState.Notes)
        onFocusRowChanged: {
            if (tab === AudiobookDrawerState.Chapters && focusRow < 0)
                return
            if (!view.ready)
                return
            const target = view.book.navigation.scrollTarget(focusRow, extent, list.contentY, list.height)
            if (target >= 0) {
                scrollAnimation.to = Math.max(0, Math.min(target, Math.max(0, list.contentHeight - list.height)))
                scrollAnimation.restart()
            }
        }
        NumberAnimation { id: scrollAnimation; target: list; property: "contentY"; duration: 150; easing.type: Easing.InOutQuad }
        Text {
            id: exportButton
            objectName: "audiobookExport"
            visible: drawerList.hasExport
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: 2
            height: visible ? 24 : 0
            verticalAlignment: Text.AlignVCenter
            text: "⤓ " + (drawerList.tab === AudiobookDrawerState.Timeline ? L10n.tr.audiobookExportAll
                         : drawerList.tab === AudiobookDrawerState.Bookmarks ? L10n.tr.audiobookExportBookmarks : L10n.tr.audiobookExportNotes)
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.colors.accent
            Accessible.role: Accessible.Button
            Accessible.name: text
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler {
                onTapped: view.book.timeline.exportCsv(drawerList.tab === AudiobookDrawerState.Timeline ? AudiobookTimelineState.ExportAll
                                              : drawerList.tab === AudiobookDrawerState.Bookmarks ? AudiobookTimelineState.ExportBookmarks
                                                                                                  : AudiobookTimelineState.ExportNotes)
            }
        }
        EmptyState {
            objectName: "audiobookEmptyList"
            anchors.fill: parent
            visible: list.count === 0 && view.book.hasBook
            text: drawerList.tab === AudiobookDrawerState.Timeline ? L10n.tr.audiobookTimelineEmpty
                : drawerList.tab === AudiobookDrawerState.Chapters ? L10n.tr.audiobookNoChapters
                : drawerList.tab === AudiobookDrawerState.Bookmarks ? L10n.tr.audiobookNoBookmarks
                : drawerList.tab === AudiobookDrawerState.Notes ? L10n.tr.audiobookNoNotes : L10n.tr.queueIsEmpty
        }
        ListView {
            id: list
            objectName: "audiobookList"
            anchors.fill: parent
            anchors.topMargin: exportButton.visible ? 28 : 0
            clip: true
            model: drawerList.model
            boundsBehavior: Flickable.StopAtBounds
            delegate: DrawerRow {
                id: item
                required property int index
                required property var model
                objectName: "audiobookRow" + index
                width: list.width - 8
                x: 4
                readonly property int kind: drawerList.tab === AudiobookDrawerState.Timeline ? (model.kind ?? -1) : -1
                readonly property bool rowFocused: drawerList.focusRow === index
                focusedRow: rowFocused
                selected: rowFocused && drawerList.focusColumn === 0 && drawerList.tab !== AudiobookDrawerState.Chapters && drawerList.tab !== AudiobookDrawerState.Queue
                focusedAction: rowFocused ? drawerList.focusColumn - 1 : -1
                current: (drawerList.tab === AudiobookDrawerState.Chapters || drawerList.tab === AudiobookDrawerState.Queue) && model.current === true
                title: (drawerList.tab === AudiobookDrawerState.Notes ? model.body : (model.title ?? model.name)) ?? ""
                subtitle: (drawerList.tab === AudiobookDrawerState.Timeline ? model.subtitle
                        : drawerList.tab === AudiobookDrawerState.Bookmarks ? model.created
                        : drawerList.tab === AudiobookDrawerState.Notes ? model.clock : "") ?? ""
                number: drawerList.tab === AudiobookDrawerState.Chapters ? String(index + 1)
                      : drawerList.tab === AudiobookDrawerState.Queue ? (index + 1) + "." : ""
                badge: drawerList.tab === AudiobookDrawerState.Timeline ? (kind === AudiobookTimelineState.Chapter ? "menu_open" : kind === AudiobookTimelineState.Bookmark ? "bookmark" : "edit_note")
                     : drawerList.tab === AudiobookDrawerState.Bookmarks ? "bookmark"
                     : drawerList.tab === AudiobookDrawerState.Notes ? "sticky_note_2" : ""
                badgeColor: kind === AudiobookTimelineState.Chapter ? "#009688" : kind === AudiobookTimelineState.Bookmark ? "#FF9800" : Theme.colors.accent
                trailing: (view.book.tv || drawerList.tab === AudiobookDrawerState.Chapters) ? (model.clock ?? "") : ""
                actions: drawerList.tab === AudiobookDrawerState.Bookmarks || kind === AudiobookTimelineState.Bookmark ? ["delete_outline"]
                       : drawerList.tab === AudiobookDrawerState.Notes || kind === AudiobookTimelineState.Note ? ["edit", "delete_outline"] : []
                onTapped: {
                    switch (drawerList.tab) {
                    case AudiobookDrawerState.Timeline: view.book.timeline.tapEvent(index); break
                    case AudiobookDrawerState.Chapters: view.book.chapters.jumpTo(index); break
                    case AudiobookDrawerState.Bookmarks: view.book.marks.tapBookmark(index); break
                    case AudiobookDrawerState.Notes: view.book.marks.tapNote(index); break
                    default: view.book.drawer.playQueueIndex(index)
                    }
                }
                onAction: which => {
                    const edit = actions.length === 2 && which === 0
                    if (drawerList.tab === AudiobookDrawerState.Timeline)
                        edit ? view.book.timeline.editEventNote(index) : view.book.timeline.deleteEvent(index)
                    else if (drawerList.tab === AudiobookDrawerState.Bookmarks)
                        view.book.marks.deleteBookmark(index)
                    else
                        edit ? view.book.marks.editNote(index) : view.book.marks.deleteNote(index)
                }
            }
        }
    }

    component Drawer: Column {
        spacing: 8
        TabBar { width: parent.width }
        Rectangle {
            width: parent.width
            height: parent.height - y
            radius: 14
            color: Theme.withOpacity(Theme.colors.surface, 0.55)
            border.width: 2
            border.color: view.ringsShown && view.area(AudiobookNavigationState.DrawerContent) ? Theme.colors.accent : "transparent"
            DrawerList { anchors.fill: parent; anchors.margins: 4; inline: true }
        }
    }

    // ---- layouts ---------------------------------------------------------------
    Item {
        id: keyNode
        objectName: "audiobookKeys"
        anchors.fill: parent
        // On the phone the controls take the focus themselves.
        focus: view.keys
        // It holds the keys; the rings are drawn on the controls it steers.
        readonly property bool drawsFocusOnControls: true
        Keys.onPressed: event => { event.accepted = view.ready && view.book.navigation.handleKeyEvent(event) }
    }

    FocusScope {
        id: stacked
        objectName: "audiobookStacked"
        anchors.fill: parent
        visible: view.ready && !view.book.drawer.wide
        focus: visible && !view.keys
        Header { id: stackedHeader; width: parent.width; split: false }
        Flickable {
            id: stackedScroll
            anchors.top: stackedHeader.bottom
            anchors.bottom: stackedControls.top
            anchors.bottomMargin: 8
            width: parent.width
            contentHeight: stackedColumn.implicitHeight
            clip: true
            Column {
                id: stackedColumn
                x: 16
                width: stackedScroll.width - 32
                spacing: 12
                Cover { anchors.horizontalCenter: parent.horizontalCenter; size: Math.max(120, Math.min(260, stacked.height - 190)) }
                TitleBlock { width: parent.width }
                ChapterStrip { width: parent.width }
            }
        }
        BottomControls {
            id: stackedControls
            x: 16
            width: parent.width - 32
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
        }
    }

    FocusScope {
        id: split
        objectName: "audiobookSplit"
        anchors.fill: parent
        visible: view.ready && view.book.drawer.wide
        focus: visible && !view.keys
        Header { id: splitHeader; width: parent.width; split: true }
        Row {
            id: splitRow
            anchors.top: splitHeader.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            spacing: 24
            readonly property bool drawerShown: view.ready && view.book.drawer.open
            Drawer {
                id: inlineDrawer
                objectName: "audiobookDrawer"
                visible: splitRow.drawerShown
                width: visible ? (splitRow.width - splitRow.spacing) * 4 / 9 : 0
                y: splitRow.height * 0.075
                height: splitRow.height * 0.85
            }
            Column {
                id: playerColumn
                width: splitRow.drawerShown ? splitRow.width - inlineDrawer.width - splitRow.spacing : splitRow.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                readonly property real slot: splitRow.height - splitTitle.implicitHeight - splitStrip.implicitHeight - splitControls.implicitHeight - 48
                Cover {
                    readonly property real fitted: Math.max(0, Math.min(220, playerColumn.slot - 12))
                    visible: fitted >= 96
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: fitted
                }
                TitleBlock { id: splitTitle; width: parent.width }
                ChapterStrip { id: splitStrip; width: parent.width }
                BottomControls { id: splitControls; width: parent.width }
            }
        }
    }

    // ---- sheets ----------------------------------------------------------------
    component Sheet: FocusRestoringDialog {
        id: sheet
        property bool wanted: false
        signal dismissed()
        anchors.centerIn: undefined
        x: ((parent ? parent.width : 400) - width) / 2
        y: (parent ? parent.height : 800) - height - 16
        width: Math.min((parent ? parent.width : 400) - 32, 560)
        onWantedChanged: wanted ? open() : close()
        onClosed: if (wanted) dismissed()
    }

    Sheet {
        id: drawerSheet
        objectName: "audiobookDrawerSheet"
        wanted: view.ready && view.book.drawer.sheetOpen
        onDismissed: view.book.drawer.closeSheet()
        Rectangle {
            width: drawerSheet.width
            height: (view.height * 0.82)
            radius: 20
            color: Theme.withOpacity(Theme.colors.surface, 0.98)
            Column {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 4; radius: 2; color: Theme.withOpacity(Theme.colors.onSurface, 0.3) }
                TabBar { width: parent.width; inline: false }
                DrawerList { width: parent.width; height: parent.height - y; inline: false }
            }
        }
    }

    Sheet {
        id: sleepSheet
        objectName: "audiobookSleepSheet"
        wanted: view.ready && view.book.sleep.sheetOpen
        onDismissed: view.book.sleep.closeSheet()
        onOpened: firstSleepTile.forceActiveFocus()
        Rectangle {
            objectName: "audiobookSleepContent"
            width: sleepSheet.width
            height: sleepColumn.implicitHeight + 32
            radius: 20
            color: Theme.colors.surface
            Column {
                id: sleepColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Text {
                    objectName: "audiobookSleepTitle"
                    width: parent.width
                    text: view.ready ? view.book.sleep.sheetTitle : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.colors.onSurface
                }
                Row {
                    visible: view.ready && view.book.sleep.active
                    width: parent.width
                    spacing: 8
                    SheetButton {
                        objectName: "audiobookPauseSleep"
                        width: (parent.width - 8) / 2
                        icon: view.book && view.book.sleep.paused ? "play_arrow" : "pause"
                        label: view.book && view.book.sleep.paused ? L10n.tr.audiobookResumeTimer : L10n.tr.audiobookPauseTimer
                        onPressed: view.book.sleep.togglePause()
                    }
                    SheetButton {
                        objectName: "audiobookStopSleep"
                        width: (parent.width - 8) / 2
                        icon: "stop"
                        tint: "#E53935"
                        color: Qt.rgba(1, 0, 0, 0.15)
                        label: L10n.tr.audiobookStopTimer
                        onPressed: view.book.sleep.stop()
                    }
                }
                Grid {
                    width: parent.width
                    columns: 4
                    spacing: 8
                    SheetChoice {
                        id: firstSleepTile
                        objectName: "audiobookSleepEndOfChapter"
                        width: (parent.width - 24) / 4
                        label: L10n.tr.audiobookSleepEndOfChapter
                        selected: view.ready && view.book.sleep.tile === 0
                        onChosen: view.book.sleep.chooseEndOfChapter()
                    }
                    Repeater {
                        model: [5, 15, 30, 45, 60, 90, 120]
                        delegate: SheetChoice {
                            required property int modelData
                            required property int index
                            objectName: "audiobookSleep" + modelData
                            width: (sleepColumn.width - 24) / 4
                            label: L10n.tr.format("audiobookSleepMinutes", [modelData])
                            selected: view.ready && view.book.sleep.tile === index + 1
                            onChosen: view.book.sleep.chooseMinutes(modelData)
                        }
                    }
                }
            }
        }
    }

    Sheet {
        id: speedSheet
        objectName: "audiobookSpeedSheet"
        wanted: view.ready && view.book.speed.sheetOpen
        onDismissed: view.book.speed.closeSheet()
        onOpened: firstSpeedTile.forceActiveFocus()
        Rectangle {
            objectName: "audiobookSpeedContent"
            width: speedSheet.width
            height: speedColumn.implicitHeight + 32
            radius: 20
            color: Theme.colors.surface
            Column {
                id: speedColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 8
                Text { text: L10n.tr.audiobookPlaybackSpeed; textFormat: Text.PlainText; font.pixelSize: 16; font.bold: true; color: Theme.colors.onSurface }
                Grid {
                    width: parent.width
                    columns: 4
                    spacing: 8
                    Repeater {
                        model: ["0.5x", "0.65x", "0.8x", "1.0x", "1.25x", "1.5x", "1.75x", "2.0x"]
                        delegate: SheetChoice {
                            required property string modelData
                            required property int index
                            objectName: "audiobookSpeedTile" + index
                            width: (speedColumn.width - 24) / 4
                            label: modelData
                            selected: view.ready && view.book.speed.speedTile === index
                            onChosen: view.book.speed.chooseTile(index)
                            Component.onCompleted: if (index === 0) view.firstSpeedTile = this
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: 24
                    Text { anchors.verticalCenter: parent.verticalCenter; text: view.ready ? view.book.speed.fineTuneLabel : ""; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.colors.onSurface }
                    Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: view.ready ? view.book.speed.sheetSpeedText : ""; textFormat: Text.PlainText; font.pixelSize: 13; font.bold: true; color: Theme.colors.accent }
                }
                Item {
                    id: fineTune
                    objectName: "audiobookFineTune"
                    width: parent.width
                    height: 32
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Slider
                    Accessible.name: view.ready ? view.book.speed.fineTuneLabel : ""
                    onActiveFocusChanged: if (view.ready) view.book.speed.setSliderFocused(activeFocus)
                    Keys.onPressed: event => { event.accepted = view.book.speed.sliderKeyEvent(event) }
                    Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.width: fineTune.activeFocus ? 2 : 0; border.color: Theme.colors.accent }
                    Slider {
                        id: speedSlider
                        anchors.fill: parent
                        anchors.margins: 4
                        from: 0.25
                        to: 3.0
                        stepSize: 0.05
                        focusPolicy: Qt.NoFocus
                        value: view.ready ? Math.max(0.25, Math.min(3.0, view.book.speed.sheetSpeed)) : 1
                        onMoved: view.book.speed.setFineTune(value)
                    }
                }
            }
        }
    }
    property Item firstSpeedTile: null

    FocusRestoringDialog {
        id: noteEditor
        objectName: "audiobookNoteEditor"
        readonly property bool wanted: view.ready && view.book.marks.noteEditorOpen
        property bool answered: false
        barrierDismissible: false
        anchors.centerIn: undefined
        x: ((parent ? parent.width : 400) - width) / 2
        y: view.ready && view.book.tv ? (parent ? parent.height * 0.2 : 100) : (parent ? parent.height : 800) - height - 16
        width: Math.min((parent ? parent.width : 400) - 32, 500)
        onWantedChanged: {
            if (wanted) {
                answered = false
                noteField.text = view.book.marks.noteInitialText
                tvNoteField.text = view.book.marks.noteInitialText
                open()
            } else {
                close()
            }
        }
        onOpened: view.book.tv ? tvNoteHolder.forceActiveFocus() : noteField.forceActiveFocus()
        onClosed: if (!answered) answer(false)
        function answer(saved) {
            if (answered)
                return
            answered = true
            view.book.marks.finishNoteEditor(saved, view.book.tv ? tvNoteField.text : noteField.text)
        }
        Rectangle {
            objectName: "audiobookNoteContent"
            width: noteEditor.width
            height: noteColumn.implicitHeight + 32
            radius: 20
            color: Theme.colors.surface
            Column {
                id: noteColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Item {
                    width: parent.width
                    height: 24
                    SfSymbol { id: noteIcon; anchors.verticalCenter: parent.verticalCenter; icon: "edit_note"; size: 20; color: Theme.colors.accent }
                    Text { anchors.left: noteIcon.right; anchors.leftMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: L10n.tr.audiobookEditNote; textFormat: Text.PlainText; font.pixelSize: 16; font.bold: true; color: Theme.colors.onSurface }
                    Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: view.ready ? view.book.marks.noteTimeLabel : ""; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.6) }
                }
                TextArea {
                    id: noteField
                    objectName: "audiobookNoteField"
                    visible: view.ready && !view.book.tv
                    width: parent.width
                    height: visible ? Math.max(80, Math.min(contentHeight + 24, 140)) : 0
                    placeholderText: L10n.tr.audiobookNoteHint
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: Theme.colors.onSurface
                    Accessible.name: L10n.tr.audiobookNoteHint
                    background: Rectangle { radius: 10; color: "transparent"; border.width: noteField.activeFocus ? 2 : 1; border.color: noteField.activeFocus ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.15) }
                    Keys.onPressed: event => {
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ControlModifier)) {
                            noteEditor.answer(true)
                            noteEditor.close()
                            event.accepted = true
                        }
                    }
                }
                FocusScope {
                    id: tvNoteHolder
                    visible: view.ready && view.book.tv
                    width: parent.width
                    height: visible ? 56 : 0
                    activeFocusOnTab: visible
                    Accessible.role: Accessible.EditableText
                    Accessible.name: L10n.tr.audiobookNoteHint
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
                            tvNoteField.openKeyboard()
                            event.accepted = true
                        }
                    }
                    CustomTVTextField {
                        id: tvNoteField
                        anchors.fill: parent
                        isFocused: tvNoteHolder.activeFocus
                        hintText: L10n.tr.audiobookNoteHint
                        textColor: Theme.colors.onSurface
                        borderRadius: 12
                        borderColor: Theme.withOpacity(Theme.colors.onSurface, 0.15)
                        focusedBorderColor: Theme.colors.accent
                        focusedBorderWidth: 2.5
                        hostedInDialog: true
                        onIsKeyboardVisibleChanged: {
                            if (!isKeyboardVisible && noteEditor.visible) {
                                tvNoteHolder.forceActiveFocus()
                                view.book.marks.noteKeyboardClosed()
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    SheetButton {
                        objectName: "audiobookNoteCancel"
                        label: L10n.tr.audiobookCancel
                        tint: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                        onPressed: if (!view.book.marks.noteButtonsGuarded) { noteEditor.answer(false); noteEditor.close() }
                    }
                    SheetButton {
                        objectName: "audiobookNoteSave"
                        primary: true
                        label: L10n.tr.save
                        onPressed: if (!view.book.marks.noteButtonsGuarded) { noteEditor.answer(true); noteEditor.close() }
                    }
                }
            }
        }
    }

    FocusRestoringDialog {
        id: expiry
        objectName: "audiobookSleepExpiry"
        readonly property bool wanted: view.ready && view.book.sleep.expiryOpen
        barrierDismissible: false
        width: Math.min((parent ? parent.width : 400) - 48, 420)
        onWantedChanged: wanted ? open() : close()
        onOpened: restartButton.forceActiveFocus()
        onClosed: if (wanted) view.book.sleep.stopAfterExpiry()
        Rectangle {
            width: expiry.width
            height: expiryColumn.implicitHeight + 40
            radius: 20
            color: Theme.colors.surface
            Column {
                id: expiryColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text { text: "Sleep Timer Finished"; textFormat: Text.PlainText; font.pixelSize: 18; font.bold: true; color: Theme.colors.onSurface }
                Text { objectName: "audiobookExpiryText"; width: parent.width; text: view.ready ? view.book.sleep.expiryText : ""; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 14; color: Theme.withOpacity(Theme.colors.onSurface, 0.8) }
                SheetButton { id: restartButton; objectName: "audiobookRestartSleep"; width: parent.width; primary: true; label: "Restart Sleep Timer"; onPressed: view.book.sleep.restart() }
                SheetButton { objectName: "audiobookStopAfterSleep"; width: parent.width; label: L10n.tr.shortcutStopPlayback; tint: Theme.colors.onSurface; onPressed: view.book.sleep.stopAfterExpiry() }
                SheetButton { objectName: "audiobookAddCustomSleep"; width: parent.width; label: "Add Custom Value to Timer"; tint: Theme.colors.onSurface; onPressed: view.book.sleep.addCustom() }
            }
        }
    }
}
