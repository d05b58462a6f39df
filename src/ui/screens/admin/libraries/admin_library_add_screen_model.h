#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AppLocalizations;
class SnackBarQueue;

struct LibraryKindTile {
    QString key;
    QString icon;
    QString label;
    bool selected = false;
    bool operator==(const LibraryKindTile &) const = default;
};

struct LibraryPathRow {
    QString path;
    bool operator==(const LibraryPathRow &) const = default;
};

// The add-library wizard: kind, name, folders (picked in the server's
// folder browser, each once), confirmation; Create sends one creation at a
// time and reports finished once the server made the library.
class AdminLibraryAddScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QStringList stepLabels READ stepLabels CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *kinds READ kinds CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *paths READ paths CONSTANT)
    Q_PROPERTY(bool hasPaths READ hasPaths NOTIFY hasPathsChanged)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY kindLabelChanged)
    Q_PROPERTY(QString trimmedName READ trimmedName NOTIFY trimmedNameChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)

public:
    // The wizard's steps in their order; `step` is one of them.
    enum class Step { Kind, Name, Folders, Confirm };
    Q_ENUM(Step)

    explicit AdminLibraryAddScreenModel(QObject *parent = nullptr);
    ~AdminLibraryAddScreenModel() override;

    // The wizard's own label: the key compared exactly, "mixed" (or none)
    // is "Mixed Content", any other text shown as it is.
    static QString kindLabelFor(const std::optional<QString> &key, const AppLocalizations &localizations);

    int step() const { return m_step; }
    QStringList stepLabels() const;
    RecordListModelBase *kinds() const { return m_kinds; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    RecordListModelBase *paths() const { return m_paths; }
    QStringList pathList() const;
    bool hasPaths() const { return m_paths->count() > 0; }
    std::optional<QString> kind() const { return m_kind; }
    QString kindLabel() const;
    QString trimmedName() const { return m_name.trimmed(); }
    bool creating() const { return m_creating; }

    Q_INVOKABLE void selectKind(int index);
    // A finished step (below the current one); later steps do nothing.
    Q_INVOKABLE void goToStep(int step);
    Q_INVOKABLE void back();
    // On the name step only with a name that is not blank.
    Q_INVOKABLE void next();
    Q_INVOKABLE void addPath(const QString &path);
    Q_INVOKABLE void removePath(int index);
    Q_INVOKABLE void create();

signals:
    void stepChanged();
    void nameChanged();
    void hasPathsChanged();
    void kindLabelChanged();
    void trimmedNameChanged();
    void creatingChanged();
    void finished();

private:
    void rebuildKinds();
    void setStep(int step);
    QCoro::Task<void> runCreate(QString name, std::optional<QString> kind, QStringList paths);

    RecordListModel<LibraryKindTile> *m_kinds = nullptr;
    RecordListModel<LibraryPathRow> *m_paths = nullptr;
    int m_step = 0;
    std::optional<QString> m_kind;
    QString m_name;
    bool m_creating = false;
    FlowGeneration m_flow;
};

} // namespace tarvo
