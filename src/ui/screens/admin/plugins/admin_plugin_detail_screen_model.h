/*
 * Declares the model behind the page of a single plugin and the two row types that fill its lists.
 * QML sets pluginId, and the getters below answer from m_plugin and m_package, falling back to an
 * empty or false value while no plugin record is held. Nearly all properties share the signal
 * changed, so one emission makes QML read them all again. An uninstall takes two calls,
 * requestUninstall() and then confirmUninstall() or cancelUninstall(). The requests themselves are
 * the private coroutines.
 */
#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <server_core/models/admin.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class SnackBarQueue;

struct AdminPluginDetailRow {
    QString label;
    QString value;
    bool operator==(const AdminPluginDetailRow &) const = default;
};

struct AdminPluginReleaseRow {
    QString version;
    QString timestamp;  // empty: no subtitle
    QString changelog;  // the changelog, or "No changelog available."
    bool installed = false;
    bool operator==(const AdminPluginReleaseRow &) const = default;
};

// One installed plugin's page: its state from the shared installed list, the
// catalogue package read once when the page opens (a failure only leaves it
// out), the enable switch (guarded while its request runs), the update, the
// configuration page in the browser and uninstall after a question.
class AdminPluginDetailScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pluginId READ pluginId WRITE setPluginId NOTIFY pluginIdChanged)
    Q_PROPERTY(bool notFound READ notFound NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(Tone bannerTone READ bannerTone NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(bool hasActions READ hasActions NOTIFY changed)
    Q_PROPERTY(bool pluginEnabled READ pluginEnabled NOTIFY changed)
    Q_PROPERTY(bool switchActive READ switchActive NOTIFY changed)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *details READ details CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *releases READ releases CONSTANT)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)

public:
    enum class Tone { None, Tertiary, Error };
    Q_ENUM(Tone)

    explicit AdminPluginDetailScreenModel(QObject *parent = nullptr);
    ~AdminPluginDetailScreenModel() override;

    QString pluginId() const { return m_pluginId; }
    void setPluginId(const QString &id);
    bool notFound() const;
    bool found() const { return m_plugin.has_value(); }
    QString name() const { return m_plugin ? m_plugin->name : QString(); }
    QString versionText() const;
    QString description() const;
    QString bannerText() const;
    Tone bannerTone() const;
    QString imageUrl() const;
    // Follows canUninstall alone: a plugin that can't be uninstalled reports false here, whatever
    // else could be done with it.
    bool hasActions() const { return m_plugin && m_plugin->canUninstall; }
    // Each status but disabled counts as on, so a plugin waiting for a restart or for its removal
    // also reads as enabled.
    bool pluginEnabled() const { return m_plugin && m_plugin->status != PluginStatus::disabled; }
    // Separate from pluginEnabled: while m_busy is set an active plugin still reads as enabled,
    // but its switch can't be used.
    bool switchActive() const { return m_plugin && m_plugin->status != PluginStatus::restart && !m_busy; }
    QString updateLabel() const;
    RecordListModelBase *details() const { return m_details; }
    RecordListModelBase *releases() const { return m_releases; }
    // The same object as details(), with its row type kept for C++ callers. It dereferences the
    // pointer, so the lists must exist from construction on.
    const RecordListModel<AdminPluginDetailRow> &detailRows() const { return *m_details; }
    const RecordListModel<AdminPluginReleaseRow> &releaseRows() const { return *m_releases; }
    QString confirmMessage() const;

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void installUpdate();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void requestUninstall();
    Q_INVOKABLE void confirmUninstall();
    Q_INVOKABLE void cancelUninstall();

signals:
    // Kept apart from changed, so bindings to the id are not run again by each state update.
    void pluginIdChanged();
    void changed();
    void uninstallAsked();

private:
    void attached() override;
    void rebuild() override;
    QString failureText(const std::exception_ptr &failure) const override;
    std::optional<VersionInfo> newestRelease() const;
    // The coroutines take their records by value: the copies live in the coroutine frame, so they
    // outlast a wait even if m_plugin or m_package is replaced meanwhile. A reference parameter
    // could dangle after the first co_await.
    QCoro::Task<void> loadPackage(QString pluginId);
    QCoro::Task<void> runToggle(PluginInfo plugin);
    QCoro::Task<void> runUpdate(PluginInfo plugin, PackageInfo package, VersionInfo release);
    QCoro::Task<void> runUninstall(PluginInfo plugin);
    QCoro::Task<void> runOpenSettings(PluginInfo plugin);

    // Exposed as a CONSTANT property without a change signal, so a list must be refilled and not
    // replaced by another object.
    RecordListModel<AdminPluginDetailRow> *m_details = nullptr;
    RecordListModel<AdminPluginReleaseRow> *m_releases = nullptr;
    QString m_pluginId;
    std::optional<PluginInfo> m_plugin;
    std::optional<PackageInfo> m_package;
    // A flag is enough here, as the page has just one plugin that the question can be about.
    bool m_uninstalling = false;
    // Two generations, so ending the tickets of a package load leaves those of running actions
    // alone, and the other way round.
    FlowGeneration m_actions;
    FlowGeneration m_packageLoad;
};

} // namespace tarvo
