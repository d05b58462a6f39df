/*
 * Keeps the state of a controller mapping page: which controller is selected, which list or
 * question is open, where its cursor stands, and the rows and message that follow from these.
 * Buttons, taps and captured presses change that state, then refresh() rebuilds the rows for the
 * current mode(). Edits go to m_mapping, a working copy of the selected controller's mapping, and
 * are shown before the host is told to store them. setInputs() brings the host's data back and
 * decides whether that copy is reloaded. The test panel takes its readings from the diagnostics
 * source while it is open.
 */
#include "ui/screens/games/controller_mapping_state.h"

#include "ui/screens/games/controller_test_panel_state.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QHash>
#include <QLoggingCategory>

// The tasks that store a mapping run detached, with no caller waiting for their result, so they
// are given this category.
Q_LOGGING_CATEGORY(lcControllerMapping, "tarvotv.games.mapping")

namespace tarvo {

using namespace games;

namespace {

// Steps through a list and wraps at both ends. The second + n is needed because C++ keeps the sign
// in %: index 0, delta -1, n 5 gives -1, then 4. An empty list gives 0.
int wrappedIndex(int index, int delta, int n) { return n <= 0 ? 0 : ((index + delta) % n + n) % n; }

// Lower case, a-z and 0-9 only.
QString squashed(const QString &text)
{
    QString out;
    for (const QChar c : text.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
    }
    return out;
}

// The keys must match the names in desktopGamepadButtonsByCode(). bindingLabel() reads this with
// value(), so a name added there but not here would show as an empty subtitle.
const QHash<QString, QString> &desktopButtonTexts()
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("a"), QStringLiteral("A / Cross")},
        {QStringLiteral("b"), QStringLiteral("B / Circle")},
        {QStringLiteral("x"), QStringLiteral("X / Square")},
        {QStringLiteral("y"), QStringLiteral("Y / Triangle")},
        {QStringLiteral("leftBumper"), QStringLiteral("Left bumper")},
        {QStringLiteral("rightBumper"), QStringLiteral("Right bumper")},
        {QStringLiteral("leftTrigger"), QStringLiteral("Left trigger")},
        {QStringLiteral("rightTrigger"), QStringLiteral("Right trigger")},
        {QStringLiteral("back"), QStringLiteral("Back / Select")},
        {QStringLiteral("start"), QStringLiteral("Start / Menu")},
        {QStringLiteral("home"), QStringLiteral("Guide")},
        {QStringLiteral("leftStick"), QStringLiteral("Left stick click")},
        {QStringLiteral("rightStick"), QStringLiteral("Right stick click")},
        {QStringLiteral("dpadUp"), QStringLiteral("D-pad Up")},
        {QStringLiteral("dpadDown"), QStringLiteral("D-pad Down")},
        {QStringLiteral("dpadLeft"), QStringLiteral("D-pad Left")},
        {QStringLiteral("dpadRight"), QStringLiteral("D-pad Right")},
        {QStringLiteral("touchpad"), QStringLiteral("Touchpad")},
    };
    return texts;
}

// Keyed by Android key code. bindingLabel() comes here only after the desktop codes, and shows the
// bare number for a code in neither table.
const QHash<int, QString> &androidKeyTexts()
{
    static const QHash<int, QString> texts{
        {19, QStringLiteral("D-pad up")},     {20, QStringLiteral("D-pad down")},    {21, QStringLiteral("D-pad left")},
        {22, QStringLiteral("D-pad right")},  {23, QStringLiteral("D-pad centre")},  {66, QStringLiteral("Enter")},
        {111, QStringLiteral("Escape")},      {82, QStringLiteral("Menu")},          {85, QStringLiteral("Play/Pause")},
        {86, QStringLiteral("Stop")},         {87, QStringLiteral("Next")},          {88, QStringLiteral("Previous")},
        {89, QStringLiteral("Rewind")},       {90, QStringLiteral("Fast forward")},  {126, QStringLiteral("Play")},
        {127, QStringLiteral("Pause")},       {130, QStringLiteral("Record")},       {165, QStringLiteral("Info")},
        {166, QStringLiteral("Channel up")},  {167, QStringLiteral("Channel down")}, {170, QStringLiteral("TV")},
        {172, QStringLiteral("Guide")},       {173, QStringLiteral("DVR")},          {174, QStringLiteral("Bookmark")},
        {175, QStringLiteral("Captions")},    {176, QStringLiteral("Settings")},     {96, QStringLiteral("Button A")},
        {97, QStringLiteral("Button B")},     {99, QStringLiteral("Button X")},      {100, QStringLiteral("Button Y")},
        {102, QStringLiteral("Button L1")},   {103, QStringLiteral("Button R1")},    {104, QStringLiteral("Button L2")},
        {105, QStringLiteral("Button R2")},   {106, QStringLiteral("Button L3")},    {107, QStringLiteral("Button R3")},
        {108, QStringLiteral("Button Start")}, {109, QStringLiteral("Button Select")},
    };
    return texts;
}

// Off leaves the switch and takes the last return, which also covers a value outside the enum.
QString snapSubtitle(StickSnapMode mode)
{
    switch (mode) {
    case StickSnapMode::eightWay: return QStringLiteral("8-way - this game and controller");
    case StickSnapMode::fourWay: return QStringLiteral("4-way - this game and controller");
    case StickSnapMode::off: break;
    }
    return QStringLiteral("Off (analog) - this game only");
}

// The cycle is off, 8-way, 4-way, then off again; cycleSnap() takes one step for each press.
StickSnapMode nextSnap(StickSnapMode mode)
{
    switch (mode) {
    case StickSnapMode::off: return StickSnapMode::eightWay;
    case StickSnapMode::eightWay: return StickSnapMode::fourWay;
    case StickSnapMode::fourWay: break;
    }
    return StickSnapMode::off;
}

// The word brings its own leading space: plural(1, " other profile") gives "1 other profile" and
// plural(2, ...) gives "2 other profiles". Only words that take a plain s fit.
QString plural(int n, const QString &word) { return QString::number(n) + word + (n == 1 ? QString() : QStringLiteral("s")); }

} // namespace

// Without pads there is neither capture nor diagnostics: the lists still work, but choosing a
// button row or starting a test does nothing. A null clock is replaced by the system's.
NativeControllerMappingScreenState::NativeControllerMappingScreenState(ControllerMappingHost &host,
                                                                       GamepadEventSource *pads,
                                                                       std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_rows(new RecordListModel<ControllerMappingRow>(
          {RecordListModel<ControllerMappingRow>::field("title", &ControllerMappingRow::title),
           RecordListModel<ControllerMappingRow>::field("titleNote", &ControllerMappingRow::titleNote),
           RecordListModel<ControllerMappingRow>::field("italicTitle", &ControllerMappingRow::italicTitle),
           RecordListModel<ControllerMappingRow>::field("subtitle", &ControllerMappingRow::subtitle),
           RecordListModel<ControllerMappingRow>::field("icon", &ControllerMappingRow::icon),
           RecordListModel<ControllerMappingRow>::field("checked", &ControllerMappingRow::checked)},
          this))
    , m_testPanel(new ControllerTestPanelState(this))
{
    // m_in.mappings is never null, here or after setInputs(), so the lookups use it without a
    // check.
    m_in.mappings = std::make_shared<const QMap<QString, NativeControllerMapping>>();
    if (pads) {
        m_capture = ControllerMappingCapture::forPlatform(*pads);
        m_diagnostics = ControllerDiagnosticsSource::forPlatform(*pads, m_clock);
    }
    m_holdTimer = m_clock->createTimer(TimerAccuracy::precise);
    if (m_capture) {
        // The callback holds a ticket of m_lifetime, so a press that arrives after the destructor
        // has closed it is dropped before this object is touched.
        const FlowTicket alive = m_lifetime.join(this);
        m_capture->setListener([this, alive](const QString &connectionId, int code) {
            if (alive)
                onCaptured(connectionId, code);
        });
    }
    if (m_diagnostics) {
        const FlowTicket alive = m_lifetime.join(this);
        m_diagnostics->attach([this, alive](const ControllerDiagnosticsSnapshot &snapshot) {
            if (alive)
                onSnapshot(snapshot);
        });
    }
    refresh();
    m_notifier.start();
}

// The lifetime closes first, so that callbacks still under way while the timer, diagnostics and
// capture shut down find their ticket expired. The diagnostics are ended before they are disposed
// of.
NativeControllerMappingScreenState::~NativeControllerMappingScreenState()
{
    m_lifetime.close();
    m_holdTimer->stop();
    if (m_diagnostics) {
        m_diagnostics->end();
        m_diagnostics->dispose();
    }
    if (m_capture)
        m_capture->dispose();
}

// ---- inputs ------------------------------------------------------------------

void NativeControllerMappingScreenState::setInputs(ControllerMappingInputs inputs)
{
    if (!inputs.mappings)
        inputs.mappings = std::make_shared<const QMap<QString, NativeControllerMapping>>();
    const bool sameDevices = inputs.devices == m_in.devices;
    // Both old values are copied before m_in is replaced, since selected() points into the old
    // device list. The selection is followed by sourceId(), while mappings are looked up by id.
    const std::optional<QString> was = selected() ? std::optional<QString>(selected()->sourceId()) : std::nullopt;
    const std::optional<NativeControllerMapping> before =
        selected() && m_in.mappings->contains(selected()->id) ? std::optional(m_in.mappings->value(selected()->id))
                                                              : std::nullopt;
    m_in = std::move(inputs);
    if (sameDevices) {
        const NativeControllerDevice *d = selected();
        const std::optional<NativeControllerMapping> now =
            d && m_in.mappings->contains(d->id) ? std::optional(m_in.mappings->value(d->id)) : std::nullopt;
        // With the same devices, the working copy is reloaded only if the stored mapping itself
        // changed. An update about something else, such as player assignments, therefore does not
        // undo an edit the host has not handed back yet. A waiting capture also keeps the copy it
        // started from.
        if (!m_pending && d && now != before)
            loadSelectedDevice();
    } else {
        // The list changed, so the same controller may now be at another index; it is looked for
        // by its source.
        int found = -1;
        for (int i = 0; was && i < m_in.devices.size(); ++i) {
            if (m_in.devices.at(i).sourceId() == *was) {
                found = i;
                break;
            }
        }
        // If the selected controller is gone, the index stays but is clamped to the list: index 2
        // with two devices left becomes 1. An empty list gives 0, for which selected() returns
        // null.
        if (found >= 0)
            m_deviceIndex = found;
        else
            m_deviceIndex = m_in.devices.isEmpty() ? 0 : std::clamp(m_deviceIndex, 0, int(m_in.devices.size()) - 1);
        loadSelectedDevice();
    }
    refresh();
}

// Null when there are no devices. The pointer leads into m_in.devices and must not be kept across
// setInputs(), which replaces that list.
const NativeControllerDevice *NativeControllerMappingScreenState::selected() const
{
    return m_deviceIndex >= 0 && m_deviceIndex < m_in.devices.size() ? &m_in.devices.at(m_deviceIndex) : nullptr;
}

// A controller with nothing stored gets a default-made mapping, not an error.
NativeControllerMapping NativeControllerMappingScreenState::mappingFor(const QString &id) const
{
    return m_in.mappings->value(id);
}

// Replaces the working copy, so edits not yet in m_in.mappings are lost. With no device selected
// it becomes an empty mapping.
void NativeControllerMappingScreenState::loadSelectedDevice()
{
    m_mapping = selected() ? mappingFor(selected()->id) : NativeControllerMapping{};
}

// ---- what the page shows -------------------------------------------------------

NativeControllerMappingScreenState::Mode NativeControllerMappingScreenState::mode() const
{
    if (m_in.devices.isEmpty())
        return NoControllers;
    if (m_testOpen)
        return Test;
    if (m_copyOpen)
        return CopyConfirm;
    if (m_resetOpen)
        return ResetConfirm;
    if (m_pending)
        return Capture;
    if (m_playerOpen)
        return PlayerList;
    if (m_typeOpen)
        return TypeList;
    return Main;
}

QString NativeControllerMappingScreenState::message() const
{
    const NativeControllerDevice *d = selected();
    switch (mode()) {
    case NoControllers: return QStringLiteral("Connect a physical controller to change its mapping.");
    case CopyConfirm:
        return QStringLiteral("Copy ") + (d ? d->portLabel() : QStringLiteral("selected controller"))
            + QStringLiteral(" mapping and core controller type to ")
            + plural(int(copyTargets().size()), QStringLiteral(" other controller profile")) + QStringLiteral("?\n\n")
            + QStringLiteral("This copies Android button keycodes and this core's selected layout. Use only with "
                             "compatible controller layouts; analog axes are not copied.");
    case ResetConfirm:
        return QStringLiteral("Reset ") + (d ? d->name : QStringLiteral("this controller"))
            + QStringLiteral(" to the default button layout for this game?\n\n")
            + QStringLiteral("Only this game and this controller change. Your other games keep their buttons, and "
                             "this core's controller type and stick snap are not touched.");
    // mode() answers Capture only while m_pending holds a button, so it can be read here. With the
    // description "Jump" and the label "B" the text ends in "Jump (B)."; without a description it
    // ends in "B."
    case Capture: {
        const std::optional<QString> description = buttonDescription(*m_pending);
        const QString label = retroPadButtonLabel(*m_pending);
        return QStringLiteral("Press the physical button to bind to ")
            + (description ? *description + QStringLiteral(" (") + label + QStringLiteral(").")
                           : label + QLatin1Char('.'));
    }
    case Test:
    case PlayerList:
    case TypeList:
    case Main: break;
    }
    return {};
}

// Each list has its own cursor, so m_row still holds the main list's place when a sub-list closes.
// -1 means there is no row to highlight.
int NativeControllerMappingScreenState::cursor() const
{
    switch (mode()) {
    case CopyConfirm: return m_copyChoice;
    case ResetConfirm: return m_resetChoice;
    case PlayerList: return m_playerChoice;
    case TypeList: return m_typeChoice;
    case Main: return m_row;
    case NoControllers:
    case Test:
    case Capture: break;
    }
    return -1;
}

// Needs both a controller that can be assigned and a host that takes assignments. A true answer
// also means selected() is not null, which mainRows() and beginPlayerSelection() rely on.
bool NativeControllerMappingScreenState::showsPlayerRow() const
{
    return selected() && selected()->assignable && m_host.takesPlayerAssignments();
}

// The types the core offers on the selected controller's port, in their given order. A controller
// without a port has none, and of several types with the same id the first is kept.
QList<CoreControllerType> NativeControllerMappingScreenState::supportedTypes() const
{
    QList<CoreControllerType> out;
    const NativeControllerDevice *d = selected();
    if (!d || !d->port)
        return out;
    QSet<int> seen;
    for (const CoreControllerType &t : m_in.typesByPort.value(*d->port)) {
        if (t.isSupportedForCore(m_in.coreId) && !seen.contains(t.id)) {
            seen.insert(t.id);
            out.append(t);
        }
    }
    return out;
}

QList<CoreControllerType> NativeControllerMappingScreenState::alternateTypes() const
{
    QList<CoreControllerType> out = supportedTypes();
    // Id 1 is what applyControllerType() stores for the automatic choice, which has a row of its
    // own at the top of the list, so it must not appear a second time.
    out.removeIf([](const CoreControllerType &t) { return t.id == 1; });
    return out;
}

// Collects profiles, not devices: two controllers that share an id count once. With A selected and
// B, B and C beside it, all holding ports, the result is B and C, and the question speaks of 2
// other controller profiles.
QStringList NativeControllerMappingScreenState::copyTargets() const
{
    QStringList out;
    const NativeControllerDevice *d = selected();
    for (const NativeControllerDevice &other : m_in.devices) {
        if (other.canPlay && other.port && (!d || other.id != d->id) && !out.contains(other.id))
            out.append(other.id);
    }
    return out;
}

// The source must hold a port and be able to play, just as the targets must. beginCopy() checks
// this again, since the copy row stays in the list when copying is not possible.
bool NativeControllerMappingScreenState::canCopy() const
{
    const NativeControllerDevice *d = selected();
    return d && d->canPlay && d->port && !copyTargets().isEmpty();
}

// The name the game gives this button on the selected port, under the controller type in the
// working mapping. None without a port or a name.
std::optional<QString> NativeControllerMappingScreenState::buttonDescription(RetroPadButton button) const
{
    const NativeControllerDevice *d = selected();
    if (!d || !d->port)
        return std::nullopt;
    const std::optional<QString> name =
        m_in.inputDescriptors.describe(*d->port, int(button), m_mapping.controllerTypeForCore(m_in.coreId));
    // A name that only repeats the button's own label in other case or punctuation tells the user
    // nothing, so it counts as no description.
    if (!name || squashed(*name) == squashed(retroPadButtonLabel(button)))
        return std::nullopt;
    return name;
}

QString NativeControllerMappingScreenState::buttonTitle(RetroPadButton button) const
{
    return buttonDescription(button).value_or(retroPadButtonLabel(button));
}

// Automatic is shown for id 1 and also for a stored type that this port does not offer, because
// only the alternate types are searched.
QString NativeControllerMappingScreenState::controllerTypeLabel() const
{
    const int type = m_mapping.controllerTypeForCore(m_in.coreId);
    for (const CoreControllerType &t : alternateTypes()) {
        if (t.id == type)
            return t.label;
    }
    return QStringLiteral("Auto (Core default)");
}

// The index of a choice equals its player number, with 0 for no player. The player list, its
// cursor and applyPlayer() all use this order.
QList<std::optional<int>> NativeControllerMappingScreenState::playerChoices() const
{
    return {std::nullopt, 1, 2, 3, 4};
}

// The lookup order matters when a code is known in more than one place: the two trigger codes
// first, then the desktop buttons, then the Android keys, and last the number itself. No code
// means the button is not rebound.
QString NativeControllerMappingScreenState::bindingLabel(std::optional<int> code)
{
    if (!code)
        return QStringLiteral("Default layout");
    if (*code == 65554)
        return QStringLiteral("Left trigger (L2)");
    if (*code == 65555)
        return QStringLiteral("Right trigger (R2)");
    if (const auto it = desktopGamepadButtonsByCode().constFind(*code); it != desktopGamepadButtonsByCode().constEnd())
        return desktopButtonTexts().value(*it);
    if (const auto it = androidKeyTexts().constFind(*code); it != androidKeyTexts().constEnd())
        return *it;
    return QStringLiteral("Key code ") + QString::number(*code);
}

// The order of rows, and the conditions of the optional ones, must match the row positions that
// activateSelected() compares with. With the player and type rows shown, stick snap is row 3 and
// the first button row 4; with neither, they are rows 1 and 2.
QList<ControllerMappingRow> NativeControllerMappingScreenState::mainRows() const
{
    QList<ControllerMappingRow> rows;
    const NativeControllerDevice *d = selected();
    const QString chevron = QStringLiteral("chevron_right");
    ControllerMappingRow device;
    if (d) {
        device.title = d->name + QStringLiteral(" - ");
        QString label = d->playerLabel();
        // The label goes into brackets after the name, so its separator dot becomes a comma:
        // "Player 1 · pinned" is shown as "(Player 1, pinned)".
        label.replace(QStringLiteral(" \u00b7 pinned"), QStringLiteral(", pinned"));
        device.titleNote = QLatin1Char('(') + label + QLatin1Char(')');
    }
    device.icon = QStringLiteral("swap_horiz");
    rows << device;
    if (showsPlayerRow())
        rows << ControllerMappingRow{QStringLiteral("Player assignment"), {}, false, d->playerLabel(), chevron};
    if (showsControllerTypeRow())
        rows << ControllerMappingRow{QStringLiteral("Core controller type"), {}, false, controllerTypeLabel(), chevron};
    rows << ControllerMappingRow{QStringLiteral("Stick snap"), {}, false, snapSubtitle(m_mapping.snapForGame(m_in.gameId)),
                                 QStringLiteral("swap_horiz")};
    const Bindings bindings = m_mapping.bindingsForGame(m_in.gameId);
    // Bindings lead from key code to button, so each button is searched for by value. If several
    // codes lead to one button, only the first found is shown. The title is in italics when it is
    // the game's own name for the button.
    for (const RetroPadButton button : retroPadButtons()) {
        std::optional<int> code;
        for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
            if (it.value() == button) {
                code = it.key();
                break;
            }
        }
        rows << ControllerMappingRow{buttonTitle(button), {}, buttonDescription(button).has_value(), bindingLabel(code),
                                     chevron};
    }
    const int targets = int(copyTargets().size());
    rows << ControllerMappingRow{canCopy() ? QStringLiteral("Copy mapping to all controllers")
                                           : QStringLiteral("Copy mapping to all controllers (none)"),
                                 {}, false,
                                 canCopy() ? plural(targets, QStringLiteral(" other profile"))
                                           : QStringLiteral("Select a controller that holds a player slot"),
                                 QStringLiteral("content_copy")};
    if (showsTestRow())
        rows << ControllerMappingRow{QStringLiteral("Test controller"), {}, false,
                                     QStringLiteral("Live axis and button readout"), chevron};
    QString scope = QStringLiteral("Default layout");
    // Bindings may come from this game's override or from the mapping for every game; the subtitle
    // tells the user which of them is in force.
    if (!bindings.isEmpty())
        scope = m_mapping.hasGameOverride(m_in.gameId) ? QStringLiteral("Customised for this game")
                                                       : QStringLiteral("Customised for every game");
    rows << ControllerMappingRow{QStringLiteral("Reset this game to defaults"), {}, false, scope,
                                 QStringLiteral("restart_alt")};
    return rows;
}

// The row order here is what tapRow() and handleButton() count on: in both questions row 0 carries
// out the action and row 1 cancels.
QList<ControllerMappingRow> NativeControllerMappingScreenState::currentRows() const
{
    const NativeControllerDevice *d = selected();
    QList<ControllerMappingRow> rows;
    switch (mode()) {
    case CopyConfirm:
        rows << ControllerMappingRow{QStringLiteral("Copy mappings"), {}, false, {}, QStringLiteral("check")}
             << ControllerMappingRow{QStringLiteral("Cancel"), {}, false, {}, QStringLiteral("close")};
        return rows;
    case ResetConfirm:
        rows << ControllerMappingRow{QStringLiteral("Reset buttons"), {}, false, {}, QStringLiteral("restart_alt")}
             << ControllerMappingRow{QStringLiteral("Cancel"), {}, false, {}, QStringLiteral("close")};
        return rows;
    case PlayerList: {
        const std::optional<int> current = d ? m_in.playerAssignments.playerFor(d->id) : std::nullopt;
        for (const std::optional<int> &choice : playerChoices()) {
            ControllerMappingRow row;
            if (choice) {
                row.title = QStringLiteral("Player ") + QString::number(*choice);
                // A slot held by another controller gets a warning that the two will swap. The
                // holder is stored by id, so it may belong to a controller that is not connected;
                // the general name is used unless a device in the list matches.
                const QString holder = m_in.playerAssignments.players.value(*choice);
                if (!holder.isEmpty() && (!d || holder != d->id)) {
                    QString name = QStringLiteral("a disconnected controller");
                    for (const NativeControllerDevice &other : m_in.devices) {
                        if (other.id == holder)
                            name = other.name;
                    }
                    row.subtitle = QStringLiteral("Currently ") + name + QStringLiteral(" \u2014 they will swap");
                }
            } else {
                row.title = (!d || d->deviceClass != NativeControllerDevice::DeviceClass::gamepad)
                    ? QStringLiteral("Menu & navigation")
                    : QStringLiteral("Unassigned");
            }
            // The tick marks the assignment in force, not the cursor. Two empty values compare
            // equal, so a controller without a player has the first row ticked.
            row.checked = choice == current;
            row.icon = row.checked ? QStringLiteral("check") : QString();
            rows << row;
        }
        return rows;
    }
    case TypeList: {
        ControllerMappingRow automatic{QStringLiteral("Auto (Core default)"), {}, false,
                                       QStringLiteral("Let the core choose its default layout")};
        rows << automatic;
        for (const CoreControllerType &t : alternateTypes())
            rows << ControllerMappingRow{t.label};
        for (int i = 0; i < rows.size(); ++i) {
            // Here the tick follows the cursor, unlike in the player list, so it moves with Up and
            // Down before anything is applied.
            rows[i].checked = i == m_typeChoice;
            rows[i].icon = rows[i].checked ? QStringLiteral("check") : QString();
        }
        return rows;
    }
    case Main: return mainRows();
    case NoControllers:
    case Test:
    case Capture: break;
    }
    return rows;
}

// Must follow each change of state, since the rows are built from it and not updated piece by
// piece. It comes before revealRow where both are used, so that the view scrolls in the new rows.
void NativeControllerMappingScreenState::refresh()
{
    m_rows->setRows(currentRows());
    if (m_testOpen)
        showTestPanel();
    m_notifier.publish();
}

// ---- input ---------------------------------------------------------------------

void NativeControllerMappingScreenState::handleButton(int id, bool pressed)
{
    // While testing, the other buttons are there to be tried, so only Back acts, and only when
    // held. This is the one place where a release matters.
    if (m_testOpen) {
        if (id == kBack) {
            if (pressed)
                beginTestExitHold();
            else
                cancelTestExitHold();
        }
        return;
    }
    // A press during a capture is meant for the binding, so it must not also move the cursor or
    // close the page. handleBack() can still cancel the capture.
    if (!pressed || m_pending)
        return;
    if (m_typeOpen) {
        // The automatic row comes on top of the alternate types: two types make three rows.
        const int n = int(alternateTypes().size()) + 1;
        if ((id == kDown || id == kUp) && n >= 2) {
            m_typeChoice = wrappedIndex(m_typeChoice, id == kDown ? 1 : -1, n);
            refresh();
            emit revealRow(m_typeChoice);
        } else if (id == kConfirm) {
            applyControllerType();
        } else if (id == kBack) {
            m_typeOpen = false;
            refresh();
        }
        return;
    }
    if (m_playerOpen) {
        if (id == kDown || id == kUp) {
            m_playerChoice = wrappedIndex(m_playerChoice, id == kDown ? 1 : -1, int(playerChoices().size()));
            refresh();
            emit revealRow(m_playerChoice);
        } else if (id == kConfirm) {
            applyPlayer();
        } else if (id == kBack) {
            m_playerOpen = false;
            refresh();
        }
        return;
    }
    if (m_copyOpen) {
        if (id == kDown || id == kUp) {
            m_copyChoice = 1 - m_copyChoice;
            refresh();
        } else if (id == kConfirm) {
            if (m_copyChoice == 0) {
                confirmCopy();
            } else {
                m_copyOpen = false;
                refresh();
            }
        } else if (id == kBack) {
            m_copyOpen = false;
            refresh();
        }
        return;
    }
    if (m_resetOpen) {
        if (id == kDown || id == kUp) {
            m_resetChoice = 1 - m_resetChoice;
            refresh();
        } else if (id == kConfirm) {
            if (m_resetChoice == 0)
                confirmReset();
            else
                cancelReset();
        } else if (id == kBack) {
            cancelReset();
        }
        return;
    }
    switch (id) {
    case kLeft: changeDevice(-1); break;
    case kRight: changeDevice(1); break;
    case kBack: m_host.closeMapping(); break;
    case kDown: move(1); break;
    case kUp: move(-1); break;
    case kConfirm: activateSelected(); break;
    default: break;
    }
}

// Closes one layer and returns true; false means nothing was open here and leaves the step back to
// the caller. It leaves the controller test at once, without the hold that handleButton() asks
// for.
bool NativeControllerMappingScreenState::handleBack()
{
    if (m_testOpen) {
        closeTest();
        return true;
    }
    if (m_pending) {
        // The pending button is cleared before the capture ends, so a press reported late is
        // turned away by onCaptured().
        m_pending.reset();
        if (m_capture)
            m_capture->end();
        refresh();
        return true;
    }
    if (m_playerOpen || m_typeOpen) {
        m_playerOpen = false;
        m_typeOpen = false;
        refresh();
        emit revealRow(m_row);
        return true;
    }
    if (m_copyOpen) {
        m_copyOpen = false;
        refresh();
        return true;
    }
    if (m_resetOpen) {
        cancelReset();
        return true;
    }
    return false;
}

// A tap moves the cursor to the row and confirms in one step. Rows outside the list are ignored,
// as are taps in the modes that have no rows.
void NativeControllerMappingScreenState::tapRow(int row)
{
    switch (mode()) {
    case CopyConfirm:
        if (row == 0) {
            confirmCopy();
        } else if (row == 1) {
            m_copyOpen = false;
            refresh();
        }
        return;
    case ResetConfirm:
        if (row == 0)
            confirmReset();
        else if (row == 1)
            cancelReset();
        return;
    case PlayerList:
        if (row >= 0 && row < playerChoices().size()) {
            m_playerChoice = row;
            applyPlayer();
        }
        return;
    case TypeList:
        // The upper bound is inclusive because row 0 is the automatic choice: with two alternate
        // types, rows 0 to 2 are valid.
        if (row >= 0 && row <= alternateTypes().size()) {
            m_typeChoice = row;
            applyControllerType();
        }
        return;
    case Main:
        if (row >= 0 && row < rowCount()) {
            m_row = row;
            refresh();
            activateSelected();
        }
        return;
    case NoControllers:
    case Test:
    case Capture: break;
    }
}

// ---- the main list's actions ---------------------------------------------------

void NativeControllerMappingScreenState::move(int delta)
{
    m_row = wrappedIndex(m_row, delta, rowCount());
    refresh();
    emit revealRow(m_row);
}

void NativeControllerMappingScreenState::changeDevice(int delta)
{
    if (m_in.devices.size() < 2)
        return;
    // Wraps around, so activating the device row again and again visits each controller. The
    // working mapping must be reloaded with the new index, or the next edit would store one
    // controller's buttons under another's id.
    m_deviceIndex = wrappedIndex(m_deviceIndex, delta, int(m_in.devices.size()));
    loadSelectedDevice();
    // The new controller may lack the player or type row. With the cursor on row 20 and only 19
    // rows left, it moves to row 18.
    m_row = std::min(m_row, rowCount() - 1);
    refresh();
}

// The rows are tested from top to bottom. The optional ones are asked for first, because without
// them their positions belong to other rows: row 1 is stick snap when neither the player nor the
// type row is shown.
void NativeControllerMappingScreenState::activateSelected()
{
    if (m_row == 0) {
        changeDevice(1);
    } else if (showsPlayerRow() && m_row == 1) {
        beginPlayerSelection();
    } else if (showsControllerTypeRow() && m_row == controllerTypeRow()) {
        beginControllerTypeSelection();
    } else if (m_row == snapRow()) {
        cycleSnap();
    } else if (m_row >= buttonStartRow() && m_row < copyRow()) {
        const NativeControllerDevice *d = selected();
        if (!d || !m_capture)
            return;
        // Set before the capture begins, since onCaptured() turns away any press while no button
        // is pending.
        m_pending = retroPadButtons().at(m_row - buttonStartRow());
        m_capture->begin(d->sourceId());
        refresh();
    } else if (m_row == copyRow()) {
        beginCopy();
    } else if (showsTestRow() && m_row == testRow()) {
        beginTest();
    } else if (m_row == resetRow()) {
        beginReset();
    }
}

// Takes a press only while a button is waiting and only from the selected controller, so another
// pad cannot set this one's binding. The page shows the new binding before the host has stored it.
void NativeControllerMappingScreenState::onCaptured(const QString &connectionId, int code)
{
    const NativeControllerDevice *d = selected();
    if (!m_pending || !d || connectionId != d->sourceId())
        return;
    const NativeControllerMapping mapping = m_mapping.withBindingForGame(m_in.gameId, code, *m_pending);
    m_mapping = mapping;
    m_pending.reset();
    refresh();
    runDetached(adoptCapture(d->id, mapping), lcControllerMapping, "storing a captured button");
}

// The id and mapping are taken by value, because the coroutine may still be waiting when the
// selection or the working mapping has changed. Nothing of this object is used after the await.
QCoro::Task<void> NativeControllerMappingScreenState::adoptCapture(QString deviceId, NativeControllerMapping mapping)
{
    // The capture's end completes at once on the desktop; then the host adopts the mapping.
    if (m_capture)
        m_capture->end();
    co_await m_host.mappingChanged(std::move(deviceId), std::move(mapping));
}

void NativeControllerMappingScreenState::cycleSnap()
{
    // The snap is kept by game, so without a game id there is nothing to store it under.
    if (!selected() || m_in.gameId.isEmpty())
        return;
    m_mapping = m_mapping.withSnap(m_in.gameId, nextSnap(m_mapping.snapForGame(m_in.gameId)));
    refresh();
    runDetached(m_host.mappingChanged(selected()->id, m_mapping), lcControllerMapping, "storing the stick snap");
}

void NativeControllerMappingScreenState::beginReset()
{
    if (!selected())
        return;
    m_resetOpen = true;
    // The question opens with the cursor on Cancel, so a second Confirm press leaves the buttons
    // as they are.
    m_resetChoice = 1;
    refresh();
}

void NativeControllerMappingScreenState::confirmReset()
{
    if (!selected())
        return;
    // Only the bindings for this game are replaced, by an empty set; the rest of the working
    // mapping goes to the host with them.
    m_mapping = m_mapping.withBindingsForGame(m_in.gameId, Bindings{});
    m_resetOpen = false;
    refresh();
    emit revealRow(m_row);
    runDetached(m_host.mappingChanged(selected()->id, m_mapping), lcControllerMapping, "storing a reset");
}

void NativeControllerMappingScreenState::cancelReset()
{
    m_resetOpen = false;
    refresh();
    emit revealRow(m_row);
}

void NativeControllerMappingScreenState::beginCopy()
{
    if (!canCopy())
        return;
    m_copyOpen = true;
    // Unlike the reset, this question opens on the action itself, so a second Confirm press
    // copies.
    m_copyChoice = 0;
    refresh();
}

void NativeControllerMappingScreenState::confirmCopy()
{
    if (!selected())
        return;
    m_copyOpen = false;
    // The id is copied out before the host is called, so it stays valid if the host answers with
    // new inputs that replace the device list. The host gets only the source's id and does the
    // copying itself.
    const QString id = selected()->id;
    refresh();
    m_host.copyMapping(id);
}

void NativeControllerMappingScreenState::beginControllerTypeSelection()
{
    const QList<CoreControllerType> types = alternateTypes();
    if (types.isEmpty())
        return;
    const int current = m_mapping.controllerTypeForCore(m_in.coreId);
    // Row 0 is automatic, so type i is on row i + 1. With the ids 5 and 517 and 517 stored, the
    // cursor starts on row 2; a stored type not in the list starts on row 0.
    m_typeChoice = 0;
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).id == current)
            m_typeChoice = i + 1;
    }
    m_typeOpen = true;
    refresh();
    emit revealRow(m_typeChoice);
}

void NativeControllerMappingScreenState::applyControllerType()
{
    if (!selected())
        return;
    const QList<CoreControllerType> types = alternateTypes();
    // The reverse of the offset above: choice 2 takes types.at(1). Choice 0, or one past the end
    // of a list that has since become shorter, stores id 1, the automatic type.
    const int type = m_typeChoice > 0 && m_typeChoice <= types.size() ? types.at(m_typeChoice - 1).id : 1;
    m_mapping = m_mapping.withControllerType(m_in.coreId, type);
    m_typeOpen = false;
    refresh();
    emit revealRow(m_row);
    m_host.controllerTypeChanged(selected()->id, type);
}

void NativeControllerMappingScreenState::beginPlayerSelection()
{
    if (!showsPlayerRow())
        return;
    const std::optional<int> current = m_in.playerAssignments.playerFor(selected()->id);
    // No player is found at index 0 and player 3 at index 3. A number outside the choices gives
    // -1, which then falls back to the first row.
    m_playerChoice = int(playerChoices().indexOf(current));
    if (m_playerChoice < 0)
        m_playerChoice = 0;
    m_playerOpen = true;
    refresh();
    emit revealRow(m_playerChoice);
}

void NativeControllerMappingScreenState::applyPlayer()
{
    if (!selected() || !m_host.takesPlayerAssignments())
        return;
    // The result is only handed to the host; m_in keeps the old assignments, so the page shows the
    // new player once the host sends new inputs. A choice out of range would read as no player.
    const NativeControllerPlayerAssignments assignments =
        m_in.playerAssignments.withPlayer(selected()->id, playerChoices().value(m_playerChoice));
    m_playerOpen = false;
    refresh();
    emit revealRow(m_row);
    m_host.playerAssignmentsChanged(assignments);
}

// ---- the controller test ---------------------------------------------------------

void NativeControllerMappingScreenState::beginTest()
{
    const NativeControllerDevice *d = selected();
    if (!d || !m_diagnostics)
        return;
    // Opened before the source begins, because onSnapshot() drops readings while the test is
    // closed. The old snapshot is cleared so that the panel does not start with readings from an
    // earlier test.
    m_testOpen = true;
    m_snapshot.reset();
    refresh();
    m_diagnostics->begin(d->sourceId());
}

// Called both when the hold is complete and by handleBack(). The flag is cleared before the source
// ends, so a last reading sent while it stops is ignored.
void NativeControllerMappingScreenState::closeTest()
{
    cancelTestExitHold();
    m_testOpen = false;
    m_snapshot.reset();
    refresh();
    if (m_diagnostics)
        m_diagnostics->end();
}

void NativeControllerMappingScreenState::beginTestExitHold()
{
    // A held button may repeat its press; starting over each time would keep the hold from ever
    // finishing.
    if (m_holdTimer->isActive())
        return;
    m_holdStarted = m_clock->elapsedMs();
    const FlowTicket alive = m_lifetime.join(this);
    m_holdTimer->start(kTestExitTick, true, [this, alive] {
        if (!alive)
            return;
        if (!m_testOpen) {
            cancelTestExitHold();
            return;
        }
        // Measured by the clock and not by counting ticks, so late ticks do not make the hold
        // longer. Halfway through kTestExitHold this is 0.5, and at 1.0 the test closes. The hold
        // must be counted in milliseconds, like elapsedMs().
        m_holdProgress = double(m_clock->elapsedMs() - m_holdStarted) / double(kTestExitHold.count());
        if (m_holdProgress >= 1.0) {
            closeTest();
            return;
        }
        m_testPanel->setExitProgress(m_holdProgress);
    });
}

void NativeControllerMappingScreenState::cancelTestExitHold()
{
    m_holdTimer->stop();
    m_holdStarted = -1;
    // If Back is released before the first tick, the panel has shown no progress and needs no
    // update.
    if (m_holdProgress != 0.0) {
        m_holdProgress = 0;
        m_testPanel->setExitProgress(0);
    }
}

void NativeControllerMappingScreenState::onSnapshot(const ControllerDiagnosticsSnapshot &snapshot)
{
    if (!m_testOpen)
        return;
    // The named snapshot is kept, so refresh() can show the panel again without waiting for the
    // next reading.
    m_snapshot = withButtonNames(snapshot);
    showTestPanel();
}

// Adds to each button reading what it does in this game. Axes, and buttons without a key code,
// pass through as they came, and a missing port is filled in from the selected controller.
ControllerDiagnosticsSnapshot NativeControllerMappingScreenState::withButtonNames(ControllerDiagnosticsSnapshot snapshot) const
{
    if (!snapshot.port && selected())
        snapshot.port = selected()->port;
    const Bindings bindings = m_mapping.bindingsForGame(m_in.gameId);
    for (ControllerChannel &channel : snapshot.channels) {
        auto *button = std::get_if<ButtonChannel>(&channel);
        if (!button || !button->keyCode)
            continue;
        // The button id reported with the reading comes first; the game's bindings are asked only
        // when it gives none. If neither knows the key, both names are cleared, so none is left
        // over from the source.
        std::optional<RetroPadButton> pad = button->retroPadId ? retroPadButtonOfId(*button->retroPadId) : std::nullopt;
        if (!pad && bindings.contains(*button->keyCode))
            pad = bindings.value(*button->keyCode);
        button->retroPad = pad ? std::optional(retroPadButtonLabel(*pad)) : std::nullopt;
        button->description = pad ? buttonDescription(*pad) : std::nullopt;
    }
    return snapshot;
}

// Also runs before the first reading, with an empty snapshot, so the panel can show the
// controller's name and port at once.
void NativeControllerMappingScreenState::showTestPanel()
{
    const NativeControllerDevice *d = selected();
    m_testPanel->show(m_snapshot, d ? d->name : QStringLiteral("Controller"), d ? d->port : std::nullopt);
}

} // namespace tarvo
