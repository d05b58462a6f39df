#pragma once

// The native player's controller mapping page as a model: its main list
// (the controller, player, core controller type, stick snap, the sixteen
// RetroPad buttons, copy, test and reset rows), the choice lists and the
// copy and reset confirmations, the capture of a physical button and the
// live controller test. It stores nothing: every edit is a new mapping
// handed to its host. Driven by RetroPad presses (0 confirm, 4 up, 5 down,
// 6 left, 7 right, 8 back), the host's back action and taps on rows.

#include "data/games/native_controller_mapping.h"
#include "playback/games/game_host_records.h"
#include "ui/screens/games/controller_test_panel_state.h"
#include "util/focus/gamepad/controller_diagnostics.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class GamepadEventSource;
class Timer;

// What the page is given by its host, again on every change.
struct ControllerMappingInputs {
    QList<games::NativeControllerDevice> devices;
    std::shared_ptr<const QMap<QString, games::NativeControllerMapping>> mappings;
    QString coreId;
    QString gameId;
    QMap<int, QList<games::CoreControllerType>> typesByPort;
    games::CoreInputDescriptors inputDescriptors;
    games::NativeControllerPlayerAssignments playerAssignments;
};

// Where the page's edits go.
class ControllerMappingHost {
public:
    virtual ~ControllerMappingHost() = default;
    virtual QCoro::Task<void> mappingChanged(QString deviceId, games::NativeControllerMapping mapping) = 0;
    virtual void controllerTypeChanged(const QString &deviceId, int typeId) = 0;
    virtual void copyMapping(const QString &deviceId) = 0;
    // Without them the page offers no player assignment.
    virtual bool takesPlayerAssignments() const { return false; }
    virtual void playerAssignmentsChanged(const games::NativeControllerPlayerAssignments &) {}
    virtual void closeMapping() = 0;
};

struct ControllerMappingRow {
    QString title;
    QString titleNote; // shown in italics after the title
    bool italicTitle = false;
    QString subtitle;
    QString icon;
    bool checked = false;
    bool operator==(const ControllerMappingRow &) const = default;
};

class NativeControllerMappingScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the native game player")
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(RecordListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(int cursor READ cursor NOTIFY cursorChanged)
    Q_PROPERTY(ControllerTestPanelState *testPanel READ testPanel CONSTANT)

public:
    enum Mode { NoControllers, Test, CopyConfirm, ResetConfirm, Capture, PlayerList, TypeList, Main };
    Q_ENUM(Mode)
    static constexpr int kRowHeight = 58;
    static constexpr std::chrono::milliseconds kTestExitHold{4000};
    static constexpr std::chrono::milliseconds kTestExitTick{50};
    // RetroPad ids the page answers.
    static constexpr int kConfirm = 0, kUp = 4, kDown = 5, kLeft = 6, kRight = 7, kBack = 8;

    // The capture and diagnostics sources read `pads` (none: no button rows act, no test row).
    NativeControllerMappingScreenState(ControllerMappingHost &host, GamepadEventSource *pads,
                                       std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~NativeControllerMappingScreenState() override;

    void setInputs(ControllerMappingInputs inputs);

    Mode mode() const;
    QString message() const;
    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<ControllerMappingRow> &rowList() const { return *m_rows; }
    int cursor() const;
    ControllerTestPanelState *testPanel() const { return m_testPanel; }

    int selectedRow() const { return m_row; }
    int selectedDeviceIndex() const { return m_deviceIndex; }
    const games::NativeControllerMapping &workingMapping() const { return m_mapping; }
    std::optional<games::RetroPadButton> pendingButton() const { return m_pending; }

    // Row indices of the main list.
    bool showsPlayerRow() const;
    bool showsControllerTypeRow() const { return !alternateTypes().isEmpty(); }
    bool showsTestRow() const { return bool(m_diagnostics); }
    int controllerTypeRow() const { return 1 + (showsPlayerRow() ? 1 : 0); }
    int snapRow() const { return controllerTypeRow() + (showsControllerTypeRow() ? 1 : 0); }
    int buttonStartRow() const { return snapRow() + 1; }
    int copyRow() const { return buttonStartRow() + 16; }
    int testRow() const { return copyRow() + 1; }
    int resetRow() const { return copyRow() + 1 + (showsTestRow() ? 1 : 0); }
    int rowCount() const { return resetRow() + 1; }

    Q_INVOKABLE void handleButton(int id, bool pressed);
    // The host's back action: false at the top level (the host closes the page).
    Q_INVOKABLE bool handleBack();
    Q_INVOKABLE void tapRow(int row);

    // The text of a bound physical code (none: "Default layout").
    static QString bindingLabel(std::optional<int> code);

signals:
    void modeChanged();
    void messageChanged();
    void cursorChanged();
    // The view centres this row of the list on show.
    void revealRow(int row);

private:
    const games::NativeControllerDevice *selected() const;
    games::NativeControllerMapping mappingFor(const QString &id) const;
    void loadSelectedDevice();
    QList<games::CoreControllerType> supportedTypes() const;
    QList<games::CoreControllerType> alternateTypes() const;
    QStringList copyTargets() const;
    bool canCopy() const;
    std::optional<QString> buttonDescription(games::RetroPadButton button) const;
    QString buttonTitle(games::RetroPadButton button) const;
    QString controllerTypeLabel() const;
    QList<std::optional<int>> playerChoices() const;
    QList<ControllerMappingRow> mainRows() const;
    QList<ControllerMappingRow> currentRows() const;
    void refresh();

    void move(int delta);
    void changeDevice(int delta);
    void activateSelected();
    void cycleSnap();
    void beginReset();
    void confirmReset();
    void cancelReset();
    void beginCopy();
    void confirmCopy();
    void beginControllerTypeSelection();
    void applyControllerType();
    void beginPlayerSelection();
    void applyPlayer();
    void beginTest();
    void closeTest();
    void beginTestExitHold();
    void cancelTestExitHold();
    void onCaptured(const QString &connectionId, int code);
    void onSnapshot(const ControllerDiagnosticsSnapshot &snapshot);
    ControllerDiagnosticsSnapshot withButtonNames(ControllerDiagnosticsSnapshot snapshot) const;
    void showTestPanel();
    QCoro::Task<void> adoptCapture(QString deviceId, games::NativeControllerMapping mapping);

    ControllerMappingHost &m_host;
    std::shared_ptr<Clock> m_clock;
    ControllerMappingInputs m_in;
    int m_row = 0;
    int m_deviceIndex = 0;
    games::NativeControllerMapping m_mapping;
    bool m_copyOpen = false;
    int m_copyChoice = 0;
    bool m_resetOpen = false;
    int m_resetChoice = 0;
    bool m_typeOpen = false;
    int m_typeChoice = 0;
    bool m_playerOpen = false;
    int m_playerChoice = 0;
    std::optional<games::RetroPadButton> m_pending;
    std::unique_ptr<ControllerMappingCapture> m_capture;
    std::unique_ptr<ControllerDiagnosticsSource> m_diagnostics;
    bool m_testOpen = false;
    std::optional<ControllerDiagnosticsSnapshot> m_snapshot;
    std::unique_ptr<Timer> m_holdTimer;
    qint64 m_holdStarted = -1;
    double m_holdProgress = 0;
    RecordListModel<ControllerMappingRow> *m_rows;
    ControllerTestPanelState *m_testPanel;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
