/*
 * Takes a game from its server record to a running core and back out again, reporting through
 * signals. prepare() detaches runPreparation(), a coroutine that passes the core check, downloads,
 * options and load one after another and ends in Phase::running or in fail(). A coroutine here may
 * resume after a cancel, a retry or the session's end, so it tests a FlowTicket after its waits
 * before it touches members: m_preparation covers one preparation run, m_lifetime the session
 * itself. m_coreStopped is shared by the paths that can end a game and keeps them from sending a
 * second "stop". Host events arrive in onEvent() and become members plus changed(), or signals of
 * their own.
 */
#include "playback/games/native_game_session.h"

#include "data/games/game_cores.h"
#include "l10n/app_localizations.h"
#include "playback/games/game_host_channel.h"
#include "playback/games/native_controllers.h"
#include "playback/games/native_game_player.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/operation_timeout.h>
#include <async_support/time_limit.h>
#include <server_core/api/games_api.h>
#include <server_core/models/games.h>

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

Q_LOGGING_CATEGORY(lcNativeSession, "tarvotv.games.native")

namespace tarvo::games {

namespace {

// Carries the folder paths back from the worker thread that resolves them.
struct PreparedFolders {
    QString romDir;
    QString systemDir;
    QString saveDir;
};

// Runs on a worker thread through QtConcurrent::run, so it takes its arguments by value and
// touches no session member. The migration comes before the folders are asked for, and the
// metadata is written last because it needs the ROM folder's path.
PreparedFolders prepareFolders(GameStorage storage, QString libraryId, QString gameId, QString title, QString system)
{
    storage.migrateOffCache();
    PreparedFolders f{storage.romDir(libraryId, gameId), storage.systemDir(), storage.saveDir()};
    storage.writeMeta(f.romDir, title, system);
    return f;
}

// Rethrows the stored exception to sort it by type. Only the code "load_failed" sets loadFailed,
// which makes runPreparation() go on to checkOptionsOffered(). Other errors keep their own text:
// the runtime_error for missing storage reads "Could not start this game. (no game storage on this
// device)".
QString startFailureMessage(const std::exception_ptr &error, bool &loadFailed)
{
    loadFailed = false;
    try {
        std::rethrow_exception(error);
    } catch (const GameHostError &e) {
        if (e.code() == QLatin1String("core_missing"))
            return QStringLiteral("The core for this system is not included in this build.");
        if (e.code() == QLatin1String("load_failed")) {
            loadFailed = true;
            return QStringLiteral("The native emulator core for this game is not starting.");
        }
        return QStringLiteral("Could not start this game. (") + QString::fromUtf8(e.what()) + QLatin1Char(')');
    } catch (const std::exception &e) {
        return QStringLiteral("Could not start this game. (") + QString::fromUtf8(e.what()) + QLatin1Char(')');
    } catch (...) {
        return QStringLiteral("Could not start this game. (unknown error)");
    }
}

QString reasonOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The last "stop", holding the host until it is answered.
QCoro::Task<void> stopHeldHost(std::shared_ptr<GameHostChannel> host)
{
    // Uses nothing but its own shared pointer, so it can finish after the session and its player
    // are destroyed. A failure is only logged, as no one is left to show it to.
    try {
        co_await host->invoke(QStringLiteral("stop"));
    } catch (const std::exception &e) {
        qCDebug(lcNativeSession) << "stop at clean-up:" << reasonOf(e);
    }
}

} // namespace

// The members are initialised in the order the class declares them, and later ones read earlier
// ones: m_api comes from the already moved-in m_c, m_coreId from m_request, and the player takes
// m_c.host. Keep that order when adding members.
NativeGameSession::NativeGameSession(NativeGameRequest request, Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_c(std::move(collaborators))
    , m_api(m_c.api)
    , m_coreId(libretroCoreId(m_request.serverCore))
    , m_player(std::make_unique<NativeGamePlayer>(m_c.host))
{
    // The fallback clock must be in place before the message timer is created and before the
    // controllers receive the clock.
    if (!m_c.clock)
        m_c.clock = Clock::system();
    m_coreMessageTimer = m_c.clock->createTimer();
    connect(m_player.get(), &NativeGamePlayer::event, this, &NativeGameSession::onEvent);
    // The controllers hold a plain pointer to the player, so they must never outlive it. A core id
    // that is not known is passed as an empty string; the preparation then fails before it loads
    // any mapping.
    m_controllers = std::make_unique<NativeControllers>(
        NativeControllers::Collaborators{m_api, m_player.get(), m_c.clock, m_coreId.value_or(QString()), m_request.gameId});
}

NativeGameSession::~NativeGameSession()
{
    // The controllers go first because they point into the player. Closing both generations then
    // makes their tickets fail in any coroutine that resumes later.
    m_controllers.reset();
    m_preparation.close();
    m_lifetime.close();
    // The host's last events (its end among them) reach nobody now.
    disconnect(m_player.get(), nullptr, this, nullptr);
    m_exiting = true;
    if (m_coreMessageTimer)
        m_coreMessageTimer->stop();
    // The host outlives the session in the channel's owner only as long as
    // the stop takes; it is sent without waiting.
    if (!m_coreStopped) {
        // stopNow() would not do here, since its call runs through m_player, which is destroyed
        // together with the session. When no game was sent, or a stop has already gone out, the
        // flag is true and nothing is sent.
        m_coreStopped = true;
        runDetached(stopHeldHost(m_c.host), lcNativeSession, "stop at clean-up");
    }
}

// Used by both persistState() and storeOnExit(), so a state saved during play and one saved at
// exit share a key.
QString NativeGameSession::stateKey() const { return gameStateKeyFor(m_request.gameId, m_request.serverCore, true); }

// The progress callbacks pass m_status back in, which moves the fraction and keeps the text.
void NativeGameSession::setStatus(const QString &status, double progress)
{
    m_status = status;
    m_progress = progress;
    emit changed();
}

// Can be called again after a failure: the old message and progress are cleared before the new run
// begins. QCoro tasks start at once, so an early failure such as a missing games API can already
// have set Phase::failed when this returns.
void NativeGameSession::prepare()
{
    if (m_exiting)
        return;
    m_fatal.clear();
    m_phase = Phase::preparing;
    m_progress = -1;
    emit changed();
    runDetached(runPreparation(), lcNativeSession, "preparation");
}

// Does nothing during an exit, so a late error cannot replace Phase::exiting. It does not stop the
// core; callers that have one on the host see to that.
void NativeGameSession::fail(const QString &message)
{
    if (m_exiting)
        return;
    m_phase = Phase::failed;
    m_fatal = message;
    emit changed();
}

// Stops a running game before the phase changes. Once the phase is failed, running() is false and
// pause(), sendMask() and the other calls guarded by it do nothing.
void NativeGameSession::setFatalError(const QString &message)
{
    if (m_exiting)
        return;
    if (m_phase == Phase::running && !m_coreStopped)
        stopNow();
    fail(message);
}

// The flag is set when the stop is sent, not when it is answered, so an exit() or destruction in
// between does not send another.
void NativeGameSession::stopNow()
{
    m_coreStopped = true;
    runDetached(m_player->stop(), lcNativeSession, "stop");
}

QCoro::Task<void> NativeGameSession::runPreparation()
{
    // Opens a new run. The ticket is a local, so it can still be tested when the session may be
    // gone.
    const FlowTicket ticket = m_preparation.start(this);
    if (!m_api) {
        fail(QStringLiteral("This server does not support games."));
        co_return;
    }
    if (!m_coreId) {
        fail(QStringLiteral("This system is not supported yet."));
        co_return;
    }
    // Bad mapping data must not keep a game from starting, so the error is only logged. The ticket
    // test below serves both the normal path and the failed one.
    try {
        co_await m_controllers->load(connectedDevices());
    } catch (const std::exception &e) {
        qCWarning(lcNativeSession) << "[NativeGamePlayerScreen] Ignoring bad controller mapping data:" << reasonOf(e);
    }
    if (!ticket)
        co_return;
    if (!currentBuildbotTarget()) {
        fail(QStringLiteral("This system is not supported on this device."));
        co_return;
    }
    // Locals, not temporaries inside the awaited call nor a co_await in a
    // conditional: g++ 12 frees those twice.
    CheckedCoreFile core;
    if (m_c.backend) {
        const std::shared_ptr<GameBackendDecision> backend = m_c.backend;
        const QString coreId = *m_coreId;
        core = co_await backend->checkedCoreFile(coreId);
        if (!ticket)
            co_return;
    }
    if (core.state == CoreFileState::missing) {
        fail(QStringLiteral("The core for this system is not installed. Add it in Settings > Playback > Emulator Cores."));
        co_return;
    }
    if (core.state == CoreFileState::changed) {
        fail(currentAppLocalizations().emulatorCoreChanged());
        co_return;
    }
    const std::optional<QString> corePath = core.path;
    // C++ does not allow co_await inside a catch block. The exception is therefore kept here and
    // handled after the try, where the stop can be awaited.
    std::exception_ptr failure;
    // Separates failures before the host was given a game, such as a broken download, from later
    // ones that need a "stop".
    bool loadSent = false;
    try {
        const std::shared_ptr<GamesApi> api = m_api;
        const std::optional<GameDetail> detail = co_await api->getGame(m_request.libraryId, m_request.gameId);
        if (!ticket)
            co_return;
        if (!detail) {
            fail(QStringLiteral("Game not found."));
            co_return;
        }
        // Thrown rather than passed to fail(), so it takes the common failure path below and gets
        // its wording there.
        if (!m_c.storage)
            throw std::runtime_error("no game storage on this device");
        // The file work is kept off the calling thread, and the worker gets its own copy of the
        // storage object.
        const PreparedFolders folders = co_await QtConcurrent::run(prepareFolders, *m_c.storage, m_request.libraryId,
                                                                   m_request.gameId, detail->title, detail->system);
        if (!ticket)
            co_return;
        // Both functions must be supplied. If either is missing, the step is skipped and the game
        // goes on without a check.
        if (m_c.supportFilesInstalled && m_c.installSupportFiles && !m_c.supportFilesInstalled(*m_coreId)) {
            setStatus(QStringLiteral("Installing system files..."), 0);
            bool installed = true;
            try {
                // join() shares the current run, whereas start() would begin a new one and end
                // this one. The callback keeps its own ticket, so a report that arrives after a
                // cancel changes nothing.
                const FlowTicket progressTicket = m_preparation.join(this);
                std::function<void(double)> report = [this, progressTicket](double fraction) {
                    if (progressTicket)
                        setStatus(m_status, fraction);
                };
                co_await m_c.installSupportFiles(*m_coreId, std::move(report));
            } catch (const std::exception &e) {
                qCWarning(lcNativeSession) << "Support files not installed:" << reasonOf(e);
                // Only noted here, so that the ticket is tested before fail() touches the session.
                installed = false;
            }
            if (!ticket)
                co_return;
            if (!installed) {
                fail(QStringLiteral("The system files for this core could not be installed. Check your connection and try again."));
                co_return;
            }
        }
        setStatus(QStringLiteral("Downloading..."), -1);
        QString fileName;
        try {
            // The name comes from the server and becomes part of a local path. A name that is
            // rejected ends the preparation before a path is built from it.
            fileName = sanitizeDownloadFileName(detail->fileName);
        } catch (const std::exception &e) {
            setFatalError(QStringLiteral("This game has an invalid file name and cannot be downloaded. (") + reasonOf(e)
                          + QLatin1Char(')'));
            co_return;
        }
        const QString romPath = QDir(folders.romDir).filePath(fileName);
        // A ROM already in the game's folder is reused on its existence alone, so a second start
        // goes on without a download.
        if (!QFileInfo::exists(romPath)) {
            const FlowTicket progressTicket = m_preparation.join(this);
            GamesApi::Progress report = [this, progressTicket](qint64 received, qint64 total) {
                // A total of zero or less means the size is not known; skipping it avoids the
                // division and leaves the progress indeterminate. With 3 MB of 12 MB received, the
                // fraction is 0.25.
                if (progressTicket && total > 0)
                    setStatus(m_status, double(received) / double(total));
            };
            co_await api->downloadRom(m_request.libraryId, m_request.gameId, romPath, std::move(report));
            if (!ticket)
                co_return;
        }
        for (const GameBios &bios : detail->bios) {
            QString biosName;
            try {
                biosName = sanitizeDownloadFileName(bios.fileName);
            } catch (const std::exception &e) {
                setFatalError(QStringLiteral("A required BIOS file has an invalid name and cannot be downloaded. (")
                              + reasonOf(e) + QLatin1Char(')'));
                co_return;
            }
            const QString biosPath = QDir(folders.systemDir).filePath(biosName);
            // The system folder is not tied to a game, so a BIOS file fetched for one game also
            // serves others that name the same file.
            if (!QFileInfo::exists(biosPath)) {
                co_await api->downloadBios(m_request.libraryId, bios.id, biosPath);
                if (!ticket)
                    co_return;
            }
        }
        setStatus(QStringLiteral("Starting..."), -1);
        // Runs on a worker because an archive may have to be unpacked. An empty path means there
        // is nothing to load, and unusableName then selects which of the two messages is shown.
        const RomToLoad pick = co_await QtConcurrent::run(romToLoad, romPath, folders.romDir,
                                                          isArcadeFamilyCore(m_request.serverCore), kRomArchiveByteCap);
        if (!ticket)
            co_return;
        if (!pick.path) {
            fail(pick.unusableName ? QStringLiteral("The downloaded archive contains an unusable file name.")
                                   : QStringLiteral("This archive format is not supported."));
            co_return;
        }
        std::optional<CoreOptions> saved;
        try {
            saved = co_await loadSavedOptions(*api, *m_coreId, m_request.gameId, m_c.deviceId);
            // Set again on success, so a retry after an unreadable first attempt can save options
            // once more.
            m_optionsReadable = true;
        } catch (const std::exception &e) {
            qCWarning(lcNativeSession) << "Saved core options unreadable:" << reasonOf(e);
            // The game still starts, on default options. The flag keeps storeOnExit() and
            // writeOptions() from overwriting a saved document that could not be read.
            m_optionsReadable = false;
            saved.reset();
        }
        if (!ticket)
            co_return;
        const std::optional<CoreOptions> merged = withCoreOptionDefaults(*m_coreId, saved);
        GameLoadRequest load;
        load.core = *m_coreId;
        load.corePath = *corePath;
        load.romPath = *pick.path;
        load.systemDir = folders.systemDir;
        load.saveDir = folders.saveDir;
        load.gameId = m_request.gameId;
        load.options = merged.value_or(CoreOptions{});
        load.hardwareRenderingEnabled = m_request.hardwareRendering;
        // Both flags change before the await. A load that throws is then followed by a stop, and
        // an exit() during the load sees a core to stop.
        loadSent = true;
        m_coreStopped = false;
        const GameLoadInfo info = co_await m_player->load(load);
        if (!ticket) {
            if (!m_coreStopped)
                stopNow();
            co_return;
        }
        m_loadedOptions = load.options;
        // A zero, negative, infinite or NaN aspect from the host falls back to 4:3, about 1.333,
        // so the view never gets an unusable ratio.
        m_aspect = (std::isfinite(info.aspect) && info.aspect > 0) ? info.aspect : 4.0 / 3.0;
        co_await m_controllers->loadControllerTypes();
        if (!ticket)
            co_return;
        co_await m_player->start();
        if (!ticket)
            co_return;
        // The saved state is sent only after start() has returned, and not for a fresh game. A
        // false result from loadState() is ignored and play goes on, while an exception from
        // either call fails the whole start.
        if (!m_request.fresh && m_c.backend) {
            const std::optional<QByteArray> state =
                co_await m_c.backend->loadGameStateWithMigration(*api, m_request.gameId, m_request.serverCore);
            if (!ticket)
                co_return;
            if (state && !state->isEmpty())
                co_await m_player->loadState(*state);
            if (!ticket)
                co_return;
        }
        m_coreStopped = false;
        // Input sent before this point is dropped, because sendMask() and pulseButton() require
        // running().
        m_phase = Phase::running;
        m_status.clear();
        emit changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    bool loadFailed = false;
    const QString message = startFailureMessage(failure, loadFailed);
    qCWarning(lcNativeSession) << "The game did not start:" << message;
    if (loadSent && !m_coreStopped) {
        // Set before the wait, so an exit() during it does not stop the core twice. The wait ends
        // after kStopLimit at the latest, and then the failure is shown even if the host never
        // answered.
        m_coreStopped = true;
        try {
            co_await withinTimeLimit(m_c.clock, kStopLimit, m_player->stop());
        } catch (const std::exception &e) {
            qCDebug(lcNativeSession) << "stop after a failed start:" << reasonOf(e);
        }
        if (!ticket)
            co_return;
    }
    fail(message);
    // Runs after fail(), so the message appears at once and the answer about options follows with
    // a later changed().
    if (loadFailed)
        co_await checkOptionsOffered();
}

// Finds out whether the core that failed to load has options to offer. The answer starts as "no"
// and turns to "yes" only when the probe returns at least one option, so a missing backend,
// missing storage or a failed probe all end as "no". A new prepare() makes the joined ticket fail
// and the result is dropped.
QCoro::Task<void> NativeGameSession::checkOptionsOffered()
{
    const FlowTicket ticket = m_preparation.join(this);
    OptionsOffer offer = OptionsOffer::no;
    CheckedCoreFile core;
    if (m_coreId && m_c.backend) {
        const std::shared_ptr<GameBackendDecision> backend = m_c.backend;
        const QString coreId = *m_coreId;
        core = co_await backend->checkedCoreFile(coreId);
        if (!ticket)
            co_return;
    }
    // Probing hands the core file to the host, so it is done only for a file whose check came back
    // as verified.
    if (core.state == CoreFileState::verified && m_c.storage) {
        try {
            const QList<GameCoreOption> found = co_await m_player->probeOptions(core.path, m_c.storage->systemDir());
            if (!ticket)
                co_return;
            offer = found.isEmpty() ? OptionsOffer::no : OptionsOffer::yes;
        } catch (const std::exception &e) {
            qCDebug(lcNativeSession) << "probeOptions failed:" << reasonOf(e);
        }
    }
    if (!ticket)
        co_return;
    m_optionsOffer = offer;
    emit changed();
}

// Turns the host's loosely typed maps into members and signals. Unknown kinds are ignored, and
// missing fields get defaults.
void NativeGameSession::onEvent(const QVariantMap &event)
{
    const QString kind = event.value(QStringLiteral("event")).toString();
    if (kind == QLatin1String("videoGeometry")) {
        bool ok = false;
        const double aspect = event.value(QStringLiteral("aspect")).toDouble(&ok);
        // A missing or unusable value keeps the previous aspect instead of resetting it.
        if (ok && std::isfinite(aspect) && aspect > 0) {
            m_aspect = aspect;
            emit changed();
        }
    } else if (kind == QLatin1String("controllersChanged")) {
        // The refresh is detached, so the signal below can reach listeners before newly read
        // mappings are available.
        runDetached(refreshControllerMappings(), lcNativeSession, "controller refresh");
        emit controllersChanged();
    } else if (kind == QLatin1String("menuPressed")) {
        emit menuPressed();
    } else if (kind == QLatin1String("remotePress")) {
        QString key = event.value(QStringLiteral("key")).toString();
        // Listeners get one name for the key, whether the host says "select" or "confirm".
        if (key == QLatin1String("select"))
            key = QStringLiteral("confirm");
        emit remotePressed(key);
    } else if (kind == QLatin1String("button")) {
        const QVariant index = event.value(QStringLiteral("index"), -1);
        emit buttonReported(index.toInt(), event.value(QStringLiteral("pressed"), false).toBool());
    } else if (kind == QLatin1String("coreMessage")) {
        const QString text = event.value(QStringLiteral("message")).toString();
        if (text.isEmpty())
            return;
        // A new message restarts the six seconds. With one message at 0 s and another at 4 s, the
        // second replaces the first and stays until 10 s.
        m_coreMessageTimer->stop();
        m_coreMessage = text;
        emit changed();
        m_coreMessageTimer->start(std::chrono::seconds(6), false, [this] {
            m_coreMessage.clear();
            emit changed();
        });
    } else if (kind == QLatin1String("error")) {
        const QString text = event.value(QStringLiteral("message")).toString();
        setFatalError(text.isEmpty() ? QStringLiteral("Error") : text);
    }
}

// Stores the state first, then the options, both within the one limit set by exit(). If storing
// the state throws, the options are not written either.
QCoro::Task<void> NativeGameSession::storeOnExit(bool includeState)
{
    // The exit stops waiting after its time limit: a late answer may find the session gone.
    const FlowTicket alive = m_lifetime.join(this);
    if (includeState) {
        const std::optional<QByteArray> state = co_await m_player->saveState();
        if (!alive)
            co_return;
        if (state && !state->isEmpty()) {
            // The local pointer keeps the API object alive through the request even if the session
            // goes away meanwhile.
            const std::shared_ptr<GamesApi> api = m_api;
            co_await api->putSave(stateKey(), *state, QStringLiteral("state"));
            if (!alive)
                co_return;
        }
    }
    const QMap<QString, QString> current = co_await m_player->getCurrentOptions();
    if (!alive)
        co_return;
    // The player returns an empty map when the host gives no usable answer, and writing that would
    // replace the saved options with nothing.
    if (!current.isEmpty() && m_coreId && m_optionsReadable) {
        OptionEntries entries;
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            entries.append({it.key(), it.value()});
        std::vector<std::chrono::milliseconds> once;
        // One short back-off of 250 ms, since this runs inside the exit's 3000 ms.
        once.push_back(std::chrono::milliseconds(250));
        co_await writeOptionsDocument(*m_api, m_c.clock, gameOptionsSaveId(*m_coreId, m_request.gameId, m_c.deviceId),
                                      entries, std::move(once));
    }
}

QCoro::Task<void> NativeGameSession::stopWithin(std::chrono::milliseconds limit)
{
    // A timeout or an error ends here, so exit() always goes on to leave().
    try {
        co_await withinTimeLimit(m_c.clock, limit, m_player->stop());
    } catch (const std::exception &e) {
        qCDebug(lcNativeSession) << "stop:" << reasonOf(e);
    }
}

// A second call returns at once without waiting for the first. For a running game the wait can
// reach about 6 s: up to 3000 ms for the save, then up to 3000 ms for the stop. Before a game has
// been sent to the host, neither step applies and leave() follows directly.
QCoro::Task<void> NativeGameSession::exit(bool stateAlreadySaved)
{
    if (m_exiting)
        co_return;
    // Set before the first wait, so errors that arrive during the save are ignored by fail() and
    // setFatalError().
    m_exiting = true;
    m_preparation.cancel();
    const FlowTicket ticket = m_lifetime.join(this);
    if (m_phase == Phase::running && m_api) {
        try {
            co_await withinTimeLimit(m_c.clock, kExitSaveLimit, storeOnExit(!stateAlreadySaved));
        } catch (const std::exception &e) {
            qCWarning(lcNativeSession) << "The exit's save failed:" << reasonOf(e);
        }
        if (!ticket)
            co_return;
    }
    if (!m_coreStopped) {
        m_coreStopped = true;
        co_await stopWithin(kStopLimit);
        if (!ticket)
            co_return;
    }
    m_phase = Phase::exiting;
    emit changed();
    // Emitted last, with no member used after it, because a listener may respond by removing the
    // session.
    emit leave();
}

// Unlike exit(), this never waits: the stop is sent detached and leave() is emitted before the
// call returns.
void NativeGameSession::backOut()
{
    if (m_exiting)
        return;
    m_exiting = true;
    m_preparation.cancel();
    if (!m_coreStopped)
        stopNow();
    m_phase = Phase::exiting;
    emit changed();
    emit leave();
}

void NativeGameSession::pause()
{
    // The phase stays running while exit() saves, so m_exiting has to be tested as well.
    if (running() && !m_exiting)
        runDetached(m_player->pause(), lcNativeSession, "pause");
}

void NativeGameSession::resume()
{
    if (running() && !m_exiting)
        runDetached(m_player->resume(), lcNativeSession, "resume");
}

void NativeGameSession::sendMask(quint64 mask)
{
    // Keeps bits 0 to 30, so the int is never negative: 0x80000001 is sent as 1. The input goes to
    // port 0.
    if (running())
        runDetached(m_player->setInput(0, int(mask & 0x7fffffff)), lcNativeSession, "setInput");
}

void NativeGameSession::pulseButton(int index)
{
    if (running())
        runDetached(m_player->pulseButton(index, 150), lcNativeSession, "pulseButton");
}

void NativeGameSession::setFastForward(int factor)
{
    if (running())
        runDetached(m_player->setFastForward(factor), lcNativeSession, "setFastForward");
}

QCoro::Task<bool> NativeGameSession::persistState()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::optional<QByteArray> state = co_await m_player->saveState();
    // The ticket is tested first and the rest is skipped when it fails, so m_api is not read from
    // a session that is gone. An empty state counts as none and is not stored over an earlier one.
    if (!alive || !state || state->isEmpty() || !m_api)
        co_return false;
    co_await m_api->putSave(stateKey(), *state, QStringLiteral("state"));
    co_return true;
}

QCoro::Task<bool> NativeGameSession::loadSavedState()
{
    if (!m_api || !m_c.backend)
        co_return false;
    const FlowTicket alive = m_lifetime.join(this);
    // Local copies keep the backend and the API alive across the wait.
    const std::shared_ptr<GameBackendDecision> backend = m_c.backend;
    const std::shared_ptr<GamesApi> api = m_api;
    const std::optional<QByteArray> state =
        co_await backend->loadGameStateWithMigration(*api, m_request.gameId, m_request.serverCore);
    if (!alive || !state || state->isEmpty())
        co_return false;
    // The core's own answer is not looked at: true means that a state was sent, not that the core
    // accepted it.
    co_await m_player->loadState(*state);
    co_return true;
}

QList<NativeControllerDevice> NativeGameSession::remappableDevices() const { return m_controllers->devices(); }

QList<NativeControllerDevice> NativeGameSession::connectedDevices() const
{
    QList<NativeControllerDevice> devices;
    const QList<std::pair<QString, QString>> pads = m_c.gamepads ? m_c.gamepads() : QList<std::pair<QString, QString>>{};
    for (const auto &[id, name] : pads) {
        // Without an id there is nothing to tie a saved mapping to, so the pad is left out.
        if (id.isEmpty())
            continue;
        NativeControllerDevice device;
        device.id = desktopControllerDeviceId(id);
        device.connectionId = device.id;
        device.name = name.isEmpty() ? QStringLiteral("Gamepad ") + id : name;
        device.canPlay = true;
        device.assignable = true;
        devices.append(device);
    }
    return devices;
}

std::optional<NativeControllerMapping> NativeGameSession::mappingOf(const QString &deviceId) const
{
    return m_controllers->mappingOf(deviceId);
}

bool NativeGameSession::mappingReadable(const QString &deviceId) const { return m_controllers->canPersist(deviceId); }

// Not a coroutine itself: the pads are listed at the moment of the call, and only the reading of
// mappings is awaited.
QCoro::Task<void> NativeGameSession::refreshControllerMappings() { return m_controllers->refresh(connectedDevices()); }

QCoro::Task<QList<GameCoreOption>> NativeGameSession::options() { return m_player->getOptions(); }

// Changes the option in the core only. It reaches the server through writeOptions() or through the
// save at exit.
QCoro::Task<void> NativeGameSession::setOption(QString id, QString value) { return m_player->setOption(id, value); }

QCoro::Task<void> NativeGameSession::restartCore() { return m_player->restart(); }

QCoro::Task<void> NativeGameSession::writeOptions(OptionEntries entries, std::vector<std::chrono::milliseconds> backoff)
{
    // As this is a coroutine, the caller meets the exception when it awaits the task, not at the
    // call. A missing API or core id, by contrast, returns quietly with nothing written.
    if (!m_optionsReadable)
        throw std::logic_error("emulator settings were not readable this session");
    if (!m_api || !m_coreId)
        co_return;
    co_await writeOptionsDocument(*m_api, m_c.clock, gameOptionsSaveId(*m_coreId, m_request.gameId, m_c.deviceId),
                                  std::move(entries), std::move(backoff));
}

} // namespace tarvo::games
