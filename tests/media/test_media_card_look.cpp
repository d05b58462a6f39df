// How a card looks on a display with shaders (Xvfb, OpenGL): its artwork
// drawn inside the theme's rounded corners, a person's as a circle, and a
// focused card's glow reaching past its ring. Pixels of a grabbed window.
#include "../artwork/artwork_rig.h"

#include "design/theme_registry.h"
#include "design/theme_system.h"
#include "ui/components/images/artwork_service.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "quick_items.h"
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

const QColor kBackdrop(255, 0, 255);

bool isBackdrop(QRgb pixel)
{
    return qAbs(qRed(pixel) - 255) < 8 && qGreen(pixel) < 8 && qAbs(qBlue(pixel) - 255) < 8;
}

} // namespace

class MediaCardLookTest : public QObject {
    Q_OBJECT

private slots:
    void roundedArtworkAndGlow()
    {
        ArtworkRig rig;
        ThemeSystem theme;
        theme.registry().setActiveById(QStringLiteral("neon_pulse")); // card radius 10, a pink glow
        FocusSystem focus(QCoreApplication::instance());
        ArtworkService artwork(&rig.stack->pipeline());
        QQmlEngine engine;
        focus.provideTo(&engine);
        theme.provideTo(&engine);
        provideQmlSingleton(&engine, &artwork);
        artwork.installInto(&engine);
        engine.addImportPath(QStringLiteral("qrc:/"));

        const QByteArray image = rig.image(0, 300).toUtf8();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: 700; height: 420; visible: true; color: '"
                              + kBackdrop.name().toUtf8() + "'\n"
                              "MediaCard { objectName: 'poster'; x: 40; y: 40; cardWidth: 150; title: 'Film'; imageUrl: '"
                              + image + "' }\n"
                              "MediaCard { objectName: 'person'; x: 260; y: 40; cardWidth: 150; aspectRatio: 1;"
                              " itemType: 'Person'; imageUrl: '" + image + "' }\n"
                              "MediaCard { objectName: 'focused'; x: 480; y: 40; cardWidth: 150; title: 'Focus';"
                              " isFocused: true; imageUrl: '" + image + "' }\n}",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
        for (const char *name : {"poster", "person", "focused"}) {
            QTRY_VERIFY_WITH_TIMEOUT(
                findNamedItem(findNamedItem(window->contentItem(), QString::fromLatin1(name)), QStringLiteral("roundedArtwork")),
                20000);
        }

        // The artwork of the first card spans 40..190 by 40..265.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = window->grabWindow(), !isBackdrop(shot.pixel(115, 60))), 10000);
        QVERIFY2(isBackdrop(shot.pixel(41, 41)), "the top-left corner is cut off");
        QVERIFY2(isBackdrop(shot.pixel(188, 263)), "the bottom-right corner is cut off");
        QVERIFY(!isBackdrop(shot.pixel(52, 41)));  // past the corner's curve along the top edge
        QVERIFY(!isBackdrop(shot.pixel(41, 150))); // the left edge itself

        // A person: a circle of 150 at (260, 40).
        QVERIFY(isBackdrop(shot.pixel(272, 52)));
        QVERIFY(!isBackdrop(shot.pixel(335, 115)));
        QVERIFY(!isBackdrop(shot.pixel(335, 46)));

        // The focused card's glow reaches past its ring (5 outside, 3 wide);
        // an unfocused card has none there.
        QVERIFY(!isBackdrop(shot.pixel(480 - 7, 150)));
        QVERIFY(isBackdrop(shot.pixel(40 - 7, 150)));
    }
};

TARVO_TEST_MAIN(MediaCardLookTest)
#include "test_media_card_look.moc"
