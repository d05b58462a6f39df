#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class ArtworkPipeline;
class ArtworkStack;

// The artwork pipeline for QML: the object behind the "art" image provider
// of an engine. The application provides one over its pipeline; an engine
// given none (previews, tests) gets one with a pipeline of its own, over a
// disk cache in the user's cache folder.
class ArtworkService : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Artwork)
    QML_SINGLETON

public:
    explicit ArtworkService(ArtworkPipeline *pipeline, QObject *parent = nullptr);
    ~ArtworkService() override;
    static ArtworkService *create(QQmlEngine *engine, QJSEngine *);

    ArtworkPipeline &pipeline() const { return *m_pipeline; }
    // Adds the "art" image provider over this pipeline to the engine, unless
    // it has one.
    void installInto(QQmlEngine *engine) const;

    // The artwork service of the engine that made `item`, with the engine's
    // image provider installed; null outside QML.
    static ArtworkService *of(const QObject *item);

private:
    explicit ArtworkService(std::unique_ptr<ArtworkStack> own);

    std::unique_ptr<ArtworkStack> m_own;
    ArtworkPipeline *m_pipeline;
};

} // namespace tarvo
