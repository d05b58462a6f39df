/*
 * Lists the games kept on this device and removes one or all of them, with the storage calls run
 * on worker threads through QtConcurrent and awaited by coroutines. A listing fills m_games and
 * the row model together in the same order, so a row number from the view indexes m_games
 * directly. A successful removal does not edit that list but runs the listing again. Errors are
 * held until the ticket shows that the model still exists, then turned into text.
 */
#include "ui/screens/settings/downloaded_games_screen_model.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroFuture>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcDownloadedGames, "tarvotv.settings.downloadedgames")

QList<games::CachedGame> listGames(std::shared_ptr<games::GameStorage> storage) { return storage->list(); }

// Removes one game (or every game), and says whether it is gone.
bool removeGames(std::shared_ptr<games::GameStorage> storage, std::optional<games::CachedGame> game)
{
    // Success is judged by what is left, not by the removal call: one game counts as gone when its
    // folder no longer exists, and a full removal when a new listing is empty.
    if (game) {
        storage->remove(*game);
        return !QFileInfo::exists(game->folder);
    }
    storage->removeAll();
    return storage->list().isEmpty();
}

} // namespace

DownloadedGamesScreenModel::DownloadedGamesScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
{
    using M = RecordListModel<DownloadedGameRow>;
    m_rows = new M({M::field("name", &DownloadedGameRow::title), M::field("detail", &DownloadedGameRow::detail)}, this);
}

// Delegating first means m_rows exists before the services are attached.
DownloadedGamesScreenModel::DownloadedGamesScreenModel(SettingsServices &services, QObject *parent)
    : DownloadedGamesScreenModel(parent)
{
    attachServices(services);
}

DownloadedGamesScreenModel::~DownloadedGamesScreenModel() { m_lifetime.close(); }

// The QML engine calls this once the properties are set; an instance created from C++ has to call
// load() itself.
void DownloadedGamesScreenModel::componentComplete() { load(); }

QString DownloadedGamesScreenModel::totalText() const
{
    // Summed in 64 bits, since a few games can pass the 32-bit range: three of 1 GiB make
    // 3,221,225,472 bytes.
    qint64 bytes = 0;
    for (const games::CachedGame &game : m_games)
        bytes += game.sizeBytes;
    return currentAppLocalizations().downloadedGamesTotal(int(m_games.size()), games::formatBytes(bytes));
}

void DownloadedGamesScreenModel::load() { runDetached(runLoad(), lcDownloadedGames, "listing the downloaded games"); }

QCoro::Task<void> DownloadedGamesScreenModel::runLoad()
{
    const FlowTicket alive = m_lifetime.join(this);
    // Clearing the error first makes loading() true again when no list has been read yet, so a
    // retry shows progress. After a successful listing loading() stays false and the old rows
    // remain during a reload.
    if (!m_loadError.isEmpty()) {
        m_loadError.clear();
        emit stateChanged();
    }
    const std::shared_ptr<games::GameStorage> storage = m_services ? m_services->gameStorage : nullptr;
    std::optional<QList<games::CachedGame>> listed;
    std::exception_ptr failure;
    try {
        // Missing storage is thrown so that it takes the same path as a listing that failed.
        if (!storage)
            throw std::runtime_error("No game storage");
        QFuture<QList<games::CachedGame>> listing = QtConcurrent::run(listGames, storage);
        listed = co_await listing;
    } catch (const std::exception &error) {
        qCWarning(lcDownloadedGames) << "the downloaded games were not listed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (listed) {
        m_games = std::move(*listed);
        m_loaded = true;
        QList<DownloadedGameRow> rows;
        for (const games::CachedGame &game : m_games) {
            const QString size = game.sizeLabel();
            // A system "A" with the size label "2 MB" gives "A  •  2 MB"; without a system the
            // detail is "2 MB".
            rows.append({game.title, game.system ? *game.system + QStringLiteral("  •  ") + size : size});
        }
        m_rows->setRows(std::move(rows));
    } else {
        // m_games, the rows and m_loaded are left alone here, so a failed reload adds an error
        // without losing the earlier list.
        const AppLocalizations &l10n = currentAppLocalizations();
        m_loadError = l10n.errorGeneric(describeError(failure, l10n));
    }
    emit stateChanged();
}

QString DownloadedGamesScreenModel::removeQuestion(int row) const
{
    if (row < 0 || row >= m_games.size())
        return {};
    return currentAppLocalizations().removeDownloadedGameConfirm(m_games.at(row).title);
}

QString DownloadedGamesScreenModel::removeAllQuestion() const
{
    return currentAppLocalizations().removeAllDownloadedGamesConfirm();
}

void DownloadedGamesScreenModel::remove(int row)
{
    if (row < 0 || row >= m_games.size() || m_busy)
        return;
    // The game is copied into the coroutine, so a listing that replaces m_games meanwhile does not
    // affect the removal.
    runDetached(runRemove(m_games.at(row)), lcDownloadedGames, "removing a downloaded game");
}

void DownloadedGamesScreenModel::removeAll()
{
    if (m_busy || m_games.isEmpty())
        return;
    // An empty optional stands for every game, both here and in removeGames().
    runDetached(runRemove(std::nullopt), lcDownloadedGames, "removing every downloaded game");
}

QCoro::Task<void> DownloadedGamesScreenModel::runRemove(std::optional<games::CachedGame> game)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<games::GameStorage> storage = m_services ? m_services->gameStorage : nullptr;
    // Set before the first suspension. A QCoro task runs at once up to that point, so a second
    // remove() or removeAll() already finds it raised.
    m_busy = true;
    emit stateChanged();
    std::exception_ptr failure;
    try {
        if (!storage)
            throw std::runtime_error("No game storage");
        QFuture<bool> removing = QtConcurrent::run(removeGames, storage, game);
        // A false result becomes an exception, so both kinds of failure share one handler and one
        // message.
        if (!co_await removing)
            throw std::runtime_error(game ? "The game's folder could not be removed"
                                          : "The downloaded games could not all be removed");
    } catch (const std::exception &error) {
        qCWarning(lcDownloadedGames) << "a downloaded game was not removed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    m_busy = false;
    emit stateChanged();
    if (failure) {
        const AppLocalizations &l10n = currentAppLocalizations();
        emit message(l10n.errorGeneric(describeError(failure, l10n)));
        co_return;
    }
    // Reached after success alone; the listing takes its own ticket, so it stops by itself if the
    // page closes meanwhile.
    co_await runLoad();
}

} // namespace tarvo
