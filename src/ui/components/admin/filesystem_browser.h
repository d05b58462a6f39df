#pragma once

#include "data/admin/admin_filesystem.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AdminServices;

// The crumbs from the top down to the path, split on "/" and "\" (the server
// may run Windows): "/mnt/media" gives "/mnt", "/mnt/media"; "C:\" gives
// "C:", "C:\". Pure.
QStringList filesystemBreadcrumbs(const QString &path);
// A crumb's button text: its last part, or the whole crumb when that is empty.
QString filesystemCrumbLabel(const QString &crumb);

struct FilesystemRow {
    QString name;
    QString path;
    bool folder = false;
    bool showsPath = false; // the path differs from the name
    bool operator==(const FilesystemRow &) const = default;
};

struct FilesystemCrumbRow {
    QString path;
    QString label;
    bool operator==(const FilesystemCrumbRow &) const = default;
};

// The embedded picker of a path on the server: lists its drives, walks into
// folders, goes up through the server, and hands a typed or walked-to path on
// once the server has validated it. Only the latest listing is shown.
class FilesystemBrowser : public TakesEngineParts<QmlMade<>, AdminServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString initialPath READ initialPath WRITE setInitialPath NOTIFY initialPathChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *breadcrumbs READ breadcrumbs CONSTANT)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString pathError READ pathError NOTIFY pathErrorChanged)

public:
    explicit FilesystemBrowser(QObject *parent = nullptr);
    FilesystemBrowser(std::shared_ptr<AdminFilesystemSource> source, QObject *parent = nullptr);
    ~FilesystemBrowser() override;

    void componentComplete() override;

    QString initialPath() const { return m_initialPath; }
    void setInitialPath(const QString &path);
    RecordListModelBase *entries() const { return m_entries; }
    RecordListModelBase *breadcrumbs() const { return m_crumbs; }
    const QList<FilesystemRow> &entryRows() const { return m_entries->rows(); }
    QStringList crumbPaths() const;
    QString currentPath() const { return m_currentPath; }
    QString fieldText() const { return m_fieldText; }
    void setFieldText(const QString &text);
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString pathError() const { return m_pathError; }

    // The initial path's folder, or the drives (C++ callers; QML starts it).
    Q_INVOKABLE void start();
    Q_INVOKABLE void showDrives();
    Q_INVOKABLE void open(const QString &path);
    Q_INVOKABLE void openEntry(int index);
    Q_INVOKABLE void up();
    Q_INVOKABLE void retry();
    // Validates the field's trimmed text, then hands it on.
    Q_INVOKABLE void select();

signals:
    void initialPathChanged();
    void currentPathChanged();
    void fieldTextChanged();
    void loadingChanged();
    void failedChanged();
    void pathErrorChanged();
    void pathSelected(const QString &path);

private:
    void takeFromEngine(AdminServices *services) override;

    QCoro::Task<void> list(std::optional<QString> path);
    QCoro::Task<void> goUp(QString from);
    QCoro::Task<void> validate(QString path);
    void showListing(const std::optional<QString> &path, const QList<FilesystemEntry> &entries);

    std::shared_ptr<AdminFilesystemSource> m_source;
    RecordListModel<FilesystemRow> *m_entries;
    RecordListModel<FilesystemCrumbRow> *m_crumbs;
    QString m_initialPath;
    QString m_currentPath;
    QString m_fieldText;
    bool m_loading = true;
    bool m_failed = false;
    bool m_started = false;
    QString m_pathError;
    FlowGeneration m_listings;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
