/*
 * Holds a bar's libraries for QML, which can read rows and the count but not replace the list; C++
 * fills it through setLibraries.
 */
#pragma once

#include "ui/components/chrome/chrome_services.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The icon of a library of the given collection type ("movies", "tvshows",
// ...), the same in every navigation bar.
QString navLibraryIcon(const QString &collectionType);

class NavLibraryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a bar state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // Begins one past Qt::UserRole, clear of Qt's own roles. A new role needs a case in data and a
    // name in roleNames before a delegate can read it.
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, CollectionTypeRole, ServerIdRole, IconRole, RouteRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_libraries.size()); }
    void setLibraries(const QList<NavLibrary> &libraries);
    // Refers to the member itself, so a later setLibraries changes what the caller sees.
    const QList<NavLibrary> &libraries() const { return m_libraries; }
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

private:
    QList<NavLibrary> m_libraries;
};

} // namespace tarvo
