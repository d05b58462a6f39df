/*
 * Runs play-to requests and mirrors the active cast target for QML. showPlayTo starts discovery,
 * hands a CastPickerSheet to the UI through pickerRequested and waits in castFlow until the sheet
 * closes, then starts playback on the chosen target. CastServices keeps no playback state of its
 * own: its getters read the attached CastService, whose signals it relays as property
 * notifications. Playback commands pass through doAction, which runs them detached and reports
 * failures as notices. Until attach has supplied a service, the getters return neutral values and
 * these commands do nothing.
 */
#include "ui/components/cast/cast_services.h"

#include "auth/services/socket_handler.h"
#include "ui/components/cast/remote_control_model.h"

#include "data/services/cast/cast_now_playing.h"
#include "data/services/cast/cast_service.h"
#include "data/text/error_description.h"

#include "auth/services/media_server_client_factory.h"
#include "async_support/detached_task.h"
#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "qml_singletons/qml_singletons.h"
#include "server_core/media_server_client.h"
#include "signal_wait/await_signal_once.h"
#include "ui/components/chrome/app_notices.h"

#include <QQmlEngine>

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcCastUi, "tarvotv.cast.ui")

namespace tarvo {

namespace {

// Icon of a row in the target sheet; kindIcon reuses it for kinds other than a session. The switch
// has no default, so a compiler can warn when a new enumerator lacks a case; the last return
// covers values outside the enumeration.
QString kindIconOf(CastTargetKind kind)
{
    switch (kind) {
    case CastTargetKind::jellyfinSession:
        return QStringLiteral("cast");
    case CastTargetKind::googleCast:
        return QStringLiteral("cast_connected");
    case CastTargetKind::airPlay:
        return QStringLiteral("airplay");
    case CastTargetKind::dlna:
        return QStringLiteral("router");
    }
    return QStringLiteral("cast");
}

QString kindLabelOf(CastTargetKind kind, const AppLocalizations &l10n)
{
    switch (kind) {
    case CastTargetKind::jellyfinSession:
        return l10n.castRemotePlayback();
    case CastTargetKind::googleCast:
        return l10n.castGoogleCast();
    case CastTargetKind::airPlay:
        return l10n.castAirPlay();
    case CastTargetKind::dlna:
        return l10n.castDlna();
    }
    return {};
}

// One play-to request from the open sheet to started playback. The coroutine's parameters are its
// own copies: the shared pointer keeps the service alive, while sheet, screen and notice queue may
// go away during a wait and are tested again before use.
QCoro::Task<void> castFlow(std::shared_ptr<CastService> cast, QPointer<SnackBarQueue> snackBars,
                           CastPickerSheet *sheetPointer, CastPlayArguments arguments, QPointer<QObject> screen)
{
    const QPointer<CastPickerSheet> sheet(sheetPointer);
    // A listener of pickerRequested may already have closed the sheet, and waiting for a signal
    // that has been emitted would never end.
    if (!sheet->isClosed())
        co_await awaitSignalOnce(sheetPointer, &CastPickerSheet::closed);
    if (!sheet)
        co_return;
    // Copied out before the sheet is released. deleteLater is used since this code can resume from
    // inside the sheet's own closed signal.
    const std::optional<CastTarget> target = sheet->chosen();
    sheet->deleteLater();
    if (!target || !screen)
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    try {
        co_await cast->playToTarget(*target, std::move(arguments));
        // AirPlay gets no started notice, while a failure is told for every kind.
        if (screen && snackBars && target->kind != CastTargetKind::airPlay)
            snackBars->show(l10n.castingStarted());
    } catch (...) {
        const QString reason = describeError(std::current_exception(), l10n);
        qCWarning(lcCastUi) << "casting failed:" << reason;
        if (screen && snackBars)
            snackBars->show(l10n.castingFailed(reason));
    }
}

// Awaits a command the caller has already made and turns its exception into a notice, so the
// failure does not reach the detached task.
QCoro::Task<void> controlAction(QPointer<SnackBarQueue> snackBars, QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const AppLocalizations l10n = currentAppLocalizations();
        if (snackBars)
            snackBars->show(l10n.castControlFailed(describeError(std::current_exception(), l10n)));
    }
}

} // namespace

// ---- CastPickerSheet

CastPickerSheet::CastPickerSheet(std::unique_ptr<CastDiscovery> discovery, QObject *parent)
    : QObject(parent), m_discovery(std::move(discovery))
{
    // Connected before start, so targets reported right away are not missed.
    connect(m_discovery.get(), &CastDiscovery::targetFound, this, &CastPickerSheet::add);
    connect(m_discovery.get(), &CastDiscovery::finished, this, &CastPickerSheet::finish);
    m_discovery->start();
}

// Defined here because the header only forward declares CastDiscovery, and unique_ptr needs the
// complete type to delete it.
CastPickerSheet::~CastPickerSheet() = default;

void CastPickerSheet::add(const CastTarget &target)
{
    // A target that arrives after closing is dropped, so the list stays as it was when the row was
    // chosen.
    if (m_closed)
        return;
    // Sorted by kind; within a kind in arrival order.
    qsizetype at = m_targets.size();
    // Walks back from the end past larger kinds. With kinds 0, 0, 2 held, a new kind 1 passes the
    // 2 and lands at index 2; an equal kind stops the walk, which keeps arrival order.
    while (at > 0 && m_targets.at(at - 1).kind > target.kind)
        --at;
    m_targets.insert(at, target);
    emit targetsChanged();
}

void CastPickerSheet::finish()
{
    if (m_done)
        return;
    m_done = true;
    emit doneChanged();
    // searching and empty depend on m_done but notify through targetsChanged, so it is emitted
    // although the list is the same.
    emit targetsChanged();
}

QVariantList CastPickerSheet::targetRows() const
{
    QVariantList rows;
    for (const CastTarget &target : m_targets)
        rows.append(QVariantMap{{QStringLiteral("title"), target.title},
                                {QStringLiteral("subtitle"), target.subtitle},
                                {QStringLiteral("kind"), int(target.kind)},
                                {QStringLiteral("icon"), kindIconOf(target.kind)}});
    return rows;
}

void CastPickerSheet::choose(int row)
{
    // Together with the same check in dismiss, this lets closed be emitted at most once per sheet.
    if (m_closed || row < 0 || row >= m_targets.size())
        return;
    // The choice and the flag are set before the signal, since castFlow reads chosen() when closed
    // wakes it.
    m_chosen = m_targets.at(row);
    m_closed = true;
    m_discovery.reset(); // stops discovery
    emit closed();
}

// Leaves m_chosen empty, which ends castFlow without playback.
void CastPickerSheet::dismiss()
{
    if (m_closed)
        return;
    m_closed = true;
    m_discovery.reset();
    emit closed();
}

// ---- CastServices

CastServices::~CastServices() { m_lifetime.close(); }

void CastServices::attach(std::shared_ptr<CastService> cast, std::shared_ptr<MediaServerClientFactory> clients,
                          std::shared_ptr<PlaybackManager> playback, SnackBarQueue *snackBars)
{
    // attach may run again with another service; the old one must not go on driving this object's
    // signals.
    if (m_cast)
        disconnect(m_cast.get(), nullptr, this, nullptr);
    m_cast = std::move(cast);
    m_clients = std::move(clients);
    m_playback = std::move(playback);
    m_snackBars = snackBars;
    if (!m_cast)
        return;
    CastService *service = m_cast.get();
    // Kind, item and target feed properties that share activeChanged, so their three signals are
    // relayed as one.
    connect(service, &CastService::activeKindChanged, this, &CastServices::activeChanged);
    connect(service, &CastService::activeItemChanged, this, &CastServices::activeChanged);
    connect(service, &CastService::activeTargetChanged, this, &CastServices::activeChanged);
    connect(service, &CastService::playbackStateChanged, this, &CastServices::stateChanged);
    connect(service, &CastService::positionTicksChanged, this, &CastServices::positionChanged);
    connect(service, &CastService::volumeChanged, this, &CastServices::volumeChanged);
    connect(service, &CastService::remoteErrorChanged, this, &CastServices::onRemoteError);
    emit activeChanged();
}

QCoro::Task<void> CastServices::showPlayTo(CastPlayArguments arguments, QPointer<QObject> screen)
{
    if (!m_cast)
        co_return;
    // Discovery reads arguments.item here, before the arguments are moved into castFlow. The sheet
    // is a child of this object until castFlow releases it.
    auto *sheet = new CastPickerSheet(m_cast->discoverTargetsStreamed(arguments.item), this);
    emit pickerRequested(sheet);
    co_await castFlow(m_cast, m_snackBars, sheet, std::move(arguments), std::move(screen));
}

void CastServices::setSocket(SocketHandler *socket) { m_socket = socket; }

RemoteControlModel *CastServices::openRemoteControl()
{
    // The null clock makes the model use the system clock. Each call makes a separate model.
    return new RemoteControlModel(m_currentClient, m_snackBars, nullptr, m_socket, this);
}

QCoro::Task<void> CastServices::pauseLocalPlaybackForCastHandoff()
{
    // The local copy keeps the manager alive across the wait even if attach replaces m_playback
    // meanwhile.
    const std::shared_ptr<PlaybackManager> playback = m_playback;
    if (!m_cast || !m_cast->activeKind() || !playback || !playback->state().isPlaying())
        co_return;
    co_await playback->pause(TransportOrigin::castHandoff);
}

void CastServices::changeCastVolumeBy(double delta)
{
    if (!castActive())
        return;
    // An unknown level counts as full: a delta of -0.1 then gives 0.9. A known 0.95 moved by 0.1
    // stops at 1.0.
    changeVolume(std::clamp(m_cast->volume().value_or(1.0) + delta, 0.0, 1.0));
}

// A kind alone is enough here, while active() also needs an item. Commands test this one, title
// and run time the other.
bool CastServices::castActive() const { return m_cast && m_cast->activeKind().has_value(); }

QString CastServices::castKind() const
{
    return castActive() ? castKindName(*m_cast->activeKind()) : QString();
}

bool CastServices::active() const { return m_cast && m_cast->activeKind() && m_cast->activeItem(); }
int CastServices::kindValue() const { return castActive() ? int(*m_cast->activeKind()) : -1; }
QString CastServices::kindLabel() const
{
    return castActive() ? kindLabelOf(*m_cast->activeKind(), currentAppLocalizations()) : QString();
}
QString CastServices::kindIcon() const
{
    if (!castActive())
        return {};
    // A session has another icon here than in the target sheet.
    return *m_cast->activeKind() == CastTargetKind::jellyfinSession ? QStringLiteral("devices")
                                                                     : kindIconOf(*m_cast->activeKind());
}
QString CastServices::title() const
{
    if (!active())
        return {};
    const QString name = m_cast->activeItem()->name();
    // An item without a name shows the kind's label, so an active cast has a title.
    return name.isEmpty() ? kindLabel() : name;
}
QString CastServices::itemKey() const
{
    // Changes with kind and item, for example "cast-mini-player-jellyfinSession-42". The
    // two-argument arg fills both places in one pass, so a "%1" inside an id stays as it is.
    return active() ? QStringLiteral("cast-mini-player-%1-%2").arg(castKindName(*m_cast->activeKind()),
                                                                  m_cast->activeItem()->id())
                    : QString();
}
bool CastServices::isSession() const
{
    return castActive() && *m_cast->activeKind() == CastTargetKind::jellyfinSession;
}
bool CastServices::hasVolumeTile() const { return castActive() && *m_cast->activeKind() != CastTargetKind::airPlay; }
bool CastServices::playing() const { return m_cast && m_cast->playbackState() == QStringLiteral("playing"); }
double CastServices::positionTicks() const { return m_cast ? double(m_cast->positionTicks()) : 0; }
double CastServices::runTimeTicks() const
{
    if (!active())
        return 0;
    return castRunTimeTicks(*m_cast->activeItem());
}
bool CastServices::volumeKnown() const { return m_cast && m_cast->volume().has_value(); }
double CastServices::volumeValue() const
{
    return volumeKnown() ? std::clamp(*m_cast->volume(), 0.0, 1.0) : 0;
}
QString CastServices::volumeText() const
{
    // Rounded to whole percent: 0.376 gives "38%". Empty while the level is unknown.
    return volumeKnown() ? QString::number(std::lround(volumeValue() * 100)) + '%' : QString();
}

QString CastServices::formatDuration(qint64 ticks)
{
    // A tick is 100 ns, so ten make a microsecond. 37'250'000'000 ticks are 3725 s: 1 hour, 62 %
    // 60 = 2 minutes and 5 seconds, shown as "1:02:05".
    const qint64 us = ticks / 10;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL % 60;
    const qint64 seconds = us / 1'000'000LL % 60;
    if (hours <= 0)
        return QStringLiteral("%1:%2").arg(us / 60'000'000LL).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

QString CastServices::stateLine() const
{
    if (!m_cast || !m_cast->playbackState())
        return {};
    QString state = *m_cast->playbackState();
    // Only the first letter is raised, and only when there is one: "playing" at 650'000'000 ticks
    // reads "Playing · 1:05".
    if (!state.isEmpty())
        state[0] = state[0].toUpper();
    return state + QStringLiteral(" \u00b7 ") + formatDuration(m_cast->positionTicks());
}

void CastServices::doAction(QCoro::Task<void> task)
{
    runDetached(controlAction(m_snackBars, std::move(task)), lcCastUi, "cast control");
}

void CastServices::togglePlay()
{
    if (playing())
        pause();
    else
        play();
}

void CastServices::play()
{
    if (castActive())
        doAction(m_cast->play(*m_cast->activeKind()));
}

void CastServices::pause()
{
    if (castActive())
        doAction(m_cast->pause(*m_cast->activeKind()));
}

void CastServices::stop()
{
    if (castActive())
        doAction(m_cast->stop(*m_cast->activeKind()));
}

void CastServices::seekTo(double ticks)
{
    // runTimeTicks is 0 without an active item, so a seek then is ignored too. QML passes ticks as
    // a double; they are rounded to whole ticks.
    if (castActive() && runTimeTicks() > 0)
        doAction(m_cast->seek(*m_cast->activeKind(), qint64(std::llround(ticks))));
}

void CastServices::changeVolume(double volume)
{
    if (!castActive())
        return;
    // The slider follows the finger before the target answers.
    m_cast->setKnownVolume(volume);
    doAction(m_cast->setVolume(*m_cast->activeKind(), volume));
}

QVariantList CastServices::tracks(bool audio) const
{
    QVariantList rows;
    if (!active())
        return rows;
    for (const CastTrackRow &row : castTrackRows(*m_cast->activeItem(), audio))
        rows.append(QVariantMap{{QStringLiteral("index"), row.index},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("subtitle"), row.subtitle}});
    return rows;
}

void CastServices::chooseTrack(bool audio, int index)
{
    if (!m_cast || !m_cast->activeItem() || !m_cast->activeTarget())
        return;
    // A copy, so the item used below stays the same whatever happens to the service's active item.
    const AggregatedItem item = *m_cast->activeItem();
    std::shared_ptr<MediaServerClient> client = m_clients ? m_clients->getClientIfExists(item.serverId()) : nullptr;
    // The second lookup runs only when the item's own server has no client yet.
    if (!client && m_clients)
        client = m_clients->clientOfItem(QString());
    if (!client)
        return;
    // Exactly one of the two optionals is set: the audio index or the subtitle index. The other
    // track is left unspecified.
    doAction(sendCastTrackChoice(client, m_cast->activeTarget()->id, item.id(), m_cast->positionTicks(),
                                 audio ? std::optional<int>(index) : std::nullopt,
                                 audio ? std::nullopt : std::optional<int>(index)));
}

void CastServices::onRemoteError()
{
    // Clearing the error below may signal a change again; that second call ends here.
    if (!m_cast || !m_cast->remoteError())
        return;
    const QString message = *m_cast->remoteError();
    // The message is copied before this clears it.
    m_cast->setRemoteError(std::nullopt);
    if (m_snackBars)
        m_snackBars->show(currentAppLocalizations().castingFailed(message));
}

} // namespace tarvo
