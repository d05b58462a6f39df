#pragma once

// The companion plugin's section under its page: whether the plugin answers
// and which of its services it offers, the settings sync switch, and, while
// the plugin answers and sync is on, the four settings profiles with the
// current device's marked. Load, sync and reset act on the selected profile
// one at a time behind one busy flag; each reports its outcome in a short
// message.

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

class SettingsServices;

struct ProfileChipRow {
    QString profile;
    QString label;
    bool selected = false;
    bool currentDevice = false;
    bool operator==(const ProfileChipRow &) const = default;
};

class PluginSettingsSectionModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pluginAvailable READ pluginAvailable NOTIFY changed)
    Q_PROPERTY(QString statusDescription READ statusDescription NOTIFY changed)
    Q_PROPERTY(QStringList services READ services NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(bool profileBlockShown READ profileBlockShown NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *profiles READ profiles CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString resetTitle READ resetTitle NOTIFY changed)
    Q_PROPERTY(QString resetDescription READ resetDescription NOTIFY changed)

public:
    explicit PluginSettingsSectionModel(QObject *parent = nullptr);
    PluginSettingsSectionModel(SettingsServices &services, QObject *parent = nullptr);
    ~PluginSettingsSectionModel() override;
    void componentComplete() override { refresh(); }

    bool pluginAvailable() const;
    QString statusDescription() const;
    // "MDBList", "TMDB", "Seerr": those the plugin offers, in that order.
    QStringList services() const;
    bool syncEnabled() const;
    bool profileBlockShown() const { return pluginAvailable() && syncEnabled(); }
    QAbstractItemModel *profiles() const { return m_profiles; }
    const QList<ProfileChipRow> &profileRows() const { return m_profiles->rows(); }
    bool busy() const { return m_busy; }
    QString resetTitle() const;
    QString resetDescription() const;
    static QString profileLabel(const QString &profile);

    // Asks the plugin again.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectProfile(const QString &profile);
    // The sync switch moved: a forced push of the selected profile, not awaited.
    Q_INVOKABLE void pushSync();
    Q_INVOKABLE void load();
    Q_INVOKABLE void sync();
    // The confirmed reset.
    Q_INVOKABLE void reset();
    QCoro::Task<void> runLoad();
    QCoro::Task<void> runSync();
    QCoro::Task<void> runReset();

signals:
    void changed();
    // A short outcome for the bottom of the page.
    void messageRequested(const QString &text);

private:
    void attached(SettingsServices &services) override;
    void rebuild();
    // The selected profile when an action may start now, else empty.
    QString startAction();

    RecordListModel<ProfileChipRow> *m_profiles;
    bool m_busy = false;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
