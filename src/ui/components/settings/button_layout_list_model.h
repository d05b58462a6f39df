#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ButtonLayout;
class UserPreferences;

// The rows of a settings list that shows, hides and reorders the entries of a
// button layout: shown entries first (in the stored order), hidden ones after,
// each group keeping its order. Rows move instead of being rebuilt, so a
// delegate (and its focus) follows its entry.
class ButtonLayoutListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // "detailSections" or "detailMetadata"; an unknown name shows no rows.
    Q_PROPERTY(QString layout READ layoutName WRITE setLayoutName NOTIFY layoutChanged)
    // Maps with "id", "title", "subtitle", "icon" and "toggleable" (default
    // true), in built-in order.
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(bool reorderable READ reorderable NOTIFY layoutChanged)

public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        IconRole,
        ToggleableRole,
        ShownRole,
        FirstRole, // first of its group: cannot move up
        LastRole,  // last of its group: cannot move down
    };
    Q_ENUM(Roles)

    // Made by QML, the model reads the preferences its engine was given.
    explicit ButtonLayoutListModel(QObject *parent = nullptr);
    explicit ButtonLayoutListModel(UserPreferences *preferences, QObject *parent = nullptr);

    QString layoutName() const { return m_layoutName; }
    void setLayoutName(const QString &name);
    QVariantList entries() const { return m_entries; }
    void setEntries(const QVariantList &entries);
    bool reorderable() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE int rowOf(const QString &id) const;
    Q_INVOKABLE void setShown(const QString &id, bool shown);
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void moveUp(int row);
    Q_INVOKABLE void moveDown(int row);
    Q_INVOKABLE void move(int from, int to);
    // A drag's drop: `position` counts the rows before the dragged one is
    // taken out (0 to rowCount); the row stays within its group (shown or
    // hidden), at that group's nearest end when dropped past it.
    Q_INVOKABLE void drop(int from, int position);

signals:
    void layoutChanged();
    void entriesChanged();
    // After a write has completed: keep the entry in view, towards the end of
    // the list or its start.
    void keepInView(const QString &id, bool towardsEnd);

private:
    struct Row {
        QString id;
        bool shown = true;
    };
    const ButtonLayout *layout() const;
    QList<Row> computeRows() const;
    void refresh();
    bool isToggleable(const QString &id) const;
    QVariantMap entry(const QString &id) const;
    QCoro::Task<void> writeThenReveal(QCoro::Task<void> write, QString id, bool towardsEnd);

    QString m_layoutName;
    QVariantList m_entries;
    QList<Row> m_rows;
    int m_shownCount = 0;
    QPointer<UserPreferences> m_given;
    bool m_preferencesGiven = false;
    QPointer<UserPreferences> m_preferences;
    QMetaObject::Connection m_connection;
};

} // namespace tarvo
