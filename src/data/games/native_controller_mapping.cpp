/*
 * Keeps controller layouts and player assignments as values, turns them into compact JSON and
 * back, and stores them through the games API's save calls. A change copies the value, edits the
 * copy and returns it; the caller then hands it to a save function, which encodes it at once and
 * retries the upload on transient failures. Loading runs the other way, from bytes through UTF-8
 * text to JSON, and reports whether the stored document was readable so that the caller knows when
 * not to overwrite it. Parsing drops single bad entries instead of rejecting the whole document.
 */
#include "data/games/native_controller_mapping.h"

#include "data/games/games_log.h"
#include "platform/transient_failures.h"

#include <server_core/api/games_api.h>
#include <server_core/errors.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace tarvo::games {

namespace {

constexpr qsizetype kMaxDocumentBytes = 1024 * 1024;

// Accepts a JSON number or a numeric string, so 3 and "3" both give 3. A fraction is cut towards
// zero (3.9 gives 3). The range is tested before the cast, because casting a double that does not
// fit an int is undefined.
std::optional<int> integerOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d < -2147483648.0 || d > 2147483647.0)
            return std::nullopt;
        return static_cast<int>(d);
    }
    if (value.isString()) {
        bool ok = false;
        const int v = value.toString().toInt(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

// Keys that are not integers are skipped, which lets the root object be read directly:
// "controllerTypes" and the other named sections fall out here. The entry "1000": 0 becomes code
// 1000 bound to RetroPadButton::b, while an id such as 16 is dropped.
Bindings readBindings(const QJsonObject &object)
{
    Bindings bindings;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const int code = it.key().toInt(&ok);
        if (!ok)
            continue;
        const auto id = integerOf(it.value());
        if (!id)
            continue;
        if (const auto button = retroPadButtonOfId(*id))
            bindings.insert(code, *button);
    }
    return bindings;
}

QJsonObject writeBindings(const Bindings &bindings)
{
    QJsonObject object;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        object.insert(QString::number(it.key()), static_cast<int>(it.value()));
    return object;
}

// Keeps a button on at most one input code: other codes holding it are removed first, then the
// code takes it and loses its former button. From {1000: b, 1001: a}, binding 1000 to a leaves
// {1000: a}, with b bound to nothing.
Bindings rebound(Bindings bindings, int code, RetroPadButton button)
{
    for (auto it = bindings.begin(); it != bindings.end();) {
        if (it.value() == button)
            it = bindings.erase(it);
        else
            ++it;
    }
    bindings.insert(code, button);
    return bindings;
}

std::optional<QJsonObject> objectOf(const QString &text)
{
    // The limit is compared with the count of UTF-16 units and is tested before any conversion or
    // parsing.
    if (text.size() > kMaxDocumentBytes)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Scalars become text, so a device id stored as the number 12 reads as "12". Null, arrays and
// objects give an empty string, which the callers treat as no usable value.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Bytes of a save as text; none when they are not UTF-8.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The assignment to QString is what runs the decoding, so the error flag means something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

const QList<RetroPadButton> &retroPadButtons()
{
    static const QList<RetroPadButton> all = [] {
        QList<RetroPadButton> ids;
        for (int id = 0; id < 16; ++id)
            ids.append(static_cast<RetroPadButton>(id));
        return ids;
    }();
    return all;
}

QString NativeControllerDevice::portLabel() const
{
    return holdsPort() ? QStringLiteral("Player ") + QString::number(*port + 1) : QStringLiteral("Unassigned");
}

QString NativeControllerDevice::playerLabel() const
{
    // Port 0 gives "Player 1", with the suffix when pinned. A device that cannot play holds no
    // port, whatever its port number says.
    if (holdsPort())
        return portLabel() + (pinned ? QStringLiteral(" \u00b7 pinned") : QString());
    return deviceClass == DeviceClass::gamepad ? QStringLiteral("Unassigned") : QStringLiteral("Menu & navigation");
}

std::optional<RetroPadButton> retroPadButtonOfId(int id)
{
    if (id < 0 || id > 15)
        return std::nullopt;
    return static_cast<RetroPadButton>(id);
}

QString retroPadButtonLabel(RetroPadButton button)
{
    // Indexed by the enum's value, so the order must follow the ids 0 to 15 exactly.
    static const char *labels[] = {"B", "Y", "Select", "Start", "Up", "Down", "Left", "Right",
                                   "A", "X", "L1", "R1", "L2", "R2", "L3", "R3"};
    return QString::fromLatin1(labels[static_cast<int>(button)]);
}

QString wireName(StickSnapMode mode)
{
    switch (mode) {
    case StickSnapMode::eightWay:
        return QStringLiteral("eight");
    case StickSnapMode::fourWay:
        return QStringLiteral("four");
    case StickSnapMode::off:
        break;
    }
    return QStringLiteral("off");
}

const QStringList &desktopGamepadButtonNames()
{
    // A name's position is part of its input code, and those codes are stored in saved mappings.
    // Inserting or reordering names would silently change what existing bindings refer to; new
    // names belong at the end.
    static const QStringList names{
        QStringLiteral("a"),         QStringLiteral("b"),           QStringLiteral("x"),
        QStringLiteral("y"),         QStringLiteral("leftBumper"),  QStringLiteral("rightBumper"),
        QStringLiteral("leftTrigger"), QStringLiteral("rightTrigger"), QStringLiteral("back"),
        QStringLiteral("start"),     QStringLiteral("home"),        QStringLiteral("leftStick"),
        QStringLiteral("rightStick"), QStringLiteral("dpadUp"),     QStringLiteral("dpadDown"),
        QStringLiteral("dpadLeft"),  QStringLiteral("dpadRight"),   QStringLiteral("touchpad")};
    return names;
}

const QMap<int, QString> &desktopGamepadButtonsByCode()
{
    static const QMap<int, QString> byCode = [] {
        QMap<int, QString> m;
        const QStringList &names = desktopGamepadButtonNames();
        // "a" gets 1000 and "touchpad", at position 17, gets 1017.
        for (int i = 0; i < names.size(); ++i)
            m.insert(1000 + i, names.at(i));
        return m;
    }();
    return byCode;
}

QString desktopControllerDeviceId(const QString &gamepadId) { return QStringLiteral("pad:") + gamepadId; }

Bindings NativeControllerMapping::bindingsForGame(const QString &gameId) const
{
    const auto it = bindingsByGame.constFind(gameId);
    // A game's own bindings replace the defaults as a whole; the two are not merged. An override
    // that is present but empty therefore means no bindings at all.
    return it == bindingsByGame.constEnd() ? defaultBindings : *it;
}

NativeControllerMapping NativeControllerMapping::withBinding(int code, RetroPadButton button) const
{
    NativeControllerMapping m = *this;
    m.defaultBindings = rebound(defaultBindings, code, button);
    return m;
}

NativeControllerMapping NativeControllerMapping::withBindingForGame(const QString &gameId, int code,
                                                                    RetroPadButton button) const
{
    if (gameId.isEmpty())
        return withBinding(code, button);
    NativeControllerMapping m = *this;
    // The first change for a game starts from a copy of the defaults, since bindingsForGame falls
    // back to them. From then on the game no longer follows later changes to the defaults.
    m.bindingsByGame.insert(gameId, rebound(bindingsForGame(gameId), code, button));
    return m;
}

NativeControllerMapping NativeControllerMapping::withBindingsForGame(const QString &gameId, const Bindings &bindings) const
{
    NativeControllerMapping m = *this;
    if (gameId.isEmpty())
        m.defaultBindings = bindings;
    else
        m.bindingsByGame.insert(gameId, bindings);
    return m;
}

NativeControllerMapping NativeControllerMapping::withControllerType(const QString &coreId, int type) const
{
    NativeControllerMapping m = *this;
    // Type 1 is what controllerTypeForCore returns for an absent core, so it is stored by removing
    // the entry. A mapping set back to 1 thus compares equal to one never changed.
    if (type == 1)
        m.controllerTypes.remove(coreId);
    else
        m.controllerTypes.insert(coreId, type);
    return m;
}

NativeControllerMapping NativeControllerMapping::withSnap(const QString &gameId, StickSnapMode mode) const
{
    NativeControllerMapping m = *this;
    // Off is the default in snapForGame, so choosing it removes the entry, as with type 1 above.
    if (mode == StickSnapMode::off)
        m.snapByGame.remove(gameId);
    else
        m.snapByGame.insert(gameId, mode);
    return m;
}

QString NativeControllerMapping::toJson() const
{
    // The default bindings sit directly in the root, with codes as keys, beside the named sections
    // added below. Those names are not numbers, so they cannot collide with a code. Empty sections
    // are left out.
    QJsonObject root = writeBindings(defaultBindings);
    if (!controllerTypes.isEmpty()) {
        QJsonObject types;
        for (auto it = controllerTypes.cbegin(); it != controllerTypes.cend(); ++it)
            types.insert(it.key(), it.value());
        root.insert(QStringLiteral("controllerTypes"), types);
    }
    if (!snapByGame.isEmpty()) {
        QJsonObject snaps;
        for (auto it = snapByGame.cbegin(); it != snapByGame.cend(); ++it)
            snaps.insert(it.key(), wireName(it.value()));
        root.insert(QStringLiteral("snapByGame"), snaps);
    }
    if (!bindingsByGame.isEmpty()) {
        QJsonObject games;
        for (auto it = bindingsByGame.cbegin(); it != bindingsByGame.cend(); ++it)
            games.insert(it.key(), writeBindings(it.value()));
        root.insert(QStringLiteral("bindingsByGame"), games);
    }
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

NativeControllerMapping NativeControllerMapping::fromJson(const QString &text)
{
    NativeControllerMapping m;
    const auto root = objectOf(text);
    if (!root)
        return m;
    const QJsonValue nested = root->value(QStringLiteral("bindings"));
    // Both layouts are accepted: a nested "bindings" object when there is one, otherwise the root
    // itself, which is the form toJson writes.
    m.defaultBindings = readBindings(nested.isObject() ? nested.toObject() : *root);
    const QJsonValue types = root->value(QStringLiteral("controllerTypes"));
    if (types.isObject()) {
        const QJsonObject o = types.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const auto type = integerOf(it.value());
            // Explicit 1s are dropped here too, which keeps the rule that the default type is
            // never stored whatever the document holds.
            if (!it.key().isEmpty() && type && *type != 1)
                m.controllerTypes.insert(it.key(), *type);
        }
    }
    const QJsonValue snaps = root->value(QStringLiteral("snapByGame"));
    if (snaps.isObject()) {
        const QJsonObject o = snaps.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString wire = textOf(it.value());
            // Text matching neither "eight" nor "four" leaves the mode off, and the entry is then
            // dropped.
            StickSnapMode mode = StickSnapMode::off;
            for (StickSnapMode candidate : {StickSnapMode::eightWay, StickSnapMode::fourWay}) {
                if (wire == wireName(candidate))
                    mode = candidate;
            }
            if (!it.key().isEmpty() && mode != StickSnapMode::off)
                m.snapByGame.insert(it.key(), mode);
        }
    }
    const QJsonValue games = root->value(QStringLiteral("bindingsByGame"));
    if (games.isObject()) {
        const QJsonObject o = games.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // An empty object is kept as an override without bindings; values that are not objects
            // are ignored, so those games use the defaults.
            if (!it.key().isEmpty() && it.value().isObject())
                m.bindingsByGame.insert(it.key(), readBindings(it.value().toObject()));
        }
    }
    return m;
}

std::optional<int> NativeControllerPlayerAssignments::playerFor(const QString &deviceId) const
{
    // The map is walked in ascending order, so a device listed under several players is found
    // under the lowest number.
    for (auto it = players.cbegin(); it != players.cend(); ++it) {
        if (it.value() == deviceId)
            return it.key();
    }
    return std::nullopt;
}

NativeControllerPlayerAssignments NativeControllerPlayerAssignments::withPlayer(const QString &deviceId,
                                                                                std::optional<int> player) const
{
    NativeControllerPlayerAssignments next = *this;
    const std::optional<int> old = playerFor(deviceId);
    if (!player) {
        if (old)
            next.players.remove(*old);
        return next;
    }
    // A player outside 1 to 4 changes nothing: the device keeps the place it had.
    if (*player < 1 || *player > 4)
        return next;
    // Must be read before the insert below overwrites this place; it is empty when nobody held it.
    const QString displaced = players.value(*player);
    next.players.insert(*player, deviceId);
    if (old && *old != *player)
        next.players.remove(*old);
    // Two placed devices swap. With {1: A, 2: B}, giving B player 1 yields {1: B, 2: A}. Had B
    // held no place, A would simply lose player 1, as there is no old place to give it.
    if (!displaced.isEmpty() && displaced != deviceId && old && *old != *player)
        next.players.insert(*old, displaced);
    return next;
}

QString NativeControllerPlayerAssignments::toJson() const
{
    QJsonObject list;
    for (auto it = players.cbegin(); it != players.cend(); ++it)
        list.insert(QString::number(it.key()), it.value());
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("players"), list}}).toJson(QJsonDocument::Compact));
}

// Returns nothing when the text is not an object with a "players" object inside, which differs
// from a valid document with no players. Within the list, entries with a key outside 1 to 4 or an
// empty device id are skipped.
std::optional<NativeControllerPlayerAssignments> NativeControllerPlayerAssignments::tryFromJson(const QString &text)
{
    const auto root = objectOf(text);
    if (!root)
        return std::nullopt;
    const QJsonValue list = root->value(QStringLiteral("players"));
    if (!list.isObject())
        return std::nullopt;
    NativeControllerPlayerAssignments out;
    const QJsonObject o = list.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const int player = it.key().toInt(&ok);
        const QString device = textOf(it.value());
        if (ok && player >= 1 && player <= 4 && !device.isEmpty())
            out.players.insert(player, device);
    }
    return out;
}

QString controllerMappingSaveId(const QString &deviceId)
{
    return QStringLiteral("velkora-native-controller-") + deviceId;
}

QString controllerPlayersSaveId() { return QStringLiteral("velkora-native-controller-players"); }

// The API is held by reference across the await, so it must outlive the task. Failures are logged
// and returned as unreadable, not thrown.
QCoro::Task<ControllerMappingLoad> loadControllerMappingChecked(GamesApi &api, QString deviceId)
{
    try {
        const auto bytes = co_await api.getSave(controllerMappingSaveId(deviceId), QStringLiteral("settings"));
        // Nothing stored yet counts as readable: the caller gets an empty mapping and may write
        // the first one.
        if (!bytes || bytes->isEmpty())
            co_return ControllerMappingLoad{};
        const auto text = utf8Text(*bytes);
        if (!text)
            co_return ControllerMappingLoad{{}, false};
        co_return ControllerMappingLoad{NativeControllerMapping::fromJson(*text), true};
    } catch (...) {
        qCDebug(lcGames) << "Reading the controller mapping failed:" << failureReason(std::current_exception());
    }
    co_return ControllerMappingLoad{{}, false};
}

QCoro::Task<ControllerPlayerAssignmentsLoad> loadControllerPlayerAssignmentsChecked(GamesApi &api)
{
    try {
        const auto bytes = co_await api.getSave(controllerPlayersSaveId(), QStringLiteral("settings"));
        if (!bytes || bytes->isEmpty())
            co_return ControllerPlayerAssignmentsLoad{};
        const auto text = utf8Text(*bytes);
        // Bytes that are not UTF-8 and text without a usable players object both end as
        // unreadable, which protects the stored document from being overwritten.
        const auto read = text ? NativeControllerPlayerAssignments::tryFromJson(*text) : std::nullopt;
        if (!read)
            co_return ControllerPlayerAssignmentsLoad{{}, false};
        co_return ControllerPlayerAssignmentsLoad{*read, true};
    } catch (...) {
        qCDebug(lcGames) << "Reading the player assignments failed:" << failureReason(std::current_exception());
    }
    co_return ControllerPlayerAssignmentsLoad{{}, false};
}

// A separate coroutine taking its arguments by value: they are copied into its frame, so the
// upload does not depend on the captures of the lambda that started it.
static QCoro::Task<void> putSettings(GamesApi *api, QString saveId, QByteArray bytes)
{
    co_await api->putSave(saveId, bytes, QStringLiteral("settings"));
}

QCoro::Task<void> saveControllerMapping(GamesApi &api, std::shared_ptr<Clock> clock, QString deviceId,
                                        NativeControllerMapping mapping)
{
    GamesApi *target = &api;
    const QString saveId = controllerMappingSaveId(deviceId);
    // Encoded once, before the first attempt, so every retry sends the same bytes. The API is
    // captured as a plain pointer and must outlive the returned task, back-off waits included.
    const QByteArray bytes = mapping.toJson().toUtf8();
    std::function<QCoro::Task<void>()> put = [target, saveId, bytes] { return putSettings(target, saveId, bytes); };
    // Not a coroutine itself: g++ 12 cannot keep the retry's default back-off list in a coroutine frame.
    return retryOnTransientFailure<void>(std::move(clock), std::move(put));
}

QCoro::Task<void> saveControllerPlayerAssignments(GamesApi &api, std::shared_ptr<Clock> clock,
                                                  NativeControllerPlayerAssignments assignments)
{
    // The same lifetime rule holds here: the caller keeps the API alive until the last retry has
    // ended.
    GamesApi *target = &api;
    const QByteArray bytes = assignments.toJson().toUtf8();
    std::function<QCoro::Task<void>()> put = [target, bytes] {
        return putSettings(target, controllerPlayersSaveId(), bytes);
    };
    return retryOnTransientFailure<void>(std::move(clock), std::move(put));
}

} // namespace tarvo::games
