#pragma once

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AppLocalizations;
class UserPreferences;

// One page of the administration drawer.
struct AdminNavEntry {
    QString id;      // kept in the stored order
    QString section; // the heading of its group
    QString label;
    QString icon;    // the icon's name; empty: the libraries' own image
    QString route;
    bool operator==(const AdminNavEntry &) const = default;
};

// The 23 pages in their default order.
QList<AdminNavEntry> defaultAdminNavEntries(const AppLocalizations &texts);

// The display order: the stored ids (comma-separated; blanks, unknown ids and
// repeats skipped) first, then every default not named, in default order. Pure.
QList<AdminNavEntry> orderedAdminNavEntries(const QList<AdminNavEntry> &defaults, const QString &stored);

// Where an entry dragged from `from` lands when dropped before `to` (the
// list's index before removal); -1 when the move changes nothing or is out
// of range.
int adminDrawerDropIndex(int from, int to, int count);

struct AdminDrawerRow {
    QString id;
    QString section;
    QString label;
    QString icon;
    QString route;
    bool heading = false; // the first entry, or its section differs from the one above
    bool selected = false;
    bool operator==(const AdminDrawerRow &) const = default;
};

// The drawer's list: its order (read from "pref_admin_drawer_order" when made
// and on reload, written at each move), headings and the selected entry.
class AdminDrawerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the administration shell")
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT)
    Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY currentPathChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    AdminDrawerModel(std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);

    RecordListModelBase *entries() const { return m_rows; }
    const QList<AdminDrawerRow> &rows() const { return m_rows->rows(); }
    QString currentPath() const { return m_currentPath; }
    void setCurrentPath(const QString &path);
    int selectedIndex() const;

    // Reads the stored order again in the current language.
    Q_INVOKABLE void reload();
    // Moves the entry at `from` to stand before the entry at `to` (indexes
    // of the list before the move; `to` may be the count) and saves the order.
    Q_INVOKABLE void move(int from, int to);
    // One place up or down, by keys.
    Q_INVOKABLE void moveUp(int index);
    Q_INVOKABLE void moveDown(int index);
    // The route to go to on choosing the entry; empty when it is the page shown.
    Q_INVOKABLE QString routeToOpen(int index) const;

signals:
    void currentPathChanged();
    void selectedIndexChanged();

private:
    void rebuild();
    void save();

    std::shared_ptr<UserPreferences> m_preferences;
    RecordListModel<AdminDrawerRow> *m_rows;
    QList<AdminNavEntry> m_entries;
    QString m_currentPath;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
