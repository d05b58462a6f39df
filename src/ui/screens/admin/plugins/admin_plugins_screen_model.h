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
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class SnackBarQueue;

// One installed plugin as its tile shows it.
struct AdminInstalledPluginRow {
    QString pluginId;
    QString name;
    QString versionText;  // "v" and the version
    QString description;  // empty when blank
    QString updateText;   // "Update available: v…", or empty
    QString pendingText;  // the restart or removal line, or empty
    QString imageUrl;     // empty: the generic icon
    QString toggleLabel;  // "Enable" for a disabled plugin, else "Disable"
    QString updateLabel;  // the menu's update entry; empty when none is offered
    bool canUninstall = false;

    bool operator==(const AdminInstalledPluginRow &) const = default;
};

// One catalogue package as its card shows it.
struct AdminCatalogPackageRow {
    QString guid;
    QString name;
    QString initial;   // the name's first character upper-cased, "?" for none
    QString category;
    QString overview;
    QString footer;    // owner, " · ", "v" and the first release
    bool installable = false;

    bool operator==(const AdminCatalogPackageRow &) const = default;
};

// The plugins page: one search over the installed plugins (under a status
// filter, each with its update offer) and the catalogue (under a category);
// install, update, enable or disable, and uninstall after a question. The
// lists are the shared ones: an action makes them stale, nothing is edited
// here. Several actions may run at once.
class AdminPluginsScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(Filter filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *installed READ installed CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *catalog READ catalog CONSTANT)
    Q_PROPERTY(bool installedLoading READ installedLoading NOTIFY installedStateChanged)
    Q_PROPERTY(bool installedFailed READ installedFailed NOTIFY installedStateChanged)
    Q_PROPERTY(QString installedError READ installedError NOTIFY installedStateChanged)
    Q_PROPERTY(QString installedEmptyText READ installedEmptyText NOTIFY installedStateChanged)
    Q_PROPERTY(bool catalogLoading READ catalogLoading NOTIFY catalogStateChanged)
    Q_PROPERTY(bool catalogFailed READ catalogFailed NOTIFY catalogStateChanged)
    Q_PROPERTY(QString catalogError READ catalogError NOTIFY catalogStateChanged)
    Q_PROPERTY(QString catalogEmptyText READ catalogEmptyText NOTIFY catalogStateChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmMessageChanged)

public:
    enum class Filter { All, Active, Restart };
    Q_ENUM(Filter)

    explicit AdminPluginsScreenModel(QObject *parent = nullptr);
    ~AdminPluginsScreenModel() override;

    QString query() const { return m_query; }
    void setQuery(const QString &text);
    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    QString category() const { return m_category.value_or(QString()); }
    QStringList categories() const { return m_categories; }
    RecordListModelBase *installed() const { return m_installed; }
    RecordListModelBase *catalog() const { return m_catalog; }
    const RecordListModel<AdminInstalledPluginRow> &installedRows() const { return *m_installed; }
    const RecordListModel<AdminCatalogPackageRow> &catalogRows() const { return *m_catalog; }
    bool installedLoading() const;
    bool installedFailed() const;
    QString installedError() const;
    QString installedEmptyText() const;
    bool catalogLoading() const;
    bool catalogFailed() const;
    QString catalogError() const;
    QString catalogEmptyText() const;
    QString confirmMessage() const;

    // An empty text, or the chosen one again, chooses all.
    Q_INVOKABLE void chooseCategory(const QString &category);
    Q_INVOKABLE void retryInstalled();
    Q_INVOKABLE void retryCatalog();
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void installUpdate(int row);
    // Asks first: the question's text is confirmMessage.
    Q_INVOKABLE void requestUninstall(int row);
    Q_INVOKABLE void confirmUninstall();
    Q_INVOKABLE void cancelUninstall();
    // The package's first release, in the server's order.
    Q_INVOKABLE void install(int row);

signals:
    void queryChanged();
    void filterChanged();
    void categoryChanged();
    void categoriesChanged();
    void installedStateChanged();
    void catalogStateChanged();
    void confirmMessageChanged();
    // The uninstall question is to be shown.
    void uninstallAsked();

private:
    void attached() override;
    void rebuildInstalled();
    void rebuildCatalog();
    const QList<PluginInfo> &plugins() const;
    const QList<PackageInfo> &packages() const;
    std::optional<PluginInfo> pluginAt(int row) const;
    QCoro::Task<void> runToggle(PluginInfo plugin);
    QCoro::Task<void> runUninstall(PluginInfo plugin);
    QCoro::Task<void> runInstall(PackageInfo package, VersionInfo release, std::optional<PluginInfo> updating);

    std::shared_ptr<AdminDataHub> m_hub;
    RecordListModel<AdminInstalledPluginRow> *m_installed = nullptr;
    RecordListModel<AdminCatalogPackageRow> *m_catalog = nullptr;
    QList<PluginInfo> m_shownPlugins;
    QList<PackageInfo> m_shownPackages;
    QString m_query;
    Filter m_filter = Filter::All;
    std::optional<QString> m_category;
    QStringList m_categories;
    std::optional<PluginInfo> m_uninstalling;
    FlowGeneration m_actions;
};

} // namespace tarvo
