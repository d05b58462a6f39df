#pragma once

// The retro artwork part of a games page: its transport and data source
// (set up once the page starts), which source or address each game's
// artwork has, the reports of shown and failed images, and the priority
// band of games around the focus that the server prepares first. While the
// gate is closed (a game plays, another page covers the games pages) it
// cancels its transfers and the cards show their fallback tiles.

#include "data/games/retro_artwork_transport.h"
#include "ui/screens/games/games_screen_services.h"

#include <server_core/models/games.h>

#include <async_support/flow_guard.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class RoutePage;

namespace games {
class LegacyArtworkPrefetch;
class RetroArtworkDecodedImages;
}

// The HTTP status a failed image carries, when it carries one.
std::optional<int> artworkFailureStatus(const std::exception_ptr &failure);

class GameArtwork : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page's screen model")
    // Increases whenever the source or address of any game may have changed.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The gate is open: artwork may load and show.
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    enum class Setup { pending, ready, unavailable };

    explicit GameArtwork(QObject *parent = nullptr);
    ~GameArtwork() override;

    // Sets the part up for one system (the data source refreshes its
    // artwork) or, with an empty system, the transport alone for the
    // sources given by setFixedSources.
    void start(GamesScreenServices *services, const QString &libraryId, const QString &systemId);
    // Box art known without a data source (a library's system previews), by game id.
    void setFixedArtwork(QHash<QString, GameArtworkDescriptor> descriptors);

    // The page's route: while another page covers it (it was shown and is no
    // longer the top one) the part shows and loads no artwork, and once
    // shown again it sends its band anew.
    void followRoute(RoutePage *route);
    void setRouteCovered(bool covered);
    bool routeCovered() const { return m_routeCovered; }

    int revision() const { return m_revision; }
    // The gate is open and the page is not covered.
    bool active() const;
    Setup setup() const { return m_setup; }

    // A source for the transport, when the game's artwork has one now.
    std::optional<games::RetroArtworkSource> sourceFor(const QString &gameId, const QString &role) const;
    // The address the ordinary image loader shows instead (a server without
    // artwork manifests); `fallback` when the page has no artwork services.
    QString addressFor(const QString &gameId, const QString &role, const QString &fallback) const;
    // A backdrop's chain of roles: the first of them from `from` on whose
    // artwork the page has a source or an address (the roles' own addresses,
    // where the page has no artwork services, count), else their count.
    Q_INVOKABLE int artworkStep(const QString &gameId, const QStringList &roles, const QStringList &fallbacks,
                                int from) const;
    std::shared_ptr<games::RetroArtworkTransport> transport() const { return m_parts.transport; }
    QString serverIdentity() const { return m_parts.serverIdentity; }
    std::shared_ptr<games::RetroArtworkActivityGate> gate() const;
    std::shared_ptr<Clock> clock() const;
    // The page's decoded artwork, shared by its images; empty while inactive.
    std::shared_ptr<games::RetroArtworkDecodedImages> decodedImages() const { return m_decoded; }

    void reportLoaded(const QString &gameId, const QString &role);
    void reportFailure(const QString &gameId, std::optional<int> status, const QString &role);

    // The page's games in grid order; a new list submits a new band.
    void setGames(QStringList gameIds);
    // The band around the focused game (or, at -1, the viewport's centre);
    // the same row of the same list submits nothing unless forced.
    Q_INVOKABLE void schedulePriority(int focusedIndex, int columns, double viewportCentre, double rowExtent,
                                      bool force = false);
    // Bands submitted so far.
    int bands() const { return m_bands; }
    // Thumbnails being fetched ahead of their posters (a server without manifests).
    int thumbnailsFetching() const;

signals:
    void revisionChanged();
    void activeChanged();

private:
    QCoro::Task<void> setUp(FlowTicket ticket, QString libraryId, QString systemId);
    void activityChanged();
    void bump();

    QPointer<GamesScreenServices> m_services;
    RetroArtworkParts m_parts;
    std::unique_ptr<games::LegacyArtworkPrefetch> m_prefetch;
    std::shared_ptr<games::RetroArtworkDecodedImages> m_decoded;
    Setup m_setup = Setup::pending;
    FlowGeneration m_flow;
    int m_snapshotListener = -1;
    int m_gateListener = -1;
    bool m_wasOpen = true;
    bool m_routeCovered = false;
    bool m_routeShown = false;
    QMetaObject::Connection m_routeConnection;
    int m_revision = 0;
    QString m_libraryId;
    QHash<QString, GameArtworkDescriptor> m_fixed;
    QStringList m_games;
    std::optional<int> m_plannedRow;
    int m_lastFocus = -1;
    int m_lastColumns = 0;
    double m_lastCentre = 0;
    double m_lastRowExtent = 0;
    int m_bands = 0;
};

} // namespace tarvo
