#include "ui/components/focus/item_context_actions.h"
#include "data/catalogue/overview_text.h"
#include "data/models/aggregated_item.h"

#include "ui/components/media/media_services.h"
#include "util/focus/focus_texts.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcContextMenu, "tarvotv.ui.contextmenu")

namespace tarvo {

namespace {

const QStringList &playableTypes()
{
    static const QStringList types = {QStringLiteral("Movie"),  QStringLiteral("Episode"),
                                      QStringLiteral("Series"), QStringLiteral("Season"),
                                      QStringLiteral("Audio"),  QStringLiteral("MusicAlbum"),
                                      QStringLiteral("BoxSet")};
    return types;
}

const QStringList &artworkOnlyTypes()
{
    static const QStringList types = {QStringLiteral("Folder"),     QStringLiteral("CollectionFolder"),
                                      QStringLiteral("UserView"),   QStringLiteral("Genre"),
                                      QStringLiteral("MusicGenre"), QStringLiteral("Studio"),
                                      QStringLiteral("Network")};
    return types;
}

} // namespace

ContextMenuItem ContextMenuItem::fromVariant(const QVariantMap &map)
{
    ContextMenuItem item;
    item.id = map.value(QStringLiteral("id")).toString();
    item.serverId = map.value(QStringLiteral("serverId")).toString();
    item.name = map.value(QStringLiteral("name")).toString();
    item.type = map.value(QStringLiteral("type")).toString();
    item.seriesId = map.value(QStringLiteral("seriesId")).toString();
    item.seriesName = map.value(QStringLiteral("seriesName")).toString();
    if (map.contains(QStringLiteral("productionYear")) && !map.value(QStringLiteral("productionYear")).isNull())
        item.productionYear = map.value(QStringLiteral("productionYear")).toInt();
    item.played = map.value(QStringLiteral("played")).toBool();
    item.favorite = map.value(QStringLiteral("favorite")).toBool();
    item.inProgress = map.value(QStringLiteral("inProgress")).toBool();
    item.playbackPositionTicks = map.value(QStringLiteral("playbackPositionTicks")).toLongLong();
    return item;
}

QVariantMap contextMenuItemOf(const AggregatedItem &item)
{
    QVariantMap map{{QStringLiteral("id"), item.id()},
                    {QStringLiteral("serverId"), item.serverId()},
                    {QStringLiteral("name"), item.name()},
                    {QStringLiteral("type"), item.type().value_or(QString())},
                    {QStringLiteral("played"), item.isPlayed()},
                    {QStringLiteral("favorite"), item.isFavorite()}};
    try {
        map.insert(QStringLiteral("seriesId"), item.seriesId().value_or(QString()));
        map.insert(QStringLiteral("seriesName"), item.seriesName().value_or(QString()));
        const qint64 position = item.playbackPositionTicks().value_or(0);
        // Resume as the item's watch state has it: a film played in part,
        // a series with some of its episodes watched.
        map.insert(QStringLiteral("inProgress"), watchStateOf(item).canResume);
        map.insert(QStringLiteral("playbackPositionTicks"), position);
        if (const std::optional<std::int64_t> year = item.productionYear())
            map.insert(QStringLiteral("productionYear"), int(*year));
    } catch (const std::exception &error) {
        qCDebug(lcContextMenu) << "values of unexpected kinds left out of a menu's item:" << error.what();
    }
    return map;
}

ContextMenuRights ContextMenuRights::fromVariant(const QVariantMap &map)
{
    ContextMenuRights rights;
    if (map.contains(QStringLiteral("userServerId")))
        rights.userServerId = map.value(QStringLiteral("userServerId")).toString();
    rights.isAdministrator = map.value(QStringLiteral("isAdministrator")).toBool();
    rights.canManageCollections = map.value(QStringLiteral("canManageCollections")).toBool();
    rights.serverIsJellyfin = map.value(QStringLiteral("serverIsJellyfin"), true).toBool();
    return rights;
}

bool canIdentifyItemType(const QString &type)
{
    static const QStringList types = {
        QStringLiteral("Movie"),      QStringLiteral("Series"),      QStringLiteral("Season"),
        QStringLiteral("Episode"),    QStringLiteral("BoxSet"),      QStringLiteral("Person"),
        QStringLiteral("MusicAlbum"), QStringLiteral("MusicArtist"), QStringLiteral("Book"),
        QStringLiteral("Trailer"),    QStringLiteral("MusicVideo")};
    return types.contains(type);
}

QList<ContextAction> contextActionsFor(const ContextMenuItem &item, const ContextMenuRights &rights,
                                       bool hasCollectionRemoval)
{
    const bool isAdmin = rights.isAdministrator;
    const bool sameServer = rights.userServerId && *rights.userServerId == item.serverId;
    const bool collectionsAllowed = !rights.serverIsJellyfin || !sameServer || rights.canManageCollections || isAdmin;
    const bool metadataTools = rights.serverIsJellyfin && isAdmin;
    const bool isEpisodeOfSeries = item.type == QLatin1String("Episode") && !item.seriesId.isEmpty();
    using K = ContextActionKind;

    QList<ContextAction> actions;
    const bool playable = playableTypes().contains(item.type);
    if (playable) {
        actions.append({K::Play,
                        item.inProgress ? FocusTexts::text("resume", "Resume") : FocusTexts::text("play", "Play"),
                        QStringLiteral("play_arrow")});
        actions.append({K::ToggleWatched,
                        item.played ? FocusTexts::text("contextMenuMarkUnwatched", "Mark as Unwatched")
                                    : FocusTexts::text("contextMenuMarkWatched", "Mark as Watched"),
                        item.played ? QStringLiteral("visibility_off") : QStringLiteral("visibility")});
        if (item.playbackPositionTicks > 0 && !item.played)
            actions.append({K::HideFromContinueWatching,
                            FocusTexts::text("contextMenuHideFromContinueWatching", "Hide from Continue Watching"),
                            QStringLiteral("visibility_off")});
        if (isEpisodeOfSeries)
            actions.append({K::HideFromNextUp, FocusTexts::text("contextMenuHideFromNextUp", "Hide from Next Up"),
                            QStringLiteral("visibility_off")});
        actions.append({K::ToggleFavorite,
                        item.favorite ? FocusTexts::text("contextMenuRemoveFromFavorites", "Remove from Favorites")
                                      : FocusTexts::text("contextMenuAddToFavorites", "Add to Favorites"),
                        item.favorite ? QStringLiteral("favorite") : QStringLiteral("favorite_border")});
        if (collectionsAllowed)
            actions.append({K::AddToCollection, FocusTexts::text("contextMenuAddToCollection", "Add to Collection"),
                            QStringLiteral("library_add")});
        if (collectionsAllowed && hasCollectionRemoval)
            actions.append({K::RemoveFromCollection,
                            FocusTexts::text("contextMenuRemoveFromCollection", "Remove from Collection"),
                            QStringLiteral("playlist_remove")});
        actions.append({K::AddToPlaylist, FocusTexts::text("contextMenuAddToPlaylist", "Add to Playlist"),
                        QStringLiteral("playlist_add")});
        if (metadataTools)
            actions.append({K::RefreshMetadata, FocusTexts::text("adminRefreshMetadata", "Refresh Metadata"),
                            QStringLiteral("refresh")});
        if (metadataTools && canIdentifyItemType(item.type))
            actions.append({K::Identify, FocusTexts::text("adminMetadataIdentify", "Identify"),
                            QStringLiteral("search")});
    }
    if ((playable || artworkOnlyTypes().contains(item.type)) && rights.serverIsJellyfin && isAdmin)
        actions.append({K::ChangeArtwork, FocusTexts::text("changeArtwork", "Change Artwork"), QStringLiteral("image")});
    if (isEpisodeOfSeries)
        actions.append({K::GoToSeries, FocusTexts::text("contextMenuGoToSeries", "Go to Series"), QStringLiteral("tv")});
    return actions;
}

IdentifyTarget identifyTargetFor(const ContextMenuItem &item)
{
    const bool partOfSeries = item.type == QLatin1String("Episode") || item.type == QLatin1String("Season");
    if (partOfSeries && !item.seriesId.isEmpty())
        return {item.seriesId, item.seriesName.isEmpty() ? item.name : item.seriesName, QStringLiteral("Series"),
                std::nullopt};
    return {item.id, item.name, item.type, partOfSeries ? std::nullopt : item.productionYear};
}

QString continueWatchingHideId(const ContextMenuItem &item)
{
    return item.seriesId.isEmpty() ? item.id : item.seriesId;
}

QString describeRefreshFailure(std::optional<int> status, const QVariant &body)
{
    QString detail;
    if (body.typeId() == QMetaType::QString) {
        detail = body.toString();
    } else if (body.canConvert<QVariantMap>() && body.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = body.toMap();
        if (map.contains(QStringLiteral("message")))
            detail = map.value(QStringLiteral("message")).toString();
        else if (map.contains(QStringLiteral("Message")))
            detail = map.value(QStringLiteral("Message")).toString();
    }
    if (!detail.isEmpty())
        return detail;
    if (!status)
        return QStringLiteral("HTTP error");
    switch (*status) {
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not found");
    default:
        return QStringLiteral("HTTP ") + QString::number(*status);
    }
}

ItemContextMenuModel::ItemContextMenuModel(QObject *parent)
    : TakesEngineParts(parent)
    , m_actions(new RecordListModel<ContextActionRow>({RecordListModel<ContextActionRow>::field("kind", &ContextActionRow::kind),
                                                       RecordListModel<ContextActionRow>::field("label", &ContextActionRow::label),
                                                       RecordListModel<ContextActionRow>::field("icon", &ContextActionRow::icon)},
                                                      this))
{
    refreshActions();
}

void ItemContextMenuModel::setItem(const QVariantMap &item)
{
    if (item == m_item)
        return;
    m_item = item;
    emit itemChanged();
    refreshActions();
}

void ItemContextMenuModel::setRights(const QVariantMap &rights)
{
    if (rights == m_rights)
        return;
    m_rights = rights;
    emit rightsChanged();
    refreshActions();
}

void ItemContextMenuModel::setHasCollectionRemoval(bool offered)
{
    if (offered == m_hasCollectionRemoval)
        return;
    m_hasCollectionRemoval = offered;
    emit hasCollectionRemovalChanged();
    refreshActions();
}

void ItemContextMenuModel::refreshActions()
{
    QList<ContextActionRow> rows;
    // Rights the host did not give are the signed-in user's.
    const QVariantMap rights = m_rights.isEmpty() && m_services
                                   ? m_services->contextMenuRights(m_item.value(QStringLiteral("serverId")).toString())
                                   : m_rights;
    const auto actions = contextActionsFor(ContextMenuItem::fromVariant(m_item), ContextMenuRights::fromVariant(rights),
                                           m_hasCollectionRemoval);
    for (const ContextAction &action : actions)
        rows.append({int(action.kind), action.label, action.icon});
    m_actions->setRows(rows);
}

ItemContextMenuModel::ItemContextMenuModel(MediaServices *services, QObject *parent)
    : ItemContextMenuModel(parent)
{
    m_services = services;
    refreshActions();
}

void ItemContextMenuModel::takeFromEngine(MediaServices *services)
{
    if (!m_services)
        m_services = services;
    refreshActions();
}

void ItemContextMenuModel::run(int kind)
{
    if (kind < int(ContextActionKind::Play) || kind > int(ContextActionKind::GoToSeries))
        return;
    if (m_services)
        m_services->runContextAction(ContextActionKind(kind), ContextMenuItem::fromVariant(m_item));
}

} // namespace tarvo
