/*
 * Keeps the state of a two-level panel: a list of options and, over it, a picker of one option's
 * choices. A press goes to the picker while m_pickerOption is set and to the rows otherwise; taps
 * have their own entry points but end in the same openPicker and applyPicker. Both ways of
 * changing a value meet in applyChoice, which updates the local copy and hands a script to m_send.
 * press only reports that the panel is to close: m_open changes in open and close alone.
 */
#include "ui/screens/games/game_emulator_settings.h"

#include <QVariantMap>

#include <algorithm>

namespace tarvo {

using namespace games;

namespace {

// ((index + step) mod n + n) mod n; 0 without entries.
int wrappedRow(int index, int step, int n) { return n <= 0 ? 0 : ((index + step) % n + n) % n; }

} // namespace

GameEmulatorSettings::GameEmulatorSettings(std::function<void(const QString &)> send) : m_send(std::move(send)) {}

void GameEmulatorSettings::open(QList<EmulatorOption> options)
{
    m_options = std::move(options);
    m_index = m_options.isEmpty() ? -1 : 0;
    m_pickerOption.reset();
    m_open = true;
}

bool GameEmulatorSettings::close()
{
    if (!m_open)
        return false;
    m_open = false;
    m_pickerOption.reset();
    return true;
}

QVariantList GameEmulatorSettings::rows() const
{
    QVariantList rows;
    for (const EmulatorOption &o : m_options) {
        // value() instead of at(): a selected index outside the choices yields a default-made
        // choice, not an assertion.
        rows.append(QVariantMap{{"label", o.label},
                                {"choice", o.choices.value(o.selected).label},
                                {"atFirst", o.selected == 0},
                                {"atLast", o.selected == o.choices.size() - 1}});
    }
    return rows;
}

QString GameEmulatorSettings::pickerTitle() const
{
    return m_pickerOption ? m_options.value(*m_pickerOption).label : QString();
}

QVariantList GameEmulatorSettings::pickerRows() const
{
    QVariantList rows;
    if (!m_pickerOption)
        return rows;
    const EmulatorOption option = m_options.value(*m_pickerOption);
    for (int i = 0; i < option.choices.size(); ++i)
        rows.append(QVariantMap{{"label", option.choices.at(i).label}, {"current", i == option.selected}});
    return rows;
}

bool GameEmulatorSettings::press(EmulatorPadButton button)
{
    using B = EmulatorPadButton;
    // An open picker takes the buttons first: left and right do nothing there, and cancel closes
    // the picker only, so the panel stays.
    if (m_pickerOption) {
        if (button == B::up || button == B::down)
            pickerMove(button == B::up ? -1 : 1);
        else if (button == B::confirm)
            applyPicker();
        else if (button == B::cancel)
            closePicker();
        return false;
    }
    if (button == B::up || button == B::down)
        move(button == B::up ? -1 : 1);
    else if (button == B::left || button == B::right)
        changeOption(button == B::left ? -1 : 1);
    else if (button == B::confirm && m_index >= 0)
        openPicker(m_index);
    else if (button == B::confirm || button == B::cancel)
        return true;
    return false;
}

void GameEmulatorSettings::move(int step)
{
    const int n = int(m_options.size());
    // Shifting by one turns Back (-1) into place 0 of n + 1, so it takes part in the wrap. With 3
    // options, down from row 2 gives (3 + 1) mod 4 - 1 = -1, and up from Back gives 3 - 1 = 2.
    m_index = wrappedRow(m_index + 1, step, n + 1) - 1;
}

void GameEmulatorSettings::changeOption(int step)
{
    if (m_options.isEmpty() || m_index < 0 || m_index >= m_options.size())
        return;
    const EmulatorOption &option = m_options.at(m_index);
    // Stops at the ends where the picker wraps: with 3 choices, right on choice 2 clamps 3 back to
    // 2 and nothing is sent.
    const int next = std::clamp(option.selected + step, 0, int(option.choices.size()) - 1);
    if (next != option.selected)
        applyChoice(m_index, next);
}

// Both indices must be valid here; the callers see to that. The local copy changes at once,
// without waiting for the page, so rows() shows the new choice straight away.
void GameEmulatorSettings::applyChoice(int option, int choice)
{
    EmulatorOption &o = m_options[option];
    o.selected = choice;
    m_send(emulator_page::setOption(o.id, o.choices.at(choice).value));
}

void GameEmulatorSettings::openPicker(int option)
{
    // With fewer than two choices there is nothing to pick, so the picker stays closed.
    if (option < 0 || option >= m_options.size() || m_options.at(option).choices.size() < 2)
        return;
    m_pickerOption = option;
    m_pickerIndex = m_options.at(option).selected;
}

void GameEmulatorSettings::pickerMove(int step)
{
    if (!m_pickerOption)
        return;
    m_pickerIndex = wrappedRow(m_pickerIndex, step, int(m_options.at(*m_pickerOption).choices.size()));
}

void GameEmulatorSettings::applyPicker()
{
    if (!m_pickerOption)
        return;
    // Copied out before the reset, so the picker already counts as closed when m_send runs. Unlike
    // changeOption, confirming the choice already selected sends it again.
    const int option = *m_pickerOption;
    m_pickerOption.reset();
    applyChoice(option, m_pickerIndex);
}

bool GameEmulatorSettings::closePicker()
{
    if (!m_pickerOption)
        return false;
    m_pickerOption.reset();
    return true;
}

void GameEmulatorSettings::tapRow(int row)
{
    if (!m_open || row < 0 || row >= m_options.size())
        return;
    // Moves the keys to the tapped row, where they remain once the picker closes.
    m_index = row;
    openPicker(row);
}

void GameEmulatorSettings::tapPickerRow(int row)
{
    if (!m_pickerOption || row < 0 || row >= m_options.at(*m_pickerOption).choices.size())
        return;
    m_pickerIndex = row;
    applyPicker();
}

} // namespace tarvo
