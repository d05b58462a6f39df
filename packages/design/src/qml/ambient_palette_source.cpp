/*
 * Turns an image URL into a short list of colours, fetching it over the network, from a QML image
 * provider or from a local file. Each call to resolve takes a new generation number, and that
 * number travels with the request through decoding to finish, which drops results whose number is
 * no longer current. Files and downloaded bytes are decoded on a worker thread, while colour
 * extraction and member updates happen in callbacks bound to this object. The previous palette
 * stays visible until a new result or a failure arrives.
 */
#include "ambient_palette_source.h"

#include "design/ambient_palette.h"
#include "design_logging.h"

#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QtConcurrent/QtConcurrentRun>

namespace tarvo {

namespace {

constexpr QSize kDecodeSize(32, 32);

QVariantList paletteOf(const QImage &image)
{
    if (image.isNull())
        return {};
    // The aspect ratio is ignored because only colours matter. RGBA8888 rows have no padding, so
    // fromPixels gets exactly 32 * 32 * 4 = 4096 bytes in a fixed channel order.
    const QImage rgba = image.scaled(kDecodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGBA8888);
    QVariantList out;
    for (const QColor &c : AmbientPalette::fromPixels(rgba.constBits(), rgba.sizeInBytes()))
        out.append(c);
    return out;
}

QString localPath(const QUrl &url)
{
    // Qt's file classes address resources with a colon prefix: qrc:/img/a.png becomes :/img/a.png.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty())
        return url.path();
    // Other schemes give an empty path; the reader then returns a null image and the request ends
    // in fail.
    return QString();
}

} // namespace

AmbientPaletteSource::AmbientPaletteSource(QObject *parent)
    : QObject(parent)
{
}

void AmbientPaletteSource::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    resolve();
}

void AmbientPaletteSource::resolve()
{
    // Older requests are not cancelled; raising the number is what makes their late answers
    // harmless to m_palette.
    const quint64 generation = ++m_generation;
    if (m_source.isEmpty()) {
        finish(generation, {}, false);
        return;
    }
    const QString scheme = m_source.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // The engine exists only for an object created by QML; without one, remote and provider
        // sources fail at once.
        QQmlEngine *engine = qmlEngine(this);
        QNetworkAccessManager *nam = engine ? engine->networkAccessManager() : nullptr;
        if (!nam) {
            fail(generation);
            return;
        }
        QNetworkReply *reply = nam->get(QNetworkRequest(m_source));
        connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
            // Deletion waits for the event loop, so the reply can still be read below.
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                fail(generation);
            else
                decodeBytes(generation, reply->readAll());
        });
        return;
    }
    if (scheme == QLatin1String("image")) {
        QQmlEngine *engine = qmlEngine(this);
        auto *provider = engine ? dynamic_cast<QQmlImageProviderBase *>(engine->imageProvider(m_source.host()))
                                : nullptr;
        const QString id = m_source.path().mid(1);
        // QQuickAsyncImageProvider derives from QQuickImageProvider, so the asynchronous case is
        // tested first.
        if (auto *async = dynamic_cast<QQuickAsyncImageProvider *>(provider)) {
            QQuickImageResponse *response = async->requestImageResponse(id, kDecodeSize);
            connect(response, &QQuickImageResponse::finished, this, [this, response, generation] {
                response->deleteLater();
                QQuickTextureFactory *factory = response->textureFactory();
                const QImage image = factory ? factory->image() : QImage();
                // The caller owns the texture factory. The image is taken out before the factory
                // goes, and deleting null is fine.
                delete factory;
                if (image.isNull())
                    fail(generation);
                else
                    extract(generation, image);
            });
            return;
        }
        if (auto *sync = dynamic_cast<QQuickImageProvider *>(provider);
            sync && sync->imageType() == QQmlImageProviderBase::Image) {
            QSize size;
            // This call runs on the current thread, so a slow synchronous provider holds up the
            // caller of setSource.
            const QImage image = sync->requestImage(id, &size, kDecodeSize);
            if (image.isNull())
                fail(generation);
            else
                extract(generation, image);
            return;
        }
        fail(generation);
        return;
    }
    const QString path = localPath(m_source);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (image.isNull())
            fail(generation);
        else
            extract(generation, image);
    });
    // The worker captures only the path by value and touches no member, so it does not depend on
    // this object staying alive.
    watcher->setFuture(QtConcurrent::run([path] {
        QImageReader reader(path);
        reader.setScaledSize(kDecodeSize);
        return reader.read();
    }));
}

void AmbientPaletteSource::decodeBytes(quint64 generation, const QByteArray &bytes)
{
    // Checking here as well as in finish saves decoding a download that has already been replaced.
    if (generation != m_generation)
        return;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (image.isNull())
            fail(generation);
        else
            extract(generation, image);
    });
    watcher->setFuture(QtConcurrent::run([bytes] { return QImage::fromData(bytes); }));
}

void AmbientPaletteSource::extract(quint64 generation, const QImage &image)
{
    // A conversion that yields nothing keeps the current palette.
    finish(generation, paletteOf(image), image.isNull());
}

void AmbientPaletteSource::finish(quint64 generation, const QVariantList &palette, bool keepOnEmpty)
{
    if (generation != m_generation)
        return; // a newer source replaced this one
    if (palette.isEmpty() && keepOnEmpty)
        return;
    // An equal palette emits nothing, so bindings do not rerun when two sources yield the same
    // colours.
    if (palette == m_palette)
        return;
    m_palette = palette;
    emit paletteChanged();
}

void AmbientPaletteSource::fail(quint64 generation)
{
    // Clears the palette, but only if the failed request is still the current one, since finish
    // checks that first.
    finish(generation, {}, false);
}

} // namespace tarvo
