#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class AppLocalizations;
class SnackBarQueue;

// One library card: kind, name and folders.
struct AdminLibraryCard {
    QString itemId;
    QString name;
    QString icon;
    QString kindLabel;
    QString locations; // joined by ", "; empty: a two-line card
    bool operator==(const AdminLibraryCard &) const = default;
};

// The libraries page: the shared library list as cards, a scan of all or
// one library, and rename and delete, each in its own dialog (delete asks
// first). Outcomes go to the snack bars; the list is never edited here (a
// change reloads the shared list).
class AdminLibrariesScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *libraries READ libraries CONSTANT)
    Q_PROPERTY(Dialog dialog READ dialog NOTIFY dialogChanged)
    Q_PROPERTY(QString dialogName READ dialogName NOTIFY dialogNameChanged)

public:
    enum class Dialog { None, Rename, Delete };
    Q_ENUM(Dialog)

    explicit AdminLibrariesScreenModel(QObject *parent = nullptr);
    ~AdminLibrariesScreenModel() override;

    // A collection type's icon and label, matched lower-cased.
    static QString iconForType(const std::optional<QString> &type);
    static QString labelForType(const std::optional<QString> &type, const AppLocalizations &localizations);

    bool empty() const;
    RecordListModelBase *libraries() const { return m_cards; }
    const RecordListModel<AdminLibraryCard> &cards() const { return *m_cards; }
    Dialog dialog() const { return m_dialog; }
    QString dialogName() const { return m_target.name; }

    Q_INVOKABLE void refreshAll();
    Q_INVOKABLE void refreshLibrary(int row);
    Q_INVOKABLE void requestRename(int row);
    Q_INVOKABLE void requestDelete(int row);
    // The rename dialog's answer: blank or the same name sends nothing.
    Q_INVOKABLE void rename(const QString &newName);
    Q_INVOKABLE void confirmDelete();
    // The open dialog closed without an answer (or after its own).
    Q_INVOKABLE void closeDialog();

signals:
    void emptyChanged();
    void dialogChanged();
    void dialogNameChanged();

private:
    // The snack bar, logged when the change was done.
    void tellDone(const QString &text, bool failure);
    void rebuild() override;
    void open(Dialog kind, int row);
    QCoro::Task<void> runRefresh(std::optional<QString> itemId);
    QCoro::Task<void> runRename(QString name, QString newName);
    QCoro::Task<void> runDelete(QString name);

    RecordListModel<AdminLibraryCard> *m_cards = nullptr;
    Dialog m_dialog = Dialog::None;
    AdminLibraryCard m_target;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
