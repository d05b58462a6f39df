#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

namespace tarvo {

// One page of the router's stack. Screens receive it as their `route`
// property and read their values from `args`.
class RoutePage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages are made by the router")
    Q_PROPERTY(bool isShell READ isShell CONSTANT)
    Q_PROPERTY(QString screen READ screen NOTIFY updated)
    Q_PROPERTY(QString pattern READ pattern CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY updated)
    Q_PROPERTY(QString path READ path NOTIFY updated)
    Q_PROPERTY(QString location READ location NOTIFY updated)
    Q_PROPERTY(QVariantMap args READ args NOTIFY updated)
    Q_PROPERTY(QVariantMap params READ params NOTIFY updated)
    Q_PROPERTY(QVariantMap query READ query NOTIFY updated)
    Q_PROPERTY(QVariant extra READ extra NOTIFY updated)
    Q_PROPERTY(QString shell READ shell CONSTANT)
    Q_PROPERTY(bool fullScreen READ fullScreen CONSTANT)
    Q_PROPERTY(QUrl component READ component NOTIFY updated)
    Q_PROPERTY(QString error READ error NOTIFY updated)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)

public:
    struct Data {
        QString identity;
        QString screen;
        QString pattern;
        QString path;
        QString location;
        QVariantMap args;
        QVariantMap params;
        QVariantMap query;
        QVariant extra;
        QString shell;
        bool fullScreen = false;
        QUrl component;
        QString error;
    };

    explicit RoutePage(Data data, QObject *parent = nullptr);

    bool isShell() const { return false; }
    const QString &identity() const { return m_data.identity; }
    QString screen() const { return m_data.screen; }
    QString pattern() const { return m_data.pattern; }
    // The page's name is its location path; route observers test it.
    QString name() const { return m_data.path; }
    QString path() const { return m_data.path; }
    QString location() const { return m_data.location; }
    QVariantMap args() const { return m_data.args; }
    QVariantMap params() const { return m_data.params; }
    QVariantMap query() const { return m_data.query; }
    QVariant extra() const { return m_data.extra; }
    QString shell() const { return m_data.shell; }
    const Data &data() const { return m_data; }
    bool fullScreen() const { return m_data.fullScreen; }
    QUrl component() const { return m_data.component; }
    QString error() const { return m_data.error; }
    bool isActive() const { return m_active; }
    bool isClosed() const { return m_closed; }

    // The view's item for this page (set by the page host), null while not shown.
    QQuickItem *item() const;
    void setItem(QQuickItem *item);

    // Asked before the router pops this page: a page that handles the back
    // itself answers false (and has acted on it), and the page stays.
    using PopGuard = std::function<bool()>;
    void setPopGuard(PopGuard guard) { m_popGuard = std::move(guard); }
    bool allowsPop() const { return !m_popGuard || m_popGuard(); }

    // Router side.
    void update(Data data);
    void setActive(bool active);
    void markClosed(const QVariant &result);

signals:
    void updated();
    void activeChanged();
    void closedChanged();
    void itemChanged();
    // The page left the stack (popped, replaced or dropped by a go).
    void closed(const QVariant &result);

private:
    Data m_data;
    bool m_active = false;
    bool m_closed = false;
    QPointer<QQuickItem> m_item;
    PopGuard m_popGuard;
};

// A run of consecutive pages that share a shell (the administration frame):
// the view shows them in the shell's own nested page stack.
class RouteShell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shells are made by the router")
    Q_PROPERTY(bool isShell READ isShell CONSTANT)
    Q_PROPERTY(QString shell READ shell CONSTANT)
    Q_PROPERTY(QUrl component READ component CONSTANT)
    Q_PROPERTY(QList<QObject *> pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen CONSTANT)

public:
    RouteShell(QString shell, QUrl component, QObject *parent = nullptr);

    bool isShell() const { return true; }
    QString shell() const { return m_shell; }
    QUrl component() const { return m_component; }
    bool fullScreen() const { return false; }
    QList<QObject *> pages() const;
    QList<RoutePage *> routePages() const { return m_pages; }
    void setPages(const QList<RoutePage *> &pages);

signals:
    void pagesChanged();

private:
    QString m_shell;
    QUrl m_component;
    QList<RoutePage *> m_pages;
};

} // namespace tarvo
