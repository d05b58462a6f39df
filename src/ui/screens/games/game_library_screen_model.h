#pragma once

// A games library's first page for QML: the library's systems as wide cards
// (name, game count, four box-art previews or coloured tiles), opening a
// system's page, and the layout of their grid.

#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/games_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <async_support/flow_guard.h>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvo {


class GameLibraryScreenModel : public GamesScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(QVariantList systems READ systems NOTIFY changed)
    Q_PROPERTY(bool artworkActive READ artworkActive NOTIFY artworkActiveChanged)
    Q_PROPERTY(tarvo::GameArtwork *artwork READ artwork CONSTANT)

public:
    explicit GameLibraryScreenModel(QObject *parent = nullptr);
    GameLibraryScreenModel(GamesScreenServices *services, QObject *parent = nullptr);
    ~GameLibraryScreenModel() override;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString title() const;
    QVariantList systems() const { return m_systems; }
    bool artworkActive() const { return m_artworkGate.open(); }
    GameArtwork *artwork() const { return m_artwork; }

    Q_INVOKABLE void retry();
    // The system page of the card at `index`; empty for none.
    Q_INVOKABLE QString systemRoute(int index) const;
    // {compact, columns, itemWidth, itemHeight, sidePadding, spacing, topPadding, bottomPadding}.
    Q_INVOKABLE QVariantMap layout(double width, double textScale) const;

signals:
    void changed();
    void artworkActiveChanged();

private:
    void begin(const QVariantMap &args) override;
    QCoro::Task<void> load();

    QString m_libraryId;
    QString m_title;
    bool m_loading = true;
    bool m_failed = false;
    QVariantList m_systems;
    FlowGeneration m_loads;
    ArtworkGateWatch m_artworkGate;
    GameArtwork *m_artwork = new GameArtwork(this);
};

} // namespace tarvo
