/*
 * Keeps the controller mappings of a running game in step between the server, the core and the
 * screen. Loading reads stored mappings and the core's types, resets types the core does not
 * offer, publishes the result, sends the types to the core and stores what was reset. Edits are
 * published before they are stored, so a failed save still leaves them working for the session.
 * The coroutines share the members and can overlap, so they test a ticket after waiting and before
 * they touch a member again. A table is copied, changed and published without a wait in between,
 * which keeps changes made by others.
 */
#include "playback/games/native_controllers.h"

#include "playback/games/native_game_player.h"

#include <async_support/clock.h>
#include <server_core/api/games_api.h>
#include <server_core/errors.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNativeControllers, "tarvotv.games.controllers")

namespace tarvo::games {

namespace {

const QString kUnreadable = QStringLiteral("Saved mapping could not be read; not overwriting it.");

} // namespace

NativeControllers::NativeControllers(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    if (!m_c.clock)
        m_c.clock = Clock::system();
}

NativeControllers::~NativeControllers()
{
    // Closes both ticket sources that waiting coroutines test when they resume, before they use a
    // member of this object.
    m_refreshes.close();
    m_lifetime.close();
}

std::optional<NativeControllerMapping> NativeControllers::mappingOf(const QString &deviceId) const
{
    const auto it = m_mappings->constFind(deviceId);
    if (it == m_mappings->constEnd())
        return std::nullopt;
    return *it;
}

// The pointer leads into m_devices and is good only until refresh() replaces that list. Copy what
// is needed from it before a co_await.
const NativeControllerDevice *NativeControllers::device(const QString &id) const
{
    for (const NativeControllerDevice &d : m_devices) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// True when the core lists the type at this port and the type is also accepted for this core id.
// With "fbneo" and type 5 listed at port 0 only, port 0 gives true and port 1 false. Type 1 must
// be listed as well, which is why callers test for it separately.
bool NativeControllers::supportedAt(int port, int typeId) const
{
    const QList<CoreControllerType> types = m_types.value(port);
    return std::any_of(types.cbegin(), types.cend(), [&](const CoreControllerType &t) {
        return t.id == typeId && t.isSupportedForCore(m_c.coreId);
    });
}

// Replaces the whole table instead of editing it, so a reader that still holds the old pointer
// keeps a consistent table. Take the copy to change after the last co_await; an older copy would
// undo what was published meanwhile.
void NativeControllers::publish(Mappings mappings)
{
    m_mappings = std::make_shared<const Mappings>(std::move(mappings));
    emit changed();
}

// Works on the caller's copy and on m_devices and m_types, so those two must be up to date before
// the call. The caller publishes the copy and then stores the returned ids.
QSet<QString> NativeControllers::cleanTypes(Mappings &mappings) const
{
    QSet<QString> marked;
    // With no types known nothing can be judged, and going on would reset every stored type other
    // than 1.
    if (m_c.coreId.isEmpty() || m_types.isEmpty())
        return marked;
    for (const NativeControllerDevice &d : m_devices) {
        if (!d.port || !mappings.contains(d.id))
            continue;
        const int type = mappings.value(d.id).controllerTypeForCore(m_c.coreId);
        // Example: type 517 on a device at port 1, where the core lists 1 and 5, goes back to 1
        // and the device is marked.
        if (type != 1 && !supportedAt(*d.port, type)) {
            mappings.insert(d.id, mappings.value(d.id).withControllerType(m_c.coreId, 1));
            marked.insert(d.id);
        }
    }
    return marked;
}

QCoro::Task<void> NativeControllers::load(QList<NativeControllerDevice> devices)
{
    if (m_c.api) {
        const FlowTicket alive = m_lifetime.join(this);
        const std::shared_ptr<GamesApi> api = m_c.api;
        const ControllerPlayerAssignmentsLoad read = co_await loadControllerPlayerAssignmentsChecked(*api);
        if (!alive)
            co_return;
        // Set without a signal of their own; the refresh that follows announces them when it
        // publishes.
        m_assignments = read.assignments;
        m_assignmentsReadable = read.readable;
    }
    co_await refresh(std::move(devices));
}

QCoro::Task<void> NativeControllers::refresh(QList<NativeControllerDevice> devices)
{
    // Started before the first wait, so that an older refresh still reading finds its ticket out
    // of date and publishes nothing.
    const FlowTicket ticket = m_refreshes.start(this);
    if (!m_c.api)
        co_return;
    const std::shared_ptr<GamesApi> api = m_c.api;
    try {
        // Results are collected locally until the reads are done. If one throws, the device list
        // and the mappings stay as they were.
        QList<std::pair<QString, ControllerMappingLoad>> loads;
        for (const NativeControllerDevice &d : devices) {
            if (m_mappings->contains(d.id))
                continue;
            ControllerMappingLoad load = co_await loadControllerMappingChecked(*api, d.id);
            if (!ticket)
                co_return;
            loads.append({d.id, load});
        }
        // Merged with mappings changed meanwhile, never over them.
        Mappings mappings = *m_mappings;
        for (const auto &[id, load] : loads) {
            if (mappings.contains(id))
                continue;
            if (load.readable) {
                mappings.insert(id, load.mapping);
                m_unreadable.remove(id);
            } else {
                // The device gets no entry in the table, so the next refresh tries to read it
                // again. Until a read succeeds, canPersist() keeps its stored mapping from being
                // overwritten.
                m_unreadable.insert(id);
            }
        }
        // Must come before cleanTypes(), which walks this list to find the port of a mapping.
        m_devices = devices;
        const QSet<QString> marked = cleanTypes(mappings);
        publish(std::move(mappings));
        // Before the types have been loaded there is nothing to send; loadControllerTypes() does
        // it once they arrive.
        if (!m_types.isEmpty())
            co_await syncControllerTypes();
        if (!ticket)
            co_return;
        co_await saveQuietly(marked);
    } catch (const std::exception &e) {
        qCWarning(lcNativeControllers) << "[NativeGamePlayerScreen] Controller refresh failed:" << e.what();
    }
}

QCoro::Task<void> NativeControllers::loadControllerTypes()
{
    if (!m_c.player)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    QList<CoreControllerType> types;
    try {
        types = co_await m_c.player->getControllerTypes();
    } catch (const std::exception &e) {
        // A failure goes on with an empty list: the known types are cleared, and no mapping is
        // reset on account of it.
        qCDebug(lcNativeControllers) << "getControllerTypes failed:" << e.what();
    }
    if (!alive)
        co_return;
    TypesByPort byPort;
    for (const CoreControllerType &t : types)
        byPort[t.port].append(t);
    m_types = byPort;
    // Copied after the wait for the host, so edits made during that wait are included.
    Mappings mappings = *m_mappings;
    const QSet<QString> marked = types.isEmpty() ? QSet<QString>() : cleanTypes(mappings);
    publish(std::move(mappings));
    co_await syncControllerTypes();
    if (!alive)
        co_return;
    // The button names are read after the types have been sent, so the answer belongs to the types
    // now set.
    co_await refreshInputDescriptors();
    if (!alive)
        co_return;
    co_await saveQuietly(marked);
}

QCoro::Task<void> NativeControllers::syncControllerTypes()
{
    if (m_c.coreId.isEmpty() || m_types.isEmpty() || !m_c.player)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    // A copy, because the loop waits for the host and a refresh may replace m_devices in the
    // meantime.
    const QList<NativeControllerDevice> devices = m_devices;
    for (const NativeControllerDevice &d : devices) {
        if (!d.canPlay || !d.port)
            continue;
        // Looked up anew for each device, so a mapping edited while an earlier port was being set
        // is sent in its newest form.
        const std::optional<NativeControllerMapping> mapping = mappingOf(d.id);
        int type = mapping ? mapping->controllerTypeForCore(m_c.coreId) : 1;
        if (type != 1 && !supportedAt(*d.port, type))
            type = 1;
        try {
            co_await m_c.player->setControllerType(*d.port, type);
        } catch (const std::exception &e) {
            // A refusal at one port does not keep the remaining ports from being set.
            qCDebug(lcNativeControllers) << "setControllerType failed:" << e.what();
        }
        if (!alive)
            co_return;
    }
}

QCoro::Task<void> NativeControllers::refreshInputDescriptors()
{
    if (!m_c.player)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const CoreInputDescriptors descriptors = co_await m_c.player->getInputDescriptors();
        if (!alive)
            co_return;
        m_descriptors = descriptors;
        emit changed();
    } catch (const std::exception &e) {
        qCWarning(lcNativeControllers) << "[NativeGamePlayerScreen] Could not read input descriptors:" << e.what();
    }
}

// Needs m_c.api to be set; the edit methods check this before they get here. Failures are logged
// and returned as false, so the caller decides whether the user hears of them.
QCoro::Task<bool> NativeControllers::save(QString deviceId, NativeControllerMapping mapping)
{
    const std::shared_ptr<GamesApi> api = m_c.api;
    try {
        co_await saveControllerMapping(*api, m_c.clock, deviceId, std::move(mapping));
    } catch (...) {
        qCWarning(lcNativeControllers) << "Controller mapping not stored:" << failureReason(std::current_exception());
        co_return false;
    }
    co_return true;
}

// Stores mappings that were reset without the user asking, hence no message on failure. The
// current mapping is read just before saving, so a later edit is what gets stored.
QCoro::Task<void> NativeControllers::saveQuietly(QSet<QString> ids)
{
    const FlowTicket alive = m_lifetime.join(this);
    for (const QString &id : ids) {
        const std::optional<NativeControllerMapping> mapping = mappingOf(id);
        if (!mapping || !canPersist(id))
            continue;
        co_await save(id, *mapping);
        if (!alive)
            co_return;
    }
}

QCoro::Task<void> NativeControllers::updateMapping(QString deviceId, NativeControllerMapping mapping)
{
    if (!m_c.api)
        co_return;
    Mappings mappings = *m_mappings;
    mappings.insert(deviceId, mapping);
    // Published before the check below, so the edit works in this session even when it may not be
    // stored.
    publish(std::move(mappings));
    if (!canPersist(deviceId)) {
        emit message(kUnreadable);
        co_return;
    }
    const FlowTicket alive = m_lifetime.join(this);
    const bool saved = co_await save(deviceId, mapping);
    if (alive && !saved)
        emit message(QStringLiteral("Button saved for now, but not to the server."));
}

QCoro::Task<void> NativeControllers::updateControllerType(QString deviceId, int typeId)
{
    if (!m_c.api || m_c.coreId.isEmpty())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const NativeControllerDevice *d = device(deviceId);
    if (d && d->canPlay && d->port && m_c.player) {
        // Copied because the device pointer may be stale after the wait.
        const int port = *d->port;
        bool refused = false;
        try {
            co_await m_c.player->setControllerType(port, typeId);
        } catch (const std::exception &e) {
            qCDebug(lcNativeControllers) << "setControllerType refused:" << e.what();
            // The player passes this error on instead of swallowing it, which is how a refusal is
            // noticed. Nothing is published then, and the old type stays in the mapping.
            refused = true;
        }
        if (!alive)
            co_return;
        if (refused) {
            emit message(QStringLiteral("Controller type not supported by this core."));
            co_return;
        }
    }
    // Read after the core has answered, so button edits made during the wait survive. A device
    // without a mapping starts from an empty one.
    const NativeControllerMapping mapping = mappingOf(deviceId).value_or(NativeControllerMapping{})
                                                .withControllerType(m_c.coreId, typeId);
    Mappings mappings = *m_mappings;
    mappings.insert(deviceId, mapping);
    publish(std::move(mappings));
    if (!canPersist(deviceId)) {
        emit message(kUnreadable);
        co_return;
    }
    const bool saved = co_await save(deviceId, mapping);
    if (alive && !saved)
        emit message(QStringLiteral("Controller type applied for now, but not saved to the server."));
}

QCoro::Task<void> NativeControllers::copyMapping(QString sourceId)
{
    if (!m_c.api || m_c.coreId.isEmpty())
        co_return;
    const NativeControllerDevice *source = device(sourceId);
    const std::optional<NativeControllerMapping> from = mappingOf(sourceId);
    if (!source || !source->canPlay || !source->port || !from)
        co_return;
    QList<NativeControllerDevice> targets;
    for (const NativeControllerDevice &d : m_devices) {
        if (d.id != sourceId && d.canPlay && d.port)
            targets.append(d);
    }
    if (targets.isEmpty())
        co_return;
    const Bindings bindings = from->bindingsForGame(m_c.gameId);
    const int type = from->controllerTypeForCore(m_c.coreId);
    Mappings mappings = *m_mappings;
    for (const NativeControllerDevice &t : targets) {
        // The type must fit the port of the target, not that of the source: type 5 copied to a
        // port that does not offer it becomes 1, while the bindings are copied all the same.
        const int wanted = (type == 1 || supportedAt(*t.port, type)) ? type : 1;
        mappings.insert(t.id, mappings.value(t.id)
                                  .withBindingsForGame(m_c.gameId, bindings)
                                  .withControllerType(m_c.coreId, wanted));
    }
    publish(mappings);
    const FlowTicket alive = m_lifetime.join(this);
    // The core gets the new types before the saves start, so a slow server does not delay them.
    co_await syncControllerTypes();
    if (!alive)
        co_return;
    int attempted = 0;
    int failed = 0;
    bool someUnreadable = false;
    for (const NativeControllerDevice &t : targets) {
        if (!canPersist(t.id)) {
            someUnreadable = true;
            continue;
        }
        // Pads that may not be stored are not counted. With three targets, one of them unreadable
        // and one save failing, the message says 1 of 2.
        ++attempted;
        if (!co_await save(t.id, mappings.value(t.id)))
            ++failed;
        if (!alive)
            co_return;
    }
    if (someUnreadable)
        emit message(kUnreadable);
    if (failed > 0 && failed == attempted)
        emit message(QStringLiteral("Copied for now, but not saved to the server."));
    else if (failed > 0)
        emit message(QStringLiteral("Copied, but %1 of %2 pads were not saved to the server.").arg(failed).arg(attempted));
}

} // namespace tarvo::games
