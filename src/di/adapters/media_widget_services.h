#pragma once

// The media widgets' services over the application's registry: external
// ratings, logo addresses and library summaries for the information area,
// and the item context menu's actions (watched, favourite, metadata refresh,
// hiding from continue watching and next up through the item actions
// service; going to the series through the router; the list and artwork
// dialogs).

#include "ui/components/focus/item_context_actions.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace tarvo {

class AppRouter;
class ItemActionDialogs;
class ItemUserActions;
struct PrivateUser;
struct ServerCapabilities;
class MediaServerClientFactory;
class MediaServices;
class ServiceRegistry;
class SnackBarQueue;

class ItemContextActionRunner : public QObject {
    Q_OBJECT

public:
    // snackBars: where a failed action is told (none: only logged).
    // dialogs: where adding to a collection or a playlist opens its dialog.
    // actions: what changes the item on its server (required).
    ItemContextActionRunner(std::shared_ptr<ItemUserActions> actions, AppRouter &router, SnackBarQueue *snackBars,
                            ItemActionDialogs &dialogs, QObject *parent = nullptr);

    // Starts the action; `finished` tells its end.
    void run(ContextActionKind kind, const ContextMenuItem &item);
    // How Play and Resume start playback (a detail page's start path).
    void setStartPlayback(ItemDetailServices::Play play) { m_play = std::move(play); }

signals:
    // ok: the action was carried out (false: it failed, or is not offered
    // here). A list dialog's action ends when its dialog closed: ok when it
    // added or created something.
    void finished(tarvo::ContextActionKind kind, bool ok);

private:
    QCoro::Task<> perform(ContextActionKind kind, ContextMenuItem item);

    std::shared_ptr<ItemUserActions> m_actions;
    AppRouter &m_router;
    SnackBarQueue *m_snackBars;
    ItemActionDialogs &m_dialogs;
    ItemDetailServices::Play m_play;
};

// The MediaServices of the application's engine, over the registry (the
// session's rating repository and library summaries, asked at each use).
std::unique_ptr<MediaServices> makeMediaServices(ServiceRegistry &registry, ItemContextActionRunner &runner);

// The context menu's rights of the signed-in user on the active server.
QVariantMap contextMenuRightsOf(const PrivateUser &user, const ServerCapabilities &capabilities);

// Counts a library's items of some types on the server that holds it.
QCoro::Task<int> countLibraryItems(std::shared_ptr<MediaServerClientFactory> clients, QString serverId,
                                   QString libraryId, QStringList types);

} // namespace tarvo
