#pragma once

// A system's games for QML: the poster grid of the browse view model's
// visible games with search and letter filter, the heads-up display of the
// game at rest under the pointer or focus, the grid's layout, and whether
// artwork may load (the artwork gate is open).

#include "data/games/game_browse.h"
#include "data/games/games_source.h"
#include "ui/screens/games/game_artwork.h"
#include "ui/screens/games/games_screen_model.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/models/record_list_model.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {


struct GamePosterEntry {
    QString gameId;
    QString title;    // the display title
    QString color;    // the fallback tile's colour
    QString imageUrl; // box art, empty without a games client
    bool operator==(const GamePosterEntry &) const = default;
};

class GameSystemScreenModel : public GamesScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString systemName READ systemName NOTIFY changed)
    Q_PROPERTY(QString selectedLetter READ selectedLetter NOTIFY changed)
    Q_PROPERTY(QStringList letters READ letters CONSTANT)
    Q_PROPERTY(QObject *games READ games CONSTANT)
    Q_PROPERTY(int gameCount READ gameCount NOTIFY changed)
    Q_PROPERTY(QString activeGameId READ activeGameId NOTIFY changed)
    Q_PROPERTY(QString hudKey READ hudKey NOTIFY changed)
    Q_PROPERTY(QString hudTitle READ hudTitle NOTIFY changed)
    Q_PROPERTY(QVariantList hudMeta READ hudMeta NOTIFY changed)
    Q_PROPERTY(QString hudOverview READ hudOverview NOTIFY changed)
    Q_PROPERTY(bool artworkActive READ artworkActive NOTIFY artworkActiveChanged)
    Q_PROPERTY(tarvo::GameArtwork *artwork READ artwork CONSTANT)

public:
    explicit GameSystemScreenModel(QObject *parent = nullptr);
    GameSystemScreenModel(GamesScreenServices *services, QObject *parent = nullptr);
    ~GameSystemScreenModel() override;

    games::GameSystemBrowseViewModel *viewModel() const { return m_browse.get(); }
    bool loading() const;
    bool failed() const;
    QString systemName() const;
    QString selectedLetter() const;
    QStringList letters() const;
    QObject *games() const { return m_games; }
    int gameCount() const { return int(m_games->count()); }
    QString activeGameId() const;
    QString hudKey() const;
    QString hudTitle() const;
    QVariantList hudMeta() const;
    QString hudOverview() const;
    bool artworkActive() const;
    GameArtwork *artwork() const { return m_artwork; }

    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void selectLetter(const QString &letter);
    // The "all" entry reads the catalogue's word, the others themselves.
    Q_INVOKABLE QString letterLabel(const QString &letter) const;
    Q_INVOKABLE void activate(int index, bool showDetails);
    Q_INVOKABLE void deactivate(int index);
    Q_INVOKABLE QString gameRoute(int index) const;
    Q_INVOKABLE void retry();
    // {compact, columns, itemWidth, itemHeight, posterHeight, sidePadding, crossSpacing, mainSpacing,
    //  topPadding, bottomPadding, showDetails, showBackdrop}.
    Q_INVOKABLE QVariantMap layout(double width, double height, double textScale) const;

signals:
    void changed();
    void artworkActiveChanged();

private:
    void begin(const QVariantMap &args) override;
    void rebuild();
    const GameSummary *gameAt(int index) const;

    std::unique_ptr<games::GameSystemBrowseViewModel> m_browse;
    std::shared_ptr<games::GamesSource> m_source;
    RecordListModel<GamePosterEntry> *m_games;
    GameArtwork *m_artwork;
    quint64 m_shownGeneration = 0;
    ArtworkGateWatch m_artworkGate;
};

} // namespace tarvo
