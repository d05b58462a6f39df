#pragma once

// The one view model behind an item's detail page, whatever the layout: it
// loads the item (a server item, a request-service-only title or a movie
// database person), keeps everything the page shows around it current
// (seasons, episodes, next up, similar items, ratings, extras, collections,
// tracks, people), overlays user-data changes made anywhere, and carries the
// page's user-data actions and list edits. Its parts keep one concern each:
// collections() a box set's children and play order and the box sets holding
// the item, series() the seasons and episodes, seerr() what the request
// service knows of the title, actions() the user-data actions,
// streamChoices() the tracks chosen on the page, sections() what loads
// around the item. Layouts read
// its fields and its parts' and call their operations; they never fetch on
// their own.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/services/user_data_overlay.h"
#include "data/viewmodels/item_detail_collections.h"
#include "data/viewmodels/item_detail_people.h"
#include "data/viewmodels/item_detail_records.h"
#include "data/viewmodels/item_detail_sections.h"
#include "data/viewmodels/item_detail_seerr.h"
#include "data/viewmodels/item_detail_series.h"
#include "data/viewmodels/item_detail_stream_choices.h"
#include "data/viewmodels/item_user_data_actions.h"
#include "async_support/flow_guard.h"
#include "util/models/property_notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QElapsedTimer;

namespace tarvo {

class BlockedContentGate;
class Clock;
class ItemMutationRepository;
class MediaServerClient;
class RowDataSource;
class SeerrMediaDetailViewModel;
class SeerrPreferences;
class SeerrRepository;
class TmdbRepository;
class UpcomingEpisodeService;
class UserDataSync;
class UserPreferences;
class ImageApi;
class ParentalFilter;

enum class ItemDetailState { loading, ready, blocked, error };

// Why a deletion failed; both none when nothing is known.
struct DeleteItemFailure {
    std::optional<int> statusCode;
    std::optional<QString> message;
    bool operator==(const DeleteItemFailure &) const = default;
};

class AppLocalizations;

// The text a failed deletion shows: no permission for 401 and 403, else the
// server's message, else the plain failure of an item or a playlist.
QString deleteFailureMessage(const AppLocalizations &l10n, const DeleteItemFailure &failure, bool isPlaylist);

// The companion plugin's services a detail page uses; each is optional and
// an absent one reads as "not available".
struct DetailPluginAccess {
    std::function<bool()> available;
    std::function<bool()> recommendationsSupported;
    // Plugin available, its request-service link on and the user's switch on.
    std::function<bool()> seerrAvailable;
    // The plugin's similar items of an item ("Items"), or none.
    std::function<QCoro::Task<std::optional<nlohmann::json>>(QString itemId, int limit)> similarItems;
    // The stored play order of a box set, or none.
    std::function<QCoro::Task<std::optional<QStringList>>(QString boxSetId)> collectionOrder;
    // Stores a play order; true when the plugin took it.
    std::function<QCoro::Task<bool>(QString boxSetId, QStringList ids)> saveCollectionOrder;
};

struct ItemDetailCollaborators {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<ItemMutationRepository> mutations;
    std::shared_ptr<MdbListRepository> mdbList;
    std::shared_ptr<TmdbRepository> tmdb;
    UserDataSync *userData = nullptr;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<BlockedContentGate> gate;            // none: nothing is blocked on load
    std::shared_ptr<RowDataSource> recommendations;      // none: no recommendation path
    std::shared_ptr<UpcomingEpisodeService> upcoming;    // none: no upcoming episode
    std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr; // none: no request service
    // The request service's saved request choices: required with `seerr`.
    std::shared_ptr<SeerrPreferences> seerrPreferences;
    // The clock of the request status polling (the system's when none), and
    // whether the application is paused, hidden or detached, when polls wait
    // (none: it never is).
    std::shared_ptr<Clock> clock;
    std::function<bool()> isInBackground;
    std::function<std::shared_ptr<const ParentalFilter>()> parentalFilter; // none: nothing filtered
    DetailPluginAccess plugin;
    // The request service's adult-title switch; on when absent.
    std::function<bool()> blockNsfw;
    std::chrono::milliseconds nextUpTimeout{8000};
};

struct ItemDetailRoute {
    QString itemId;                       // may be a "tmdb:" reference
    std::optional<QString> serverId;      // none: the client's base URL stands in
    std::optional<QString> seasonContext;
    std::optional<QString> seerrTitle;    // the title a request-service route handed over
};

// An item page's data, whatever the layout: loads the item and what it shows, keeps them current, runs its edits.
class ItemDetailViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ stateValue NOTIFY stateChanged)
    Q_PROPERTY(QString itemId READ itemId CONSTANT)
    Q_PROPERTY(QString itemName READ itemName NOTIFY itemChanged)
    Q_PROPERTY(QString itemType READ itemType NOTIFY itemChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool isSeerrOnly READ isSeerrOnly NOTIFY isSeerrOnlyChanged)
    Q_PROPERTY(QString redirectItemId READ redirectItemIdText NOTIFY redirectItemIdChanged)

public:
    static constexpr int kPersonSearchLimit = 20;

    ItemDetailViewModel(ItemDetailCollaborators collaborators, ItemDetailRoute route, QObject *parent = nullptr);
    ~ItemDetailViewModel() override;

    // ---- state ------------------------------------------------------------
    ItemDetailState state() const { return m_state; }
    int stateValue() const { return int(m_state); }
    const QString &itemId() const { return m_itemId; }
    const std::optional<AggregatedItem> &item() const { return m_item; }
    QString itemName() const;
    QString itemType() const;
    std::exception_ptr error() const { return m_error; }
    QString errorText() const { return m_errorText; }
    const std::optional<QString> &serverId() const { return m_serverId; }
    // The route's server id, else the client's base URL.
    QString effectiveServerId() const;
    const std::optional<QString> &seasonContext() const { return m_seasonContext; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_c.client; }
    ImageApi &imageApi() const;
    const std::shared_ptr<UserPreferences> &preferences() const { return m_c.preferences; }
    bool isDisposed() const { return m_disposed; }

    // The audio and subtitle tracks chosen on the page.
    ItemDetailStreamChoices &streamChoices() { return m_streamChoices; }
    const ItemDetailStreamChoices &streamChoices() const { return m_streamChoices; }

    // ---- lists ------------------------------------------------------------
    // The sections loaded around the item: similar items, a person's works,
    // next up, ratings, albums, tracks, extras and lyrics.
    ItemDetailSections &sections() const { return *m_sections; }
    // The seasons and episodes of a series, season or episode page.
    ItemDetailSeries &series() const { return *m_series; }
    // The production companies the companion plugin knows for the item's
    // movie database id (for its studios' logos); empty until asked.
    const QList<CompanyEntry> &productionCompanies() const { return m_productionCompanies; }

    // Box sets: their children and play order, and the box sets holding the item.
    ItemDetailCollections &collections() const { return *m_collections; }

    // People (for a box set gathered over its loaded children).
    const ItemPersonList &directors();
    const ItemPersonList &writers();
    const ItemPersonList &actors();

    // Request service: its model of the title, its overlay and a person's credits.
    ItemDetailSeerr &seerr() const { return *m_seerr; }
    bool isSeerrOnly() const { return m_isSeerrOnly; }
    const std::optional<QString> &redirectItemId() const { return m_redirectItemId; }
    QString redirectItemIdText() const { return m_redirectItemId.value_or(QString()); }
    // The server the library copy of a request-only title lives on.
    QString redirectServerId() const { return effectiveServerId(); }

    bool canManagePlaylistTracks() const;
    // The item's own parental rating, by which its lists judge entries without one.
    std::optional<QString> pageRating() const;

    // ---- flows ------------------------------------------------------------
    // Loads or reloads the page; returns when the main load is done (the
    // secondary loads go on). A newer load makes an older one write nothing.
    QCoro::Task<void> load(std::optional<QString> mediaSourceId = std::nullopt);
    // Re-reads the user data of everything shown when a change was published
    // since the last sync.
    QCoro::Task<void> syncUserDataIfStale();
    // Asks the companion plugin for the item's production companies, once
    // per page even when the answer is dropped; nothing without a movie
    // database id or the plugin. Never fails.
    QCoro::Task<void> loadProductionCompanies();

    // User data (shown at once, rolled back when the server refuses) and the deletion.
    ItemUserDataActions &actions() const { return *m_actions; }

    // Playlists.
    QCoro::Task<void> reorderPlaylistTrack(int from, int to);
    QCoro::Task<void> removeTrackFromPlaylist(AggregatedItem track);
    QCoro::Task<void> renamePlaylist(QString name);

    // Stops every flow from writing and leaves the user-data cache.
    void dispose();

    // While one lives, changes are told to listeners once, as it ends, rather
    // than one by one: a load started inside one whose answers are at hand
    // (the item and the lists that need no wait) reaches the page as one
    // change, so the page builds its rows once before it is first shown.
    class NotificationBatch {
    public:
        explicit NotificationBatch(ItemDetailViewModel &viewModel);
        ~NotificationBatch();
        NotificationBatch(const NotificationBatch &) = delete;
        NotificationBatch &operator=(const NotificationBatch &) = delete;

    private:
        QPointer<ItemDetailViewModel> m_viewModel;
    };

signals:
    // Any field changed (the layouts' one listener).
    void changed();
    void stateChanged();
    void itemChanged();
    void errorTextChanged();
    // A favourite or played change failed and was rolled back: the text says why.
    void userDataChangeFailed(const QString &text);
    // A request action on the title's request-service model ended: its
    // success text ("Request submitted", ...) or its failure text (a failed
    // watchlist change's too), told once, at the change that set it (a later
    // change clears the model's text).
    void seerrActionSucceeded(const QString &text);
    void seerrActionFailed(const QString &text);
    void isSeerrOnlyChanged();
    void redirectItemIdChanged();

private:
    using Json = nlohmann::json;

    // What the page's parts reach beyond its public face.
    ItemDetailPageLinks links();
    void notifyListeners();
    void resetForLoad();
    void failLoad(std::exception_ptr error);
    void finishLoad(const QElapsedTimer &watch);
    void onUserDataChanged(const UserDataSync &cache);

    QCoro::Task<void> loadServerItem(FlowTicket ticket, std::optional<QString> mediaSourceId);
    QCoro::Task<void> loadPerson(FlowTicket ticket, QString tmdbId);
    QCoro::Task<void> loadSeerrOnly(FlowTicket ticket, TmdbItemRef ref);
    QCoro::Task<void> reload(FlowTicket ticket);
    // The item from the server with its fields checked and the parental gate
    // asked (and told of it when `observe`); none when the gate blocks it.
    QCoro::Task<std::optional<AggregatedItem>> fetchCheckedItem(FlowTicket ticket, QString id,
                                                                std::optional<QString> mediaSourceId, bool observe);
    void showBlocked();
    // The checked item becomes the page's; none blocks the page. True for an item.
    bool takeCheckedItem(const std::optional<AggregatedItem> &item);

    // A playlist edit: `edited` shows at once and `send` tells the server; a
    // refused edit (its debug line starts with `refused`) shows the tracks as
    // they were while it is the newest edit, one that went through reads them
    // again. True when it went through.
    QCoro::Task<bool> editTracks(FlowTicket edit, QList<AggregatedItem> edited, std::function<QCoro::Task<void>()> send,
                                 const char *refused);

    ItemDetailCollaborators m_c;
    UserDataOverlay m_userData;
    QString m_itemId;
    std::optional<QString> m_seasonContext;
    std::optional<QString> m_serverId;
    std::optional<QString> m_seerrTitle;
    PropertyNotifier m_notifier;
    ItemDetailRecords m_records;
    ItemDetailStreamChoices m_streamChoices;
    FlowGeneration m_loads;
    // Tickets of the flows that may overlap (a favourite toggle, a row's
    // page): stale once the view model is disposed or destroyed. A flow asks
    // its ticket, never a member, after a resume: the view model may be gone.
    FlowGeneration m_lifetime;
    bool m_disposed = false;
    int m_heldNotifications = 0; // open NotificationBatch scopes
    bool m_notificationPending = false;

    ItemDetailState m_state = ItemDetailState::loading;
    std::optional<AggregatedItem> m_item;
    std::exception_ptr m_error;
    QString m_errorText;
    std::optional<QString> m_personServerId;

    bool m_companiesAsked = false;
    QList<CompanyEntry> m_productionCompanies;

    // The latest playlist edit: the listing or rollback of an older one, still
    // under way when the user edits again, changes nothing (its answer can
    // come after the newer edit's local change and would undo it).
    FlowGeneration m_trackEdits;

    ItemDetailPeople m_people;

    bool m_isSeerrOnly = false;
    std::optional<QString> m_redirectItemId;

    std::unique_ptr<ItemUserDataActions> m_actions;
    std::unique_ptr<ItemDetailCollections> m_collections;
    std::unique_ptr<ItemDetailSeerr> m_seerr;
    std::unique_ptr<ItemDetailSeries> m_series;
    std::unique_ptr<ItemDetailSections> m_sections;
};

} // namespace tarvo
