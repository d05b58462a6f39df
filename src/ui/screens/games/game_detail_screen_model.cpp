/*
 * Holds the state behind one game's page and derives the values the page shows from it. begin()
 * reads the arguments, follows the route and starts load(), which fetches the detail and then
 * starts the artwork, the save check and the related games side by side. Most getters compute from
 * m_detail and m_readiness on each call, so a change to either is followed by changed().
 * m_readiness also decides whether play() hands out a route. The coroutines hold flow tickets and
 * test them after an await before writing to the model.
 */
#include "ui/screens/games/game_detail_screen_model.h"

#include "data/games/game_cores.h"
#include "data/games/game_library.h"
#include "data/games/games_log.h"
#include "data/games/retro_artwork_gate.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/games/games_screen_services.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QQmlEngine>

#include <utility>

namespace tarvo {

using namespace games;

GameDetailScreenModel::GameDetailScreenModel(QObject *parent) : GamesScreenModel(parent) {}

GameDetailScreenModel::GameDetailScreenModel(GamesScreenServices *services, QObject *parent)
    : GamesScreenModel(parent)
{
    giveServices(services);
}

// Closing the lifetime invalidates the tickets that load() and loadRelated() joined, so when they
// resume they leave without touching the destroyed model.
GameDetailScreenModel::~GameDetailScreenModel()
{
    m_lifetime.close();
}

// Needs the services to be set already, as they are used here without a check. The ids must be
// stored before load() starts, since it reads them to request the game.
void GameDetailScreenModel::begin(const QVariantMap &args)
{
    m_libraryId = args.value(QStringLiteral("libraryId")).toString();
    m_gameId = args.value(QStringLiteral("gameId")).toString();
    // Read once here and passed on by play(), so a preference changed while the page is open does
    // not affect it.
    if (m_services->preferences)
        m_hardwareRendering = m_services->preferences->get(UserPreferences::useHardwareRendering);
    // artworkActive() depends on the gate and on the page being covered, so both notifications are
    // forwarded. The gate is watched directly because m_artwork gets its services only once the
    // game has loaded.
    m_artworkGate.watch(m_services->gate, [this] { emit artworkActiveChanged(); });
    connect(m_artwork, &GameArtwork::activeChanged, this, &GameDetailScreenModel::artworkActiveChanged);
    m_artwork->followRoute(route());
    if (RoutePage *page = route()) {
        // Back on top after another page covered it (the player, most often):
        // the save may have moved there, so it is read again.
        m_routeShown = page->isActive();
        connect(page, &RoutePage::activeChanged, this, [this, page] {
            if (!page->isActive()) {
                // Going inactive counts as covered only if the page had been shown and is not
                // closing, so neither opening nor leaving it leads to a save check.
                m_routeCovered = m_routeShown && !page->isClosed();
                return;
            }
            m_routeShown = true;
            // The exchange clears the flag, so one covering leads to one check. Without a detail
            // there is nothing to check yet, and load() runs the check itself when it finishes.
            if (std::exchange(m_routeCovered, false) && m_detail)
                runDetached(loadSave(), lcGames, "checking a game's save on return");
        });
    }
    emit routeChanged();
    runDetached(load(), lcGames, "loading a game's page");
}

QCoro::Task<void> GameDetailScreenModel::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_source = m_services->source ? m_services->source() : nullptr;
    if (!m_source) {
        m_loading = false;
        m_error = currentAppLocalizations().gameEmulatorNoGames();
        emit changed();
        co_return;
    }
    try {
        std::optional<GameDetail> detail = co_await m_source->game(m_libraryId, m_gameId);
        if (!alive)
            co_return;
        // An empty result means the game does not exist and gets its own message; a failed request
        // arrives as an exception and is described below.
        if (!detail) {
            m_loading = false;
            m_error = QStringLiteral("Game not found.");
            emit changed();
            co_return;
        }
        m_detail = std::move(detail);
        // The artwork starts only now because it needs the system name, which comes with the
        // detail.
        m_artwork->start(m_services, m_libraryId, m_detail->system);
        // Set before changed() so that the page first appears in the checking state and play()
        // refuses until loadSave() has an answer.
        m_readiness = Checking;
        m_loading = false;
        emit changed();
        emit focusPrimary();
        runDetached(loadSave(), lcGames, "checking a game's save");
        runDetached(loadRelated(), lcGames, "loading a game's related games");
    } catch (...) {
        // The request may fail after the page is gone, so the ticket is tested before the error is
        // stored.
        if (!alive)
            co_return;
        m_loading = false;
        m_error = QStringLiteral("Failed to load game: ")
            + describeError(std::current_exception(), currentAppLocalizations());
        emit changed();
    }
}

// Reads the saved state for the current detail and turns the outcome into m_readiness. It runs
// after loading, on return to the page, on retry and after a change of player; without a source or
// detail it does nothing.
QCoro::Task<void> GameDetailScreenModel::loadSave()
{
    if (!m_source || !m_detail)
        co_return;
    const FlowTicket check = m_saveChecks.start(this);
    if (m_readiness != Checking) {
        m_readiness = Checking;
        emit changed();
    }
    // Source, detail and backend are copied because m_detail may be replaced, or the model
    // destroyed, while the read is pending.
    const std::shared_ptr<GamesSource> source = m_source;
    const GameDetail detail = *m_detail;
    const std::shared_ptr<GameBackendDecision> backend = m_services ? m_services->backend : nullptr;
    SaveReadiness readiness = Absent;
    try {
        const std::optional<QByteArray> bytes = co_await source->savedState(detail, backend);
        // An empty byte array counts as no save, the same as a missing one.
        readiness = bytes && !bytes->isEmpty() ? Available : Absent;
    } catch (...) {
        // A failed read stays distinct from Absent, so an existing save is not mistaken for none:
        // play() refuses this state and the button offers a retry.
        readiness = Failed;
    }
    // applyChoice() cancels running checks when it installs a new detail; the result of such a
    // check belongs to the old one and is dropped.
    if (!check)
        co_return;
    m_readiness = readiness;
    emit changed();
    emit focusPrimary();
}

// Must run with m_source and m_detail set, as it dereferences both; load() guarantees that. A
// failure is only logged and leaves the page usable without related games.
QCoro::Task<void> GameDetailScreenModel::loadRelated()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<GamesSource> source = m_source;
    const GameDetail detail = *m_detail;
    try {
        const QList<GameSummary> games = co_await source->games(m_libraryId, detail.system);
        if (!alive)
            co_return;
        m_related = relatedGamesOf(games, detail.id);
        emit changed();
    } catch (...) {
        qCDebug(lcGames).noquote() << "[GameDetailScreen] Failed to load related games: "
                                          + failureReason(std::current_exception());
    }
}

void GameDetailScreenModel::retrySaveCheck() { runDetached(loadSave(), lcGames, "checking a game's save"); }

QString GameDetailScreenModel::title() const { return m_detail ? gameDisplayTitle(m_detail->title, m_detail->fileName) : QString(); }
QString GameDetailScreenModel::systemName() const { return m_detail ? m_detail->system : QString(); }
QString GameDetailScreenModel::metaSummary() const { return m_detail ? gameMetaSummary(*m_detail) : QString(); }
QString GameDetailScreenModel::overview() const { return m_detail ? m_detail->overview.value_or(QString()).trimmed() : QString(); }
// Works from the id in the arguments, so the colour is available before the game has loaded.
QString GameDetailScreenModel::fallbackColor() const { return gameFallbackColorName(m_gameId); }

QString GameDetailScreenModel::posterUrl() const
{
    return m_source && m_detail ? m_source->artworkUrl(m_libraryId, m_detail->id) : QString();
}

QVariantList GameDetailScreenModel::backdropSteps() const
{
    if (!m_source || !m_detail)
        return {};
    QVariantList out;
    // The order is the order of preference, as in the role chain that GameArtwork::artworkStep()
    // walks. Only box art is marked for blurring.
    for (const auto &[role, blurred] : {std::pair{"snap", false}, std::pair{"title", false}, std::pair{"boxart", true}}) {
        out.append(QVariantMap{{QStringLiteral("role"), QString::fromLatin1(role)},
                               {QStringLiteral("url"), m_source->artworkUrl(m_libraryId, m_detail->id, QString::fromLatin1(role))},
                               {QStringLiteral("blurred"), blurred}});
    }
    return out;
}

QString GameDetailScreenModel::primaryLabel() const
{
    switch (m_readiness) {
    case Checking: return currentAppLocalizations().gameCheckingSave();
    case Absent: return currentAppLocalizations().play();
    case Available: return currentAppLocalizations().continueAction();
    case Failed: return currentAppLocalizations().gameRetrySaveCheck();
    }
    return {};
}

// Absent and Available share the play icon; the label alone tells starting from continuing.
QString GameDetailScreenModel::primaryIcon() const
{
    switch (m_readiness) {
    case Checking: return QStringLiteral("hourglass_empty");
    case Failed: return QStringLiteral("refresh");
    default: return QStringLiteral("play_arrow");
    }
}

// Tells whether a given core could run natively, which is used to build the rows. nativeBackend()
// instead answers which player the current core would use.
bool GameDetailScreenModel::nativeAvailable(const QString &core) const
{
    return m_services && m_services->backend && m_services->backend->nativeCoreReachable(core);
}

bool GameDetailScreenModel::nativeBackend() const
{
    // The game's own EmulatorJS override wins before the backend decision is consulted.
    if (!m_detail || usesEmulatorJsOverride(*m_detail))
        return false;
    return m_services && m_services->backend && m_services->backend->usesNativeGameBackendFor(m_detail->core);
}

QString GameDetailScreenModel::coreLabel() const { return m_detail ? games::coreLabel(m_detail->core) : QString(); }

// Rebuilt on each call, so a row index is valid only while the detail and the reachable cores stay
// the same.
QList<CoreRow> GameDetailScreenModel::rows() const
{
    if (!m_detail)
        return {};
    return buildCoreRows(*m_detail, [this](const QString &core) { return nativeAvailable(core); });
}

bool GameDetailScreenModel::canSelectCore() const { return rows().size() > 1; }

QVariantList GameDetailScreenModel::pills() const
{
    if (!m_detail)
        return {};
    QVariantList out;
    auto add = [&](const QString &text, const QString &kind, const QString &icon = {}) {
        out.append(QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("kind"), kind}, {QStringLiteral("icon"), icon}});
    };
    if (m_detail->region && !m_detail->region->isEmpty())
        add(*m_detail->region, QStringLiteral("plain"));
    if (m_detail->sizeBytes > 0)
        add(gameSizeLabel(m_detail->sizeBytes), QStringLiteral("plain"));
    const AppLocalizations &l10n = currentAppLocalizations();
    if (m_readiness == Available)
        add(l10n.gameSaveFoundPill(), QStringLiteral("highlight"));
    if (!m_detail->bios.isEmpty())
        add(l10n.gameBiosRequired(), QStringLiteral("plain"));
    if (nativeBackend())
        add(l10n.gameNativeCore(coreLabel()), QStringLiteral("highlight"), QStringLiteral("memory"));
    else
        add(QStringLiteral("WebView · EmulatorJS"), QStringLiteral("web"), QStringLiteral("web"));
    return out;
}

QVariantList GameDetailScreenModel::details() const
{
    if (!m_detail)
        return {};
    const GameDetail &d = *m_detail;
    QVariantList out;
    // The core flag marks the row that can open the player choice; it is set only when there is
    // more than one row to choose from.
    auto add = [&](const QString &label, const QString &value, bool core = false) {
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("core"), core}});
    };
    // Missing and empty texts are both left out, so the list has no rows with a blank value from
    // these fields.
    auto addText = [&](const QString &label, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            add(label, *value);
    };
    const AppLocalizations &l10n = currentAppLocalizations();
    addText(l10n.genre(), d.genre);
    addText(l10n.adminPluginDetailDeveloper(), d.developer);
    addText(l10n.gameDetailPublisher(), d.publisher);
    addText(l10n.gameDetailFranchise(), d.franchise);
    if (d.year)
        add(l10n.adminLabelYear(), QString::number(*d.year));
    addText(l10n.gameDetailRegion(), d.region);
    // One decimal is always written: a rating of 4 reads "4.0 / 5".
    if (d.rating)
        add(l10n.gameDetailRating(), QString::number(*d.rating, 'f', 1) + QStringLiteral(" / 5"));
    add(l10n.gameDetailFile(), d.fileName);
    if (d.sizeBytes > 0)
        add(l10n.sortBySize(), gameSizeLabel(d.sizeBytes));
    add(l10n.gameDetailCore(), coreLabel(), canSelectCore());
    add(l10n.gameDetailSaveState(), m_readiness == Available ? l10n.gameDetailSaveFound() : l10n.none());
    if (!d.bios.isEmpty()) {
        QStringList files;
        for (const GameBios &bios : d.bios)
            files << bios.fileName;
        add(l10n.gameDetailBios(), files.join(QStringLiteral(", ")));
    }
    return out;
}

QString GameDetailScreenModel::recommendedCoreLine() const
{
    // The line appears only when the recommendation differs from the core in use.
    if (!m_detail || !m_detail->recommendedCore || *m_detail->recommendedCore == m_detail->core)
        return {};
    return currentAppLocalizations().gameRecommendedCore(games::coreLabel(*m_detail->recommendedCore));
}

QVariantList GameDetailScreenModel::coreRows() const
{
    if (!m_detail)
        return {};
    const QList<CoreRow> all = rows();
    // Selection is a single index worked out over the whole list. The entries keep the order of
    // rows(), so an entry's position can be passed to chooseCore() as it is.
    const int selected = selectedCoreRow(all, *m_detail, nativeBackend());
    QVariantList out;
    for (int i = 0; i < all.size(); ++i) {
        const CoreRow &row = all.at(i);
        out.append(QVariantMap{
            {QStringLiteral("label"), row.backendLabel},
            {QStringLiteral("detail"), games::coreLabel(row.core) + (row.recommended ? QStringLiteral(" (Recommended)") : QString())},
            {QStringLiteral("warning"), row.warning.value_or(QString())},
            {QStringLiteral("selected"), i == selected}});
    }
    return out;
}

QVariantList GameDetailScreenModel::relatedGames() const
{
    QVariantList out;
    for (const GameSummary &game : m_related) {
        out.append(QVariantMap{{QStringLiteral("gameId"), game.id},
                               {QStringLiteral("title"), gameDisplayTitle(game.title, game.fileName)},
                               {QStringLiteral("color"), gameFallbackColorName(game.id)},
                               {QStringLiteral("imageUrl"), m_source ? m_source->artworkUrl(m_libraryId, game.id) : QString()}});
    }
    return out;
}

QString GameDetailScreenModel::relatedTitle() const { return m_detail ? currentAppLocalizations().gameMoreIn(m_detail->system) : QString(); }

bool GameDetailScreenModel::artworkActive() const
{
    return m_artworkGate.open() && !m_artwork->routeCovered();
}

QString GameDetailScreenModel::relatedRoute(int index) const
{
    // The index comes from the page and may be out of range, in which case the empty string means
    // there is no route.
    if (index < 0 || index >= m_related.size())
        return {};
    return Destinations::gameDetailOf(m_libraryId, m_related.at(index).id);
}

// Returns the player's route without opening it; an empty string means the game cannot start yet.
// Checking and Failed are refused because it is not known whether a save exists.
QString GameDetailScreenModel::play(bool restart)
{
    if (!m_detail || m_readiness == Checking || m_readiness == Failed)
        return {};
    Destinations::GamePlayerOptions options;
    options.core = m_detail->core;
    options.romFile = m_detail->fileName;
    // Only the first BIOS file is passed on, although details() lists them all.
    if (!m_detail->bios.isEmpty())
        options.biosId = m_detail->bios.first().id;
    options.name = m_detail->title;
    options.startFresh = restart;
    options.forceEmulatorPage = usesEmulatorJsOverride(*m_detail);
    options.hardwareRendering = m_hardwareRendering;
    return Destinations::gamePlayerOf(m_libraryId, m_detail->id, options);
}

void GameDetailScreenModel::chooseCore(int row)
{
    const QList<CoreRow> all = rows();
    // The index is checked against freshly built rows, which may differ from those the page
    // displayed. With fewer than two rows there is no alternative to choose.
    if (!m_source || row < 0 || row >= all.size() || all.size() < 2)
        return;
    runDetached(applyChoice(all.at(row).selection()), lcGames, "changing a game's player");
}

QCoro::Task<void> GameDetailScreenModel::applyChoice(CoreSelection selection)
{
    const FlowTicket ticket = m_choices.start(this);
    const std::shared_ptr<GamesSource> source = m_source;
    bool appliedAny = false;
    // The callback can run while choosePlayer() is still pending, so the page shows the new detail
    // before the outcome is known. It refers to appliedAny in this coroutine's frame, so it must
    // not be called after the coroutine has ended.
    auto applied = [this, &appliedAny](const GameDetail &detail) {
        m_detail = detail;
        // A check already under way was made for the previous detail and would otherwise overwrite
        // the Checking state set next.
        m_saveChecks.cancel();
        m_readiness = Checking;
        appliedAny = true;
        emit changed();
    };
    const CoreChoiceOutcome outcome = co_await source->choosePlayer(m_libraryId, m_gameId, selection, ticket, applied);
    if (!ticket)
        co_return;
    // A failure does not rule out that a detail was applied earlier, so the message is shown first
    // and the save check below still runs.
    if (outcome.failure && m_services && m_services->showMessage) {
        m_services->showMessage(QStringLiteral("Could not change player: ")
                                + describeError(outcome.failure, currentAppLocalizations()));
    }
    // The callback left the page in Checking, where play() refuses, so a new check has to settle
    // it. If nothing was applied, the earlier readiness still holds.
    if (appliedAny)
        co_await loadSave();
}

} // namespace tarvo
