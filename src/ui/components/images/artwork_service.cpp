/*
 * Gives a QML engine its artwork pipeline and the image provider over it. The service either
 * borrows the caller's pipeline or owns a whole stack, and both create() and of() install the
 * provider before they return the service.
 */
#include "ui/components/images/artwork_service.h"

#include "data/artwork/artwork_stack.h"
#include "ui/components/images/artwork_image_provider.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/authorization.h>

#include <QQmlEngine>

namespace tarvo {

ArtworkService::ArtworkService(ArtworkPipeline *pipeline, QObject *parent)
    : QObject(parent)
    , m_pipeline(pipeline)
{
}

// m_own is declared before m_pipeline, so the stack is already in place when its pipeline's
// address is taken.
ArtworkService::ArtworkService(std::unique_ptr<ArtworkStack> own)
    : m_own(std::move(own))
    , m_pipeline(&m_own->pipeline())
{
}

ArtworkService::~ArtworkService() = default;

ArtworkService *ArtworkService::create(QQmlEngine *engine, QJSEngine *)
{
    ArtworkService *service = qmlSingletonFor<ArtworkService>(engine, [] {
        ArtworkStack::Options options;
        options.folder = defaultImageCacheFolder();
        options.userAgentSource = [] { return serverUserAgent().toUtf8(); };
        return new ArtworkService(std::make_unique<ArtworkStack>(std::move(options)));
    });
    if (service)
        service->installInto(engine);
    return service;
}

void ArtworkService::installInto(QQmlEngine *engine) const
{
    const QString name = QString::fromLatin1(ArtworkImageProvider::kName);
    // Makes repeated calls harmless, as of() comes through here on each lookup. The engine takes
    // ownership of the provider it is given.
    if (engine && !engine->imageProvider(name))
        engine->addImageProvider(name, new ArtworkImageProvider(m_pipeline->handle()));
}

ArtworkService *ArtworkService::of(const QObject *item)
{
    QQmlEngine *engine = item ? qmlEngine(item) : nullptr;
    ArtworkService *service = qmlSingleton<ArtworkService>(engine);
    if (service)
        service->installInto(engine);
    return service;
}

} // namespace tarvo
