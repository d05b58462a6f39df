#include "ui/screens/detail/item_detail_screen_model.h"

#include "data/viewmodels/item_detail_view_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

namespace {

std::optional<QString> textArg(const QVariantMap &args, const QString &key)
{
    const QVariant value = args.value(key);
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

ItemDetailServices::ItemDetailServices(QObject *parent) : QObject(parent) {}

ItemDetailServices *ItemDetailServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<ItemDetailServices>(engine, [engine] { return new ItemDetailServices(engine); });
}

ItemDetailScreenModel::ItemDetailScreenModel(QObject *parent) : QObject(parent) {}

ItemDetailScreenModel::ItemDetailScreenModel(ItemDetailServices *services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_complete(true)
{
}

ItemDetailScreenModel::~ItemDetailScreenModel() = default;

void ItemDetailScreenModel::classBegin() { m_services = qmlSingleton<ItemDetailServices>(qmlEngine(this)); }

void ItemDetailScreenModel::componentComplete()
{
    m_complete = true;
    build();
}

void ItemDetailScreenModel::setRoute(RoutePage *route)
{
    if (route == m_route)
        return;
    m_route = route;
    emit routeChanged();
    build();
}

QObject *ItemDetailScreenModel::viewModelObject() const { return m_viewModel.get(); }

void ItemDetailScreenModel::build()
{
    if (m_viewModel || !m_complete || !m_route || !m_services || !m_services->makeViewModel)
        return;
    const QVariantMap args = m_route->args();
    ItemDetailRoute route;
    route.itemId = args.value(QStringLiteral("itemId")).toString();
    route.serverId = textArg(args, QStringLiteral("serverId"));
    route.seasonContext = textArg(args, QStringLiteral("seasonContext"));
    route.seerrTitle = textArg(m_route->query(), QStringLiteral("title"));
    if (route.itemId.isEmpty())
        return;
    m_viewModel = m_services->makeViewModel(route);
    if (!m_viewModel)
        return;
    emit viewModelChanged();
    m_viewModel->load();
}

void ItemDetailScreenModel::retry()
{
    if (m_viewModel)
        m_viewModel->load();
}

} // namespace tarvo
