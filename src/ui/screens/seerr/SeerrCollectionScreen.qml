import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/seerr/collection/:collectionId": a movie collection of the request
// service: its backdrop behind the poster, name, counts and overview, the
// button that opens the request sheet for the missing films, and the films
// as cards that open their pages.
FocusScope {
    id: page
    objectName: "seerrCollectionScreen"
    property RoutePage route
    readonly property alias screenModel: screen
    focus: true

    SeerrCollectionScreenModel {
        id: screen
        route: page.route
    }

    function focusFirst() {
        if (requestButton.visible && requestButton.enabled)
            requestButton.forceActiveFocus()
        else if (partsList.count > 0)
            partsList.forceActiveFocus()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    NavigationLayout {
        id: navLayout
        anchors.fill: parent
        route: page.route
        currentRoute: "/seerr/collection"
        focus: true

        QuickReturnWrapper {
            anchors.fill: parent
            flickable: scroller
            route: page.route
            returnFocusItem: requestButton.visible ? requestButton : partsList
            focus: true

            NavbarContentHook { onFocusContentRequested: page.focusFirst() }

            SkeletonLibraryGrid {
                visible: screen.showSkeleton
                anchors.fill: parent
                anchors.topMargin: navLayout.toolbarHeight + 56
                itemCount: 3
                cardWidth: 130
            }
            Column {
                visible: screen.errorText.length > 0
                anchors.centerIn: parent
                spacing: 16
                Text {
                    objectName: "seerrCollectionError"
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: screen.errorText
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                }
                FocusableButton {
                    objectName: "seerrCollectionRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    focus: screen.errorText.length > 0
                    width: 120
                    height: 40
                    Accessible.name: L10n.tr.retry
                    pressAction: () => screen.retry()
                    Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: L10n.tr.retry; color: Theme.colors.onSurface }
                }
            }
            Text {
                visible: screen.noResults
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.noResults
                color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
            }

            Item {
                id: content
                visible: !screen.showSkeleton && screen.name.length + screen.partCount > 0 && screen.errorText.length === 0
                anchors.fill: parent
                Image {
                    anchors.fill: parent
                    visible: screen.backdropUrl.length > 0 && status === Image.Ready
                    source: screen.backdropUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    opacity: 0.25
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Theme.withOpacity(Theme.colors.background, 0.35) }
                        GradientStop { position: 1.0; color: Theme.colors.background }
                    }
                }
                Flickable {
                    id: scroller
                    anchors.fill: parent
                    contentHeight: column.height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: column
                        width: scroller.width
                        topPadding: navLayout.toolbarHeight + 56
                        bottomPadding: 48 + (page.BottomNavInset.inScope ? page.BottomNavInset.inset : 0)
                        spacing: 12
                        Row {
                            x: screen.leftInset
                            width: parent.width - screen.leftInset - 24
                            spacing: 20
                            Rectangle {
                                id: poster
                                visible: screen.posterUrl.length > 0
                                width: 120
                                height: 180
                                radius: Theme.radius(10)
                                color: Theme.colors.surfaceVariant
                                clip: true
                                Image {
                                    anchors.fill: parent
                                    source: screen.posterUrl
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                }
                            }
                            Column {
                                width: parent.width - (poster.visible ? poster.width + 20 : 0)
                                spacing: 6
                                Text {
                                    objectName: "seerrCollectionName"
                                    width: parent.width
                                    textFormat: Text.PlainText
                                    text: screen.name
                                    wrapMode: Text.Wrap
                                    color: Theme.colors.onSurface
                                    font.pixelSize: 26
                                    font.weight: Font.Bold
                                }
                                Text {
                                    objectName: "seerrCollectionSummary"
                                    textFormat: Text.PlainText
                                    text: screen.summary
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                                    font.pixelSize: 13
                                }
                                Text {
                                    objectName: "seerrCollectionOverview"
                                    visible: screen.overview.length > 0
                                    width: parent.width
                                    topPadding: 4
                                    textFormat: Text.PlainText
                                    text: screen.overview
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 4
                                    elide: Text.ElideRight
                                    lineHeight: 1.4
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                                    font.pixelSize: 13
                                }
                                Item { width: 1; height: 8 }
                                FocusableButton {
                                    id: requestButton
                                    objectName: "seerrRequestCollection"
                                    visible: screen.showRequestButton
                                    enabled: !screen.requesting
                                    focus: visible
                                    width: requestLabel.implicitWidth + 36 + 26
                                    height: 44
                                    Accessible.name: L10n.tr.requestCollection
                                    pressAction: () => sheet.open()
                                    KeyNavigation.down: partsList
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: Theme.radius(8)
                                        color: Theme.colors.accent
                                        opacity: requestButton.enabled ? 1 : 0.5
                                    }
                                    Row {
                                        anchors.centerIn: parent
                                        spacing: 8
                                        SfSymbol { icon: "add"; size: 18; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            id: requestLabel
                                            anchors.verticalCenter: parent.verticalCenter
                                            textFormat: Text.PlainText
                                            text: L10n.tr.requestCollection
                                            color: "white"
                                            font.weight: Font.DemiBold
                                        }
                                    }
                                }
                                Text {
                                    objectName: "seerrCollectionAllRequested"
                                    visible: screen.showAllRequested
                                    textFormat: Text.PlainText
                                    text: L10n.tr.collectionAllRequested
                                    color: Theme.withOpacity(Theme.colors.onSurface, 0.54)
                                    font.pixelSize: 13
                                }
                            }
                        }
                        Text {
                            visible: screen.partCount > 0
                            x: screen.leftInset
                            topPadding: 12
                            textFormat: Text.PlainText
                            text: L10n.tr.movies
                            color: Theme.colors.onSurface
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                        }
                        ListView {
                            id: partsList
                            objectName: "seerrCollectionParts"
                            visible: count > 0
                            width: parent.width
                            height: 130 * 1.5 + 56
                            orientation: ListView.Horizontal
                            leftMargin: screen.leftInset
                            rightMargin: 24
                            spacing: 16
                            clip: true
                            keyNavigationEnabled: true
                            highlightFollowsCurrentItem: false
                            model: screen.parts
                            KeyNavigation.up: requestButton.visible ? requestButton : null
                            delegate: Item {
                                id: cell
                                required property int index
                                required property var model
                                width: 130
                                height: partsList.height
                                MediaCard {
                                    y: 8
                                    objectName: "seerrCollectionPart_" + cell.model.key
                                    focus: cell.ListView.isCurrentItem
                                    cardWidth: 130
                                    aspectRatio: 2 / 3
                                    title: cell.model.title
                                    subtitle: cell.model.subtitle
                                    imageUrl: cell.model.imageUrl
                                    seerrMediaType: cell.model.mediaType
                                    seerrStatus: cell.model.status >= 0 ? cell.model.status : undefined
                                    focusColor: screen.focusColor
                                    tapAction: () => AppRouter.push(screen.activate(cell.index))
                                    onActiveFocusChanged: if (activeFocus) partsList.currentIndex = cell.index
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SeerrCollectionRequestSheet {
        id: sheet
        collection: screen
    }
}
