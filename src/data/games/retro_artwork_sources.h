#pragma once

// Which artwork a games screen shows for each game of one system. Servers
// whose plugin publishes artwork manifests get the manifest adapter (ready
// artwork as transport sources, conditional refreshes, priority hints for
// the games on screen, one retry of a failed image); older ones the legacy
// adapter (fixed thumbnail addresses). The factory picks one from the
// plugin's capabilities, probed once per signed-in client.

#include "data/games/retro_artwork_transport.h"

#include <server_core/models/games.h>

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {
class GamesApi;
class MediaServerClient;
} // namespace tarvo

namespace tarvo::games {

enum class RetroArtworkProtocol { legacy, manifest };
// The manifest from protocol version 2 with manifests and versioned assets.
RetroArtworkProtocol retroArtworkProtocolFor(const GameArtworkCapabilities &capabilities);

// Exactly one of the two is set.
struct RetroArtworkImageReference {
    std::optional<RetroArtworkSource> source; // shown through the transport
    std::optional<QString> url;               // shown by the ordinary image loader
};

// What is known of one system's artwork; never changed once built.
struct RetroArtworkSystemSnapshot {
    QString libraryId;
    QString systemId;
    std::optional<QString> generation;
    QHash<QString, QList<std::pair<QString, GameArtworkDescriptor>>> descriptors; // every state
    QHash<QString, QHash<QString, RetroArtworkImageReference>> images;          // what can be shown

    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId,
                                                       const QString &role = QStringLiteral("boxart")) const;
    // Per game (in order, once), the roles given whose state is "pending".
    QList<GameArtworkPriorityItem> pendingPriorityItems(const QStringList &gameIds, const QStringList &roles) const;
};
using RetroArtworkSnapshotPtr = std::shared_ptr<const RetroArtworkSystemSnapshot>;

class RetroArtworkDataSourceFactory;

class RetroArtworkDataSource {
public:
    using Listener = std::function<void()>;
    virtual ~RetroArtworkDataSource() = default;

    virtual RetroArtworkProtocol protocol() const = 0;
    virtual QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString libraryId, QString systemId) = 0;
    // Nothing: the screen shows its fallback artwork.
    virtual std::optional<RetroArtworkImageReference> imageFor(const QString &gameId,
                                                               const QString &role = QStringLiteral("boxart")) const = 0;
    virtual void reportImageLoaded(const QString &gameId, const QString &role = QStringLiteral("boxart")) = 0;
    virtual void reportImageFailure(const QString &gameId, std::optional<int> status,
                                    const QString &role = QStringLiteral("boxart")) = 0;
    // The games near the focus, most important first; each call a new band number.
    virtual QCoro::Task<void> submitActiveBandPriority(QStringList gameIds, int band) = 0;
    virtual void onRouteCovered() = 0;
    virtual void onRouteReentered() = 0;
    virtual void onAppResumed() = 0;
    virtual void dispose() = 0;

    // Called whenever imageFor may answer differently.
    int addSnapshotListener(Listener listener);
    void removeSnapshotListener(int handle);

protected:
    void notifySnapshotListeners();
    void forgetSnapshotListeners() { m_listeners.clear(); }
    void leaveFactory();

private:
    friend class RetroArtworkDataSourceFactory;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextListener = 0;
    std::weak_ptr<RetroArtworkDataSourceFactory> m_factory;
};

// Fixed thumbnail addresses; a 404 hides a game's thumbnail for good, other
// failures until the screen is on top again.
class LegacyArtworkAdapter : public RetroArtworkDataSource {
public:
    explicit LegacyArtworkAdapter(std::shared_ptr<GamesApi> api);
    RetroArtworkProtocol protocol() const override { return RetroArtworkProtocol::legacy; }
    QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString libraryId, QString systemId) override;
    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId, const QString &role) const override;
    void reportImageLoaded(const QString &gameId, const QString &role) override;
    void reportImageFailure(const QString &gameId, std::optional<int> status, const QString &role) override;
    QCoro::Task<void> submitActiveBandPriority(QStringList gameIds, int band) override;
    void onRouteCovered() override { m_covered = true; }
    void onRouteReentered() override;
    void onAppResumed() override;
    void dispose() override;

private:
    std::shared_ptr<GamesApi> m_api;
    QSet<QString> m_missing;
    QSet<QString> m_failed;
    bool m_covered = false;
    RetroArtworkSnapshotPtr m_snapshot;
};

// The plugin's manifests: a snapshot per system, refreshed conditionally as
// the descriptors ask (never sooner than 5 s apart), priority hints debounced
// by 180 ms, one retry of a failed image after 750 ms. Nothing runs while
// the gate is closed or the screen is covered.
class ManifestArtworkAdapter : public RetroArtworkDataSource,
                               public std::enable_shared_from_this<ManifestArtworkAdapter> {
public:
    static constexpr std::chrono::milliseconds kPriorityDebounce{180};
    static constexpr std::chrono::milliseconds kImageRetryDelay{750};
    static constexpr std::chrono::seconds kShortestRefresh{5};

    static std::shared_ptr<ManifestArtworkAdapter> create(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                          std::shared_ptr<GamesApi> api, QString serverIdentity,
                                                          bool priorityHints,
                                                          std::shared_ptr<RetroArtworkTransport> transport,
                                                          std::shared_ptr<Clock> clock);
    ~ManifestArtworkAdapter() override;

    RetroArtworkProtocol protocol() const override { return RetroArtworkProtocol::manifest; }
    QCoro::Task<RetroArtworkSnapshotPtr> refreshSystem(QString libraryId, QString systemId) override;
    std::optional<RetroArtworkImageReference> imageFor(const QString &gameId, const QString &role) const override;
    void reportImageLoaded(const QString &gameId, const QString &role) override;
    void reportImageFailure(const QString &gameId, std::optional<int> status, const QString &role) override;
    QCoro::Task<void> submitActiveBandPriority(QStringList gameIds, int band) override;
    void onRouteCovered() override;
    void onRouteReentered() override;
    void onAppResumed() override;
    void dispose() override;

    RetroArtworkSnapshotPtr currentSnapshot() const { return m_snapshot; }
    // The names of its request groups for the games API's cancellation.
    QString manifestRequestKey() const { return m_manifestKey; }
    QString priorityRequestKey() const { return m_priorityKey; }

private:
    struct PriorityEntry;
    ManifestArtworkAdapter(std::shared_ptr<RetroArtworkActivityGate> gate, std::shared_ptr<GamesApi> api,
                           QString serverIdentity, bool priorityHints, std::shared_ptr<RetroArtworkTransport> transport,
                           std::shared_ptr<Clock> clock);
    bool idle() const;
    RetroArtworkSnapshotPtr fallback(const QString &libraryId, const QString &systemId) const;
    RetroArtworkSnapshotPtr mapManifest(const QString &libraryId, const QString &systemId,
                                        const GameArtworkManifest &manifest);
    void scheduleManifestRefresh(const RetroArtworkSnapshotPtr &snapshot);
    void scheduleResumeRefresh();
    void refreshUnawaited(const QString &libraryId, const QString &systemId);
    void onActivityChanged();
    void stopRequests();
    void clearImageRetryState();
    void schedulePriorityDrain();
    QCoro::Task<void> drainPriority(FlowTicket ticket);
    QCoro::Task<void> submitPriority(FlowTicket ticket, QStringList gameIds, QStringList roles);
    void clearPriorityQueue();

    std::shared_ptr<RetroArtworkActivityGate> m_gate;
    std::shared_ptr<GamesApi> m_api;
    QString m_serverIdentity;
    bool m_priorityHints;
    std::shared_ptr<RetroArtworkTransport> m_transport;
    std::shared_ptr<Clock> m_clock;
    QString m_manifestKey;
    QString m_priorityKey;
    int m_gateListener = -1;

    RetroArtworkSnapshotPtr m_snapshot;
    std::unique_ptr<Timer> m_refreshTimer;
    std::unique_ptr<Timer> m_drainTimer;
    std::unique_ptr<Timer> m_resumeTimer;
    bool m_disposed = false;
    bool m_covered = false;
    bool m_resumeScheduled = false;
    // Each request, and whatever makes earlier answers worthless, starts or cancels a flow.
    FlowGeneration m_manifestFlow;
    // Cancelled whenever the priority queue is cleared.
    FlowGeneration m_priorityFlow;
    std::optional<int> m_lastBand;
    bool m_draining = false;
    std::vector<std::shared_ptr<PriorityEntry>> m_priorityQueue;
    std::shared_ptr<PriorityEntry> m_currentPriority;

    QSet<QString> m_failedImages;
    QHash<QString, int> m_failureCounts;
    std::map<QString, std::unique_ptr<Timer>> m_retryTimers;
};

// Creates the data sources and tells them when the application is active again.
class RetroArtworkDataSourceFactory : public std::enable_shared_from_this<RetroArtworkDataSourceFactory> {
public:
    static std::shared_ptr<RetroArtworkDataSourceFactory> create(std::shared_ptr<Clock> clock);

    // Nothing when the client offers no games API.
    QCoro::Task<std::shared_ptr<RetroArtworkDataSource>> create(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                                std::shared_ptr<MediaServerClient> client,
                                                                std::shared_ptr<RetroArtworkTransport> transport);
    void notifyAppResumed();
    int activeSources() const { return int(m_active.size()); }
    // How many capability requests were sent.
    int probes() const { return m_probes; }

private:
    friend class RetroArtworkDataSource;
    explicit RetroArtworkDataSourceFactory(std::shared_ptr<Clock> clock);
    QCoro::Task<GameArtworkCapabilities> capabilitiesFor(std::shared_ptr<MediaServerClient> client);
    void forget(RetroArtworkDataSource *source);

    struct CapabilityEntry;
    std::shared_ptr<Clock> m_clock;
    std::vector<std::weak_ptr<RetroArtworkDataSource>> m_active;
    std::vector<std::shared_ptr<CapabilityEntry>> m_capabilities;
    int m_probes = 0;
};

} // namespace tarvo::games
