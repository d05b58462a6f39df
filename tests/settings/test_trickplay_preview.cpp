// The trick play section's simulated player without a window: what it shows
// for each mode, the window's proportions, the simulated frames under the
// keys, and the strip laid out as the player's seek preview would be.
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/screens/settings/trickplay_settings_preview.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using D = PreferenceDeclarations;

namespace {

struct PreviewWorld {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    SettingsServices services{nullptr};

    PreviewWorld()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        services.preferences = prefs;
    }
};

QList<qint64> framesOf(const TrickplaySettingsPreviewModel &preview)
{
    QList<qint64> frames;
    for (const TrickplayPreviewTileRow &row : preview.tiles()->rows())
        frames << row.frame;
    return frames;
}

} // namespace

class TestTrickplayPreview : public QObject {
    Q_OBJECT

private slots:
    void windowProportions_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("aspect");
        QTest::newRow("2560 x 1080: 21:9") << 2560.0 << 1080.0 << 21.0 / 9.0;
        QTest::newRow("1920 x 1200: below 16:9") << 1920.0 << 1200.0 << 16.0 / 9.0;
        QTest::newRow("a phone upright: its longer side") << 430.0 << 932.0 << 932.0 / 430.0;
        QTest::newRow("1920 x 1080") << 1920.0 << 1080.0 << 16.0 / 9.0;
        QTest::newRow("no screen size") << 0.0 << 0.0 << 16.0 / 9.0;
    }
    void windowProportions()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, aspect);
        QCOMPARE(trickplay_preview::windowAspect(width, height), aspect);
    }

    // Starting half-way through the hour, a step is the skip-forward
    // length: frame 60 at 30 s, Right gives 61, 60 Lefts reach 0 and more
    // stay there; a length of 0 steps by 1 ms.
    void keysStepThroughTheFrames()
    {
        PreviewWorld world;
        TrickplaySettingsPreviewModel preview(world.services);
        preview.setScreenWidth(1920);
        preview.setScreenHeight(1080);
        preview.setWindowWidth(600);
        QVERIFY(preview.shown());
        QCOMPARE(preview.frame(), 60.0);
        preview.step(1);
        QCOMPARE(preview.frame(), 61.0);
        QCOMPARE(preview.positionMs(), 1830000.0);
        for (int i = 0; i < 61; ++i)
            preview.step(-1);
        QCOMPARE(preview.positionMs(), 0.0);
        preview.step(-1);
        QCOMPARE(preview.frame(), 0.0);
        preview.seek(1e12);
        QCOMPARE(preview.positionMs(), 3600000.0);

        const qint64 none = 0;
        awaitTask(world.prefs->set(D::skipForwardLength, none));
        preview.seek(1000);
        preview.step(1);
        QCOMPARE(preview.positionMs(), 1001.0);
        QCOMPARE(preview.frame(), 1001.0);
    }

    // Each mode as stored: off shows nothing, one tile, a strip framed
    // around the current frame with its neighbours one step apart, or the
    // whole picture with the zoom choice; a change of the stored choice is
    // followed at once and keeps the position.
    void modes()
    {
        PreviewWorld world;
        TrickplaySettingsPreviewModel preview(world.services);
        preview.setScreenWidth(1920);
        preview.setScreenHeight(1080);
        preview.setWindowWidth(816);
        QCOMPARE(preview.windowHeight(), 816 / (16.0 / 9.0));
        QCOMPARE(framesOf(preview), QList<qint64>{60});
        QVERIFY(preview.tileWidth() > 0);
        QCOMPARE(preview.tileHeight(), preview.tileWidth() * 0.5625);
        preview.step(1);

        awaitTask(world.prefs->set(D::trickPlayMode, pref::TrickplayMode::strip));
        const QList<qint64> strip = framesOf(preview);
        QVERIFY2(strip.size() >= 3, qPrintable(QString::number(strip.size())));
        int current = -1;
        for (int i = 0; i < preview.tiles()->rows().size(); ++i)
            if (preview.tiles()->rows().at(i).offset == 0)
                current = i;
        QVERIFY(current >= 0);
        QCOMPARE(strip.at(current), 61);
        for (int i = 1; i < strip.size(); ++i)
            QCOMPARE(strip.at(i) - strip.at(i - 1), 1);

        awaitTask(world.prefs->set(D::trickPlayMode, pref::TrickplayMode::full));
        QVERIFY(preview.shown());
        QVERIFY(preview.fullPicture());
        QVERIFY(framesOf(preview).isEmpty());
        QCOMPARE(preview.frame(), 61.0);
        QCOMPARE(preview.zoom(), TrickplaySettingsPreviewModel::Zoom::Fit);
        awaitTask(world.prefs->set(D::playerZoomMode, pref::ZoomMode::autoCrop));
        QCOMPARE(preview.zoom(), TrickplaySettingsPreviewModel::Zoom::Crop);

        awaitTask(world.prefs->set(D::trickPlayMode, pref::TrickplayMode::disabled));
        QVERIFY(!preview.shown());
        QVERIFY(framesOf(preview).isEmpty());
    }

    // A larger preview scale makes larger tiles; a higher vertical position
    // lifts the strip; following the scrub position moves the single tile
    // with the slider.
    void layoutFollowsTheChoices()
    {
        PreviewWorld world;
        TrickplaySettingsPreviewModel preview(world.services);
        preview.setScreenWidth(1920);
        preview.setScreenHeight(1080);
        preview.setWindowWidth(816);
        const double width = preview.tileWidth();
        const double rise = preview.stripRise();
        const double x = preview.stripX();
        const qint64 large = 80;
        awaitTask(world.prefs->set(D::trickPlayPreviewScalePercent, large));
        QVERIFY2(preview.tileWidth() > width, qPrintable(QString::number(preview.tileWidth())));
        const qint64 high = 100;
        awaitTask(world.prefs->set(D::trickPlayVerticalPositionPercent, high));
        QVERIFY2(preview.stripRise() >= rise, qPrintable(QString::number(preview.stripRise())));
        preview.seek(0);
        QVERIFY2(preview.stripX() < x, qPrintable(QString::number(preview.stripX())));
        awaitTask(world.prefs->set(D::trickPlayFollowScrubPosition, false));
        const double still = preview.stripX();
        preview.seek(3600000);
        QCOMPARE(preview.stripX(), still);
    }

    // The drawn frame's mark stays put for three frames and jumps after.
    void markJumpsEveryThreeFrames()
    {
        for (qint64 n = 0; n < 30; ++n) {
            const QPointF at = trickplay_preview::logoAlignment(n);
            QVERIFY(at.x() >= -1 && at.x() <= 1 && at.y() >= -1 && at.y() <= 1);
            const QPointF next = trickplay_preview::logoAlignment(n + 1);
            const double moved = std::abs(at.x() - next.x()) + std::abs(at.y() - next.y());
            if ((n + 1) % 3 != 0)
                QVERIFY2(moved < 0.4, qPrintable(QString::number(n)));
        }
        QVERIFY(trickplay_preview::logoAlignment(0) != trickplay_preview::logoAlignment(3));
    }
};

TARVO_TEST_MAIN(TestTrickplayPreview)
#include "test_trickplay_preview.moc"
