/*
 * Keeps the state of a page or a shell run. Setters signal only a real change, while update
 * signals on every call.
 */
#include "ui/navigation/route_page.h"

#include <QQuickItem>

namespace tarvo {

RoutePage::RoutePage(Data data, QObject *parent)
    : QObject(parent)
    , m_data(std::move(data))
{
}

QQuickItem *RoutePage::item() const { return m_item.data(); }

void RoutePage::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    emit itemChanged();
}

void RoutePage::update(Data data)
{
    // The page keeps its own identity whatever the incoming data carries.
    data.identity = m_data.identity;
    m_data = std::move(data);
    emit updated();
}

void RoutePage::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

void RoutePage::markClosed(const QVariant &result)
{
    if (m_closed)
        return;
    // Deactivation comes first: handlers of activeChanged still see the page as not closed, and
    // handlers of closed find it inactive and marked closed.
    setActive(false);
    m_closed = true;
    emit closedChanged();
    emit closed(result);
}

RouteShell::RouteShell(QString shell, QUrl component, QObject *parent)
    : QObject(parent)
    , m_shell(std::move(shell))
    , m_component(std::move(component))
{
}

QList<QObject *> RouteShell::pages() const
{
    QList<QObject *> out;
    out.reserve(m_pages.size());
    for (RoutePage *page : m_pages)
        out << page;
    return out;
}

void RouteShell::setPages(const QList<RoutePage *> &pages)
{
    if (m_pages == pages)
        return;
    m_pages = pages;
    emit pagesChanged();
}

} // namespace tarvo
