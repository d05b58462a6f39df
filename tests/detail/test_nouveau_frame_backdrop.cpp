// The nouveau page's backdrop copied into the frame: it copies only where
// the copy gives the layer's own pixels (opaque picture, covering the window
// at full opacity, nothing drawn under it), the frame is then the same to
// the pixel as the layer's, and a change of the picture while copying shows.

#include "ui/screens/detail/nouveau/nouveau_frame_backdrop.h"

#include "test_registry.h"

#include "qml_scene.h"

#include <QQuickWindow>
#include <QTest>

using namespace tarvo;

namespace {

// %1: items under the backdrop; %2: the picture's opacity; %3: the page's
// x; %4: the page's opacity. The picture is not symmetric (a corner block,
// a gradient across), so a copy turned over or moved shows.
const char *kPage = R"(
    %1
    Item {
        id: page
        x: %3
        width: parent.width
        height: parent.height
        opacity: %4
        Item {
            id: picture
            objectName: "picture"
            anchors.fill: parent
            layer.enabled: true
            opacity: frame.copying ? 0 : 1
            Rectangle { anchors.fill: parent; color: Qt.rgba(0.1, 0.12, 0.14, %2) }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#c0203040" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Rectangle {
                objectName: "corner"
                width: 60; height: 40; x: 10; y: 10
                color: "#d04020"
            }
        }
        NouveauFrameBackdrop {
            id: frame
            objectName: "frame"
            anchors.fill: parent
            source: picture
            opaqueSource: %2 >= 1
        }
        Rectangle { x: 100; y: 120; width: 80; height: 50; radius: 12; color: "#8050a0f0" }
        Text { x: 20; y: 200; text: "Evening 12"; color: "white"; font.pixelSize: 18 }
    }
)";

QByteArray page(const QString &under, const QString &alpha, int x, const QString &opacity)
{
    return QString::fromLatin1(kPage).arg(under, alpha).arg(x).arg(opacity).toUtf8();
}

// Frames until the window has drawn a few with the item's choice settled.
void settle(QQuickWindow *window)
{
    for (int i = 0; i < 4; ++i) {
        window->update();
        QTest::qWait(20);
    }
}

} // namespace

class NouveauFrameBackdropTest : public QObject {
    Q_OBJECT

private slots:
    void copiesOnlyWhereThePixelsAreTheSame_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("alpha");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("opacity");
        QTest::addColumn<bool>("copies");
        QTest::newRow("alone over the window") << "" << "1" << 0 << "1" << true;
        QTest::newRow("an empty item under it") << "Item { anchors.fill: parent }" << "1" << 0 << "1" << true;
        QTest::newRow("see-through picture") << "" << "0.6" << 0 << "1" << false;
        QTest::newRow("something drawn under it") << "Rectangle { width: 50; height: 50; color: \"green\" }" << "1"
                                                  << 0 << "1" << false;
        QTest::newRow("page moved (sliding in)") << "" << "1" << 24 << "1" << false;
        QTest::newRow("page fading") << "" << "1" << 0 << "0.5" << false;
    }
    // Where it copies, the frame is the layer's to the pixel (the same
    // scene with a see-through-marked picture draws the layer).
    void copiesOnlyWhereThePixelsAreTheSame()
    {
        QFETCH(QString, under);
        QFETCH(QString, alpha);
        QFETCH(int, x);
        QFETCH(QString, opacity);
        QFETCH(bool, copies);
        test::QmlScene scene;
        QVERIFY(scene.load(page(under, alpha, x, opacity), {400, 300}));
        if (scene.window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the copy is made only with OpenGL");
        auto *frame = qobject_cast<NouveauFrameBackdrop *>(scene.item(QStringLiteral("frame")));
        QVERIFY(frame);
        if (copies) {
            QTRY_VERIFY_WITH_TIMEOUT((scene.window->update(), frame->copying()), 5000);
        } else {
            settle(scene.window);
            QVERIFY(!frame->copying());
            return;
        }
        settle(scene.window);
        const QImage copied = scene.window->grabWindow();
        QVERIFY(frame->copying());

        frame->setOpaqueSource(false);
        QTRY_VERIFY_WITH_TIMEOUT((scene.window->update(), !frame->copying()), 5000);
        settle(scene.window);
        const QImage drawn = scene.window->grabWindow();
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
        // Not a blank frame that happens to match: the corner block is there.
        QCOMPARE(QColor(drawn.pixel(30, 20)), QColor("#d04020"));
    }

    // A change of the picture while copying reaches the frame (the layer's
    // own rectangle is hidden, the item keeps its picture up to date).
    void followsThePictureWhileCopying()
    {
        test::QmlScene scene;
        QVERIFY(scene.load(page(QString(), QStringLiteral("1"), 0, QStringLiteral("1")), {400, 300}));
        if (scene.window->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL)
            QSKIP("the copy is made only with OpenGL");
        auto *frame = qobject_cast<NouveauFrameBackdrop *>(scene.item(QStringLiteral("frame")));
        QVERIFY(frame);
        QTRY_VERIFY_WITH_TIMEOUT((scene.window->update(), frame->copying()), 5000);
        settle(scene.window);
        scene.item(QStringLiteral("corner"))->setProperty("color", QColor("#20c040"));
        settle(scene.window);
        QVERIFY(frame->copying());
        const QImage copied = scene.window->grabWindow();
        QCOMPARE(QColor(copied.pixel(30, 20)), QColor("#20c040"));

        frame->setOpaqueSource(false);
        QTRY_VERIFY_WITH_TIMEOUT((scene.window->update(), !frame->copying()), 5000);
        settle(scene.window);
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 scene.window->grabWindow().convertToFormat(QImage::Format_RGB32));
    }
};

TARVO_TEST_MAIN(NouveauFrameBackdropTest)
#include "test_nouveau_frame_backdrop.moc"
