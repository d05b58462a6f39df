#pragma once

// One installed core's own options: what the core reports without a game,
// each shown with its stored value (the core's built-in defaults under the
// values saved on the server), a pick saved at once, and a reset to the
// defaults. Stored keys the core does not report are written back unchanged
// with every save and dropped by a reset. Without a games API a pick changes
// only the page and a reset does nothing.

#include "data/games/game_cores.h"
#include "playback/games/game_host_records.h"
#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsCoreOptions;
class SettingsServices;

// What the page shows after a load: a value for every option and the stored
// entries whose keys are no option's.
struct CoreSettingsMerge {
    games::CoreOptions values;
    games::CoreOptions extras;
    bool operator==(const CoreSettingsMerge &) const = default;
};
// The core's built-in defaults under the stored values; an option without
// either keeps the core's own value.
CoreSettingsMerge mergeCoreSettings(const QString &coreId, const QList<games::GameCoreOption> &options,
                                    const games::CoreOptions &stored);
// What a save writes: the extras overlaid by the option values.
games::CoreOptions coreSettingsToStore(const games::CoreOptions &extras, const games::CoreOptions &values);

struct CoreOptionRow {
    QString id;
    QString label;
    QString value;
    QStringList choices;
    bool operator==(const CoreOptionRow &) const = default;
};

class EmulatorCoreSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString coreId READ coreId WRITE setCoreId NOTIFY coreIdChanged)
    Q_PROPERTY(QString coreName READ coreName WRITE setCoreName NOTIFY coreNameChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QAbstractItemModel *options READ options CONSTANT)

public:
    explicit EmulatorCoreSettingsScreenModel(QObject *parent = nullptr);
    EmulatorCoreSettingsScreenModel(SettingsServices &services, QString coreId, QString coreName,
                                    QObject *parent = nullptr);
    ~EmulatorCoreSettingsScreenModel() override;

    // Loads once the page's core is known.
    void componentComplete() override;

    QString coreId() const { return m_coreId; }
    void setCoreId(const QString &id);
    QString coreName() const { return m_coreName; }
    void setCoreName(const QString &name);
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString message() const { return m_message; }
    QAbstractItemModel *options() const { return m_rows; }
    // The values a save would write (extras and options).
    games::CoreOptions valuesToStore() const;

    // Reads the core's options and the stored values; runs once.
    void load();
    // The row's option takes the value and is saved; nothing while saving,
    // for an unknown row or for the value already shown.
    Q_INVOKABLE void choose(int row, const QString &value);
    Q_INVOKABLE void resetToDefaults();

signals:
    void coreIdChanged();
    void coreNameChanged();
    void loadingChanged();
    void savingChanged();
    void messageChanged();
    // A short outcome for the snack bar (shown 4 s).
    void notice(const QString &text);

private:
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runSave();
    QCoro::Task<void> runReset();
    void publishRows();
    // The core's store on the server with saving on; none (and nothing
    // changed) without a games API.
    std::shared_ptr<SettingsCoreOptions> startSaving();

    QString m_coreId;
    QString m_coreName;
    QList<games::GameCoreOption> m_options;
    games::CoreOptions m_values;
    games::CoreOptions m_extras;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadStarted = false;
    QString m_message;
    RecordListModel<CoreOptionRow> *m_rows;
    PropertyNotifier m_notify{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
