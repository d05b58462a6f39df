import QtQuick
import TarvoTV
import TarvoTV.L10n

// The score bank: a section heading over the points, headline-small, weight 600.
Column {
    id: bank
    property int score: 0
    width: parent ? parent.width : implicitWidth

    SettingsSectionHeader { title: L10n.tr.achievementsScoreBank }
    Text {
        x: 16
        width: parent.width - 32
        textFormat: Text.PlainText
        text: L10n.tr.format("achievementsScore", [bank.score])
        font.pixelSize: 24
        font.weight: 600
        color: FocusTheme.onSurface
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
