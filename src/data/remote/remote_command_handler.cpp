/*
 * Carries out commands that arrive over the server's socket: volume, navigation, text input,
 * playback state and requests to play items. handleRemoteCommand sorts them by message type; quick
 * ones act at once, and longer ones run as coroutines under guarded, which logs their failures.
 * Volume commands pass through a queue, since each one starts from the volume the last one left.
 * Going home, searching and playing exclude one another: starting one cancels a pending navigation
 * and closes the current search session, and the older steps notice this after their next wait.
 */
#include "data/remote/remote_command_handler.h"

#include <async_support/flow_guard.h>
#include "auth/services/media_server_client_factory.h"

#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcRemote, "tarvotv.remote")

namespace tarvo {

using json = nlohmann::json;

RemoteCommandHandler::RemoteCommandHandler(Collaborators collaborators, QObject *parent)
    : QObject(parent), c(std::move(collaborators))
{
    // Default objects stand in for absent collaborators, so the rest of the class uses both
    // pointers without testing them.
    if (!c.playback)
        c.playback = std::make_shared<RemotePlaybackControl>();
    if (!c.ui)
        c.ui = std::make_shared<RemoteUiControl>();
}

void RemoteCommandHandler::endSession()
{
    // Queued volume commands are not removed here; their tickets turn stale and
    // runNextVolumeCommand discards them. Cancelling the navigations stops a pending way home at
    // its next check.
    m_sessions.cancel();
    m_navigations.cancel();
    closeRemoteSearch();
}

void RemoteCommandHandler::handleRemoteCommand(const ServerWebSocketMessage &message, const QString &serverId)
{
    if (const auto *general = std::get_if<GeneralCommandMessage>(&message)) {
        // Command names are compared in lower case throughout, so "SetVolume" and "setvolume" are
        // the same. Messages of other kinds fall through without effect.
        if (isVolumeCommand(general->name.toLower()))
            enqueueVolume(*general);
        else
            handleGeneral(*general);
    } else if (const auto *playstate = std::get_if<PlaystateMessage>(&message)) {
        handlePlaystate(*playstate);
    } else if (const auto *play = std::get_if<PlayMessage>(&message)) {
        handlePlay(*play, serverId);
    }
}

// Accepts both a fraction and a percentage: "0.5" gives 50, "40" stays 40 and "150" is cut to 100.
// Exactly 1 counts as one percent, since the fraction test excludes it. Text that is no finite
// number gives no value, and the volume is left alone.
std::optional<double> RemoteCommandHandler::normalizeVolume(const QString &argument)
{
    bool ok = false;
    double v = argument.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (v > 0 && v < 1)
        v *= 100;
    return std::clamp(v, 0.0, 100.0);
}

// The callers do not await the result, so an exception has to end here. The log gets the type of
// the error and not its text.
QCoro::Task<void> RemoteCommandHandler::guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcRemote) << "Remote command failed:" << typeid(error).name();
    }
}

// Volume commands run one after another, in arrival order; those of an
// earlier session are dropped.
bool RemoteCommandHandler::isVolumeCommand(const QString &lowerName)
{
    static const QStringList names{QStringLiteral("setvolume"), QStringLiteral("volumeup"),
                                   QStringLiteral("volumedown"), QStringLiteral("mute"),
                                   QStringLiteral("unmute"),    QStringLiteral("togglemute")};
    return names.contains(lowerName);
}

void RemoteCommandHandler::enqueueVolume(const GeneralCommandMessage &command)
{
    // The ticket is taken on arrival, which ties the command to the session it came in, however
    // long it waits in the queue. A drain that is already running picks it up, so a second one
    // must not be started.
    m_volumeQueue.append(PendingVolume{command, m_sessions.join(this)});
    if (!m_volumeRunning)
        drainVolumeCommands();
}

QCoro::Task<void> RemoteCommandHandler::drainVolumeCommands()
{
    m_volumeRunning = true;
    // This ticket follows the handler's lifetime and not the session, so the drain carries on with
    // the next session's commands after endSession. It is tested before the members are touched
    // again, as the handler may be gone after a wait.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    while (alive && !m_volumeQueue.isEmpty())
        co_await runNextVolumeCommand();
    if (alive)
        m_volumeRunning = false;
}

QCoro::Task<void> RemoteCommandHandler::runNextVolumeCommand()
{
    // Taken off the queue before the session test, so that a stale command is used up and the
    // drain moves on.
    const PendingVolume next = m_volumeQueue.takeFirst();
    if (!next.session)
        co_return;
    co_await guarded(applyVolumeCommand(next.command));
}

QCoro::Task<void> RemoteCommandHandler::applyVolumeCommand(GeneralCommandMessage command)
{
    const QString name = command.name.toLower();
    // Read when the command's turn comes and not when it arrived. With the volume at 50, two quick
    // "volumeup" commands lead to 60 and then 70 instead of 60 twice.
    const double current = c.playback->volume();
    if (name == QLatin1String("setvolume")) {
        const std::optional<double> v = normalizeVolume(command.argument(QStringLiteral("Volume")).value_or(QString()));
        if (v)
            co_await setVolume(*v);
    } else if (name == QLatin1String("volumeup")) {
        co_await setVolume(current + 10);
    } else if (name == QLatin1String("volumedown")) {
        co_await setVolume(current - 10);
    } else if (name == QLatin1String("mute") || (name == QLatin1String("togglemute") && current > 0)) {
        if (current > 0) {
            // Kept before the volume drops to zero, as this is the level that unmuting returns to.
            // A second "mute" finds zero and leaves the kept level alone.
            m_lastNonZeroVolume = current;
            co_await setVolume(0);
        }
    } else if (name == QLatin1String("unmute") || name == QLatin1String("togglemute")) {
        if (current <= 0)
            co_await setVolume(m_lastNonZeroVolume);
    }
}

// The clamp here lets the callers add and subtract freely: 95 plus 10 becomes 100, and 5 minus 10
// becomes 0. Without an engine the command has no effect.
QCoro::Task<void> RemoteCommandHandler::setVolume(double volume)
{
    if (!c.playback->hasEngine())
        co_return;
    co_await c.playback->setVolume(std::clamp(volume, 0.0, 100.0));
    rememberVolume();
}

void RemoteCommandHandler::rememberVolume()
{
    // Zero is skipped, otherwise muting would overwrite the level to return to.
    if (c.playback->volume() > 0)
        m_lastNonZeroVolume = c.playback->volume();
}

void RemoteCommandHandler::handleGeneral(const GeneralCommandMessage &command)
{
    const QString name = command.name.toLower();
    const auto arg = [&](const char *key) { return command.argument(QString::fromLatin1(key)); };
    auto &p = *c.playback;
    if (name == QLatin1String("displaymessage")) {
        const QString text = arg("Text").value_or(QString());
        if (!text.trimmed().isEmpty())
            guarded(showRemoteMessage(arg("Header").value_or(QString()), text));
    } else if (name == QLatin1String("togglefullscreen")) {
        c.ui->toggleFullscreen();
    } else if (name == QLatin1String("moveup")) {
        remoteNavigate(RemoteKey::up);
    } else if (name == QLatin1String("movedown")) {
        remoteNavigate(RemoteKey::down);
    } else if (name == QLatin1String("moveleft")) {
        remoteNavigate(RemoteKey::left);
    } else if (name == QLatin1String("moveright")) {
        remoteNavigate(RemoteKey::right);
    } else if (name == QLatin1String("select")) {
        remoteNavigate(RemoteKey::select);
    } else if (name == QLatin1String("back")) {
        // Back also abandons a pending way home. A search whose screen has not appeared yet is
        // closed too, or its steps would still open the screen after the user went back. The key
        // press itself follows in either case.
        m_navigations.cancel();
        if (m_search && m_search->isOpen() && m_search->waitingForScreen())
            closeRemoteSearch();
        remoteNavigate(RemoteKey::back);
    } else if (name == QLatin1String("setaudiostreamindex")) {
        bool ok = false;
        const int index = arg("Index").value_or(QString()).trimmed().toInt(&ok);
        // An index that is missing or not a number is ignored instead of being read as track 0.
        if (ok)
            p.changeAudioTrack(index);
    } else if (name == QLatin1String("setsubtitlestreamindex")) {
        bool ok = false;
        const int index = arg("Index").value_or(QString()).trimmed().toInt(&ok);
        // A negative index turns the subtitles off.
        if (ok)
            index < 0 ? p.disableSubtitles() : p.changeSubtitleTrack(index);
    } else if (name == QLatin1String("setrepeatmode")) {
        if (auto mode = arg("RepeatMode")) {
            const QString m = mode->toLower();
            // Any other mode text gives 0. The player offers a step to the next mode and no direct
            // choice, so the loop steps until the mode matches; the limit of three keeps it from
            // running on if the target is not reached.
            const int target = m == QLatin1String("repeatall") ? 1 : m == QLatin1String("repeatone") ? 2 : 0;
            for (int i = 0; i < 3 && p.repeatMode() != target; ++i)
                p.toggleRepeat();
        }
    } else if (name == QLatin1String("setshufflequeue")) {
        if (auto mode = arg("ShuffleMode")) {
            const bool wanted = mode->toLower() == QLatin1String("shuffle");
            // There is just a toggle, so it is used when the state differs; repeating the same
            // command changes nothing.
            if (wanted != p.shuffled())
                p.toggleShuffle();
        }
    } else if (name == QLatin1String("gohome")) {
        // beginGoHome runs to its end first, as it makes the argument; the ticket it returns then
        // guards the steps that wait.
        guarded(goHomeSteps(beginGoHome()));
    } else if (name == QLatin1String("gotosearch")) {
        guarded(openRemoteSearch(c.ui->createSearchSession(arg("VelkoraInputId"))));
    } else if (name == QLatin1String("sendstring")) {
        handleSendString(command);
    }
}

void RemoteCommandHandler::remoteNavigate(RemoteKey key)
{
    // The simulated key press comes first. If it is not taken, select and back have a direct
    // substitute, and the arrow keys do nothing.
    if (c.ui->tapKey(key))
        return;
    if (key == RemoteKey::select)
        c.ui->activatePrimaryFocus();
    else if (key == RemoteKey::back)
        c.ui->popRoute();
}

// The texts are taken by value because the command they came from may be gone after the wait. The
// message appears inside the app if the system notification was not shown.
QCoro::Task<void> RemoteCommandHandler::showRemoteMessage(QString header, QString text)
{
    const bool shown = co_await c.ui->showSystemNotification(header, text);
    if (!shown)
        showInAppMessage(header, text);
}

void RemoteCommandHandler::showInAppMessage(const QString &header, const QString &text)
{
    const QString title = header.trimmed().isEmpty() ? c.ui->defaultMessageTitle() : header.trimmed();
    c.ui->showFloatingNotification(title, text.trimmed());
}

FlowTicket RemoteCommandHandler::beginGoHome()
{
    c.ui->wakeScreen();
    // Starting a navigation makes the ticket of an earlier one stale, so of two quick requests the
    // later one finishes.
    const FlowTicket navigation = m_navigations.start(this);
    closeRemoteSearch();
    c.ui->closeKeyboard();
    return navigation;
}

// Gives up after each wait when a later navigation (or a switch) made its
// ticket stale.
QCoro::Task<void> RemoteCommandHandler::goHomeSteps(FlowTicket navigation)
{
    co_await c.ui->closeOverlays();
    if (!navigation)
        co_return;
    co_await c.playback->stop();
    if (!navigation)
        co_return;
    c.ui->go(QStringLiteral("/home"));
}

void RemoteCommandHandler::closeRemoteSearch()
{
    if (!m_search)
        return;
    // The member is emptied before close runs, so a call that comes back here finds no session.
    // The local pointer keeps the session alive until close returns.
    const auto session = std::exchange(m_search, nullptr);
    session->close();
}

void RemoteCommandHandler::handleSendString(const GeneralCommandMessage &command)
{
    // The user has left the search screen the session was shown on.
    if (m_search && !m_search->waitingForScreen() && c.ui->currentPath() != QLatin1String("/search"))
        closeRemoteSearch();
    // An open session takes the text directly, even while its screen is still on the way.
    if (m_search && m_search->isOpen()) {
        c.ui->wakeScreen();
        m_search->receive(command.arguments);
        return;
    }
    // Input for a remote search that is no longer open.
    if (command.argument(QStringLiteral("VelkoraInputId")))
        return;
    auto session = c.ui->createSearchSession(std::nullopt);
    // The text goes in before the search is opened, so the session already holds it when the
    // screen is shown.
    session->receive(command.arguments);
    guarded(openRemoteSearch(session));
}

QCoro::Task<void> RemoteCommandHandler::openRemoteSearch(std::shared_ptr<RemoteSearchSession> session)
{
    // Pending navigations and the older session have to go before the new session is stored:
    // otherwise a way home still under way could leave the search screen, and closeRemoteSearch
    // would close the new session.
    m_navigations.cancel();
    closeRemoteSearch();
    m_search = session;
    c.ui->wakeScreen();
    try {
        co_await openRemoteSearchSteps(session);
    } catch (...) {
        // Closes the session this call was given and not m_search, which may hold a later one by
        // now. The error goes on to guarded for the log.
        session->close();
        throw;
    }
}

// Stops once the session was closed meanwhile (a later search, Back, going
// home, a play request or a switch).
QCoro::Task<void> RemoteCommandHandler::openRemoteSearchSteps(std::shared_ptr<RemoteSearchSession> session)
{
    c.ui->closeKeyboard();
    co_await c.ui->closeOverlays();
    if (!session->isOpen())
        co_return;
    co_await c.playback->stop();
    if (!session->isOpen())
        co_return;
    showSearchRoute(session);
}

void RemoteCommandHandler::showSearchRoute(const std::shared_ptr<RemoteSearchSession> &session)
{
    const QString path = c.ui->currentPath();
    // A search or player screen is replaced, so that Back does not lead to a second search or to a
    // player whose playback was just stopped. Other screens stay underneath.
    if (path == QLatin1String("/search") || c.ui->isPlayerRoute(path))
        c.ui->replace(QStringLiteral("/search"), session);
    else
        c.ui->push(QStringLiteral("/search"), session);
}

void RemoteCommandHandler::skip(qint64 deltaMs)
{
    auto &p = *c.playback;
    // Kept between the start and the end: at 95000 ms of 100000, a skip of 30000 lands on 100000,
    // and at 5000 a skip of -10000 lands on 0. A duration of 0 sets no upper limit.
    qint64 target = std::max<qint64>(0, p.positionMs() + deltaMs);
    if (p.durationMs() > 0 && p.durationMs() < target)
        target = p.durationMs();
    p.seekToMs(target);
}

void RemoteCommandHandler::handlePlaystate(const PlaystateMessage &command)
{
    auto &p = *c.playback;
    const QString name = command.command.toLower();
    if (name == QLatin1String("pause"))
        p.pause();
    else if (name == QLatin1String("unpause") || name == QLatin1String("play"))
        p.resume();
    else if (name == QLatin1String("playpause"))
        p.isPlaying() ? p.pause() : p.resume();
    else if (name == QLatin1String("stop"))
        guarded(p.stop());
    else if (name == QLatin1String("seek")) {
        if (command.seekPositionTicks && *command.seekPositionTicks > 0)
            p.seekToMs(*command.seekPositionTicks / 10000);
    } else if (name == QLatin1String("nexttrack"))
        p.next();
    else if (name == QLatin1String("previoustrack"))
        p.previous();
    else if (name == QLatin1String("rewind"))
        skip(-p.skipBackMs());
    else if (name == QLatin1String("fastforward"))
        skip(p.skipForwardMs());
}

void RemoteCommandHandler::handlePlay(const PlayMessage &message, const QString &serverId)
{
    if (serverId.isEmpty())
        return;
    auto client = c.factory->getClientIfExists(serverId);
    if (!client || message.itemIds.isEmpty()) {
        qCDebug(lcRemote) << "Remote play ignored:" << (client ? "no items" : "no client for its server");
        return;
    }
    // A copy, because the list may be shortened while the message stays as it came.
    QStringList ids = message.itemIds;
    if (ids.size() > kMaxRemotePlayItems) {
        qCWarning(lcRemote) << "Remote play takes the first" << kMaxRemotePlayItems << "of" << ids.size() << "items";
        ids.resize(kMaxRemotePlayItems);
    }
    // The coroutine takes the message, client and ids by value, since the references given to this
    // method need not outlast its first wait.
    guarded(playWhenFetched(message, std::move(client), serverId, std::move(ids)));
}

// The items are fetched a page at a time, one items request for a page's
// ids, so a long request never floods the server; they play in the message's
// order, and an id the server does not answer (or a page that fails) is left out.
QCoro::Task<void> RemoteCommandHandler::playWhenFetched(PlayMessage message, std::shared_ptr<MediaServerClient> client,
                                                       QString serverId, QStringList ids)
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    QList<AggregatedItem> items;
    for (qsizetype from = 0; from < ids.size(); from += kRemotePlayPage) {
        const QStringList page = ids.mid(from, kRemotePlayPage);
        // Duplicates are asked for once but played as often as they were named: for A, B, A the
        // request holds A and B, and the loop over the page below still adds three items.
        QStringList unique = page;
        unique.removeDuplicates();
        QHash<QString, AggregatedItem> byId;
        try {
            ItemsQuery query;
            query.ids = unique;
            query.fields = QStringLiteral("MediaSources,MediaStreams,Chapters,Overview");
            const json answer = co_await client->itemsApi().getItems(query);
            if (!alive)
                co_return;
            // An answer of an unexpected shape counts as an empty page instead of an error.
            const auto list = answer.is_object() ? answer.find("Items") : answer.end();
            if (list != answer.end() && list->is_array()) {
                for (const json &raw : *list) {
                    AggregatedItem item = AggregatedItem::fromServer(serverId, raw);
                    if (!item.id().isEmpty())
                        byId.insert(item.id(), std::move(item));
                }
            }
        } catch (const std::exception &error) {
            if (!alive)
                co_return;
            qCWarning(lcRemote) << "Remote play leaves out a page of items it could not fetch:" << error.what();
        }
        // Walks the requested ids and not the answer, whose order may differ.
        for (const QString &id : page) {
            const auto found = byId.constFind(id);
            if (found != byId.cend())
                items.append(*found);
        }
    }
    // Lets go of the client before playback starts, as the fetching is done.
    client.reset();
    if (alive)
        playFetched(message, items);
}

void RemoteCommandHandler::playFetched(const PlayMessage &message, QList<AggregatedItem> items)
{
    if (items.isEmpty())
        return;
    // The list is not empty here, so the upper bound is at least 0. The index is held to what was
    // fetched: 7 with three items becomes 2.
    const int start = int(std::clamp<qint64>(message.startIndex, 0, items.size() - 1));
    const QString command = message.playCommand.toLower();
    if (command == QLatin1String("playnext")) {
        // Goes backwards because each item is put directly after the current one: inserting C, B
        // and then A leaves A, B, C.
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            c.playback->insertNext(items.at(i));
        return;
    }
    if (command == QLatin1String("playlast") || command == QLatin1String("enqueue")) {
        c.playback->addItems(items);
        return;
    }
    // Every other command starts a new queue. A way home or a search still waiting would go on to
    // stop playback, so both are ended before it starts.
    m_navigations.cancel();
    closeRemoteSearch();
    // The item that plays first decides about live TV and the player screen for the whole queue.
    const json &first = items.at(start).rawData();
    const std::string type = first.value("Type", std::string());
    const bool liveTv = type == "TvChannel" || type == "LiveTvChannel" || type == "Program"
        || first.contains("ChannelId") || first.contains("TimerId");
    const bool directPlay = liveTv ? c.playback->liveTvDirectPlay() : true;
    const QString path = c.ui->currentPath();
    // Either player screen is kept if it is already open, so a new request does not stack a second
    // one.
    if (path != QLatin1String("/player/video") && path != QLatin1String("/player/audio")) {
        const bool audio = type == "Audio" || type == "MusicAlbum" || type == "AudioBook"
            || first.value("MediaType", std::string()) == "Audio";
        c.ui->push(audio ? QStringLiteral("/player/audio") : QStringLiteral("/player/video"));
    }
    const qint64 startMs = message.startPositionTicks && *message.startPositionTicks > 0
        ? *message.startPositionTicks / 10000
        : 0;
    const auto index = [](const std::optional<qint64> &value) {
        // An absent index stays absent and does not turn into track 0.
        return value ? std::optional<int>(int(*value)) : std::nullopt;
    };
    PlayRequest request;
    request.queue = items;
    request.startIndex = start;
    request.startPositionMs = startMs;
    request.audioStreamIndex = index(message.audioStreamIndex);
    request.subtitleStreamIndex = index(message.subtitleStreamIndex);
    request.mediaSourceId = message.mediaSourceId;
    // Items that are not live TV allow all three methods. For live TV the choice is exclusive:
    // with direct play the flags are true, true, false, and without it false, false, true.
    request.methods = StreamMethods{directPlay, directPlay, !(liveTv && directPlay)};
    c.playback->play(std::move(request));
}

} // namespace tarvo
