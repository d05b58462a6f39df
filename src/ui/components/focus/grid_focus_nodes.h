#pragma once

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;
class QQuickWindow;

namespace tarvo {

// One focus target per grid index (the delegates register themselves),
// the index that last had focus, and focus put back on it, or on the highest
// index left, once per grid version after the grid's contents changed.
// Beside them, named handles: a page names the targets it will ask for
// (a tab, a body's first card, a card built later), and each item attaches
// under its name once built; a request for a name without an item, or with
// one that cannot take the focus, does nothing.
class GridFocusNodes : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickItem>)
    QML_ELEMENT
    Q_PROPERTY(QString labelPrefix MEMBER m_labelPrefix NOTIFY labelPrefixChanged)
    Q_PROPERTY(int gridVersion READ gridVersion WRITE setGridVersion NOTIFY gridVersionChanged)
    Q_PROPERTY(int restoredGridVersion READ restoredGridVersion NOTIFY restoredGridVersionChanged)
    Q_PROPERTY(int lastFocusedIndex READ lastFocusedIndex NOTIFY lastFocusedIndexChanged)
    // An item of the screen, to tell whether the screen is the current page.
    Q_PROPERTY(QQuickItem *host MEMBER m_host NOTIFY hostChanged)

public:
    explicit GridFocusNodes(QObject *parent = nullptr);
    ~GridFocusNodes() override;

    int gridVersion() const { return m_gridVersion; }
    void setGridVersion(int version);
    int restoredGridVersion() const { return m_restoredVersion; }
    int lastFocusedIndex() const { return m_lastFocused.value_or(-1); }
    QString labelFor(int index) const { return m_labelPrefix + QLatin1Char(':') + QString::number(index); }

    Q_INVOKABLE void registerItem(int index, QQuickItem *item);
    Q_INVOKABLE void unregisterItem(int index, QQuickItem *item);
    Q_INVOKABLE QQuickItem *itemAt(int index) const;
    Q_INVOKABLE void trackFocus(int index, bool hasFocus);
    Q_INVOKABLE void bumpVersion() { setGridVersion(m_gridVersion + 1); }
    Q_INVOKABLE bool restoreIfNeeded();
    Q_INVOKABLE void cleanup(int count);
    Q_INVOKABLE void disposeAll();
    int nodeCount() const { return int(m_items.size()); }

    // Named handles. `declareHandles` names them before any item exists;
    // `attach` also names one on first use. An item attaches under one name
    // at a time per name (a newer item replaces an older one) and detaches
    // only itself; an item that goes away leaves its handle empty.
    Q_INVOKABLE void declareHandles(const QStringList &names);
    Q_INVOKABLE bool hasHandle(const QString &name) const { return m_handles.contains(name); }
    Q_INVOKABLE void attach(const QString &name, QQuickItem *item);
    Q_INVOKABLE void detach(const QString &name, QQuickItem *item);
    Q_INVOKABLE QQuickItem *attachedItem(const QString &name) const { return m_handles.value(name).data(); }
    // Gives the focus to the item attached under `name`; false, and nothing
    // moves, when none is attached or it cannot take the focus.
    Q_INVOKABLE bool requestFocus(const QString &name);
    QStringList handleNames() const { return m_handles.keys(); }

    // Where Up/Down lead in a grid split into sections: (index in section,
    // section), or nothing when the move leaves the grid.
    static std::optional<QPair<int, int>> gridSectionTarget(int columns, bool down, int indexInSection, int section,
                                                            const QList<int> &sectionCounts);
    Q_INVOKABLE QVariant sectionTarget(int columns, bool down, int indexInSection, int section,
                                       const QList<int> &sectionCounts) const;

signals:
    void labelPrefixChanged();
    void gridVersionChanged();
    void restoredGridVersionChanged();
    void lastFocusedIndexChanged();
    void hostChanged();

private:
    struct Node {
        QPointer<QQuickItem> item;
        QMetaObject::Connection listener;
    };

    QString m_labelPrefix = QStringLiteral("grid_item");
    QMap<int, Node> m_items;
    QMap<QString, QPointer<QQuickItem>> m_handles;
    std::optional<int> m_lastFocused;
    int m_gridVersion = 0;
    int m_restoredVersion = 0;
    QPointer<QQuickItem> m_host;
};

// Focus targets by index with a readable label, for rows of saved media.
class IndexedFocusNodes : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickItem>)
    QML_ELEMENT
    Q_PROPERTY(QString labelPrefix MEMBER m_labelPrefix NOTIFY labelPrefixChanged)

public:
    using QObject::QObject;
    Q_INVOKABLE void registerItem(int index, QQuickItem *item);
    Q_INVOKABLE QQuickItem *at(int index) const { return m_items.value(index); }
    Q_INVOKABLE QString labelFor(int index) const { return m_labelPrefix + QLatin1Char(':') + QString::number(index); }
    Q_INVOKABLE void dispose() { m_items.clear(); }
    int count() const { return int(m_items.size()); }

signals:
    void labelPrefixChanged();

private:
    QString m_labelPrefix;
    QMap<int, QPointer<QQuickItem>> m_items;
};

// Open popups (QtQuick.Controls popups) for the application's back handling.
class PopupLookup : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_MOC_INCLUDE(<QQuickWindow>)
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The topmost open popup of the focused item's window, else of `window`.
    Q_INVOKABLE static QObject *openPopupFor(QQuickItem *focused, QQuickWindow *window = nullptr);
    Q_INVOKABLE static bool focusIsInside(QQuickItem *focused, QObject *popup);
    // A dialog, sheet or menu over the pages holds the focus: page code that
    // places focus late leaves it there.
    Q_INVOKABLE static bool holdsFocus(QQuickItem *focused);
};

} // namespace tarvo
