#pragma once

// The emulator cores page: one row per downloadable core with its switch
// (installed or downloading), a progress ring while it downloads, and
// "Not available for this device" for a core without a build here. Several
// cores may download at once, each with its own cancel flag; leaving the
// page cancels them all. Removing a core asks nothing.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsServices;

struct EmulatorCoreRow {
    QString id;
    QString name;
    QString subtitle;
    bool available = false;
    bool switchedOn = false; // installed or downloading
    bool downloading = false;
    double progress = 0;     // 0 to 1 while downloading; 0 spins
    bool installed = false;  // its settings can be opened
    bool operator==(const EmulatorCoreRow &) const = default;
};

class EmulatorCoresScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *cores READ cores CONSTANT)

public:
    explicit EmulatorCoresScreenModel(QObject *parent = nullptr);
    EmulatorCoresScreenModel(SettingsServices &services, QObject *parent = nullptr);
    // Cancels every download still running.
    ~EmulatorCoresScreenModel() override;

    QAbstractItemModel *cores() const { return m_rows; }

    // Installs or removes the row's core; nothing for a core without a
    // build here or one downloading.
    Q_INVOKABLE void toggle(int row);

signals:
    // A short outcome for the snack bar.
    void message(const QString &text);

private:
    void attached(SettingsServices &services) override;
    void publishRows();
    void setProgress(const QString &id, double fraction);
    QCoro::Task<void> runInstall(QString id);
    QCoro::Task<void> runRemove(QString id);

    RecordListModel<EmulatorCoreRow> *m_rows;
    QSet<QString> m_installed;
    QSet<QString> m_removing;
    QHash<QString, double> m_progress;
    QHash<QString, std::shared_ptr<bool>> m_cancels;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
