/*
 * Compiles the QML files of named part sets on demand and builds items from them in two stages. A
 * caller gets its set with of(), asks it for a component by index, checks that for null, hands it
 * to createPart and later gives the item to dropPart. The set is the engine's child and the
 * components are the set's children, so they go with the engine.
 */
#include "ui/components/media/part_components.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace tarvo::cards {

// folder and files are kept as a pointer and a span, not copied, so both must outlive the set.
PartComponents::PartComponents(QQmlEngine *engine, const QString &name, const char *folder,
                               std::span<const char *const> files)
    : QObject(engine), m_engine(engine), m_folder(folder), m_files(files), m_components(files.size(), nullptr)
{
    setObjectName(name);
}

PartComponents *PartComponents::of(QQmlEngine *engine, const QString &name, const char *folder,
                                   std::span<const char *const> files)
{
    auto *set = engine->findChild<PartComponents *>(name, Qt::FindDirectChildrenOnly);
    return set ? set : new PartComponents(engine, name, folder, files);
}

QQmlComponent *PartComponents::component(std::size_t index)
{
    // A reference to the slot, so a new component is stored for the next call. One that failed
    // stays there too and is not compiled again.
    QQmlComponent *&component = m_components[index];
    if (!component) {
        component = new QQmlComponent(m_engine, QUrl(QLatin1String(m_folder) + QLatin1String(m_files[index])),
                                      QQmlComponent::PreferSynchronous, this);
        if (component->isError())
            qWarning().noquote() << component->errorString();
    }
    return component->isReady() ? component : nullptr;
}

QQuickItem *createPart(QQmlComponent *component, QQuickItem *owner, QQuickItem *parent,
                       const QVariantMap &initialProperties, const std::function<void(QQuickItem *)> &place)
{
    QQmlContext *context = qmlContext(owner);
    // Bindings first run in completeCreate, so the initial properties, the parent and place() must
    // come between the two calls.
    QObject *object = component->beginCreate(context ? context : component->engine()->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    component->setInitialProperties(item, initialProperties);
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    if (place)
        place(item);
    component->completeCreate();
    return item;
}

void dropPart(QQuickItem *part)
{
    part->setVisible(false);
    part->setParentItem(nullptr);
    part->deleteLater();
}

} // namespace tarvo::cards
