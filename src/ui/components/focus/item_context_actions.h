#pragma once

#include <qml_singletons/engine_parts.h>
#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvo {

class AggregatedItem;
class MediaServices;

// What the context menu needs to know of a media item.
struct ContextMenuItem {
    QString id;
    QString serverId;
    QString name;
    QString type;
    QString seriesId;
    QString seriesName;
    std::optional<int> productionYear;
    bool played = false;
    bool favorite = false;
    bool inProgress = false;
    qint64 playbackPositionTicks = 0;

    static ContextMenuItem fromVariant(const QVariantMap &map);
};

// The menu's item map (the keys fromVariant reads) of a server item; values
// of an unexpected kind are left out.
QVariantMap contextMenuItemOf(const AggregatedItem &item);

// The signed-in user's rights and the server kind.
struct ContextMenuRights {
    std::optional<QString> userServerId;
    bool isAdministrator = false;
    bool canManageCollections = false;
    bool serverIsJellyfin = true;

    static ContextMenuRights fromVariant(const QVariantMap &map);
};

enum class ContextActionKind {
    Play, ToggleWatched, HideFromContinueWatching, HideFromNextUp, ToggleFavorite, AddToCollection,
    RemoveFromCollection, AddToPlaylist, RefreshMetadata, Identify, ChangeArtwork, GoToSeries
};

struct ContextAction {
    ContextActionKind kind;
    QString label;
    QString icon; // symbol name
};

struct IdentifyTarget {
    QString id;
    QString name;
    QString type;
    std::optional<int> productionYear;
};

// The quick actions a media card offers, in their fixed order, from the
// item's type, the user's rights and the server kind.
QList<ContextAction> contextActionsFor(const ContextMenuItem &item, const ContextMenuRights &rights,
                                       bool hasCollectionRemoval);
bool canIdentifyItemType(const QString &type);
// What "Identify" identifies: the series for an episode or season of one.
IdentifyTarget identifyTargetFor(const ContextMenuItem &item);
// The id hidden from continue watching: the series when there is one.
QString continueWatchingHideId(const ContextMenuItem &item);
// Detail of a failed metadata refresh from the HTTP status and body.
QString describeRefreshFailure(std::optional<int> status, const QVariant &body);

// A row of the context menu.
struct ContextActionRow {
    int kind = 0;
    QString label;
    QString icon;
    bool operator==(const ContextActionRow &other) const = default;
};

// The actions for QML: `actions` lists rows with kind, label and icon. A
// chosen action runs through the MediaServices of the model's engine (the
// application's runner), or of the constructor for C++ and tests; rights the
// host leaves empty are the signed-in user's, from the same services.
class ItemContextMenuModel : public TakesEngineParts<QmlMade<>, MediaServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QVariantMap rights READ rights WRITE setRights NOTIFY rightsChanged)
    Q_PROPERTY(bool hasCollectionRemoval READ hasCollectionRemoval WRITE setHasCollectionRemoval
                   NOTIFY hasCollectionRemovalChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *actions READ actions CONSTANT)

public:
    enum Kind {
        Play, ToggleWatched, HideFromContinueWatching, HideFromNextUp, ToggleFavorite, AddToCollection,
        RemoveFromCollection, AddToPlaylist, RefreshMetadata, Identify, ChangeArtwork, GoToSeries
    };
    Q_ENUM(Kind)

    explicit ItemContextMenuModel(QObject *parent = nullptr);
    explicit ItemContextMenuModel(MediaServices *services, QObject *parent = nullptr);
    QVariantMap item() const { return m_item; }
    void setItem(const QVariantMap &item);
    QVariantMap rights() const { return m_rights; }
    void setRights(const QVariantMap &rights);
    bool hasCollectionRemoval() const { return m_hasCollectionRemoval; }
    void setHasCollectionRemoval(bool offered);
    RecordListModel<ContextActionRow> *actions() const { return m_actions; }

    // Runs a chosen action for the item; nothing without services.
    Q_INVOKABLE void run(int kind);


signals:
    void itemChanged();
    void rightsChanged();
    void hasCollectionRemovalChanged();

private:
    void takeFromEngine(MediaServices *services) override;
    void refreshActions();

    QPointer<MediaServices> m_services;
    QVariantMap m_item;
    QVariantMap m_rights;
    bool m_hasCollectionRemoval = false;
    RecordListModel<ContextActionRow> *m_actions;
};

} // namespace tarvo
