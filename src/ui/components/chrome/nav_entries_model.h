#pragma once

#include "ui/components/chrome/nav_entries.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class NavEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a bar state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { KeyRole = Qt::UserRole + 1, IconRole, LabelKeyRole, LabelTextRole, RouteRole, ColorSlotRole,
                 ColorRole, HasColorRole, BadgeRole, EntryVisibleRole, TitleRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_entries.size()); }

    void setEntries(const QList<NavEntry> &entries);
    const QList<NavEntry> &entries() const { return m_entries; }
    Q_INVOKABLE int indexOf(const QString &key) const;

signals:
    void countChanged();

private:
    QList<NavEntry> m_entries;
};

} // namespace tarvo
