#pragma once

// Retro artwork bytes for one revision of one game's artwork: from the caches
// when held, otherwise downloaded from the authenticated server only, at most
// ten downloads at once, newest request first, identical requests joined,
// and only while the activity gate is open. A newer revision adopted for the
// same artwork cancels the older one's download and removes its bytes.

#include "data/games/retro_artwork_cache.h"
#include "data/games/retro_artwork_gate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {
class HttpClient;
class MediaServerClient;
struct GameArtworkDescriptor;
template <typename T>
class SharedOutcome;
} // namespace tarvo

namespace tarvo::games {

class RetroArtworkByteCache;

enum class RetroArtworkReadyState { thumbnailReady, originalReady };

struct RetroArtworkLogicalKey {
    QString serverIdentity;
    QString libraryId;
    QString gameId;
    QString role;
    bool operator==(const RetroArtworkLogicalKey &) const = default;
};

struct RetroArtworkSource {
    QString serverIdentity;
    QString libraryId;
    QString gameId;
    QString role;
    QString revision;
    RetroArtworkReadyState readyState = RetroArtworkReadyState::thumbnailReady;
    QUrl address;

    RetroArtworkLogicalKey logicalKey() const { return {serverIdentity, libraryId, gameId, role}; }
    RetroArtworkCacheKey cacheKey() const { return {serverIdentity, libraryId, gameId, role, revision}; }
    // The address without its query, "|", then its query without access
    // tokens ("apikey", "api_key", "token", "access_token", any case), by
    // name: what two addresses of one image share whatever the token.
    QString identityUrl() const;
    // Logical key, revision, ready state and identity address.
    bool operator==(const RetroArtworkSource &other) const;

    // Nothing unless the descriptor is renderable and has a revision; a
    // malformed url throws FormatError.
    static std::optional<RetroArtworkSource> fromDescriptor(const GameArtworkDescriptor &descriptor,
                                                            const QString &gameId, const QString &libraryId,
                                                            const QString &role, const QString &serverIdentity);
};

enum class RetroArtworkLoadOutcome { cacheHit, downloaded, cancelled, suppressed, staleSource, failed };

struct RetroArtworkLoadResult {
    RetroArtworkLoadOutcome outcome = RetroArtworkLoadOutcome::suppressed;
    std::optional<QByteArray> bytes;
    std::exception_ptr error; // only when failed
};

// The download of one address for the transport.
class RetroArtworkHttpClient {
public:
    virtual ~RetroArtworkHttpClient() = default;
    // The body; RetroArtworkCancelledException once the signal is cancelled.
    virtual QCoro::Task<QByteArray> getBytes(QUrl address, std::shared_ptr<RetroArtworkCancellationSignal> signal) = 0;
    // Aborts open requests at once.
    virtual void close() = 0;
};

// The media server's own origin only, redirects not followed, the server's
// authorization on every request (with the token the client holds then).
class ServerRetroArtworkHttpClient : public RetroArtworkHttpClient {
public:
    explicit ServerRetroArtworkHttpClient(const MediaServerClient &server);
    QCoro::Task<QByteArray> getBytes(QUrl address, std::shared_ptr<RetroArtworkCancellationSignal> signal) override;
    void close() override;

private:
    QUrl m_base;
    std::shared_ptr<HttpClient> m_http;
};

// True when `address` resolved against `base` has the same scheme, host (any
// case) and port (default ports counting).
bool isRetroArtworkOrigin(const QUrl &base, const QUrl &address);

class RetroArtworkTransport : public std::enable_shared_from_this<RetroArtworkTransport> {
public:
    static constexpr int kConcurrency = 10;

    static std::shared_ptr<RetroArtworkTransport> create(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                         std::shared_ptr<RetroArtworkByteCache> cache,
                                                         std::shared_ptr<RetroArtworkHttpClient> http);
    static std::shared_ptr<RetroArtworkTransport> forServer(std::shared_ptr<RetroArtworkActivityGate> gate,
                                                            std::shared_ptr<RetroArtworkByteCache> cache,
                                                            const MediaServerClient &server);
    ~RetroArtworkTransport();

    QCoro::Task<RetroArtworkLoadResult> load(RetroArtworkSource source);
    void adoptSource(const RetroArtworkSource &source);
    void cancelAll();
    void dispose();

    int runningTransfers() const { return m_running; }
    int pendingTransfers() const { return int(m_pending.size()); }

private:
    struct Transfer;
    RetroArtworkTransport(std::shared_ptr<RetroArtworkActivityGate> gate, std::shared_ptr<RetroArtworkByteCache> cache,
                          std::shared_ptr<RetroArtworkHttpClient> http);
    bool isAdopted(const RetroArtworkSource &source) const;
    void drain();
    QCoro::Task<void> run(std::shared_ptr<Transfer> transfer);
    void complete(const std::shared_ptr<Transfer> &transfer, RetroArtworkLoadResult result);
    QCoro::Task<void> evict(QString logical, RetroArtworkCacheKey key, std::shared_ptr<SharedOutcome<bool>> removal);

    std::shared_ptr<RetroArtworkActivityGate> m_gate;
    std::shared_ptr<RetroArtworkByteCache> m_cache;
    std::shared_ptr<RetroArtworkHttpClient> m_http;
    std::vector<std::shared_ptr<Transfer>> m_queue;
    QHash<QString, std::shared_ptr<Transfer>> m_pending;
    QHash<QString, RetroArtworkSource> m_adopted;
    QHash<QString, std::shared_ptr<SharedOutcome<bool>>> m_evictions;
    int m_running = 0;
    bool m_disposed = false;
};

} // namespace tarvo::games
