#pragma once

// What a detail page is made with, and the page's model for QML: it makes
// the page's view model once the route is known and starts its load. The
// layouts read the view model; the view shows it as plain text.

#include "ui/navigation/route_page.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class ItemDetailViewModel;
struct ItemDetailRoute;

// The composition root fills it and provides it to the engine before QML
// loads; an engine given none gets an empty one, and its detail pages stay
// in their loading state.
class ItemDetailServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Factory = std::function<std::unique_ptr<ItemDetailViewModel>(const ItemDetailRoute &route)>;

    // No default constructor: QML takes the engine's object through create().
    explicit ItemDetailServices(QObject *parent);
    static ItemDetailServices *create(QQmlEngine *engine, QJSEngine *);

    // None when no signed-in server can show the item.
    Factory makeViewModel;
};

class ItemDetailScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::RoutePage *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(QObject *viewModel READ viewModelObject NOTIFY viewModelChanged)

public:
    explicit ItemDetailScreenModel(QObject *parent = nullptr);
    // C++ and tests: made with the services instead of the engine's.
    ItemDetailScreenModel(ItemDetailServices *services, QObject *parent = nullptr);
    ~ItemDetailScreenModel() override;

    void classBegin() override;
    void componentComplete() override;

    RoutePage *route() const { return m_route; }
    void setRoute(RoutePage *route);
    ItemDetailViewModel *viewModel() const { return m_viewModel.get(); }
    QObject *viewModelObject() const;

    // Loads the page again (the Retry button).
    Q_INVOKABLE void retry();

signals:
    void routeChanged();
    void viewModelChanged();

private:
    void build();

    QPointer<ItemDetailServices> m_services;
    QPointer<RoutePage> m_route;
    std::unique_ptr<ItemDetailViewModel> m_viewModel;
    bool m_complete = false;
};

} // namespace tarvo
