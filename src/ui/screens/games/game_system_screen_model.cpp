/*
 * Feeds a QML page with one system's games out of a browse view model. begin() builds that view
 * model, listens to its changed signal and starts the first load; from then on each change runs
 * rebuild(), which renews the poster rows when the visible games differ and emits this class's own
 * changed, so that QML reads the getters again. The getters keep no copies but ask the view model
 * at each call. Indices coming from QML count along the view model's visible games, in the order
 * the rows were built from.
 */
#include "ui/screens/games/game_system_screen_model.h"

#include "data/games/game_library.h"
#include "data/games/games_log.h"
#include "data/games/retro_artwork_gate.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/components/media/library_grid_layout.h"
#include "ui/screens/games/game_grid_layout.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

// Both children exist before begin() and are never replaced, which the CONSTANT properties handing
// them to QML rely on. The strings are the role names QML reads a row by, so renaming one breaks
// the delegates.
GameSystemScreenModel::GameSystemScreenModel(QObject *parent)
    : GamesScreenModel(parent)
    , m_games(new RecordListModel<GamePosterEntry>({RecordListModel<GamePosterEntry>::field("gameId", &GamePosterEntry::gameId),
                                          RecordListModel<GamePosterEntry>::field("title", &GamePosterEntry::title),
                                          RecordListModel<GamePosterEntry>::field("color", &GamePosterEntry::color),
                                          RecordListModel<GamePosterEntry>::field("imageUrl", &GamePosterEntry::imageUrl)},
                                         this))
    , m_artwork(new GameArtwork(this))
{
}

GameSystemScreenModel::GameSystemScreenModel(GamesScreenServices *services, QObject *parent)
    : GameSystemScreenModel(parent)
{
    // Called in the body, when the delegated constructor has already made m_games and m_artwork:
    // this may lead straight into begin(), which uses both.
    giveServices(services);
}

GameSystemScreenModel::~GameSystemScreenModel()
{
    // Null when the page goes before begin() has run.
    if (m_browse)
        m_browse->dispose();
}

void GameSystemScreenModel::begin(const QVariantMap &args)
{
    if (!m_services->clock)
        qFatal("The game system page needs its clock");
    // Stays null without a signed-in server. The page still gets a view model then, built below
    // with no games client, and its rows carry no image addresses.
    m_source = m_services->source ? m_services->source() : nullptr;
    const QVariant name = args.value(QStringLiteral("name"));
    const QString libraryId = args.value(QStringLiteral("libraryId")).toString();
    const QString systemId = args.value(QStringLiteral("systemId")).toString();
    // A missing or null name stays nullopt, so the view model can tell "no name given" from a name
    // that is given.
    std::optional<QString> systemName;
    if (name.isValid() && !name.isNull())
        systemName = name.toString();
    if (m_source) {
        m_browse = m_source->browser(libraryId, systemId, systemName, m_services->clock);
    } else {
        m_browse = std::make_unique<games::GameSystemBrowseViewModel>(games::GameSystemBrowseViewModel::Collaborators{
            nullptr, m_services->clock, libraryId, systemId, systemName});
    }
    // Connected before retry() starts the load, so that no change the load reports is missed.
    connect(m_browse.get(), &games::GameSystemBrowseViewModel::changed, this, &GameSystemScreenModel::rebuild);
    m_artworkGate.watch(m_services->gate, [this] { emit artworkActiveChanged(); });
    // artworkActive() combines the gate with the artwork's route state, so both sources have to
    // raise the same signal.
    connect(m_artwork, &GameArtwork::activeChanged, this, &GameSystemScreenModel::artworkActiveChanged);
    m_artwork->followRoute(route());
    m_artwork->start(m_services, libraryId, systemId);
    emit routeChanged();
    retry();
}

// Also the first load, called at the end of begin(); it needs m_browse to exist. Nothing awaits
// the detached task: its outcome reaches the page through the view model's changed signal.
void GameSystemScreenModel::retry() { runDetached(m_browse->load(), games::lcGames, "loading a system's games"); }

void GameSystemScreenModel::rebuild()
{
    // Changes that leave the visible list alone, such as another game becoming active, skip the
    // rebuilding of what may be thousands of rows. The counter starts at 0, matching the empty
    // rows of a new page.
    if (m_browse->visibleGeneration() != m_shownGeneration) {
        m_shownGeneration = m_browse->visibleGeneration();
        QList<GamePosterEntry> rows;
        QStringList ids;
        rows.reserve(m_browse->visibleGames().size());
        ids.reserve(m_browse->visibleGames().size());
        for (const GameSummary &game : m_browse->visibleGames()) {
            ids.append(game.id);
            // The values follow the field order of GamePosterEntry. A title the view model holds
            // for the game wins over the one made from the summary's title and file name.
            rows.append({game.id, m_browse->titleFor(game.id).value_or(games::gameDisplayTitle(game.title, game.fileName)),
                         gameFallbackColorName(game.id),
                         m_source ? m_source->artworkUrl(m_browse->libraryId(), game.id) : QString()});
        }
        m_games->setRows(rows);
        m_artwork->setGames(std::move(ids));
    }
    // Emitted even when the rows stayed, because loading, failure, letter and heads-up display
    // share this signal. It comes after setRows() so that gameCount is already the new one.
    emit changed();
}

// Before begin() the page counts as loading, not as empty or failed.
bool GameSystemScreenModel::loading() const { return !m_browse || m_browse->isLoading(); }
bool GameSystemScreenModel::failed() const { return m_browse && m_browse->error().has_value(); }
QString GameSystemScreenModel::systemName() const { return m_browse ? m_browse->displaySystemName() : QString(); }
QString GameSystemScreenModel::selectedLetter() const { return m_browse ? m_browse->selectedLetter() : QString(); }

QStringList GameSystemScreenModel::letters() const
{
    // The empty string is the "all" entry, which letterLabel() puts into words. With "#" and A to
    // Z the list has 28 entries.
    QStringList out{QString(), QStringLiteral("#")};
    for (char c = 'A'; c <= 'Z'; ++c)
        out << QString(QLatin1Char(c));
    return out;
}

QString GameSystemScreenModel::letterLabel(const QString &letter) const
{
    return letter.isEmpty() ? currentAppLocalizations().all() : letter;
}

QString GameSystemScreenModel::activeGameId() const
{
    return m_browse && m_browse->activeGame() ? m_browse->activeGame()->id : QString();
}

QString GameSystemScreenModel::hudKey() const
{
    return m_browse && m_browse->hudGame() ? m_browse->hudGame()->id : QString();
}

QString GameSystemScreenModel::hudTitle() const
{
    if (!m_browse || !m_browse->hudGame())
        return {};
    const GameSummary &game = *m_browse->hudGame();
    // Same fallback as the rows in rebuild(); change both together, or a card and the heads-up
    // display name one game differently.
    return m_browse->titleFor(game.id).value_or(games::gameDisplayTitle(game.title, game.fileName));
}

// Builds the entries in a fixed order and leaves out what is unknown. Year 1994, genre " Puzzle ",
// no region, 2 players and rating 4.27 give "1994", "Puzzle", "2" with the group icon and "4.3"
// with the star icon.
QVariantList GameSystemScreenModel::hudMeta() const
{
    if (!m_browse || !m_browse->hudGame())
        return {};
    const std::optional<GameDetail> detail = m_browse->detailFor(m_browse->hudGame()->id);
    if (!detail)
        return {};
    QVariantList out;
    auto add = [&](const QString &icon, const QString &text) {
        out.append(QVariantMap{{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text}});
    };
    // Tests presence, not value: a stored 0 would still get its entry. The texts below are also
    // dropped when blank.
    if (detail->year)
        add({}, QString::number(*detail->year));
    if (detail->genre && !detail->genre->trimmed().isEmpty())
        add({}, detail->genre->trimmed());
    if (detail->region && !detail->region->trimmed().isEmpty())
        add({}, detail->region->trimmed());
    if (detail->players)
        add(QStringLiteral("group"), QString::number(*detail->players));
    if (detail->rating)
        add(QStringLiteral("star"), QString::number(*detail->rating, 'f', 1));
    return out;
}

QString GameSystemScreenModel::hudOverview() const
{
    if (!m_browse || !m_browse->hudGame())
        return {};
    const std::optional<GameDetail> detail = m_browse->detailFor(m_browse->hudGame()->id);
    return detail && detail->overview ? detail->overview->trimmed() : QString();
}

bool GameSystemScreenModel::artworkActive() const
{
    return m_artworkGate.open() && !m_artwork->routeCovered();
}

void GameSystemScreenModel::search(const QString &text)
{
    if (m_browse)
        m_browse->updateSearch(text);
}

void GameSystemScreenModel::selectLetter(const QString &letter)
{
    // Choosing the selected letter again never reaches the view model.
    if (m_browse && letter != m_browse->selectedLetter())
        m_browse->selectLetter(letter);
}

// Returns null before begin() and for an index outside the visible games, such as -1. The pointer
// reaches into the view model's list, so use it at once and don't keep it.
const GameSummary *GameSystemScreenModel::gameAt(int index) const
{
    if (!m_browse || index < 0 || index >= m_browse->visibleGames().size())
        return nullptr;
    return &m_browse->visibleGames().at(index);
}

void GameSystemScreenModel::activate(int index, bool showDetails)
{
    // A game found implies that m_browse exists, so it needs no check of its own.
    if (const GameSummary *game = gameAt(index))
        m_browse->activateGame(*game, showDetails);
}

void GameSystemScreenModel::deactivate(int index)
{
    if (const GameSummary *game = gameAt(index))
        m_browse->deactivateGame(*game);
}

QString GameSystemScreenModel::gameRoute(int index) const
{
    const GameSummary *game = gameAt(index);
    return game ? Destinations::gameDetailOf(m_browse->libraryId(), game->id) : QString();
}

// The result is a snapshot: a changed preference shows only when QML calls this again. The height
// decides nothing but showDetails.
QVariantMap GameSystemScreenModel::layout(double width, double height, double textScale) const
{
    games::GameGridInputs in;
    in.width = width;
    in.textScale = textScale;
    in.tv = PlatformDetection::isTV();
    in.phone = PlatformDetection::useMobileUi();
    // These defaults hold when QML asks before the services or preferences are there.
    bool showDetailsPreference = true;
    bool hideBackdrops = false;
    pref::PosterSize posterSize = pref::PosterSize::medium;
    if (m_services && m_services->preferences) {
        const UserPreferences &p = *m_services->preferences;
        in.scale = pref::scaleFactor(p.get(UserPreferences::desktopUiScale));
        in.focusExpansion = p.get(UserPreferences::cardFocusExpansion);
        showDetailsPreference = p.get(UserPreferences::showMediaDetailsOnLibraryPage);
        hideBackdrops = p.get(UserPreferences::hideBackdropsInLibraries);
        posterSize = p.derived().resolveLibraryPosterSize();
    }
    LibraryCardInputs card;
    card.posterSize = posterSize;
    const games::GameGridLayout g = games::systemGridLayout(in, libraryCardWidth(card));
    // Larger text needs a taller page before details fit: at text scale 1.5 the limit is 480 * 1.5
    // = 720, so a height of 700 shows none. The clamp keeps the limit between 480 and 960.
    const double textFactor = std::clamp(textScale, 1.0, 2.0);
    return {{QStringLiteral("compact"), g.compact},
            {QStringLiteral("columns"), g.columns},
            {QStringLiteral("itemWidth"), g.itemWidth},
            {QStringLiteral("itemHeight"), g.itemHeight},
            {QStringLiteral("tileWidth"), g.tileWidth},
            {QStringLiteral("tileHeight"), g.tileHeight},
            {QStringLiteral("posterHeight"), g.posterHeight},
            {QStringLiteral("sidePadding"), g.sidePadding},
            {QStringLiteral("crossSpacing"), g.crossSpacing},
            {QStringLiteral("mainSpacing"), g.mainSpacing},
            {QStringLiteral("topPadding"), g.topPadding},
            {QStringLiteral("bottomPadding"), g.bottomPadding},
            {QStringLiteral("scale"), in.scale},
            {QStringLiteral("showBackdrop"), !g.compact && !hideBackdrops},
            {QStringLiteral("showDetails"), !g.compact && height >= 480 * textFactor && showDetailsPreference}};
}

} // namespace tarvo
