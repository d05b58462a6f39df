import QtQuick
import TarvoTV
import TarvoTV.L10n

// How complete each library is, by library name.
AchievementsPage {
    id: screen
    objectName: "achievementsLibraryCompletionScreen"
    title: L10n.tr.achievementsLibraryCompletion

    property var overview: null

    AchievementsLibraryCompletionModel {
        id: completion
        overview: screen.overview
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: rows.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        LibraryCompletionList {
            id: rows
            width: list.width
            names: completion.names
            percents: completion.percents
        }
    }
}
