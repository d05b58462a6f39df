/*
 * Carries one game from preparing the page address to storing its state and settings on leaving.
 * prepare() collects the injected scripts and the address. Page messages then arrive in
 * handlePageMessage(), which drops those from another origin and turns the rest into signals or
 * the ready flag that saveState() requires. Values come back from the page through queries on
 * m_page, and exit() runs both stores under a time limit before it emits finished(). Every
 * coroutine copies the m_session ticket before its first wait and tests it before using members
 * afterwards, because dispose() or the destructor may have ended the session meanwhile.
 */
#include "data/games/emulator/emulator_page_session.h"

#include "data/games/game_cores.h"
#include "data/games/games_log.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <async_support/time_limit.h>
#include <server_core/api/games_api.h>

#include <exception>

namespace tarvo::games {

namespace {

// Settings are read and written under this kind and one fixed save id, so what one game stores is
// preloaded for the next.
const QString kSettingsKind = QStringLiteral("settings");
const QString kStateKind = QStringLiteral("state");

// The kind of a page answer, as the log names it.
QString answerKind(const QVariant &answer)
{
    if (!answer.isValid() || answer.isNull())
        return QStringLiteral("null");
    switch (answer.typeId()) {
    case QMetaType::QString: return QStringLiteral("String");
    case QMetaType::Bool: return QStringLiteral("bool");
    case QMetaType::QVariantList: return QStringLiteral("List");
    case QMetaType::QVariantMap: return QStringLiteral("Map");
    // QVariant can also convert strings and bools to double, so those types must be named before
    // this fallback; an int or a double ends up here as "num".
    default: return answer.canConvert<double>() ? QStringLiteral("num") : QString::fromLatin1(answer.typeName());
    }
}

// Gives text only for a string with content; null, a number or "" all count as no answer, so the
// callers store nothing over an existing save.
std::optional<QString> nonEmptyText(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty())
        return std::nullopt;
    return answer.toString();
}

} // namespace

EmulatorPageSession::EmulatorPageSession(EmulatorGameRequest request, GamesApi *api, const GameBackendDecision &backend,
                                         std::shared_ptr<Clock> clock, const AppLocalizations &l10n,
                                         DeviceLister devices, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_api(api)
    , m_backend(backend)
    , m_clock(std::move(clock))
    , m_l10n(l10n)
    , m_devices(std::move(devices))
{
    m_session = m_flows.start(this);
}

// Closing the flows makes the tickets held by suspended coroutines test false, so a coroutine
// resumed later leaves without reaching into the destroyed session.
EmulatorPageSession::~EmulatorPageSession() { m_flows.close(); }

void EmulatorPageSession::dispose()
{
    m_flows.close();
    m_page = nullptr;
}

QString EmulatorPageSession::stateSaveId() const
{
    // The key depends on both game and core, so one game run on two cores is asked for with
    // different arguments. The final true matches the one passed when the state is read; the two
    // must stay the same.
    return m_backend.gameStateKey(m_request.gameId, m_request.core, true);
}

void EmulatorPageSession::setFatalError(const QString &message)
{
    // A failure often brings others after it, so only the first message is kept, and none is set
    // once the session has ended.
    if (!m_session || !m_fatalError.isEmpty())
        return;
    m_fatalError = message;
    Q_EMIT changed();
}

void EmulatorPageSession::mainFrameLoadFailed(const QString &description)
{
    setFatalError(m_l10n.gameEmulatorLoadFailed(description));
}

void EmulatorPageSession::mainFrameHttpError(int status)
{
    setFatalError(m_l10n.gameEmulatorHttpError(status));
}

void EmulatorPageSession::rendererGone(bool killed, int exitCode)
{
    constexpr int kKilledBySignal9 = 9;
    // Both conditions are needed: (true, 9) reports out of memory, while (true, 15) and (false, 9)
    // report a crash.
    setFatalError(killed && exitCode == kKilledBySignal9 ? m_l10n.gameEmulatorOutOfMemory()
                                                         : m_l10n.gameEmulatorCrashed());
}

QCoro::Task<void> EmulatorPageSession::prepare()
{
    const FlowTicket alive = m_session;
    if (!m_api) {
        setFatalError(m_l10n.gameEmulatorNoGames());
        co_return;
    }
    GamesApi *api = m_api;
    // Copied into the coroutine, so the steps after a wait need not read the request from the
    // session.
    const EmulatorGameRequest request = m_request;
    try {
        QStringList scripts;
        if (request.hideOnScreenGamepad)
            scripts << emulator_page::hideOnScreenGamepadScript();
        bool hasState = false;
        try {
            const auto state = co_await m_backend.loadGameStateWithMigration(*api, request.gameId, request.core, true);
            hasState = state && !state->isEmpty();
        } catch (const std::exception &e) {
            // A failed probe only leaves hasState false; the game still starts, without a saved
            // state.
            qCInfo(lcGames) << "[GameEmulatorScreen] Save state probe failed:" << e.what();
        }
        if (!alive)
            co_return;
        std::optional<QByteArray> settings;
        try {
            settings = co_await api->getSave(settingsSaveId(), kSettingsKind);
        } catch (const std::exception &e) {
            qCInfo(lcGames) << "[GameEmulatorScreen] Settings read failed:" << e.what();
        }
        if (!alive)
            co_return;
        if (settings && !settings->isEmpty())
            scripts << emulator_page::preloadSettingsScript(QString::fromUtf8(*settings));
        // With a stored state and fresh set, the address is built with false for the state flag,
        // yet m_hasSaveState below still becomes true, so the state can be loaded later.
        const QString url = api->playerUrl(request.libraryId, request.gameId, request.core, request.romFile,
                                           request.bios, request.name, hasState && !request.fresh, stateSaveId());
        // Set together after the last wait and announced once, so a listener to changed() never
        // sees the address without its scripts.
        m_userScripts = scripts;
        m_hasSaveState = hasState;
        m_playerUrl = url;
        Q_EMIT changed();
    } catch (...) {
        if (alive)
            setFatalError(m_l10n.gameEmulatorStartFailed(describeError(std::current_exception(), m_l10n)));
    }
}

bool EmulatorPageSession::isPageOrigin(const QUrl &url) const
{
    // Until prepare() has set the address no URL matches, so messages and main frame navigation
    // are refused.
    if (m_playerUrl.isEmpty() || !url.isValid())
        return false;
    const QUrl page(m_playerUrl);
    return url.scheme() == page.scheme() && url.host().compare(page.host(), Qt::CaseInsensitive) == 0
        && url.port(-1) == page.port(-1);
}

void EmulatorPageSession::handlePageMessage(const QUrl &origin, const QVariantList &arguments)
{
    if (!m_session)
        return;
    if (!isPageOrigin(origin)) {
        qCWarning(lcGames) << "[GameEmulatorScreen] Message from another page ignored";
        return;
    }
    const EmulatorPageMessage message = readPageMessage(arguments);
    using Kind = EmulatorPageMessage::Kind;
    switch (message.kind) {
    case Kind::ignored:
        return;
    case Kind::ready:
        if (!m_ready) {
            m_ready = true;
            Q_EMIT changed();
        }
        // Runs on every ready message, not just the first, so a page that reports ready again is
        // told about the pads again.
        registerGamepads();
        return;
    case Kind::gamepad:
        if (!m_desktopPadActed)
            Q_EMIT pagePad(message.button, message.pressed);
        return;
    case Kind::menuRequest:
        Q_EMIT backRequested();
        return;
    case Kind::controlsClosed:
        Q_EMIT controlsClosed(message.reason);
        return;
    case Kind::contractViolation:
        if (!isToleratedContractGap(message.missing))
            qCWarning(lcGames).noquote() << "[GameEmulatorScreen] EmulatorJS contract violation: missing"
                                         << message.missing;
        return;
    case Kind::unknown:
        qCWarning(lcGames).noquote() << "[GameEmulatorScreen] unhandled player message:" << message.type;
        return;
    }
}

void EmulatorPageSession::runOnPage(const QString &script)
{
    if (m_page)
        m_page->run(script);
}

void EmulatorPageSession::registerGamepads()
{
    if (!m_page)
        return;
    // The lister is optional; without one, or with no pads connected, no script is sent.
    const QVariantList devices = m_devices ? m_devices() : QVariantList();
    if (!devices.isEmpty())
        m_page->run(emulator_page::registerGamepads(devices));
}

QCoro::Task<EmulatorControlsOpening> EmulatorPageSession::openControls()
{
    const FlowTicket alive = m_session;
    // The pads are sent ahead of the query, so the script naming them is issued before the one
    // that opens the settings.
    registerGamepads();
    EmulatorPage *page = m_page;
    if (!page)
        co_return EmulatorControlsOpening::noAnswer;
    QVariant answer;
    try {
        answer = co_await page->query(emulator_page::openControlsQuery());
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Opening the controller settings failed:" << e.what();
        co_return EmulatorControlsOpening::noAnswer;
    }
    if (!alive || !answer.isValid() || answer.isNull())
        co_return EmulatorControlsOpening::noAnswer;
    // Null was handled above as no answer, so true means opened and any other value, such as false
    // or a string, means unsupported.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool() ? EmulatorControlsOpening::opened
                                                                     : EmulatorControlsOpening::unsupported;
}

QCoro::Task<bool> EmulatorPageSession::saveState()
{
    const FlowTicket alive = m_session;
    EmulatorPage *page = m_page;
    GamesApi *api = m_api;
    if (!page || !api || !m_ready) {
        qCInfo(lcGames).nospace() << "[GameEmulatorScreen] Save state skipped: controller=" << (page != nullptr)
                                  << ", api=" << (api != nullptr) << ", emulatorReady=" << m_ready;
        co_return false;
    }
    const QString saveId = stateSaveId();
    QVariant answer;
    try {
        answer = co_await page->query(emulator_page::stateQuery());
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Save state read failed:" << e.what();
        co_return false;
    }
    // The view may have been detached or have moved on during the query, so m_page is read again
    // here instead of using the earlier pointer.
    if (!alive || !m_page || !isPageOrigin(m_page->currentUrl())) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Save state dropped: the page is gone";
        co_return false;
    }
    const std::optional<QString> text = nonEmptyText(answer);
    if (!text) {
        qCInfo(lcGames).noquote() << "[GameEmulatorScreen] Save state empty; nothing persisted (velkoraGetState returned"
                                  << answerKind(answer) + QLatin1Char(')');
        co_return false;
    }
    std::optional<QByteArray> decoded = readPageStateText(*text);
    // Thrown rather than returned as false, so a caller can tell unreadable data from a page that
    // had no state to give.
    if (!decoded || decoded->isEmpty())
        throw std::runtime_error("The page's save state is not Base64");
    // The size is taken first because the next statement moves the bytes away.
    const qsizetype stored = decoded->size();
    co_await api->putSave(saveId, *std::move(decoded), kStateKind);
    qCInfo(lcGames).noquote().nospace() << "[GameEmulatorScreen] Save state persisted: " << stored << " B";
    co_return true;
}

QCoro::Task<void> EmulatorPageSession::saveSettings()
{
    const FlowTicket alive = m_session;
    EmulatorPage *page = m_page;
    GamesApi *api = m_api;
    if (!page || !api)
        co_return;
    try {
        const QVariant answer = co_await page->query(emulator_page::settingsQuery());
        if (!alive || !m_page || !isPageOrigin(m_page->currentUrl()))
            co_return;
        if (const std::optional<QString> text = nonEmptyText(answer))
            co_await api->putSave(settingsSaveId(), text->toUtf8(), kSettingsKind);
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Settings not stored:" << e.what();
    }
}

QCoro::Task<void> EmulatorPageSession::loadState()
{
    const FlowTicket alive = m_session;
    GamesApi *api = m_api;
    if (!api)
        co_return;
    const auto state = co_await m_backend.loadGameStateWithMigration(*api, m_request.gameId, m_request.core, true);
    if (alive && state && !state->isEmpty())
        runOnPage(emulator_page::loadState(*state));
}

QCoro::Task<void> EmulatorPageSession::persistOnExit(bool includeState)
{
    const FlowTicket alive = m_session;
    if (includeState) {
        // A failed state upload still lets the settings be stored.
        try {
            co_await saveState();
        } catch (const std::exception &e) {
            qCInfo(lcGames) << "[GameEmulatorScreen] Save state on exit failed:" << e.what();
        }
        // The state upload may outlast the session; in that case the settings are not asked for.
        if (!alive)
            co_return;
    }
    co_await saveSettings();
}

QCoro::Task<void> EmulatorPageSession::exit(bool stateAlreadySaved)
{
    if (m_exiting || !m_session)
        co_return;
    const FlowTicket alive = m_session;
    // Set before anything is awaited, so a second call during the stores returns at once.
    m_exiting = true;
    Q_EMIT changed();
    // QCoro tasks start when called, so the stores are already under way when the limit is
    // applied.
    QCoro::Task<void> persisting = persistOnExit(!stateAlreadySaved);
    try {
        co_await withinTimeLimit(m_clock, kExitStoreLimit, std::move(persisting), "store on exit");
    } catch (const std::exception &e) {
        qCInfo(lcGames) << "[GameEmulatorScreen] Leaving without storing everything:" << e.what();
    }
    // Reached after a failed or late store as well, so the player can still leave; only an ended
    // session stays silent.
    if (alive)
        Q_EMIT finished();
}

} // namespace tarvo::games
