import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Parental Controls": every rating found on the server joined with those
// blocked, mild to strong; ratings of unknown strength only block
// themselves. On TV the first ranked rating takes the focus once loaded.
SettingsCategoryPage {
    id: screen
    objectName: "parentalSettingsScreen"
    heading: L10n.tr.parentalControls
    initialItem: rankedRepeater.count > 0 && screen.category.tvLayout ? rankedRepeater.itemAt(0) : null

    ParentalSettingsScreenModel { id: parental }
    readonly property bool hasRatings: parental.ranked.count + parental.unranked.count > 0

    Text {
        x: 16
        width: parent.width - 32
        topPadding: 16
        bottomPadding: 8
        text: L10n.tr.blockContentWithRatings
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: Theme.colors.onSurface
    }
    SettingsNote { text: L10n.tr.blockedRatingsCeilingHint }

    Item {
        visible: parental.loading
        width: parent.width
        height: 72
        BusyIndicator { anchors.centerIn: parent; running: parent.visible; width: 32; height: 32 }
    }
    Text {
        objectName: "parentalLoadFailed"
        visible: !parental.loading && screen.hasRatings && parental.loadFailed
        x: 16
        width: parent.width - 32
        bottomPadding: 8
        text: L10n.tr.couldNotRefreshRatings
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.semantic.statusRequested
    }
    SettingsSectionHeader { visible: !parental.loading && parental.ranked.count > 0; title: L10n.tr.ratings }
    Repeater {
        id: rankedRepeater
        model: parental.loading ? null : parental.ranked
        delegate: ParentalRatingTile {
            required property var model
            rating: model.rating
            blocked: model.blocked
            width: parent ? parent.width : 0
            onToggled: parental.toggle(rating)
        }
    }
    SettingsSectionHeader {
        visible: !parental.loading && parental.unranked.count > 0
        title: L10n.tr.blockedRatingsUnrankedSection
    }
    Repeater {
        model: parental.loading ? null : parental.unranked
        delegate: ParentalRatingTile {
            required property var model
            rating: model.rating
            blocked: model.blocked
            width: parent ? parent.width : 0
            onToggled: parental.toggle(rating)
        }
    }
    Text {
        objectName: "parentalEmpty"
        visible: !parental.loading && !screen.hasRatings
        x: 16
        width: parent.width - 32
        topPadding: 16
        bottomPadding: 16
        text: parental.loadFailed ? L10n.tr.couldNotLoadServerRatings : L10n.tr.noContentRatingsFound
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: Theme.colors.onSurface
    }
}
