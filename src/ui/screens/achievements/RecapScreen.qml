import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.L10n

// The recap of a week, a month or a year: films, episodes, days and badges,
// then the top genres, directors and actors. It opens on the hub's monthly
// recap; another period is read when its tab is chosen.
AchievementsPage {
    id: screen
    objectName: "achievementsRecapScreen"
    title: L10n.tr.achievementsRecap
    model: recap
    initialItem: tabs.pills
    // What the hub read (its monthly recap), given by the hub.
    property var seed
    // The hub's overview (its leaderboard and recap seed the page).
    property var overview: null

    RecapScreenModel {
        id: recap
        services: AchievementsScreenServices
        seed: screen.seed
        overview: screen.overview
    }

    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: column.implicitHeight + screen.listBottomPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: list.width
            topPadding: 8

            AchievementTabStrip {
                id: tabs
                objectName: "recapTabs"
                labels: recap.tabLabels
                selectedIndex: recap.selectedIndex
                onChangeRequested: index => recap.select(index)
            }
            Item {
                width: parent.width
                height: 96
                visible: recap.tabLoading
                BusyIndicator { anchors.centerIn: parent; running: parent.visible }
            }
            Text {
                objectName: "recapEmpty"
                visible: !recap.tabLoading && !recap.hasRecap
                width: parent.width
                topPadding: 32
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: L10n.tr.achievementsNothingHere
                font.pixelSize: 15
                color: FocusTheme.onSurface
            }
            Column {
                width: parent.width
                visible: !recap.tabLoading && recap.hasRecap
                topPadding: 16

                Flow {
                    objectName: "recapChips"
                    x: 16
                    width: parent.width - 32
                    spacing: 8
                    StatChip { iconKey: "movie"; label: recap.moviesLabel }
                    StatChip { iconKey: "tv"; label: recap.episodesLabel }
                    StatChip { iconKey: "calendar_today"; label: recap.daysLabel }
                    StatChip { iconKey: "military_tech"; label: recap.badgesLabel }
                }
                CountList {
                    objectName: "recapGenres"
                    visible: recap.genreNames.length > 0
                    title: L10n.tr.genres
                    names: recap.genreNames
                    counts: recap.genreCounts
                }
                CountList {
                    objectName: "recapDirectors"
                    visible: recap.directorNames.length > 0
                    title: L10n.tr.achievementsTopDirectors
                    names: recap.directorNames
                    counts: recap.directorCounts
                }
                CountList {
                    objectName: "recapActors"
                    visible: recap.actorNames.length > 0
                    title: L10n.tr.achievementsTopActors
                    names: recap.actorNames
                    counts: recap.actorCounts
                }
            }
        }
    }
}
