#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace tarvo {

// What QML sees of every RecordListModel: rows with named roles, their count,
// and one row as a map (what a delegate hands on when it is chosen).
class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // The row's roles by name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();
};

// A list model over plain row values. The roles are declared once, each a
// name and how to read it from a row; setRows() keeps the rows both lists
// share at their head and tail and reports only the rows in between as
// changed, removed or inserted, so views keep their delegates and an equal
// list changes nothing. Rows compare with operator==.
template <typename Row>
class RecordListModel : public RecordListModelBase {
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row &)> value;
    };

    // A role that reads one member of the row.
    template <typename T>
    static Role field(QByteArray name, T Row::*member)
    {
        return {std::move(name), [member](const Row &row) { return QVariant::fromValue(row.*member); }};
    }

    explicit RecordListModel(QList<Role> roles, QObject *parent = nullptr)
        : RecordListModelBase(parent), m_roles(std::move(roles))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const qsizetype column = role - (Qt::UserRole + 1);
        if (!index.isValid() || index.parent().isValid() || index.row() >= m_rows.size() || column < 0
            || column >= m_roles.size())
            return {};
        return m_roles.at(column).value(m_rows.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + 1 + static_cast<int>(i), m_roles.at(i).name);
        return names;
    }

    const QList<Row> &rows() const { return m_rows; }
    const Row &at(qsizetype row) const { return m_rows.at(row); }

    void setRows(const QList<Row> &rows)
    {
        const qsizetype oldSize = m_rows.size();
        const qsizetype newSize = rows.size();
        qsizetype head = 0;
        while (head < oldSize && head < newSize && m_rows.at(head) == rows.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < oldSize - head && tail < newSize - head
               && m_rows.at(oldSize - 1 - tail) == rows.at(newSize - 1 - tail))
            ++tail;
        const qsizetype oldMiddle = oldSize - head - tail;
        const qsizetype newMiddle = newSize - head - tail;
        const qsizetype replaced = std::min(oldMiddle, newMiddle);
        for (qsizetype i = head; i < head + replaced; ++i)
            m_rows[i] = rows.at(i);
        if (replaced > 0)
            emit dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + replaced - 1)));
        const int from = static_cast<int>(head + replaced);
        if (oldMiddle > newMiddle) {
            beginRemoveRows({}, from, static_cast<int>(head + oldMiddle - 1));
            m_rows.remove(from, oldMiddle - newMiddle);
            endRemoveRows();
        } else if (newMiddle > oldMiddle) {
            beginInsertRows({}, from, static_cast<int>(head + newMiddle - 1));
            for (qsizetype i = from; i < head + newMiddle; ++i)
                m_rows.insert(i, rows.at(i));
            endInsertRows();
        }
        if (oldSize != newSize)
            emit countChanged();
    }

    // Like setRows(), but rows are matched by a key (unique within a list): a
    // row whose key stays is moved to its new place and updated there, so its
    // delegate, and the focus inside it, survive a reordering.
    template <typename K>
    void setRowsByKey(const QList<Row> &rows, K Row::*key)
    {
        const qsizetype oldSize = m_rows.size();
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            const bool kept = std::any_of(rows.begin(), rows.end(),
                                          [&](const Row &row) { return row.*key == m_rows.at(i).*key; });
            if (!kept) {
                beginRemoveRows({}, int(i), int(i));
                m_rows.remove(i);
                endRemoveRows();
            }
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &wanted = rows.at(i);
            qsizetype found = -1;
            for (qsizetype j = i; j < m_rows.size(); ++j) {
                if (m_rows.at(j).*key == wanted.*key) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                beginInsertRows({}, int(i), int(i));
                m_rows.insert(i, wanted);
                endInsertRows();
                continue;
            }
            if (found != i) {
                beginMoveRows({}, int(found), int(found), {}, int(i));
                m_rows.move(found, i);
                endMoveRows();
            }
            if (!(m_rows.at(i) == wanted)) {
                m_rows[i] = wanted;
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        if (oldSize != m_rows.size())
            emit countChanged();
    }

    // Adds rows at the end, without comparing the rows already there.
    void appendRows(const QList<Row> &rows)
    {
        if (rows.isEmpty())
            return;
        const int from = static_cast<int>(m_rows.size());
        beginInsertRows({}, from, from + static_cast<int>(rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
        emit countChanged();
    }

private:
    QList<Role> m_roles;
    QList<Row> m_rows;
};

} // namespace tarvo
