/*
 * Runs the item context menu's actions and builds the hooks through which the media widgets reach
 * the application's services. An action enters by run(), goes on in the coroutine perform() and
 * ends with one `finished` signal, sent by perform() itself or by the callback of a dialog it
 * opened; a runner destroyed in between sends none. The hooks made by makeMediaServices() hold
 * registry handles and ask them for the current client or repository when called, so a change of
 * session needs no rebuilding.
 */
#include "di/adapters/media_widget_services.h"

#include <async_support/flow_guard.h>
#include "auth/models/server.h"
#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "data/models/aggregated_item.h"
#include "data/repositories/anime_marker_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/summary/library_summary.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"
#include "server_core/server_capabilities.h"
#include "ui/components/chrome/app_notices.h"
#include "data/services/item_user_actions.h"
#include "ui/components/dialogs/add_to_list_dialog.h"
#include "ui/components/dialogs/identify_dialog.h"
#include "ui/components/media/media_services.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "playback/services/detail_play_launcher.h"
#include "ui/navigation/navigation_x.h"
#include "util/services/service_registry.h"

#include <nlohmann/json.hpp>

#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcContextActions, "tarvotv.widgets.actions")

// The minimal record of a menu's item; the dialog loads the rest.
AggregatedItem menuItemRecord(const ContextMenuItem &item)
{
    // The series keys are left out when empty, so a reader finds them absent instead of blank: a
    // film gives a record of Id, Name and Type only.
    Json raw = {{"Id", item.id.toStdString()}, {"Name", item.name.toStdString()}, {"Type", item.type.toStdString()}};
    if (!item.seriesId.isEmpty())
        raw["SeriesId"] = item.seriesId.toStdString();
    if (!item.seriesName.isEmpty())
        raw["SeriesName"] = item.seriesName.toStdString();
    return AggregatedItem(item.id, item.serverId, std::move(raw));
}

} // namespace

ItemContextActionRunner::ItemContextActionRunner(std::shared_ptr<ItemUserActions> actions, AppRouter &router,
                                                 SnackBarQueue *snackBars, ItemActionDialogs &dialogs,
                                                 QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_router(router)
    , m_snackBars(snackBars)
    , m_dialogs(dialogs)
{
    // Tests the member because the parameter has already been moved from. perform() uses the
    // service without a null check and relies on this one.
    if (!m_actions)
        throw std::invalid_argument("the card menu needs the item actions service");
}

void ItemContextActionRunner::run(ContextActionKind kind, const ContextMenuItem &item)
{
    // The task is dropped and runs on by itself. perform() takes the item by value, so the
    // caller's reference need not outlast this call.
    perform(kind, item);
}

QCoro::Task<> ItemContextActionRunner::perform(ContextActionKind kind, ContextMenuItem item)
{
    using K = ContextActionKind;
    // Turns false once the runner is destroyed. After each wait it must be tested before a member
    // is touched or a signal sent.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // Held for the whole action: the runner may go while a change is on its way.
    const std::shared_ptr<ItemUserActions> actions = m_actions;
    // Set only when a branch gets through its work. An item without the id a branch needs
    // therefore makes no server call and still ends with finished(kind, false).
    bool ok = false;
    try {
        switch (kind) {
        case K::ToggleWatched:
            if (!item.id.isEmpty()) {
                // Sends the opposite of the state copied when the action began: an item shown as
                // played is set to unplayed. The server's present state is not read first.
                co_await actions->setPlayed(item.serverId, item.id, !item.played);
                ok = true;
            }
            break;
        case K::ToggleFavorite:
            if (!item.id.isEmpty()) {
                co_await actions->setFavorite(item.serverId, item.id, !item.favorite);
                ok = true;
            }
            break;
        case K::RefreshMetadata:
            if (!item.id.isEmpty()) {
                co_await actions->refreshMetadata(item.serverId, item.id);
                ok = true;
            }
            break;
        case K::HideFromContinueWatching:
            co_await actions->hideFromContinueWatching(continueWatchingHideId(item));
            ok = true;
            break;
        case K::HideFromNextUp:
            if (!item.seriesId.isEmpty()) {
                co_await actions->hideFromNextUp(item.seriesId);
                ok = true;
            }
            break;
        case K::GoToSeries:
            // One of the two ids is enough: an episode that doesn't carry its series id is looked
            // up by its own id. If no series comes back, nothing is pushed and the action ends as
            // not done.
            if (!item.id.isEmpty() || !item.seriesId.isEmpty()) {
                const QString series = co_await actions->seriesOf(item.serverId, item.id, item.seriesId);
                // Leaves without a signal, since the object that would send it is gone.
                if (!alive)
                    co_return;
                if (series.isEmpty())
                    break;
                Destinations::ItemOptions options;
                if (!item.serverId.isEmpty())
                    options.serverId = item.serverId;
                m_router.push(Destinations::item(series, options));
                ok = true;
            }
            break;
        case K::Play:
            // The start tells its own failures (runDetachedStart); the menu
            // only learns that it was asked.
            if (m_play && !item.id.isEmpty()) {
                // The start path takes a full media item, which the menu's entry is not. A failed
                // load goes to the handler below, so playback is not asked for and ok stays false.
                const AggregatedItem full = co_await actions->fullItem(item.serverId, item.id);
                if (!alive)
                    co_return;
                DetailPlayRequest request;
                request.mode = item.inProgress ? DetailPlayMode::Resume : DetailPlayMode::Play;
                // Read after the load, so this is the page on display now, which may differ from
                // the one where the menu was opened.
                RoutePage *page = m_router.currentPage();
                // Holds the queue weakly because a start can report long after this coroutine has
                // ended. With no queue given, or one since destroyed, the text is dropped.
                const std::function<void(const QString &)> tell = [snackBars = QPointer<SnackBarQueue>(m_snackBars)](
                                                                      const QString &text) {
                    if (snackBars)
                        snackBars->show(text);
                };
                const QPointer<RoutePage> shown = page;
                std::function<bool()> pageShown = [shown] { return !shown || NavigationX::isMounted(shown.data()); };
                runDetachedStart(m_play(page, full, std::move(request)), std::move(pageShown), tell);
                ok = true;
            }
            break;
        case K::AddToCollection:
        case K::AddToPlaylist: {
            // Runs when the dialog closes, by which time this coroutine has returned, so
            // everything is captured by value and `this` is used only behind the ticket. A dialog
            // closed without a result counts as false.
            const auto done = [this, alive, kind](std::optional<bool> result) {
                if (alive)
                    emit finished(kind, result.value_or(false));
            };
            const bool opened = kind == K::AddToCollection
                                    ? m_dialogs.addToCollection({item.id}, item.serverId, done)
                                    : m_dialogs.addToPlaylist({item.id}, item.serverId, done);
            // From here the dialog's callback sends `finished`; going on to the end of the method
            // would send it twice. A dialog that did not open falls through and is told there as
            // not done.
            if (opened)
                co_return;
            break;
        }
        case K::Identify:
        case K::ChangeArtwork: {
            const auto done = [this, alive, kind](std::optional<bool> result) {
                if (alive)
                    emit finished(kind, result.value_or(false));
            };
            bool opened = false;
            if (kind == K::ChangeArtwork) {
                // No server is passed separately, since the record made from the item carries its
                // server id.
                opened = m_dialogs.changeArtwork(menuItemRecord(item), done);
            } else {
                // The request is filled from the target worked out for the item and not from the
                // item itself, while the server stays the item's own.
                const IdentifyTarget target = identifyTargetFor(item);
                IdentifyRequest request;
                request.itemId = target.id;
                request.itemName = target.name;
                request.itemType = target.type;
                request.productionYear = target.productionYear;
                opened = m_dialogs.identify(request, item.serverId, done);
            }
            if (opened)
                co_return;
            break;
        }
        case K::RemoveFromCollection:
            // Nothing is attempted, so the menu is told false through the common end.
            qCInfo(lcContextActions) << "[ContextMenu] action not available here:" << int(kind);
            break;
        }
    } catch (const std::exception &error) {
        // Taken while the exception is being handled, because describeError() needs the exception
        // itself to choose its text and not just the message that is logged.
        const std::exception_ptr failure = std::current_exception();
        qCWarning(lcContextActions) << "[ContextMenu] action" << int(kind) << "failed:" << error.what();
        if (alive && m_snackBars)
            m_snackBars->show(describeError(failure, currentAppLocalizations()));
    }
    // Common end of every path that did not hand over to a dialog, failures included, so whoever
    // waits for the signal is released.
    if (alive)
        emit finished(kind, ok);
}

QCoro::Task<int> countLibraryItems(std::shared_ptr<MediaServerClientFactory> clients, QString serverId,
                                   QString libraryId, QStringList types)
{
    const std::shared_ptr<MediaServerClient> client = clients->clientOfItem(serverId);
    // An unknown server counts as 0, which the caller can't tell from an empty library.
    if (!client)
        co_return 0;
    ItemsQuery query;
    query.parentId = libraryId;
    query.recursive = true;
    query.includeItemTypes = types;
    query.startIndex = 0;
    // The number comes from the server's total, so one item is enough to ask for: a library of 250
    // films answers with a single entry and a TotalRecordCount of 250, and 250 is returned. An
    // answer without a total gives 0.
    query.limit = 1;
    query.enableTotalRecordCount = true;
    const nlohmann::json answer = co_await client->itemsApi().getItems(query);
    co_return int(jsonread::toInt(jsonread::find(answer, "TotalRecordCount")).value_or(0));
}

// A right that the user record leaves unset is given as false, so the menu sees plain booleans.
QVariantMap contextMenuRightsOf(const PrivateUser &user, const ServerCapabilities &capabilities)
{
    // The servers whose administration interfaces answer are the ones whose
    // user policy says who may manage collections.
    return {{QStringLiteral("userServerId"), user.serverId},
            {QStringLiteral("isAdministrator"), user.isAdministrator.value_or(false)},
            {QStringLiteral("canManageCollections"), user.canManageCollections.value_or(false)},
            {QStringLiteral("serverIsJellyfin"), capabilities.administration}};
}

std::unique_ptr<MediaServices> makeMediaServices(ServiceRegistry &registry, ItemContextActionRunner &runner)
{
    // The hooks run long after this function has returned, so each lambda captures its handles by
    // value; a reference to a local here would dangle.
    MediaServiceHooks hooks;
    const char *const who = "The media widgets";
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    // The item's server client, else the active one.
    const auto clientOf = [clients, activeClient](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        // The fallback lets items that name no known server still be served while someone is
        // signed in. The result is null when there is no active client either, and callers must
        // check it.
        if (auto client = clients->getClientIfExists(serverId))
            return client;
        return activeClient.current();
    };
    const SessionService<MdbListRepository> mdbList = registry.perSession<MdbListRepository>(who);
    hooks.externalRatings = [mdbList, clientOf](AggregatedItem item, bool episodes) -> QCoro::Task<QMap<QString, double>> {
        // The local pointer keeps the repository alive across the wait, even if the session ends
        // meanwhile. No repository and no answer both give an empty map.
        const std::shared_ptr<MdbListRepository> ratings = mdbList.current();
        if (!ratings)
            co_return {};
        const auto answer = co_await ratings->getRatingsForItem(item, episodes, clientOf(item.serverId()));
        co_return answer.value_or(QMap<QString, double>());
    };
    hooks.logoUrl = [clientOf](const AggregatedItem &item, const QString &logoItemId, const QString &tag, int maxWidth) {
        const std::shared_ptr<MediaServerClient> client = clientOf(item.serverId());
        return client ? client->imageApi().getLogoImageUrl(logoItemId, maxWidth, tag) : QString();
    };
    const SessionService<LibrarySummaryService> summaryService = registry.perSession<LibrarySummaryService>(who);
    hooks.librarySummary = [summaryService](AggregatedItem library, QString localeName) -> QCoro::Task<QString> {
        const std::shared_ptr<LibrarySummaryService> summaries = summaryService.current();
        // Without a session's summary service the text is empty, which is no error for the widget.
        if (!summaries)
            co_return QString();
        co_return co_await summaries->summary(std::move(library), lookupAppLocalizations(LocaleTag::parse(localeName)));
    };
    const SessionService<AnimeMarkerRepository> markers = registry.perSession<AnimeMarkerRepository>(who);
    hooks.animeMarkers = [activeClient, markers]() -> std::shared_ptr<AnimeMarkerRepository> {
        // The repository is built over the session's client: none while nobody is signed in.
        if (!activeClient.current())
            return nullptr;
        return markers.current();
    };
    const std::shared_ptr<UserRepository> users = registry.required<UserRepository>(who);
    hooks.contextMenuRights = [users, activeClient, clients](const QString &itemServerId) -> QVariantMap {
        const std::optional<PrivateUser> user = users->currentUser();
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        // Signed out means an empty map, with the keys missing altogether and not set to false.
        if (!user || !client)
            return {};
        QVariantMap rights = contextMenuRightsOf(*user, client->capabilities());
        // Items name their server by its address or its id: the user's
        // rights are those of the items of the user's own server.
        const std::shared_ptr<MediaServerClient> itemClient =
            itemServerId.isEmpty() ? client : clients->getClientIfExists(itemServerId);
        // Puts the item's own way of naming the server in place of the user's server id, so that
        // comparing the two texts matches. If the user's server is "a1" and the item names it by
        // an address leading to the same client, the map carries that address. An item of another
        // server leaves "a1" in place, and the two differ.
        if (itemClient && clients->serverIdOf(*itemClient) == user->serverId)
            rights.insert(QStringLiteral("userServerId"), itemServerId);
        return rights;
    };
    // Weak, because the services may outlive the runner; a menu choice made after that does
    // nothing.
    QPointer<ItemContextActionRunner> target(&runner);
    hooks.runContextAction = [target](ContextActionKind kind, const ContextMenuItem &item) {
        if (target)
            target->run(kind, item);
    };
    auto services = std::make_unique<MediaServices>(std::move(hooks));
    services->followPreferences(registry.get<UserPreferences>());
    return services;
}

} // namespace tarvo
