/*
 * Turns each full set of home rows given to setEntries into single remove, move, insert and change
 * steps on the list QML shows. The entries sit in a vector in display order, while each row's
 * cards live in a child model of their own, held in a hash by row id. That child model stays the
 * same object while its row moves or changes, so a delegate bound to it can stay bound. Views read
 * everything through data(), where the cards role hands out the child model's pointer.
 */
#include "ui/screens/home/home_row_list_model.h"

#include <QSet>

#include <algorithm>

namespace tarvo {

namespace {

// Card delegates bind to these strings, which the compiler cannot check. Two differ from their
// fields: width and height go out as cardWidth and cardHeight.
HomeCardListModel *makeCardModel(QObject *parent)
{
    using M = HomeCardListModel;
    return new M({M::field("key", &HomeCard::key), M::field("itemId", &HomeCard::itemId),
                  M::field("serverId", &HomeCard::serverId), M::field("itemType", &HomeCard::itemType),
                  M::field("title", &HomeCard::title), M::field("subtitle", &HomeCard::subtitle),
                  M::field("imageUrl", &HomeCard::imageUrl), M::field("cardWidth", &HomeCard::width),
                  M::field("cardHeight", &HomeCard::height), M::field("aspectRatio", &HomeCard::aspectRatio),
                  M::field("expandedWidth", &HomeCard::expandedWidth),
                  M::field("expandedAspectRatio", &HomeCard::expandedAspectRatio),
                  M::field("expandedImageUrl", &HomeCard::expandedImageUrl),
                  M::field("expandedSubtitle", &HomeCard::expandedSubtitle),
                  M::field("expandedBlock", &HomeCard::expandedBlock),
                  M::field("communityRating", &HomeCard::communityRating),
                  M::field("criticRating", &HomeCard::criticRating),
                  M::field("personalRating", &HomeCard::personalRating), M::field("overview", &HomeCard::overview),
                  M::field("ratingsKey", &HomeCard::ratingsKey), M::field("sectionWidth", &HomeCard::sectionWidth),
                  M::field("favorite", &HomeCard::favorite), M::field("played", &HomeCard::played),
                  M::field("playedPercentage", &HomeCard::playedPercentage),
                  M::field("unplayedCount", &HomeCard::unplayedCount),
                  M::field("seerrMediaType", &HomeCard::seerrMediaType), M::field("seerrStatus", &HomeCard::seerrStatus),
                  M::field("genreTile", &HomeCard::genreTile),
                  M::field("hasPreview", &HomeCard::hasPreview),
                  M::field("icon", &HomeCard::icon), M::field("route", &HomeCard::route)},
                 parent);
}

} // namespace

HomeRowListModel::HomeRowListModel(QObject *parent) : QAbstractListModel(parent) {}

HomeRowListModel::~HomeRowListModel() = default;

int HomeRowListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QHash<int, QByteArray> HomeRowListModel::roleNames() const
{
    // A new role needs a name here and a case in data(): without the name QML cannot reach it,
    // without the case it reads as an invalid value. get() uses the same names as its map keys.
    return {{IdRole, "rowId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {KindRole, "kind"},
            {ModernRole, "modern"},
            {FocusableRole, "focusable"},
            {HasItemsRole, "hasItems"},
            {ExtentRole, "extent"},
            {ContentTopRole, "contentTop"},
            {ContentHeightRole, "contentHeight"},
            {CardHeightRole, "cardHeight"},
            {ItemExtentRole, "itemExtent"},
            {SpacingRole, "spacing"},
            {HeadroomRole, "headroom"},
            {LeadingPaddingRole, "leadingPadding"},
            {FocusRowHeightRole, "focusRowHeight"},
            {HeaderTopRole, "headerTopMargin"},
            {HeaderBottomRole, "headerBottomMargin"},
            {CardsRole, "cards"},
            {HubKeyRole, "hubKey"}};
}

QVariant HomeRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const HomeRowEntry &e = m_entries[size_t(index.row())];
    switch (role) {
    case IdRole: return e.id;
    case TitleRole: return e.title;
    case SubtitleRole: return e.subtitle;
    case KindRole: return int(e.kind);
    case ModernRole: return e.modern;
    case FocusableRole: return e.focusable;
    case HasItemsRole: return e.hasItems;
    case ExtentRole: return e.extent;
    case ContentTopRole: return e.contentTop;
    case ContentHeightRole: return e.contentHeight;
    case CardHeightRole: return e.cardHeight;
    case ItemExtentRole: return e.itemExtent;
    case SpacingRole: return e.spacing;
    case HeadroomRole: return e.headroom;
    case LeadingPaddingRole: return e.leadingPadding;
    case FocusRowHeightRole: return e.focusRowHeight;
    case HeaderTopRole: return e.headerTopMargin;
    case HeaderBottomRole: return e.headerBottomMargin;
    // A lookup that creates nothing: an id without a card model gives a null object, so setEntries
    // makes the model before it announces the row.
    case CardsRole: return QVariant::fromValue<QObject *>(cardsOf(e.id));
    case HubKeyRole: return QStringLiteral("home_") + e.id;
    default: return {};
    }
}

HomeCardListModel *HomeRowListModel::cardsOf(const QString &rowId) const { return m_cards.value(rowId); }

HomeCardListModel *HomeRowListModel::ensureCards(const QString &rowId)
{
    // The reference points into the hash: operator[] adds a null slot for a new id and the
    // assignment below fills it. Nothing may insert into m_cards between the two, since a rehash
    // would leave the reference dangling.
    HomeCardListModel *&cards = m_cards[rowId];
    if (!cards)
        cards = makeCardModel(this);
    return cards;
}

QVariantMap HomeRowListModel::get(int row) const
{
    QVariantMap map;
    if (row < 0 || row >= count())
        return map;
    // Reads through data(), so a script sees the values a delegate sees. The cards entry is the
    // live card model, not a copy of the cards.
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        map.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return map;
}

int HomeRowListModel::indexOf(const QString &rowId) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&rowId](const HomeRowEntry &e) { return e.id == rowId; });
    return it == m_entries.end() ? -1 : int(it - m_entries.begin());
}

// From rows A, B, C to C, A, D: B is removed, leaving A, C; C moves up to 0; A already stands at
// 1; D is inserted at 2. Each change to m_entries sits between its begin and end call, because
// views read the model back while these signals run.
void HomeRowListModel::setEntries(std::vector<HomeRowEntry> entries)
{
    // Keep the first of duplicate ids.
    QSet<QString> seen;
    std::vector<HomeRowEntry> wanted;
    wanted.reserve(entries.size());
    for (HomeRowEntry &entry : entries) {
        if (!seen.contains(entry.id)) {
            // The id is noted before the move, which may leave entry.id empty. After this loop the
            // set holds exactly the ids that stay.
            seen.insert(entry.id);
            wanted.push_back(std::move(entry));
        }
    }
    const int oldCount = count();
    // Rows that went away, from the back.
    for (int i = count() - 1; i >= 0; --i) {
        // A copy, since the erase destroys the entry it comes from. Going backwards, an erase
        // shifts only rows already visited.
        const QString id = m_entries[size_t(i)].id;
        if (seen.contains(id))
            continue;
        beginRemoveRows({}, i, i);
        m_entries.erase(m_entries.begin() + i);
        endRemoveRows();
        // Deletion waits for the event loop, so delegates still being torn down do not hold a
        // freed object. An id that returns later gets a new card model.
        if (HomeCardListModel *cards = m_cards.take(id))
            cards->deleteLater();
    }
    // Then each wanted row in place: kept, moved up from further down, or new.
    for (int i = 0; i < int(wanted.size()); ++i) {
        // Rows before i already match the wanted ones. Only wanted ids are left and none repeats,
        // so the list ends exactly as long as wanted, with no tail to trim.
        HomeRowEntry &entry = wanted[size_t(i)];
        if (i < count() && m_entries[size_t(i)].id == entry.id) {
            // The comparison includes the cards, so one changed card is enough to update the row,
            // and an equal row sends no signal.
            if (!(m_entries[size_t(i)] == entry)) {
                m_entries[size_t(i)] = entry;
                ensureCards(entry.id)->setRows(entry.cards);
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        // Never below i, where other wanted ids stand, nor i itself, which was tested above: it is
        // either further down or -1 for a new row.
        const int from = indexOf(entry.id);
        if (from > i) {
            beginMoveRows({}, from, from, {}, i);
            // Since the old place lies after i, the erase does not shift i, and the entry lands
            // where beginMoveRows announced it.
            HomeRowEntry moved = std::move(m_entries[size_t(from)]);
            m_entries.erase(m_entries.begin() + from);
            m_entries.insert(m_entries.begin() + i, std::move(moved));
            endMoveRows();
            if (!(m_entries[size_t(i)] == entry)) {
                m_entries[size_t(i)] = entry;
                ensureCards(entry.id)->setRows(entry.cards);
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        // Filled before the insertion is announced, because a view may build the delegate during
        // endInsertRows and would then read null cards.
        ensureCards(entry.id)->setRows(entry.cards);
        beginInsertRows({}, i, i);
        m_entries.insert(m_entries.begin() + i, entry);
        endInsertRows();
    }
    // Compared once at the end, so swapping one row for another sends no countChanged.
    if (count() != oldCount)
        emit countChanged();
}

} // namespace tarvo
