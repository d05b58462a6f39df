/*
 * Checks the rules behind the root window: which routes hide the cast mini player, who holds
 * immersive mode and picture in picture, text direction and scale, surface buffers for software
 * rendering, and when and how window geometry is stored. Most checks call static functions with a
 * table of rows or fixed values. The geometry ones run in two halves: a keeper watches a real
 * QQuickWindow and hands its saves to a callback under a fake clock, and storeWindowGeometry then
 * writes such a value into a preference store in a temporary directory.
 */
#include "app/root_window_state.h"
#include "app/window_geometry_keeper.h"
#include "util/window/system_ui.h"
#include "util/window/window_surface.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <QQuickGraphicsConfiguration>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

using namespace tarvo;
using tarvo::test::FakeClock;

// Lets the geometry travel through a QVariant, which test data columns and QFETCH rely on; the
// macro has to stand outside any namespace and before the first use as a column type.
Q_DECLARE_METATYPE(tarvo::SavedWindowGeometry)

class RootWindowTest : public QObject {
    Q_OBJECT
private slots:
    void castMiniPlayerHiddenOnPlayerAndSignInPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("login") << "/login" << true;
        QTest::newRow("server") << "/server" << true;
        QTest::newRow("server-select") << "/server-select" << true;
        QTest::newRow("start") << "/" << true;
        QTest::newRow("live tv player") << "/live-tv/player" << true;
        QTest::newRow("video player") << "/player/video" << true;
        QTest::newRow("home") << "/home" << false;
        QTest::newRow("search") << "/search" << false;
        // This row and "/server/abc" guard against loose matching: the path contains "player" but
        // is no player path in this sense, and "/server/abc" begins with "/server", which on its
        // own does hide the mini player.
        QTest::newRow("game player") << "/game-player/x" << false;
        QTest::newRow("server detail") << "/server/abc" << false;
    }
    void castMiniPlayerHiddenOnPlayerAndSignInPaths()
    {
        QFETCH(QString, path);
        QTEST(RootWindowState::castMiniPlayerHidden(path), "hidden");
    }

    void immersiveClaimsAndPictureInPictureOwner()
    {
        // Only the addresses of these variables matter, as the identity of each holder. The
        // immersive claims are static state shared by the whole process, so each one taken here is
        // released before the test ends.
        int a = 0, b = 0, c = 0;
        SystemUi::hold(&a);
        SystemUi::hold(&b);
        // The claim of b still stands, so immersive mode must outlast the release by a.
        SystemUi::release(&a);
        QVERIFY(SystemUi::immersive());
        SystemUi::release(&c); // held nothing: no change
        QVERIFY(SystemUi::immersive());
        SystemUi::release(&b);
        QVERIFY(!SystemUi::immersive());

        PipService pip;
        pip.enableAutoPiP(true, &a);
        // Switching off on behalf of b leaves a as the owner; the call without an owner further
        // down clears it whoever holds it.
        pip.enableAutoPiP(false, &b);
        QCOMPARE(pip.owner(), static_cast<const void *>(&a));
        pip.enableAutoPiP(false);
        QCOMPARE(pip.owner(), nullptr);
    }

    // The languages written from right to left mirror the window.
    void languageDirection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("rightToLeft");
        for (const char *rtl : {"ar", "he", "fa", "ug"})
            QTest::newRow(rtl) << QString::fromLatin1(rtl) << true;
        // Tags with a region or script suffix must resolve too, not just bare language codes.
        for (const char *ltr : {"en", "en_GB", "de", "zh_Hant", "ja"})
            QTest::newRow(ltr) << QString::fromLatin1(ltr) << false;
    }
    void languageDirection()
    {
        QFETCH(QString, locale);
        QFETCH(bool, rightToLeft);
        QCOMPARE(RootWindowState::directionOf(locale) == Qt::RightToLeft, rightToLeft);
    }

    // Only a software rasterizer's window goes without depth and stencil
    // buffers; a graphics processor's renderer string may name LLVM too.
    void softwareRasterizerNames_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
        QTest::newRow("classic swrast") << QStringLiteral("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QStringLiteral("Google SwiftShader") << true;
        QTest::newRow("Windows without a driver") << QStringLiteral("Microsoft Basic Render Driver") << true;
        QTest::newRow("Windows GDI") << QStringLiteral("GDI Generic") << true;
        // Carries the same "LLVM 15.0.6" text as the llvmpipe row, so a match on LLVM alone would
        // wrongly take this card for a software rasterizer.
        QTest::newRow("radeonsi") << QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
                                  << false;
        QTest::newRow("intel") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("nvidia") << QStringLiteral("NVIDIA GeForce RTX 3060/PCIe/SSE2") << false;
        // An empty renderer string counts as hardware, so the window keeps its depth and stencil
        // buffers.
        QTest::newRow("unknown") << QString() << false;
    }
    void softwareRasterizerNames()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(WindowSurface::isSoftwareRasterizer(renderer), software);
        QQuickWindow window;
        QCOMPARE(WindowSurface::prepare(window, renderer), software);
        // An unset size in QSurfaceFormat is -1, so zero here means that prepare asked for no
        // buffer explicitly.
        QCOMPARE(window.requestedFormat().depthBufferSize() == 0, software);
        QCOMPARE(window.requestedFormat().stencilBufferSize() == 0, software);
        QCOMPARE(window.graphicsConfiguration().isDepthBufferEnabledFor2D(), !software);
    }

    void pixelThemesShrinkText()
    {
        QCOMPARE(RootWindowState::textScaleFor(1.0, false), 1.0);
        QCOMPARE(RootWindowState::textScaleFor(1.0, true), 0.6);
        // The pixel factor multiplies the user's own scale: 1.25 * 0.6 = 0.75.
        QCOMPARE(RootWindowState::textScaleFor(1.25, true), 0.75);
    }

    void geometryIsSavedOnceAfterMovesSettle()
    {
        QQuickWindow window;
        window.resize(900, 600);
        window.setPosition(10, 10);
        QList<SavedWindowGeometry> saves;
        const auto clock = std::make_shared<FakeClock>();
        // The callback writes into saves by reference, so the list is declared before the keeper
        // and outlives it.
        WindowGeometryKeeper keeper(&window, {}, [&](const SavedWindowGeometry &g) { saves.append(g); }, clock);
        for (int i = 0; i < 5; ++i) {
            // x runs through 20, 30, 40, 50 and 60; the single save must carry the last value, 60.
            window.setPosition(20 + i * 10, 30);
            // No event loop runs here, so events posted by a move are delivered by hand before the
            // next move.
            QCoreApplication::sendPostedEvents();
        }
        window.resize(1000, 700);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(saves.size(), 0);
        QVERIFY(keeper.saveScheduled());
        // The fake clock stood still during the moves, so the whole delay is still ahead: one
        // millisecond short of it nothing may be saved, and the last millisecond triggers the
        // save.
        clock->advance(WindowGeometryKeeper::kSaveDelayMs - 1);
        QCOMPARE(saves.size(), 0);
        clock->advance(1);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.last().width, 1000.0);
        QCOMPARE(saves.last().height, 700.0);
        QCOMPARE(saves.last().x, 60.0);
        QVERIFY(!saves.last().maximized);
        // Every move was seen; nothing else is waiting to be saved.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!keeper.saveScheduled());
        QCOMPARE(saves.size(), 1);
    }

    void maximisedKeepsTheNormalBounds()
    {
        QQuickWindow window;
        window.resize(900, 600);
        window.setPosition(40, 50);
        SavedWindowGeometry initial{900, 600, 40, 50, false, false};
        QList<SavedWindowGeometry> saves;
        WindowGeometryKeeper keeper(&window, initial, [&](const SavedWindowGeometry &g) { saves.append(g); },
                                    std::make_shared<FakeClock>());
        window.setWindowStates(Qt::WindowMaximized);
        // Saves at once, without the delay; the fake clock is never advanced in this test.
        keeper.saveNow();
        QVERIFY(saves.last().maximized);
        // The bounds stay those from before maximising, so that restoring the window later has a
        // normal size to return to.
        QCOMPARE(saves.last().width, 900.0);
        QCOMPARE(saves.last().x, 40.0);
    }

    // A save is one change to the settings' listeners (every listener of all
    // settings rebuilt itself once per value before), naming each value written.
    void geometrySaveIsOneChange_data()
    {
        QTest::addColumn<SavedWindowGeometry>("geometry");
        QTest::addColumn<QStringList>("keys");
        // Both marks are expected in every row, even where the value written is false; the bounds
        // are expected only for a window that is neither maximised nor full screen.
        const QStringList marks{QStringLiteral("window_fullscreen"), QStringLiteral("window_maximized")};
        const QStringList bounds{QStringLiteral("window_width"), QStringLiteral("window_height"),
                                 QStringLiteral("window_x"), QStringLiteral("window_y")};
        QTest::newRow("normal") << SavedWindowGeometry{1000, 700, 60, 30, false, false} << marks + bounds;
        QTest::newRow("maximised") << SavedWindowGeometry{1000, 700, 60, 30, true, false} << marks;
        QTest::newRow("full screen") << SavedWindowGeometry{1000, 700, 60, 30, false, true} << marks;
    }
    void geometrySaveIsOneChange()
    {
        QFETCH(SavedWindowGeometry, geometry);
        QFETCH(QStringList, keys);
        // Declared before the store so that the directory is removed only after the store is
        // destroyed.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        const auto preferences = std::make_shared<UserPreferences>(store);
        // Both spies must be connected before the save, or its signals would go uncounted.
        QSignalSpy changes(preferences.get(), &UserPreferences::changed);
        QSignalSpy keyChanges(preferences.get(), &UserPreferences::keysChanged);
        tarvo::test::awaitTask(storeWindowGeometry(preferences, geometry));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(keyChanges.count(), 1);
        const QSet<QString> named = keyChanges.first().first().value<QSet<QString>>();
        // Compared as sets: order is irrelevant, but a missing or an extra key fails.
        QCOMPARE(named, QSet<QString>(keys.cbegin(), keys.cend()));
        QCOMPARE(preferences->get(PreferenceDeclarations::windowMaximized), geometry.maximized);
        QCOMPARE(preferences->get(PreferenceDeclarations::windowFullscreen), geometry.fullscreen);
        const bool normal = !geometry.maximized && !geometry.fullscreen;
        // The store starts empty, so bounds that were not written read back as 0.0: the normal row
        // gives a width of 1000, the maximised row 0 although its geometry also says 1000.
        QCOMPARE(preferences->get(PreferenceDeclarations::windowWidth), normal ? geometry.width : 0.0);
        QCOMPARE(preferences->get(PreferenceDeclarations::windowY), normal ? geometry.y : 0.0);
    }
};

TARVO_TEST_MAIN(RootWindowTest)
#include "test_root_window.moc"
