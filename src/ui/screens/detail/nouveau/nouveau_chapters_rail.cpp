/*
 * Fills the card rails for chapters, extras and people and works out their sizes from the width
 * they have. Each show() either clears the rail when there is nothing to display, or stores its
 * layout inputs, builds a list of DetailCard and hands it to showCards(), which remeasures, renews
 * the memory key for another item, replaces the rows and signals the change. The stored inputs
 * feed measure(), so they must be set before any remeasure().
 */
#include "ui/screens/detail/nouveau/nouveau_chapters_rail.h"

#include "data/models/aggregated_item.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/navigation/destinations.h"
#include <server_core/api/image_api.h>

#include <algorithm>

#include <cmath>

namespace tarvo {

NouveauRailMeasures nouveauChaptersMeasures(double availableWidth, bool compactMobile)
{
    NouveauRailMeasures m;
    m.compact = compactMobile;
    const double width = std::max(0.0, availableWidth);
    if (compactMobile) {
        const NouveauRailMetrics metrics{14, 260, 220, 300, 0.22, 1};
        m.cardWidth = metrics.itemWidth(width);
        m.gap = 14;
    } else {
        // Four gaps of 40 fit between the visible cards, and the rest is shared by 4.15 cards. A
        // width of 1820 gives (1820 - 160) / 4.15 = 400, so the image is 225 high and the row 283.
        // Widths under 160 would go negative and end at 0.
        m.cardWidth = std::max(0.0, (width - 4 * 40) / 4.15);
        m.gap = 40;
    }
    m.imageHeight = m.cardWidth * 9 / 16;
    m.rowHeight = m.imageHeight + 58;
    return m;
}

NouveauRailMeasures nouveauExtrasMeasures(double availableWidth, bool compactMobile)
{
    NouveauRailMeasures m = nouveauChaptersMeasures(availableWidth, compactMobile);
    if (compactMobile)
        m.rowHeight += 40;
    return m;
}

NouveauCardRail::NouveauCardRail(QObject *parent)
    : NouveauRail(parent), m_cards(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
{
}

NouveauCardRail::~NouveauCardRail() = default;

QObject *NouveauCardRail::cardsObject() const { return m_cards.get(); }

void NouveauCardRail::showCards(const QString &itemId, QList<DetailCard> cards, const QString &memoryPrefix,
                                const QString &part)
{
    remeasure();
    // The key changes only with the item, so showing the same item again with fresh cards leaves
    // the rail's memory key as it is.
    if (itemId != m_itemId) {
        m_itemId = itemId;
        setMemoryKey(memoryPrefix + part + u'-' + itemId);
    }
    m_cards->setRows(std::move(cards));
    emit changed();
}

void NouveauCardRail::clear()
{
    m_cards->setRows({});
    // Forgetting the id makes the next showCards() set the memory key again, even for the item
    // that was just cleared.
    m_itemId.clear();
    emit changed();
}

void NouveauChaptersRail::show(const AggregatedItem *item, const ImageApi *images, const AppLocalizations &l10n,
                               bool compactMobile, const QString &memoryPrefix)
{
    if (!item || !images || item->chapters().empty()) {
        clear();
        return;
    }
    m_compactMobile = compactMobile;
    // showCards() measures again, but the picture width below already needs cardWidth() for the
    // new compact flag. Cards of 250 ask for pictures of 300, cards of 400.5 for 401.
    remeasure();
    // Pictures for the widest card the rail shows.
    const int pictureWidth = int(std::ceil(std::max(cardWidth(), 300.0)));
    showCards(item->id(), detailChapterCards(*item, *images, pictureWidth, l10n), memoryPrefix,
              QStringLiteral("chapters"));
}

void NouveauExtrasRail::show(const QString &itemId, const QList<AggregatedItem> &extras, const ImageApi *images,
                             bool compactMobile, const QString &memoryPrefix)
{
    if (extras.isEmpty() || !images) {
        clear();
        return;
    }
    // No remeasure() is needed here: the loop reads no measures, and showCards() measures with
    // this flag before it sets the rows.
    m_compactMobile = compactMobile;
    QList<DetailCard> cards;
    for (const AggregatedItem &extra : extras) {
        DetailCard card = detailItemCard(extra);
        card.title = extra.name().trimmed();
        card.subtitle = extra.subtitle().value_or(QString());
        const std::optional<QString> tag = extra.primaryImageTag();
        // Without a tag the card keeps whatever picture detailItemCard() gave it.
        if (tag && !tag->isEmpty())
            card.imageUrl = images->getPrimaryImageUrl(extra.id(), std::nullopt, 500, tag);
        const double percent = card.playedPercentage;
        // The finite test comes first because std::clamp would let NaN through; NaN and infinity
        // count as no progress.
        card.playedPercentage = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0;
        cards.append(card);
    }
    showCards(itemId, std::move(cards), memoryPrefix, QStringLiteral("extras"));
}

NouveauRailMeasures NouveauPeopleRail::measure(double width) const
{
    const NouveauPeopleLayout layout = nouveauPeopleLayout(std::max(0.0, width), m_tv, m_compactMobile, m_textScale);
    NouveauRailMeasures m;
    m.cardWidth = std::max(0.0, layout.itemWidth);
    m.gap = layout.gap;
    m.imageHeight = std::max(0.0, layout.avatarSize);
    m.rowHeight = std::max(0.0, layout.railHeight);
    m.compact = layout.compact;
    return m;
}

void NouveauPeopleRail::show(const Inputs &in, const AppLocalizations &l10n, const QString &memoryPrefix)
{
    const NouveauPeopleList list = nouveauPeopleList(in.cast, in.directors, in.writers, l10n);
    if (list.people.empty()) {
        // The title goes first because clear() emits changed, which is also the title's notify
        // signal.
        m_title.clear();
        clear();
        return;
    }
    m_tv = in.tv;
    m_compactMobile = in.compactMobile;
    m_textScale = in.textScale;
    m_title = list.title;
    // The flags and text scale above must be in place by now, since measure() reads them, and
    // imageHeight() is needed next. A portrait of 100 asks for a picture 200 high, and one under
    // 82 still asks for 164.
    remeasure();
    // Portraits at twice their size.
    const int pictureHeight = int(std::lround(std::max(imageHeight(), 82.0) * 2));
    QList<DetailCard> cards;
    for (const ItemPerson &person : list.people) {
        DetailCard card;
        card.id = person.id.trimmed();
        card.serverId = in.serverId;
        card.type = QStringLiteral("Person");
        card.title = person.name.trimmed();
        card.subtitle = person.role.trimmed();
        card.aspectRatio = 1;
        // The server's portrait needs an id, a tag and the image API together; if one is absent
        // the profile path is tried, and without that the card has no picture.
        if (!card.id.isEmpty() && !person.primaryImageTag.isEmpty() && in.images)
            card.imageUrl = in.images->getPrimaryImageUrl(card.id, std::nullopt, pictureHeight, person.primaryImageTag);
        else if (!person.profilePath.isEmpty())
            card.imageUrl = movieDatabaseImageUrl(in.movieDatabaseRoot, person.profilePath, "w185");
        // A person without an id is still shown, but the card gets no route to open.
        if (!card.id.isEmpty())
            card.route = in.serverId == u"seerr" ? Destinations::seerrPerson(card.id)
                                                 : Destinations::item(card.id, {.serverId = in.serverId});
        cards.append(card);
    }
    showCards(in.itemId, std::move(cards), memoryPrefix, QStringLiteral("people"));
}

} // namespace tarvo
