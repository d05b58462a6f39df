#pragma once

// A game's page for QML: its detail record, the save check that turns Play
// into Continue, the system's other games, play and restart through the
// player route, and the player and core choice written to the server.

#include "data/games/game_detail_rules.h"
#include "data/games/games_source.h"
#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/games_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <async_support/flow_guard.h>
#include <server_core/models/games.h>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {


class GameDetailScreenModel : public GamesScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString gameId READ gameId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString systemName READ systemName NOTIFY changed)
    Q_PROPERTY(QString metaSummary READ metaSummary NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QString fallbackColor READ fallbackColor NOTIFY changed)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY changed)
    // The backdrop's roles in the order tried: "snap", "title", then the box art blurred.
    Q_PROPERTY(QVariantList backdropSteps READ backdropSteps NOTIFY changed)
    Q_PROPERTY(SaveReadiness saveReadiness READ saveReadiness NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString primaryIcon READ primaryIcon NOTIFY changed)
    Q_PROPERTY(bool nativeBackend READ nativeBackend NOTIFY changed)
    Q_PROPERTY(QString coreLabel READ coreLabel NOTIFY changed)
    Q_PROPERTY(bool canSelectCore READ canSelectCore NOTIFY changed)
    Q_PROPERTY(QVariantList pills READ pills NOTIFY changed)
    Q_PROPERTY(QVariantList details READ details NOTIFY changed)
    Q_PROPERTY(QString recommendedCoreLine READ recommendedCoreLine NOTIFY changed)
    Q_PROPERTY(QVariantList coreRows READ coreRows NOTIFY changed)
    Q_PROPERTY(QVariantList relatedGames READ relatedGames NOTIFY changed)
    Q_PROPERTY(QString relatedTitle READ relatedTitle NOTIFY changed)
    Q_PROPERTY(bool artworkActive READ artworkActive NOTIFY artworkActiveChanged)
    Q_PROPERTY(tarvo::GameArtwork *artwork READ artwork CONSTANT)

public:
    enum SaveReadiness { Checking, Absent, Available, Failed };
    Q_ENUM(SaveReadiness)

    explicit GameDetailScreenModel(QObject *parent = nullptr);
    GameDetailScreenModel(GamesScreenServices *services, QObject *parent = nullptr);
    ~GameDetailScreenModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    QString gameId() const { return m_gameId; }
    QString title() const;
    QString systemName() const;
    QString metaSummary() const;
    QString overview() const;
    QString fallbackColor() const;
    QString posterUrl() const;
    QVariantList backdropSteps() const;
    SaveReadiness saveReadiness() const { return m_readiness; }
    QString primaryLabel() const;
    QString primaryIcon() const;
    bool nativeBackend() const;
    QString coreLabel() const;
    bool canSelectCore() const;
    QVariantList pills() const;
    QVariantList details() const;
    QString recommendedCoreLine() const;
    QVariantList coreRows() const;
    QVariantList relatedGames() const;
    QString relatedTitle() const;
    bool artworkActive() const;
    GameArtwork *artwork() const { return m_artwork; }
    const std::optional<GameDetail> &detail() const { return m_detail; }

    // The player route of the game; empty while the save check runs or failed,
    // or when the game cannot be played here (the message line says so).
    Q_INVOKABLE QString play(bool restart);
    Q_INVOKABLE void retrySaveCheck();
    // The row of coreRows the user chose.
    Q_INVOKABLE void chooseCore(int row);
    Q_INVOKABLE QString relatedRoute(int index) const;

signals:
    void changed();
    void artworkActiveChanged();
    // After the detail arrived and after each current save check.
    void focusPrimary();

private:
    void begin(const QVariantMap &args) override;
    QCoro::Task<void> load();
    QCoro::Task<void> loadSave();
    QCoro::Task<void> loadRelated();
    QCoro::Task<void> applyChoice(games::CoreSelection selection);
    QList<games::CoreRow> rows() const;
    bool nativeAvailable(const QString &core) const;

    GameArtwork *m_artwork = new GameArtwork(this);
    std::shared_ptr<games::GamesSource> m_source;
    QString m_libraryId;
    QString m_gameId;
    bool m_loading = true;
    QString m_error;
    std::optional<GameDetail> m_detail;
    SaveReadiness m_readiness = Checking;
    bool m_hardwareRendering = true;
    // Whether the page was on top once, and is covered by another since.
    bool m_routeShown = false;
    bool m_routeCovered = false;
    QList<GameSummary> m_related;
    FlowGeneration m_lifetime;
    FlowGeneration m_saveChecks;
    FlowGeneration m_choices;
    ArtworkGateWatch m_artworkGate;
};

} // namespace tarvo
