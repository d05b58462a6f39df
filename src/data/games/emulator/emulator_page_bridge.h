#pragma once

// What the game player and the plugin's emulator web page say to each other:
// the page's messages read into typed values, the scripts of the calls into
// the page (each first tests that its page function exists, so a page
// without it ignores the call), the query bodies whose answers the player
// reads, and the page's list of adjustable core options.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarvo::games {

// The buttons the player's menus and its hold gesture tell apart.
enum class EmulatorPadButton { up, down, left, right, confirm, cancel, start, select, other };

// A page "gamepad" message's index, in the standard gamepad button layout.
EmulatorPadButton padButtonForPageIndex(int index);
// A desktop gamepad reader's label ("DPAD_UP", "BUTTON_2", "START", ...).
EmulatorPadButton padButtonForLabel(const QString &label);

struct EmulatorPageMessage {
    enum class Kind {
        ignored,           // no arguments, or the first is no object with a text "type"
        ready,             // "velkora-ready"
        gamepad,           // "gamepad": button, pressed
        menuRequest,       // "velkora-menu-request"
        controlsClosed,    // "velkora-controls-closed": reason ("close" when absent)
        contractViolation, // "velkora-emulator-contract-violation": missing
        unknown,           // any other type
    };
    Kind kind = Kind::ignored;
    QString type;
    EmulatorPadButton button = EmulatorPadButton::other;
    bool pressed = false;
    QString reason;
    QString missing;
};

// Reads the first of the arguments the page passed to its message handler.
EmulatorPageMessage readPageMessage(const QVariantList &arguments);
// Gaps of older pages that are expected and not worth a log line.
bool isToleratedContractGap(const QString &missing);

struct EmulatorChoice {
    QString value;
    QString label;
    bool operator==(const EmulatorChoice &) const = default;
};

struct EmulatorOption {
    QString id;
    QString label;
    QList<EmulatorChoice> choices; // never empty
    int selected = 0;              // index into choices
    bool operator==(const EmulatorOption &) const = default;
};

// The page's options document (a JSON list); anything unreadable gives none.
QList<EmulatorOption> readEmulatorOptions(const QString &text);

// The bytes of the page's Base64 state text (the standard alphabet, padding
// optional but exact when present), nothing when the text is not Base64.
// Several times faster than the general decoder on a state of megabytes.
std::optional<QByteArray> readPageStateText(QStringView text);

namespace emulator_page {

// The version of the page's controller-settings interface this player speaks.
constexpr int kControlsApiVersion = 1;

// Injected before the page's scripts.
QString hideOnScreenGamepadScript();
QString preloadSettingsScript(const QString &settings);

// Calls without an answer.
QString pause(bool paused);
QString gamepadInput(const QString &label, bool pressed, const QVariantMap &device);
QString controlInput(const QString &label, bool pressed, const std::optional<QVariantMap> &device);
QString setOption(const QString &id, const QString &value);
QString fastForward(bool on);
QString restart();
QString loadState(const QByteArray &state);
QString registerGamepads(const QVariantList &devices);

// Query bodies (a function body whose return value is the answer).
QString settingsQuery();
QString stateQuery();
QString optionsQuery();
QString controlsStillOpenQuery();
QString openControlsQuery();

} // namespace emulator_page

} // namespace tarvo::games
