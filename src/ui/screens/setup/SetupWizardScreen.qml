import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/setup": the first-run setup, one question a page, then the tour page.
// The answers stay in the page model until Done; Skip leaves with none. The
// first back press moves focus to Skip, the second one skips. Tab follows
// the controls' focus numbers, the arrows go to the nearest control, and
// neither leaves the page.
FocusScope {
    id: page
    objectName: "setupWizardScreen"
    property RoutePage route
    readonly property alias viewModel: vm
    readonly property bool phone: NavigationChrome.isPhone
    // The side navigation stands at the reading side: at the right in a
    // right-to-left language, and is named so.
    readonly property string sidebarLabel: Qt.application.layoutDirection === Qt.RightToLeft ? L10n.tr.rightSidebar
                                                                                         : L10n.tr.leftSidebar
    readonly property bool tv: NavigationChrome.isTV
    readonly property real maxWidth: tv ? 1680 : phone ? 460 : 1480
    // Width over height of a miniature's design canvas: every card keeps it.
    readonly property real previewAspect: SetupPreviewRules.aspect(tv, phone && !tv)
    focus: true

    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    SetupWizardViewModel {
        id: vm
        route: page.route
        onGoRequested: location => AppRouter.go(location)
        onFocusSkipRequested: skipButton.forceActiveFocus()
        onBackRequested: vm.backPressed(skipButton.activeFocus)
        onCurrentStepChanged: Qt.callLater(page.focusStep)
        onReadyChanged: Qt.callLater(page.focusStep)
    }
    SetupFocusTraversal { id: traversal; root: surface }

    // Focus on the current answer when a step opens, else on the primary button.
    function focusStep() {
        if (!vm.ready || !bodyLoader.item)
            return
        if (bodyLoader.item.focusInitial)
            bodyLoader.item.focusInitial()
        if (!traversal.holdsFocus())
            primaryButton.forceActiveFocus()
    }

    Keys.onPressed: event => {
        if (DpadKeys.isBackKey(event.key)) {
            event.accepted = true
            if (!event.isAutoRepeat)
                vm.backPressed(skipButton.activeFocus)
            return
        }
        if (!vm.pickerOpen && traversal.handleKey(event.key, event.modifiers))
            event.accepted = true
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    Rectangle {
        id: surface
        objectName: "setupSurface"
        readonly property real edge: page.phone ? 8 : 24
        readonly property real pad: page.phone ? 16 : 32
        width: Math.min(page.maxWidth, page.width - 2 * edge)
        height: page.height - 2 * edge
        anchors.centerIn: parent
        radius: Theme.radius(page.phone ? 22 : 28)
        border.width: 1
        border.color: Theme.withOpacity(Theme.colors.onSurface, 0.10)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.colors.background }
            GradientStop { position: 1; color: Theme.colors.surface }
        }

        BusyIndicatorRing {
            anchors.centerIn: parent
            size: 40
            visible: !vm.ready
        }

        Item {
            id: step
            visible: vm.ready
            anchors.fill: parent
            anchors.margins: surface.pad

            // Top bar: one dot per step, Skip at the end.
            Item {
                id: topBar
                width: parent.width
                height: Math.max(dots.height, skipButton.height)
                Row {
                    id: dots
                    objectName: "setupProgressDots"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Repeater {
                        model: vm.steps.length
                        delegate: Rectangle {
                            required property int index
                            width: 8; height: 8; radius: 4
                            color: index === vm.index ? Theme.colors.onSurface
                                                      : Theme.withOpacity(Theme.colors.onSurface, 0.24)
                        }
                    }
                }
                SetupTextButton {
                    id: skipButton
                    objectName: "setupSkipButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    setupFocusOrder: 90
                    label: L10n.tr.setupSkip
                    onActivated: vm.skip()
                }
            }
            Text {
                id: question
                objectName: "setupQuestion"
                anchors.top: topBar.bottom
                anchors.topMargin: page.phone ? 12 : 24
                width: parent.width
                text: page.questionFor(vm.currentStep)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: 1.2
                font.pixelSize: page.phone ? 18 : 24
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
            }
            Item {
                id: body
                anchors.top: question.bottom
                anchors.topMargin: 8
                anchors.bottom: actions.top
                anchors.bottomMargin: 12
                width: parent.width
                clip: true
                Loader {
                    id: bodyLoader
                    width: parent.width
                    height: parent.height
                    sourceComponent: page.bodyFor(vm.currentStep)
                    onLoaded: {
                        slide.from = (vm.forward ? 0.06 : -0.06) * width * (LayoutMirroring.enabled ? -1 : 1)
                        enter.restart()
                    }
                    transform: Translate { id: slideT }
                    ParallelAnimation {
                        id: enter
                        NumberAnimation { target: bodyLoader; property: "opacity"; from: 0; to: 1; duration: 260; easing.type: Easing.OutCubic }
                        NumberAnimation { id: slide; target: slideT; property: "x"; to: 0; duration: 260; easing.type: Easing.OutCubic }
                    }
                }
            }
            Item {
                id: actions
                anchors.bottom: parent.bottom
                width: parent.width
                height: primaryButton.height
                SetupTextButton {
                    id: backButton
                    objectName: "setupBackButton"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: vm.index > 0
                    setupFocusOrder: 91
                    label: L10n.tr.back
                    onActivated: vm.goBack()
                }
                SetupPrimaryButton {
                    id: primaryButton
                    objectName: "setupPrimaryButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    setupFocusOrder: 93
                    label: vm.lastStep ? L10n.tr.done : L10n.tr.next
                    onActivated: vm.advance()
                }
            }
        }
    }

    function questionFor(s) {
        switch (s) {
        case SetupWizardViewModel.Navbar: return L10n.tr.setupNavbarQuestion
        case SetupWizardViewModel.NavbarStyle: return L10n.tr.setupNavbarStyleQuestion
        case SetupWizardViewModel.MediaBar: return L10n.tr.setupMediaBarQuestion
        case SetupWizardViewModel.HomeRows: return L10n.tr.setupHomeRowsQuestion
        case SetupWizardViewModel.DetailStyle: return L10n.tr.setupDetailQuestion
        case SetupWizardViewModel.Tour: return L10n.tr.setupTourQuestion
        }
        return ""
    }
    function bodyFor(s) {
        switch (s) {
        case SetupWizardViewModel.Navbar: return navbarStep
        case SetupWizardViewModel.NavbarStyle: return barStyleStep
        case SetupWizardViewModel.MediaBar: return mediaBarStep
        case SetupWizardViewModel.HomeRows: return homeRowsStep
        case SetupWizardViewModel.DetailStyle: return detailStep
        case SetupWizardViewModel.Tour: return tourStep
        }
        return null
    }

    Component {
        id: navbarStep
        SetupOptionLayout {
            objectName: "setupNavbarOptions"
            phone: page.phone
            aspect: page.previewAspect
            preview: Component { SetupNavbarPreview { previews: vm.previews; look: vm.previewLook() } }
            options: vm.navbarOptions.map(p => ({
                value: p,
                label: p === NavigationChrome.Top ? L10n.tr.topBar
                     : p === NavigationChrome.Left ? page.sidebarLabel : L10n.tr.bottomBar }))
            columns: options.length
            current: vm.navbarPosition
            onChosen: value => vm.chooseNavbar(value)
        }
    }
    Component {
        id: barStyleStep
        SetupOptionLayout {
            objectName: "setupBarStyleOptions"
            phone: page.phone
            columns: 3
            aspect: page.previewAspect
            preview: Component { SetupBarStylePreview { previews: vm.previews; look: vm.previewLook() } }
            options: [
                { value: SetupWizardViewModel.DockBar, label: L10n.tr.bottomNavbarStyleDock, hint: L10n.tr.setupNavbarStyleDockHint },
                { value: SetupWizardViewModel.SplitBar, label: L10n.tr.bottomNavbarStyleSplit, hint: L10n.tr.setupNavbarStyleSplitHint },
                { value: SetupWizardViewModel.StripBar, label: L10n.tr.bottomNavbarStyleStrip, hint: L10n.tr.setupNavbarStyleStripHint }
            ]
            current: vm.barStyle
            onChosen: value => vm.chooseBarStyle(value)
        }
    }
    Component {
        id: mediaBarStep
        SetupOptionLayout {
            objectName: "setupMediaBarOptions"
            phone: page.phone
            columns: 4
            aspect: page.previewAspect
            preview: Component { SetupMediaBarPreview { previews: vm.previews; look: vm.previewLook() } }
            options: ["velkora", "tovrin", "bookshelf", "gallery", "banner", "quastel", "off"].map(
                         m => ({ value: m, label: vm.mediaBarLabel(m) }))
            current: vm.mediaBarMode
            onChosen: value => vm.chooseMediaBar(value)
        }
    }
    Component {
        id: homeRowsStep
        SetupOptionLayout {
            objectName: "setupHomeRowsOptions"
            phone: page.phone
            columns: 2
            aspect: page.previewAspect
            preview: Component { SetupHomeRowsPreview { previews: vm.previews } }
            options: [
                { value: SetupWizardViewModel.ClassicRows, label: L10n.tr.setupStyleClassic, hint: L10n.tr.setupRowsClassicHint },
                { value: SetupWizardViewModel.ModernRows, label: L10n.tr.setupStyleModern, hint: L10n.tr.setupRowsModernHint }
            ]
            current: vm.homeRowsStyle
            onChosen: value => vm.chooseHomeRows(value)
        }
    }
    Component {
        id: detailStep
        SetupOptionLayout {
            objectName: "setupDetailOptions"
            phone: page.phone
            columns: 5
            aspect: page.previewAspect
            preview: Component { SetupDetailPreview { previews: vm.previews } }
            options: [
                { value: SetupWizardViewModel.ClassicDetail, label: L10n.tr.setupStyleClassic, hint: L10n.tr.setupDetailClassicHint },
                { value: SetupWizardViewModel.ModernDetail, label: L10n.tr.setupStyleModern, hint: L10n.tr.setupDetailModernHint },
                { value: SetupWizardViewModel.SpotlightDetail, label: L10n.tr.detailScreenStyleSpotlight, hint: L10n.tr.setupDetailSpotlightHint },
                { value: SetupWizardViewModel.NouveauDetail, label: L10n.tr.detailScreenStyleNouveau, hint: L10n.tr.setupDetailNouveauHint },
                { value: SetupWizardViewModel.MinimalistDetail, label: L10n.tr.detailScreenStyleMinimalist, hint: L10n.tr.setupDetailMinimalistHint }
            ]
            current: vm.detailStyle
            onChosen: value => vm.chooseDetailStyle(value)
        }
    }
    Component {
        id: tourStep
        SetupTourStep { vm: page.viewModel; tv: page.tv }
    }
}
