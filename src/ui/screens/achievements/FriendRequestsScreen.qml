import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// Friend requests: those waiting for the user (answered with Accept or
// Decline) and those the user sent (taken back after a confirmation). It
// shows the service's current friends list and loads nothing itself.
AchievementsPage {
    id: screen
    objectName: "friendRequestsScreen"
    title: L10n.tr.friendsRequests

    FriendRequestsScreenModel {
        id: requests
        services: AchievementsScreenServices
        onWriteReported: (ok, message) => screen.reportWrite(ok, message)
    }

    function answer(userId, userName) {
        screen.choose(L10n.tr.format("friendsRequestFrom", [userName]),
                      [{ label: L10n.tr.friendsDecline, value: false }, { label: L10n.tr.friendsAccept, value: true }],
                      value => {
                          if (value === true || value === false)
                              requests.answer(userId, value)
                      })
    }
    function withdraw(userId, userName) {
        screen.confirm(L10n.tr.friendsCancelRequest, L10n.tr.format("friendsCancelRequestBody", [userName]),
                       ok => { if (ok) requests.withdraw(userId) })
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

            Text {
                objectName: "friendsNoRequests"
                visible: requests.empty
                width: parent.width
                padding: 16
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.friendsNoRequests
                color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                font.pixelSize: 15
            }
            SettingsSectionHeader {
                visible: requests.incoming.count > 0
                title: L10n.tr.friendsIncoming
            }
            Repeater {
                model: requests.incoming
                delegate: PersonTile {
                    required property var model
                    objectName: "incomingRequest_" + model.userId
                    userId: model.userId
                    userName: model.userName
                    trailingPart: chevron
                    action: () => screen.answer(model.userId, model.userName)
                }
            }
            SettingsSectionHeader {
                visible: requests.outgoing.count > 0
                title: L10n.tr.friendsOutgoing
            }
            Repeater {
                model: requests.outgoing
                delegate: PersonTile {
                    required property var model
                    objectName: "outgoingRequest_" + model.userId
                    userId: model.userId
                    userName: model.userName
                    trailingPart: closeIcon
                    action: () => screen.withdraw(model.userId, model.userName)
                }
            }
        }
    }

    Component {
        id: chevron
        SfSymbol { icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"; size: 22; color: Theme.withOpacity(FocusTheme.onSurface, 0.7) }
    }
    Component {
        id: closeIcon
        SfSymbol { icon: "close"; size: 22; color: Theme.withOpacity(FocusTheme.onSurface, 0.7) }
    }
}
