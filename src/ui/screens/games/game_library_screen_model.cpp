/*
 * Loads a games library's systems and shapes them into maps for QML, and also supplies the grid's
 * measurements and each card's route. begin reads the route's arguments and starts the first load;
 * retry starts another. Each load takes a ticket from m_loads and, once its wait is over, goes no
 * further if the ticket no longer holds. A good result fills m_systems and the GameArtwork object
 * before changed is emitted, while m_loading and m_failed tell the page which state to show.
 */
#include "ui/screens/games/game_library_screen_model.h"

#include "data/games/games_log.h"
#include "data/games/games_source.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/games/game_grid_layout.h"
#include "ui/screens/games/games_screen_services.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QQmlEngine>

namespace tarvo {

GameLibraryScreenModel::GameLibraryScreenModel(QObject *parent) : GamesScreenModel(parent) {}

GameLibraryScreenModel::GameLibraryScreenModel(GamesScreenServices *services, QObject *parent)
    : GamesScreenModel(parent)
{
    giveServices(services);
}

// Runs while the members still exist; the ticket checks after the wait in load are its
// counterpart.
GameLibraryScreenModel::~GameLibraryScreenModel() { m_loads.close(); }

QString GameLibraryScreenModel::title() const
{
    return m_title.isEmpty() ? currentAppLocalizations().games() : m_title;
}

void GameLibraryScreenModel::begin(const QVariantMap &args)
{
    // Stored before load() is called, since that coroutine runs at once up to its first wait and
    // passes m_libraryId to the source. A missing argument becomes an empty string.
    m_libraryId = args.value(QStringLiteral("libraryId")).toString();
    m_title = args.value(QStringLiteral("title")).toString();
    m_artworkGate.watch(m_services->gate, [this] { emit artworkActiveChanged(); });
    m_artwork->start(m_services, m_libraryId, QString());
    emit routeChanged();
    runDetached(load(), games::lcGames, "loading a games library");
}

void GameLibraryScreenModel::retry() { runDetached(load(), games::lcGames, "loading a games library"); }

QCoro::Task<void> GameLibraryScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    m_loading = true;
    // m_systems is left as it is, so after a retry the earlier cards remain until a load succeeds,
    // even if this one fails.
    m_failed = false;
    emit changed();
    // Held as a shared pointer in the coroutine, which keeps the source alive across the wait
    // below.
    const std::shared_ptr<games::GamesSource> source = m_services && m_services->source ? m_services->source() : nullptr;
    // Having no source counts as a failed load. Nothing has been awaited yet, so the ticket needs
    // no check.
    if (!source) {
        m_loading = false;
        m_failed = true;
        emit changed();
        co_return;
    }
    QList<games::GameSystemCardRecord> systems;
    try {
        systems = co_await source->systemCards(m_libraryId);
    } catch (...) {
        // Needed on the failure path too: without it, a load that has been replaced could set
        // m_failed over the state of a newer one, or touch a model that is gone.
        if (!ticket)
            co_return;
        qCWarning(games::lcGames).noquote() << "[GameLibraryScreen] Failed to load systems: "
                                                   + failureReason(std::current_exception());
        m_loading = false;
        m_failed = true;
        emit changed();
        co_return;
    }
    if (!ticket)
        co_return;
    const AppLocalizations &l10n = currentAppLocalizations();
    QVariantList cards;
    // Keyed by game id across the systems, so a game previewed in several keeps the descriptor
    // inserted last.
    QHash<QString, GameArtworkDescriptor> previewArt;
    for (const games::GameSystemCardRecord &system : systems) {
        const QString count = l10n.itemCountLabel(int(system.gameCount));
        QVariantList panels;
        for (const games::GameSystemPreview &preview : system.previews) {
            panels.append(QVariantMap{{QStringLiteral("color"), gameFallbackColorName(preview.key)},
                                      {QStringLiteral("gameId"), preview.gameId},
                                      {QStringLiteral("imageUrl"), preview.imageUrl}});
            // Previews without an id are left out, as they would all share the empty key.
            if (preview.artwork && !preview.gameId.isEmpty())
                previewArt.insert(preview.gameId, *preview.artwork);
        }
        cards.append(QVariantMap{{QStringLiteral("id"), system.id},
                                 {QStringLiteral("name"), system.name},
                                 {QStringLiteral("countText"), count},
                                 {QStringLiteral("accessibleName"), system.name + QStringLiteral(", ") + count},
                                 {QStringLiteral("color"), gameFallbackColorName(system.id)},
                                 {QStringLiteral("panels"), panels}});
    }
    // The cards are built aside and put in place whole. The artwork follows before changed goes
    // out, so both are ready when QML reads the systems on that signal.
    m_systems = cards;
    m_artwork->setFixedArtwork(std::move(previewArt));
    m_loading = false;
    emit changed();
}

QString GameLibraryScreenModel::systemRoute(int index) const
{
    if (index < 0 || index >= m_systems.size())
        return {};
    // Reads back the map that load built, so the "id" and "name" keys must stay the same in both
    // places.
    const QVariantMap system = m_systems.at(index).toMap();
    return Destinations::gameSystemOf(m_libraryId, system.value(QStringLiteral("id")).toString(),
                                      system.value(QStringLiteral("name")).toString());
}

QVariantMap GameLibraryScreenModel::layout(double width, double textScale) const
{
    games::GameGridInputs in;
    in.width = width;
    in.textScale = textScale;
    in.tv = PlatformDetection::isTV();
    in.phone = PlatformDetection::useMobileUi();
    // Without preferences the defaults of GameGridInputs stand: scale 1 and no focus expansion.
    if (m_services && m_services->preferences) {
        in.scale = pref::scaleFactor(m_services->preferences->get(UserPreferences::desktopUiScale));
        in.focusExpansion = m_services->preferences->get(UserPreferences::cardFocusExpansion);
    }
    const games::GameGridLayout g = games::libraryGridLayout(in);
    // One "spacing" serves both directions, because libraryGridLayout gives crossSpacing and
    // mainSpacing the same gap.
    return {{QStringLiteral("compact"), g.compact},      {QStringLiteral("columns"), g.columns},
            {QStringLiteral("itemWidth"), g.itemWidth},  {QStringLiteral("itemHeight"), g.itemHeight},
            {QStringLiteral("sidePadding"), g.sidePadding}, {QStringLiteral("spacing"), g.crossSpacing},
            {QStringLiteral("topPadding"), g.topPadding}, {QStringLiteral("bottomPadding"), g.bottomPadding}};
}

} // namespace tarvo
