import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Finding people on this server: a search field over the people who may
// still be asked (at most 25); choosing one sends a friend request.
AchievementsPage {
    id: screen
    objectName: "findPeopleScreen"
    title: L10n.tr.friendsAdd
    model: people
    initialItem: search

    FindPeopleScreenModel {
        id: people
        services: AchievementsScreenServices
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
            spacing: 4

            SocialTextField {
                id: search
                objectName: "findPeopleSearch"
                x: 16
                width: parent.width - 32
                hint: L10n.tr.friendsSearchHint
                iconKey: "search"
                onEdited: text => people.searchText = text
            }
            Text {
                objectName: "friendsNoMatches"
                visible: people.noMatches
                width: parent.width
                padding: 16
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.friendsNoMatches
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
            Repeater {
                model: people.matches
                delegate: PersonTile {
                    required property var model
                    objectName: "findPerson_" + model.userId
                    userId: model.userId
                    userName: model.userName
                    trailingPart: addIcon
                    action: () => people.add(model.userId, model.userName)
                }
            }
        }
    }

    Component {
        id: addIcon
        SfSymbol { icon: "person_add"; size: 22; color: Theme.withOpacity(FocusTheme.onSurface, 0.7) }
    }
}
