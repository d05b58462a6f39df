import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/seerr/person/:personId": a person as the request service knows them:
// picture, name, department and birth line, the biography that expands in
// place, and rows of the titles they appeared in and worked on, each card
// opening the title's page.
FocusScope {
    id: page
    objectName: "seerrPersonScreen"
    property RoutePage route
    readonly property alias screenModel: screen
    focus: true

    SeerrPersonScreenModel {
        id: screen
        route: page.route
    }

    function focusFirst() {
        if (bio.visible && bio.overflows)
            bio.forceActiveFocus()
        else if (castRow.visible)
            castRow.forceActiveFocus()
        else if (crewRow.visible)
            crewRow.forceActiveFocus()
    }
    Connections {
        target: screen
        function onChanged() { if (screen.hasPerson && !page.focusPlaced) Qt.callLater(page.placeFocus) }
    }
    property bool focusPlaced: false
    function placeFocus() {
        if (focusPlaced || !screen.hasPerson)
            return
        focusPlaced = true
        focusFirst()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    NavigationLayout {
        id: navLayout
        anchors.fill: parent
        route: page.route
        currentRoute: "/seerr/person"
        focus: true

        QuickReturnWrapper {
            anchors.fill: parent
            flickable: scroller
            route: page.route
            returnFocusItem: bio.visible && bio.overflows ? bio : castRow
            focus: true

            NavbarContentHook { onFocusContentRequested: page.focusFirst() }

            SkeletonLibraryGrid {
                visible: screen.showSkeleton
                anchors.fill: parent
                anchors.topMargin: navLayout.toolbarHeight + 16
                itemCount: 6
                cardWidth: 120
            }
            Column {
                visible: screen.errorText.length > 0
                anchors.centerIn: parent
                spacing: 16
                Text {
                    objectName: "seerrPersonError"
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: screen.errorText
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                FocusableButton {
                    objectName: "seerrPersonRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    focus: screen.errorText.length > 0
                    width: 120
                    height: 40
                    Accessible.name: L10n.tr.retry
                    pressAction: () => screen.retry()
                    Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.retry; color: Theme.colors.onSurface }
                }
            }

            Flickable {
                id: scroller
                visible: screen.hasPerson
                anchors.fill: parent
                contentHeight: column.height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Column {
                    id: column
                    width: scroller.width
                    topPadding: navLayout.toolbarHeight + 16
                    bottomPadding: 80 + (page.BottomNavInset.inScope ? page.BottomNavInset.inset : 0)

                    Row {
                        x: 32
                        width: parent.width - 64
                        spacing: 20
                        Rectangle {
                            width: 120
                            height: 120
                            radius: 60
                            color: Theme.colors.surface
                            SfSymbol {
                                visible: picture.status !== CircularImage.Ready
                                anchors.centerIn: parent
                                icon: "person"
                                size: 48
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.38)
                            }
                            CircularImage {
                                id: picture
                                objectName: "seerrPersonPicture"
                                anchors.fill: parent
                                source: screen.profileUrl
                                visible: status === CircularImage.Ready
                            }
                        }
                        Column {
                            width: parent.width - 140
                            topPadding: 8
                            spacing: 4
                            Text {
                                objectName: "seerrPersonName"
                                width: parent.width
                                textFormat: Text.PlainText
                                text: screen.name
                                wrapMode: Text.Wrap
                                color: Theme.colors.onSurface
                                font.pixelSize: Theme.text.headlineSmall.size || 24
                                font.weight: Font.Bold
                            }
                            Text {
                                visible: screen.department.length > 0
                                textFormat: Text.PlainText
                                text: screen.department
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                                font.pixelSize: Theme.text.bodyMedium.size || 14
                            }
                            Text {
                                objectName: "seerrPersonBirth"
                                visible: screen.birthInfo.length > 0
                                width: parent.width
                                topPadding: 4
                                textFormat: Text.PlainText
                                text: screen.birthInfo
                                wrapMode: Text.Wrap
                                lineHeight: 1.4
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                                font.pixelSize: 13
                            }
                        }
                    }

                    Item { width: 1; height: bio.visible ? 20 : 0 }
                    Text {
                        visible: bio.visible
                        x: 32
                        bottomPadding: 8
                        textFormat: Text.PlainText
                        text: L10n.tr.biography
                        color: Theme.colors.onSurface
                        font.pixelSize: Theme.text.titleMedium.size || 16
                        font.weight: Font.DemiBold
                    }
                    ExpandableBiography {
                        id: bio
                        objectName: "seerrPersonBio"
                        x: 32
                        width: parent.width - 64
                        visible: screen.biography.length > 0
                        text: screen.biography
                        fontSize: 14
                        textColor: Theme.withOpacity(Theme.colors.onSurface, 0.85)
                        logic.hasDown: castRow.visible || crewRow.visible
                        Connections {
                            target: bio.logic
                            function onDown() { castRow.visible ? castRow.forceActiveFocus() : crewRow.forceActiveFocus() }
                            function onNavbarRequested() { NavigationChrome.focusNavbar() }
                        }
                    }

                    SeerrCreditsRow {
                        id: castRow
                        objectName: "seerrPersonCast"
                        visible: screen.castCount > 0
                        title: L10n.tr.appearances
                        model: screen.cast
                        focusColor: screen.focusColor
                        KeyNavigation.up: bio.visible && bio.overflows ? bio : null
                        KeyNavigation.down: crewRow.visible ? crewRow : null
                        onActivated: index => AppRouter.push(screen.activate(0, index))
                    }
                    SeerrCreditsRow {
                        id: crewRow
                        objectName: "seerrPersonCrew"
                        visible: screen.crewCount > 0
                        title: L10n.tr.crewSection
                        model: screen.crew
                        focusColor: screen.focusColor
                        KeyNavigation.up: castRow.visible ? castRow : (bio.visible && bio.overflows ? bio : null)
                        onActivated: index => AppRouter.push(screen.activate(1, index))
                    }
                }
            }
        }
    }
}
