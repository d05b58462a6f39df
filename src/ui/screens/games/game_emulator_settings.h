#pragma once

// The emulator settings panel over a game's page and its choice picker: the
// page's options as it answered them, the row the keys are on (-1: the
// panel's Back row), the option whose picker is open and its row, what the
// keys and taps do there, and each choice sent to the page.

#include "data/games/emulator/emulator_page_bridge.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tarvo {

class GameEmulatorSettings {
public:
    // send: runs a script on the page (a choice made).
    explicit GameEmulatorSettings(std::function<void(const QString &script)> send);

    bool isOpen() const { return m_open; }
    bool pickerOpen() const { return m_pickerOption.has_value(); }
    // The panel opens on the page's options, the keys on the first (on Back
    // without options); the picker is closed.
    void open(QList<games::EmulatorOption> options);
    // Closes the panel and its picker; false when it was not open.
    bool close();

    int index() const { return m_index; }
    int pickerIndex() const { return m_pickerIndex; }
    QVariantList rows() const;
    QString pickerTitle() const;
    QVariantList pickerRows() const;

    // What a pad button pressed does while the panel shows: true when the
    // panel is to close (Cancel, or Confirm on its Back row).
    bool press(games::EmulatorPadButton button);
    void tapRow(int row);
    void tapPickerRow(int row);
    // Closes the picker; false when none was open.
    bool closePicker();

private:
    void move(int step);
    void changeOption(int step);
    void applyChoice(int option, int choice);
    void openPicker(int option);
    void pickerMove(int step);
    void applyPicker();

    std::function<void(const QString &)> m_send;
    bool m_open = false;
    QList<games::EmulatorOption> m_options;
    int m_index = -1;
    std::optional<int> m_pickerOption;
    int m_pickerIndex = 0;
};

} // namespace tarvo
