#pragma once

// The home rows as QML lists them: one entry per row with its sizes and its
// cards, updated by keyed changes on the row id (insert, remove, move,
// change; never a reset), so a row that moves keeps its delegate, its focus
// memory and its horizontal position.

#include "util/models/record_list_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

// One card of a row.
struct HomeCard {
    QString key; // server id, ":", item id, ":", row index
    QString itemId;
    QString serverId;
    QString itemType;
    QString title;
    QString subtitle;
    QString imageUrl;
    double width = 0;
    double height = 0;
    double aspectRatio = 1;
    // A card of a modern row while expanded (focused or under the pointer):
    // as wide as its landscape artwork, with its metadata line. The same as
    // at rest for every other card.
    double expandedWidth = 0;
    double expandedAspectRatio = 1;
    QString expandedImageUrl;
    QString expandedSubtitle;
    // An expanded episode's two metadata lines in place of the subtitle.
    QStringList expandedBlock;
    // What the section under an expanded modern card shows: the server's
    // ratings (below 0: none), the overview cleaned of markup (empty in
    // audio rows), the key of the item's additional ratings (server id,
    // ":", item id) and how wide the section may reach past the card.
    double communityRating = -1;
    int criticRating = -1;
    double personalRating = -1;
    QString overview;
    QString ratingsKey;
    double sectionWidth = 0;
    bool favorite = false;
    bool played = false;
    double playedPercentage = 0;
    int unplayedCount = 0;
    // A request-service title: "movie" or "tv", and its request status (-1: none).
    QString seerrMediaType;
    int seerrStatus = -1;
    // Drawn as a genre tile: darkened artwork with the name over it.
    bool genreTile = false;
    bool hasPreview = false;
    QString icon;  // tiles: the icon name
    QString route; // tiles of the live TV row

    bool operator==(const HomeCard &other) const = default;
};

using HomeCardListModel = RecordListModel<HomeCard>;

// What a row shows; its delegate picks its cards by it (`HomeRowKind.Media` in QML).
namespace HomeRowKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(HomeRowKind)
// Failed: the section could not be loaded; the row's subtitle says why.
enum class Kind { Loading, LiveTv, LibraryButtons, Media, Failed };
Q_ENUM_NS(Kind)
} // namespace HomeRowKinds
using HomeRowKind = HomeRowKinds::Kind;

// One row with what its delegate lays out.
struct HomeRowEntry {
    QString id;
    QString title;
    QString subtitle;
    HomeRowKind kind = HomeRowKind::Media;
    bool modern = false;
    bool focusable = false;
    bool hasItems = false;
    double extent = 0;
    double contentTop = 0; // where the content sits in its extent
    double contentHeight = 0;
    double cardHeight = 0;
    double itemExtent = 0; // the first card's width
    double spacing = 12;
    double headroom = 0;
    double leadingPadding = 0;
    double focusRowHeight = 0;
    double headerTopMargin = 16;
    double headerBottomMargin = 8;
    QList<HomeCard> cards;

    bool operator==(const HomeRowEntry &other) const = default;
};

class HomeRowListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        KindRole,
        ModernRole,
        FocusableRole,
        HasItemsRole,
        ExtentRole,
        ContentTopRole,
        ContentHeightRole,
        CardHeightRole,
        ItemExtentRole,
        SpacingRole,
        HeadroomRole,
        LeadingPaddingRole,
        FocusRowHeightRole,
        HeaderTopRole,
        HeaderBottomRole,
        CardsRole,
        HubKeyRole,
    };

    explicit HomeRowListModel(QObject *parent = nullptr);
    ~HomeRowListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_entries.size()); }

    const std::vector<HomeRowEntry> &entries() const { return m_entries; }
    // The cards of a row by id (kept while the row exists).
    HomeCardListModel *cardsOf(const QString &rowId) const;
    Q_INVOKABLE QVariantMap get(int row) const;
    Q_INVOKABLE int indexOf(const QString &rowId) const;

    // Moves the list to `entries` by row id; duplicate ids keep the first.
    void setEntries(std::vector<HomeRowEntry> entries);

signals:
    void countChanged();

private:
    HomeCardListModel *ensureCards(const QString &rowId);

    std::vector<HomeRowEntry> m_entries;
    QHash<QString, HomeCardListModel *> m_cards;
};

} // namespace tarvo
