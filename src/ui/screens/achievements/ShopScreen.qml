import QtQuick
import TarvoTV
import TarvoTV.L10n

// The shop: the score and the power-up offers in the server's order; an
// offer the score covers is bought after a confirmation, one at a time.
AchievementsPage {
    id: screen
    objectName: "achievementsShopScreen"
    title: L10n.tr.achievementsShop
    model: shop
    // The first offer the score covers takes the keys, in every form.
    initialItem: {
        for (let i = 0; i < offers.count; ++i) {
            const offer = offers.itemAt(i)
            if (offer && offer.affordable)
                return offer
        }
        return null
    }

    function askBuy(row) {
        if (!shop.mayBuy(row))
            return
        screen.confirm(L10n.tr.achievementsBuyConfirm, L10n.tr.achievementsBuyConfirmBody, ok => {
            if (ok)
                shop.buy(row)
        })
    }

    ShopScreenModel {
        id: shop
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

            ScoreBank { objectName: "shopScoreBank"; score: shop.score }
            Text {
                objectName: "shopEmpty"
                visible: shop.empty
                x: 16
                width: parent.width - 32
                topPadding: 24
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: L10n.tr.achievementsShopEmpty
                font.pixelSize: 15
                color: FocusTheme.onSurface
            }
            Item { width: 1; height: 8 }
            Repeater {
                id: offers
                model: shop.offers
                ShopTile {
                    required property int index
                    required affordable
                    required buyable
                    required type
                    required bundleSize
                    required priceScore
                    objectName: "shopOffer_" + index
                    buy: () => screen.askBuy(index)
                }
            }
        }
    }
}
