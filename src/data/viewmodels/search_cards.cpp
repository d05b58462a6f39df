/*
 * Reduces one server item to the strings, flags and numbers of a card, keeping no state between
 * calls. searchItemCard fills the card, taking its subtitle from searchItemSubtitle and its
 * artwork address from imageOf. Values the item lacks become an empty string or -1, so a reader of
 * the card needs no optionals.
 */
#include "data/viewmodels/search_cards.h"

#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

namespace tarvo {

QString searchItemSubtitle(const AggregatedItem &item)
{
    const QString type = item.type().value_or(QString());
    if (type == QLatin1String("Audio")) {
        // An empty album artist counts as missing: with artist "" and album "Blue" the subtitle is
        // "Blue".
        if (const auto artist = item.albumArtist(); artist && !artist->isEmpty())
            return *artist;
        return item.album().value_or(QString());
    }
    QStringList parts;
    if (const Json *number = item.raw("ChannelNumber")) {
        const QString text = jsonread::idText(number).value_or(QString());
        if (!text.isEmpty())
            parts << QStringLiteral("#") + text;
    }
    const QString source = jsonread::str(item.raw("TarvoSource"));
    if (source == QLatin1String("local"))
        parts << currentAppLocalizations().localAccount();
    else if (source == QLatin1String("vod"))
        parts << QStringLiteral("VOD");
    if (const auto own = item.subtitle(); own && !own->isEmpty())
        parts << *own;
    // Absent parts leave no stray separator: channel number 12 from the "vod" source with no
    // subtitle of its own gives "#12 / VOD".
    return parts.join(QStringLiteral(" / "));
}

namespace {

QString imageOf(const AggregatedItem &item, const QString &type, const ImageApi &images, int width)
{
    // These types prefer a wide picture: their own backdrop, then the parent's, which needs both
    // an id and a tag. With neither they fall through to the primary image like other types.
    if (type == QLatin1String("Episode") || type == QLatin1String("Program") || type == QLatin1String("Recording")) {
        const QStringList backdrops = item.backdropImageTags();
        if (!backdrops.isEmpty())
            return images.getBackdropImageUrl(item.id(), width, 0, backdrops.first());
        const auto parent = item.parentBackdropItemId();
        const QStringList parentTags = item.parentBackdropImageTags();
        if (parent && !parent->isEmpty() && !parentTags.isEmpty())
            return images.getBackdropImageUrl(*parent, width, 0, parentTags.first());
    }
    if (const auto tag = item.primaryImageTag())
        return images.getPrimaryImageUrl(item.id(), width, std::nullopt, *tag);
    return {};
}

} // namespace

SearchCardText searchItemCard(const AggregatedItem &item, const ImageApi *images, int requestWidth,
                              const std::optional<QString> &serverName)
{
    SearchCardText card;
    card.itemType = item.type().value_or(QString());
    card.title = item.name();
    card.subtitle = card.itemType == QLatin1String("Person") && serverName ? *serverName : searchItemSubtitle(item);
    if (images)
        card.imageUrl = imageOf(item, card.itemType, *images, requestWidth);
    card.channelId = item.channelId().value_or(QString());
    card.isFavorite = item.isFavorite();
    card.isPlayed = item.isPlayed();
    // -1 keeps "no count given" apart from a real count of 0.
    card.unplayedCount = int(item.unplayedItemCount().value_or(-1));
    card.progress = item.playedPercentage().value_or(-1);
    return card;
}

} // namespace tarvo
