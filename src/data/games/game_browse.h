#pragma once

// The games of one system as the system screen browses them: display titles,
// a folded word index per game, letter buckets, the title order, a typed
// search (applied 150 ms after the last key stroke) and a letter filter, the
// game under the pointer or focus, and its details for the heads-up display
// (asked 75 ms after it came to rest, kept for the last 128 games).

#include <async_support/clock.h>
#include <async_support/flow_guard.h>
#include <server_core/models/games.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <optional>

namespace tarvo {

class GamesApi;

namespace games {

// The folded words of a text, split at white space and punctuation.
QStringList gameSearchWords(const QString &text);
// The words of a typed query (trimmed first).
QStringList gameBrowseQueryWords(const QString &query);
// "A" to "Z" by the title's first letter (upper-cased, accents folded), else "#".
QString gameAlphabeticalBucket(const QString &title);

struct GameBrowseTextIndex {
    QSet<QString> words;
    QString bucket;
    QString sortKey;

    static GameBrowseTextIndex of(const QString &displayTitle, const QString &fileName);
    // Every query word starts one of the words; an empty letter matches all.
    bool matches(const QString &letter, const QStringList &queryWords) const;
};

enum class GameSystemBrowseError { unsupported, loadFailed };

class GameSystemBrowseViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 150;
    static constexpr int kHudDelayMs = 75;
    static constexpr int kDetailCacheSize = 128;

    struct Collaborators {
        std::shared_ptr<GamesApi> api; // none: the server offers no games
        std::shared_ptr<Clock> clock;
        QString libraryId;
        QString systemId;
        std::optional<QString> systemName;
    };

    explicit GameSystemBrowseViewModel(Collaborators c, QObject *parent = nullptr);
    ~GameSystemBrowseViewModel() override;

    QCoro::Task<void> load();
    void updateSearch(const QString &text);
    void selectLetter(const QString &letter);
    void activateGame(const GameSummary &game, bool showDetails);
    void deactivateGame(const GameSummary &game);
    void clearActiveGame();
    void dispose();

    bool isLoading() const { return m_loading; }
    std::optional<GameSystemBrowseError> error() const { return m_error; }
    QString selectedLetter() const { return m_letter; }
    QString searchQuery() const { return m_query; }
    const QList<GameSummary> &allGames() const { return m_all; }
    const QList<GameSummary> &visibleGames() const { return m_visible; }
    // Raised by every rebuild of the visible list.
    quint64 visibleGeneration() const { return m_visibleGeneration; }
    const std::optional<GameSummary> &activeGame() const { return m_active; }
    const std::optional<GameSummary> &hudGame() const { return m_hud; }
    QString displaySystemName() const;
    std::optional<QString> titleFor(const QString &gameId) const;
    // Reading does not change the cache order.
    std::optional<GameDetail> detailFor(const QString &gameId) const;
    QString libraryId() const { return m_c.libraryId; }
    QString systemId() const { return m_c.systemId; }

signals:
    void changed();

private:
    struct DetailRequest;
    QCoro::Task<std::optional<QString>> resolveSystemName();
    QCoro::Task<std::optional<GameDetail>> loadGameDetails(QString gameId);
    QCoro::Task<void> showHudAfterDetails(GameSummary game);
    void rebuildVisibleGames();
    void notify();
    void rememberDetail(const GameDetail &detail);

    Collaborators m_c;
    bool m_loading = true;
    bool m_disposed = false;
    std::optional<GameSystemBrowseError> m_error;
    QString m_letter;
    QString m_query;
    std::optional<QString> m_resolvedName;
    QList<GameSummary> m_all;
    QList<GameSummary> m_visible;
    quint64 m_visibleGeneration = 0;
    QHash<QString, QString> m_titles;
    QHash<QString, GameBrowseTextIndex> m_index;
    // Most recently used first.
    std::list<GameDetail> m_details;
    QHash<QString, std::shared_ptr<DetailRequest>> m_requests;
    std::optional<GameSummary> m_active;
    std::optional<GameSummary> m_hud;
    std::unique_ptr<Timer> m_hudTimer;
    std::unique_ptr<Timer> m_searchTimer;
    FlowGeneration m_lifetime;
};

} // namespace games
} // namespace tarvo
