#pragma once

// A controller's button layout for native play and the players' controller
// assignments, both kept in the companion plugin's save store so that they
// follow the user. Values are immutable: every change gives a new one.

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class GamesApi;

namespace games {

// The RetroPad joypad buttons by their libretro ids.
enum class RetroPadButton {
    b = 0, y = 1, select = 2, start = 3, up = 4, down = 5, left = 6, right = 7,
    a = 8, x = 9, l1 = 10, r1 = 11, l2 = 12, r2 = 13, l3 = 14, r3 = 15,
};
// The sixteen in id order, as the mapping screen lists them.
const QList<RetroPadButton> &retroPadButtons();
std::optional<RetroPadButton> retroPadButtonOfId(int id);
QString retroPadButtonLabel(RetroPadButton button);

enum class StickSnapMode { off, eightWay, fourWay };
QString wireName(StickSnapMode mode);

// Input codes of desktop gamepad buttons: 1000 + position in this list.
const QStringList &desktopGamepadButtonNames();
// Code -> gamepad button name ("a", ..., "touchpad").
const QMap<int, QString> &desktopGamepadButtonsByCode();
// "pad:" + gamepad id.
QString desktopControllerDeviceId(const QString &gamepadId);

using Bindings = QMap<int, RetroPadButton>;

// One controller the native player offers for remapping.
struct NativeControllerDevice {
    enum class DeviceClass { gamepad, navigation };
    QString id;   // key of the mappings and player assignments
    QString name;
    std::optional<QString> connectionId; // the capture and diagnostics sources' id; none: `id`
    std::optional<int> port;             // 0-based port in the running core
    bool canPlay = false;
    DeviceClass deviceClass = DeviceClass::gamepad;
    bool assignable = false;
    bool pinned = false;

    QString sourceId() const { return connectionId.value_or(id); }
    bool holdsPort() const { return canPlay && port && *port >= 0; }
    // "Player N" while it holds a port, else "Unassigned".
    QString portLabel() const;
    // As portLabel with " · pinned"; else "Unassigned" for a gamepad, "Menu & navigation" otherwise.
    QString playerLabel() const;
    bool operator==(const NativeControllerDevice &) const = default;
};

class NativeControllerMapping {
public:
    Bindings defaultBindings;
    QMap<QString, int> controllerTypes;          // type 1 never stored
    QMap<QString, StickSnapMode> snapByGame;     // off never stored
    QMap<QString, Bindings> bindingsByGame;

    Bindings bindingsForGame(const QString &gameId) const;
    bool hasGameOverride(const QString &gameId) const { return bindingsByGame.contains(gameId); }
    int controllerTypeForCore(const QString &coreId) const { return controllerTypes.value(coreId, 1); }
    StickSnapMode snapForGame(const QString &gameId) const { return snapByGame.value(gameId, StickSnapMode::off); }

    NativeControllerMapping withBinding(int code, RetroPadButton button) const;
    NativeControllerMapping withBindingForGame(const QString &gameId, int code, RetroPadButton button) const;
    NativeControllerMapping withBindingsForGame(const QString &gameId, const Bindings &bindings) const;
    NativeControllerMapping withControllerType(const QString &coreId, int type) const;
    NativeControllerMapping withSnap(const QString &gameId, StickSnapMode mode) const;

    QString toJson() const;
    // Lenient: anything unreadable gives the empty mapping.
    static NativeControllerMapping fromJson(const QString &text);

    bool operator==(const NativeControllerMapping &) const = default;
};

class NativeControllerPlayerAssignments {
public:
    QMap<int, QString> players; // player 1..4 -> device id

    std::optional<int> playerFor(const QString &deviceId) const;
    NativeControllerPlayerAssignments withPlayer(const QString &deviceId, std::optional<int> player) const;
    QString toJson() const;
    static std::optional<NativeControllerPlayerAssignments> tryFromJson(const QString &text);

    bool operator==(const NativeControllerPlayerAssignments &) const = default;
};

// A checked load: `readable` is false when the stored document could not be
// read, so the caller must not write over it.
struct ControllerMappingLoad {
    NativeControllerMapping mapping;
    bool readable = true;
};
struct ControllerPlayerAssignmentsLoad {
    NativeControllerPlayerAssignments assignments;
    bool readable = true;
};

QString controllerMappingSaveId(const QString &deviceId);
QString controllerPlayersSaveId();

QCoro::Task<ControllerMappingLoad> loadControllerMappingChecked(GamesApi &api, QString deviceId);
QCoro::Task<void> saveControllerMapping(GamesApi &api, std::shared_ptr<Clock> clock, QString deviceId,
                                        NativeControllerMapping mapping);
QCoro::Task<ControllerPlayerAssignmentsLoad> loadControllerPlayerAssignmentsChecked(GamesApi &api);
QCoro::Task<void> saveControllerPlayerAssignments(GamesApi &api, std::shared_ptr<Clock> clock,
                                                  NativeControllerPlayerAssignments assignments);

} // namespace games
} // namespace tarvo
