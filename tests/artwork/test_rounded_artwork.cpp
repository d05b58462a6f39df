// RoundedArtwork draws the texture of another item, which the scene graph may
// replace or free in any frame: the frame that follows shows the source's
// current picture, never a texture the source let go.
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "artwork_rig.h"
#include "quick_items.h"
#include "test_registry.h"
#include "ui/components/images/artwork_service.h"
#include "ui/components/images/artwork_source.h"
#include "data/artwork/artwork_rounding.h"

#include <qml_singletons/qml_singletons.h>

namespace {

QString solidImageFile(const QTemporaryDir &dir, const QString &name, QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? QUrl::fromLocalFile(path).toString() : QString();
}

// A picture blue round its edge, red in its middle half.
QString framedImageFile(const QTemporaryDir &dir)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            image.setPixelColor(x, y, Qt::red);
    const QString path = dir.filePath(QStringLiteral("framed.png"));
    return image.save(path) ? QUrl::fromLocalFile(path).toString() : QString();
}

// A 200 x 200 window on lime holding an uncached, hidden Image ('picture') of
// `source` and a RoundedArtwork ('rounded') drawing it with `properties`, as
// ArtworkImage holds them. Null, with the reason in `error`, when it cannot be made.
std::unique_ptr<QObject> roundedScene(QQmlEngine &engine, const QString &source, const QByteArray &properties,
                                      QString &error)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport TarvoTV\n"
                      "Window { width: 200; height: 200; visible: true; color: 'lime'\n"
                      "  Image { id: picture; objectName: 'picture'; width: 200; height: 200; cache: false;"
                      "          asynchronous: false; opacity: 0; source: '" + source.toUtf8() + "' }\n"
                      "  RoundedArtwork { objectName: 'rounded'; width: 200; height: 200; " + properties
                          + "; source: picture }\n"
                      "}",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        error = component.errorString();
    return root;
}

// A window on lime, 200 high and `width` wide, holding `items`: artwork
// images drawn through the rig's pipeline, as the application's are.
class ArtworkScene {
public:
    ArtworkScene(tarvo::test::ArtworkRig &rig, int width, const QByteArray &items)
        : m_service(&rig.stack->pipeline())
    {
        tarvo::provideQmlSingleton(&m_engine, &m_service);
        m_service.installInto(&m_engine);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport TarvoTV\n"
                          "Window { width: " + QByteArray::number(width) + "; height: 200; visible: true; color: 'lime'\n"
                              + items + "}",
                          QUrl());
        m_root.reset(component.create());
        if (!m_root)
            m_error = component.errorString();
    }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }
    QString error() const { return m_error; }

private:
    QQmlEngine m_engine;
    tarvo::ArtworkService m_service;
    std::unique_ptr<QObject> m_root;
    QString m_error;
};

} // namespace

class RoundedArtworkTest : public QObject {
    Q_OBJECT

private slots:
    // What happens to the source between two frames, and what the next frame
    // shows at the centre: the new picture, or the window's own background.
    void nextFrameFollowsTheSource_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("another picture") << "picture" << QColor(Qt::blue);
        QTest::newRow("picture cleared") << "cleared" << QColor(Qt::green);
        QTest::newRow("source destroyed") << "destroyed" << QColor(Qt::green);
    }
    void nextFrameFollowsTheSource()
    {
        QFETCH(QString, change);
        QFETCH(QColor, shown);
        QTemporaryDir dir;
        const QString red = solidImageFile(dir, QStringLiteral("red.png"), Qt::red);
        const QString blue = solidImageFile(dir, QStringLiteral("blue.png"), Qt::blue);
        QVERIFY(!red.isEmpty() && !blue.isEmpty());

        QQmlEngine engine;
        QString error;
        const std::unique_ptr<QObject> root = roundedScene(engine, red, "radius: 8", error);
        QVERIFY2(root, qPrintable(error));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws no custom geometry");
        const QPoint centre(100, 100);
        QTRY_COMPARE(window->grabWindow().pixelColor(centre), QColor(Qt::red));

        QPointer<QQuickItem> picture = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("picture"));
        QVERIFY(picture);
        if (change == QLatin1String("picture"))
            picture->setProperty("source", blue);
        else if (change == QLatin1String("cleared"))
            picture->setProperty("source", QString());
        else
            delete picture.data();
        // One frame, synchronised and drawn without the event loop turning
        // in between: nothing queued for the rounded item has run yet.
        QCOMPARE(window->grabWindow().pixelColor(centre), shown);
        QTRY_COMPARE(window->grabWindow().pixelColor(centre), shown);
    }

    // Zoomed, the box shows the picture's middle, its corners cut round
    // (the picture itself has square corners); unzoomed, all of it. A
    // picture cut for a box of another shape has its corners cut here too.
    void zoomShowsTheMiddleWithRoundCorners_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("as it is: the edge") << 1.0 << false << QPoint(30, 30) << QColor(Qt::blue);
        QTest::newRow("as it is: the corner") << 1.0 << false << QPoint(3, 3) << QColor(Qt::blue);
        QTest::newRow("zoomed: the middle") << 2.0 << false << QPoint(30, 30) << QColor(Qt::red);
        QTest::newRow("zoomed: an edge's middle") << 2.0 << false << QPoint(20, 100) << QColor(Qt::red);
        QTest::newRow("zoomed: a corner cut") << 2.0 << false << QPoint(3, 3) << QColor(Qt::green);
        QTest::newRow("zoomed: the far corner cut") << 2.0 << false << QPoint(196, 196) << QColor(Qt::green);
        QTest::newRow("another box: the edge") << 1.0 << true << QPoint(30, 30) << QColor(Qt::blue);
        QTest::newRow("another box: a corner cut") << 1.0 << true << QPoint(3, 3) << QColor(Qt::green);
        QTest::newRow("another box: the far corner cut") << 1.0 << true << QPoint(196, 196) << QColor(Qt::green);
    }
    void zoomShowsTheMiddleWithRoundCorners()
    {
        QFETCH(double, zoom);
        QFETCH(bool, cut);
        QFETCH(QPoint, at);
        QFETCH(QColor, shown);
        QTemporaryDir dir;
        const QString framed = framedImageFile(dir);
        QVERIFY(!framed.isEmpty());
        QQmlEngine engine;
        QString error;
        const QByteArray shape =
            "radius: 20; zoom: " + QByteArray::number(zoom) + "; cutCorners: " + (cut ? "true" : "false");
        const std::unique_ptr<QObject> root = roundedScene(engine, framed, shape, error);
        QVERIFY2(root, qPrintable(error));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws no custom geometry");
        QTRY_COMPARE(window->grabWindow().pixelColor(at), shown);
    }

    // The box's shape changed after it was drawn: the next frames draw the
    // new shape (the geometry is made again only when its shape changes).
    void laterShapeChangesAreDrawn_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("before");
        QTest::addColumn<QColor>("after");
        QTest::newRow("zoomed") << QByteArray("zoom") << QVariant(2.0) << QPoint(30, 30) << QColor(Qt::blue)
                                << QColor(Qt::red);
        QTest::newRow("corners cut") << QByteArray("cutCorners") << QVariant(true) << QPoint(3, 3)
                                     << QColor(Qt::blue) << QColor(Qt::green);
        QTest::newRow("narrowed") << QByteArray("width") << QVariant(100.0) << QPoint(140, 100)
                                  << QColor(Qt::red) << QColor(Qt::green);
        QTest::newRow("another part shown") << QByteArray("sourceRect") << QVariant(QRectF(0.25, 0.25, 0.5, 0.5))
                                            << QPoint(30, 30) << QColor(Qt::blue) << QColor(Qt::red);
    }
    void laterShapeChangesAreDrawn()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QPoint, at);
        QFETCH(QColor, before);
        QFETCH(QColor, after);
        QTemporaryDir dir;
        const QString framed = framedImageFile(dir);
        QVERIFY(!framed.isEmpty());
        QQmlEngine engine;
        QString error;
        const std::unique_ptr<QObject> root = roundedScene(engine, framed, "radius: 20", error);
        QVERIFY2(root, qPrintable(error));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws no custom geometry");
        QTRY_COMPARE(window->grabWindow().pixelColor(at), before);
        QQuickItem *rounded = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("rounded"));
        QVERIFY(rounded);
        QVERIFY(rounded->setProperty(property.constData(), value));
        QTRY_COMPARE(window->grabWindow().pixelColor(at), after);
        QCOMPARE(window->grabWindow().pixelColor(QPoint(60, 100)), QColor(Qt::red));
    }

    // Rounded artwork from the pipeline over a lime window: a picture that
    // was opaque throughout comes as a texture without an alpha channel (its
    // middle drawn without blending); one with see-through parts of its own
    // keeps its alpha channel and shows the window through its middle. The
    // cut corners show the window in both.
    void pictureBlendsWhereItIsSeeThrough_data()
    {
        QTest::addColumn<bool>("seeThrough");
        QTest::addColumn<QColor>("middle");
        QTest::newRow("opaque picture") << false << QColor(Qt::red);
        QTest::newRow("picture with a see-through middle") << true << QColor(Qt::green);
    }
    void pictureBlendsWhereItIsSeeThrough()
    {
        QFETCH(bool, seeThrough);
        QFETCH(QColor, middle);
        tarvo::test::ArtworkRig rig;
        rig.readableFolders = {rig.dir.path()};
        QImage picture(120, 180, seeThrough ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        picture.fill(Qt::red);
        if (seeThrough) {
            for (int y = 60; y < 120; ++y)
                for (int x = 30; x < 90; ++x)
                    picture.setPixelColor(x, y, Qt::transparent);
        }
        const QString path = rig.dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(picture.save(path));

        const ArtworkScene scene(rig, 200,
                                 "  ArtworkImage { objectName: 'poster'; width: 120; height: 180; cornerRadius: 16;"
                                 "                 source: '" + path.toUtf8() + "' }\n");
        QQuickWindow *window = scene.window();
        QVERIFY2(window, qPrintable(scene.error()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws the picture as a plain image");
        QQuickItem *poster = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("poster"));
        QVERIFY(poster);
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
        QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("roundedArtwork")));
        QTRY_COMPARE(window->grabWindow().pixelColor(60, 90), middle);
        const QImage frame = window->grabWindow();
        QCOMPARE(frame.pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(frame.pixelColor(118, 178), QColor(Qt::green));
        QCOMPARE(frame.pixelColor(20, 20), QColor(Qt::red));

        // The texture the provider makes for the card's address.
        const QString id = poster->findChild<tarvo::ArtworkSource *>()->url().mid(QStringLiteral("image://art/").size());
        std::unique_ptr<QQuickImageResponse> response(rig.provider->requestImageResponse(id, {}));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 20000);
        const std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        QVERIFY2(factory, qPrintable(response->errorString()));
        const std::unique_ptr<QSGTexture> texture(factory->createTexture(window));
        QVERIFY(texture);
        QCOMPARE(texture->hasAlphaChannel(), seeThrough);
    }

    // The corners' pieces and the middle together draw the cut picture
    // exactly, every pixel once: over the window, what the cut image
    // composed over it shows, for radii whose curves reach past the corners'
    // bands and ones that do not.
    // Unscaled (its owner tells nothing scales it), a picture that lies
    // texel for pixel on the box is drawn without smoothing: the same pixels.
    void drawsTheCutPictureExactly_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("unscaled");
        for (int radius : {3, 8, 10, 14, 16, 40})
            QTest::newRow(qPrintable(QStringLiteral("radius %1").arg(radius))) << radius << false;
        for (int radius : {8, 16})
            QTest::newRow(qPrintable(QStringLiteral("radius %1, unscaled").arg(radius))) << radius << true;
    }
    void drawsTheCutPictureExactly()
    {
        QFETCH(int, radius);
        QFETCH(bool, unscaled);
        tarvo::test::ArtworkRig rig;
        rig.readableFolders = {rig.dir.path()};
        // A picture whose every pixel differs from its neighbours, so that a
        // piece drawn from the wrong part of the texture shows.
        QImage picture(120, 180, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor(40 + x, 30 + y, (x * 7 + y * 3) % 256));
        const QString path = rig.dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(picture.save(path));

        const ArtworkScene scene(rig, 200,
                                 "  ArtworkImage { objectName: 'poster'; width: 120; height: 180; cornerRadius: "
                                 + QByteArray::number(radius) + "; unscaled: " + (unscaled ? "true" : "false")
                                 + "; source: '" + path.toUtf8() + "' }\n");
        QQuickWindow *window = scene.window();
        QVERIFY2(window, qPrintable(scene.error()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws the picture as a plain image");
        QQuickItem *poster = tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("poster"));
        QVERIFY(poster);
        QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
        QTRY_VERIFY(tarvo::test::findNamedItem(window->contentItem(), QStringLiteral("roundedArtwork")));

        const auto rounding = tarvo::artworkRounding(radius, 120, 180);
        QVERIFY(rounding);
        QImage expected(120, 180, QImage::Format_RGB32);
        expected.fill(QColor(Qt::green));
        {
            QPainter painter(&expected);
            painter.drawImage(0, 0, tarvo::withRoundedCorners(picture, *rounding));
        }
        QString worst;
        const auto matches = [&] {
            const QImage frame = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            int most = 0;
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb a = frame.pixel(x, y), b = expected.pixel(x, y);
                    const int d = std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                            qAbs(qBlue(a) - qBlue(b))});
                    if (d > most) {
                        most = d;
                        worst = QStringLiteral("%1 at %2,%3").arg(d).arg(x).arg(y);
                    }
                }
            }
            return most <= 2;
        };
        QTRY_VERIFY2(matches(), qPrintable(worst));
    }

    // Where the picture does not lie texel for pixel on the window's pixels
    // (decoded wider than the box, zoomed, or the box between pixels), being
    // unscaled changes nothing: the frame is the smoothed one.
    void unscaledKeepsSmoothingOffTheTexelGrid_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("decoded wider") << QByteArray("decodeWidth: 150") << QByteArray("0");
        QTest::newRow("zoomed") << QByteArray("zoom: 1.25") << QByteArray("0");
        QTest::newRow("between pixels") << QByteArray("y: 0.5") << QByteArray("0.5");
    }
    void unscaledKeepsSmoothingOffTheTexelGrid()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QByteArray, offset);
        tarvo::test::ArtworkRig rig;
        rig.readableFolders = {rig.dir.path()};
        QImage picture(150, 225, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
        const QString path = rig.dir.filePath(QStringLiteral("busy.png"));
        QVERIFY(picture.save(path));

        const ArtworkScene scene(rig, 300,
                                 "  ArtworkImage { objectName: 'smoothed'; x: " + offset + "; width: 120; height: 180;"
                                 " cornerRadius: 8; " + properties + "; source: '" + path.toUtf8() + "' }\n"
                                 "  ArtworkImage { objectName: 'unscaled'; x: 150 + " + offset + "; width: 120; height: 180;"
                                 " cornerRadius: 8; unscaled: true; " + properties + "; source: '" + path.toUtf8() + "' }\n");
        QQuickWindow *window = scene.window();
        QVERIFY2(window, qPrintable(scene.error()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            QSKIP("the software renderer draws the picture as a plain image");
        for (const char *name : {"smoothed", "unscaled"}) {
            QQuickItem *poster = tarvo::test::findNamedItem(window->contentItem(), QString::fromLatin1(name));
            QVERIFY(poster);
            QTRY_COMPARE_WITH_TIMEOUT(poster->property("status").toInt(), 1 /* Image.Ready */, 20000);
            QTRY_VERIFY(tarvo::test::findNamedItem(poster, QStringLiteral("roundedArtwork")));
        }
        QString worst;
        const auto same = [&] {
            const QImage frame = window->grabWindow().convertToFormat(QImage::Format_RGB32);
            int most = 0;
            for (int y = 0; y < 181; ++y) {
                for (int x = 0; x < 121; ++x) {
                    const QRgb a = frame.pixel(x, y), b = frame.pixel(150 + x, y);
                    const int d = std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                            qAbs(qBlue(a) - qBlue(b))});
                    if (d > most) {
                        most = d;
                        worst = QStringLiteral("%1 at %2,%3").arg(d).arg(x).arg(y);
                    }
                }
            }
            return most <= 1;
        };
        QTRY_VERIFY2(same(), qPrintable(worst));
    }
};

TARVO_TEST_MAIN(RoundedArtworkTest)
#include "test_rounded_artwork.moc"
