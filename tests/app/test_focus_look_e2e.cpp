// Focus a viewer tells apart from selection, and a theme that stays put, as
// main composes the application against the loopback fake server with the
// companion plugin syncing settings: in every theme the application offers,
// after each scripted key on an item page's tab bar, the live TV guide's
// chips and home, exactly one control shows a focus look, and its pixels
// differ from the same control's look without the focus (a focused selected
// tab or chip included). The server's copy of a pushed setting, sent back by
// a settings event, and the next sign-in leave the theme and its accent as
// they were. TARVO_E2E_LAYOUT picks the form (tv by default); TARVO_E2E_SHOTS
// a folder for screenshots of each walk's first look.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/services/plugin_sync_service.h"
#include "focus_frames.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include <design/app_theme.h>
#include <design/theme_registry.h>
#include <design/theme_spec.h>

#include <typed_preference_store/preference_store.h>

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;
using nlohmann::json;

namespace {

using LookKeys = QList<int>;

int channelDistance(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The pixels of a place that a viewer sees change between two pictures of
// it: those that moved clearly where the first picture is flat. An edge
// that only sharpens (a ring of the shape's own colour over its smoothed
// border) is not seen as a change.
int seenDifference(const QImage &before, const QImage &after)
{
    if (before.size() != after.size())
        return before.width() * before.height();
    constexpr int kSeen = 24;
    int seen = 0;
    for (int y = 1; y + 1 < before.height(); ++y) {
        for (int x = 1; x + 1 < before.width(); ++x) {
            const QRgb here = before.pixel(x, y);
            const bool flat = channelDistance(here, before.pixel(x - 1, y)) <= kSeen
                              && channelDistance(here, before.pixel(x + 1, y)) <= kSeen
                              && channelDistance(here, before.pixel(x, y - 1)) <= kSeen
                              && channelDistance(here, before.pixel(x, y + 1)) <= kSeen;
            seen += flat && channelDistance(here, after.pixel(x, y)) > kSeen ? 1 : 0;
        }
    }
    return seen;
}

} // namespace

class FocusLookEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;
    // Holds the keys while a control's look without the focus is taken.
    std::unique_ptr<QQuickItem> m_parking;

    AppRouter &router() { return m_app->navigation().router(); }
    ServiceRegistry &registry() { return m_app->registry(); }
    QString activeTheme() { return registry().get<ThemeRegistry>()->active()->id; }
    quint32 activeAccent() { return registry().get<ThemeRegistry>()->active()->colors.accent.toArgb(); }

    bool signIn(bool guestCard)
    {
        m_window = startApplicationWindow(*m_app);
        if (!m_window || !resizeToForm(m_window, m_layout))
            return false;
        if (guestCard)
            return signInGuestAtHome(*m_app, m_window);
        // The next run: the picker's first card is the user signed in before.
        if (!QTest::qWaitFor([this] { return focusedItemName(m_window) == QLatin1String("userCard_0"); }, 20000))
            return false;
        QTest::keyClick(m_window, Qt::Key_Return);
        return QTest::qWaitFor([this] { return router().path() == QLatin1String("/home"); }, 30000);
    }
    bool goTo(const QString &location) { return goViaHome(router(), location); }
    int resolvedFetches() const
    {
        int n = 0;
        for (const FakeRequest &r : m_server->http().requests())
            n += r.method == "GET" && r.path.startsWith(QLatin1String("/Velkora/Settings/Resolved/")) ? 1 : 0;
        return n;
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder, QStringLiteral("look-%1-%2.png").arg(m_layout, name));
    }

    // The picture of where `control` lies, a few pixels around it included.
    QImage pictureOf(const QRect &box) { return m_window->grabWindow().copy(box); }
    QRect boxOf(const QQuickItem *control) const
    {
        const qreal ratio = m_window->devicePixelRatio();
        const QRectF scene = seenPartOf(control, m_window).adjusted(-4, -4, 4, 4)
                             & QRectF(0, 0, m_window->width(), m_window->height());
        return QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect();
    }
    // Two pictures of the place in a row alike: its drawing has settled.
    QImage settledPictureOf(const QRect &box)
    {
        QImage last = pictureOf(box);
        for (int i = 0; i < 20; ++i) {
            FrameCounter frame(m_window);
            (void)frame.waitForNext(200);
            const QImage now = pictureOf(box);
            if (now == last)
                return now;
            last = now;
        }
        return last;
    }

    // Empty while exactly one control shows a focus look, on the focus, and
    // that look differs in pixels from the control's look without the focus.
    QString focusLookFault()
    {
        if (const QString fault = focusFrameFault(m_window); !fault.isEmpty())
            return fault;
        QQuickItem *focused = m_window->activeFocusItem();
        const QRect box = boxOf(framedControls(m_window).front());
        if (box.isEmpty())
            return QStringLiteral("the framed control %1 is not seen").arg(describeItem(focused));
        m_parking->forceActiveFocus();
        if (m_window->activeFocusItem() != m_parking.get())
            return QStringLiteral("the keys could not leave %1").arg(describeItem(focused));
        const QImage without = settledPictureOf(box);
        focused->forceActiveFocus();
        // Enough of the place changes that a viewer sees it once the focus
        // look has come in (not a frame of its animation): a ring around it at
        // the least.
        const int wanted = std::max(24, (box.width() + box.height()) / 2);
        const int seen = seenDifference(without, settledPictureOf(box));
        if (seen >= wanted)
            return {};
        return QStringLiteral("focus on %1 in theme %2 changes %3 pixel(s) of its look (%4x%5 at %6,%7), fewer than %8")
            .arg(describeItem(focused), activeTheme())
            .arg(seen)
            .arg(box.width())
            .arg(box.height())
            .arg(box.x())
            .arg(box.y())
            .arg(wanted);
    }
    // After each key, and before the first one when `atFirst`.
    bool seenAfterEachKey(const LookKeys &keys, bool atFirst = true)
    {
        int step = 0;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const auto check = [&](const QString &when) {
            QString fault;
            (void)QTest::qWaitFor([&] { return (fault = focusLookFault()).isEmpty(); }, 5000);
            if (!fault.isEmpty())
                qWarning().noquote() << tag << when << fault;
            return fault.isEmpty();
        };
        if (atFirst && !check(QStringLiteral("at first")))
            return false;
        for (const int k : keys) {
            ++step;
            QTest::keyClick(m_window, Qt::Key(k));
            if (!check(QStringLiteral("after key %1").arg(step)))
                return false;
        }
        return true;
    }
    // The theme as the user picks it on the appearance page: a built-in one
    // with its focus colour, or a store theme over the built-in one.
    void pickTheme(const QString &id)
    {
        const auto preferences = registry().get<UserPreferences>();
        if (const std::optional<VisualThemeId> builtin = visualThemeForBuiltinId(id)) {
            awaitTask(preferences->set(D::visualTheme, pref::VisualThemeId(int(*builtin))));
            awaitTask(preferences->set(D::customThemeId, QString()));
            awaitTask(preferences->set(D::focusColor, pref::AppTheme(int(AppTheme::focusColorFor(*builtin)))));
        } else {
            awaitTask(preferences->set(D::customThemeId, id));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("tv"));
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->installLiveTvLibrary(12, 6);
        FakeContentPlugin &plugin = m_server->contentPlugin();
        plugin.ping = {{"installed", true}, {"settingsSyncEnabled", true}};
        for (const char *profile : {"global", "desktop", "tv", "mobile"})
            plugin.resolvedProfiles.insert(QString::fromLatin1(profile), json::object());
        const ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout == QLatin1String("desktop") ? QString() : m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        QVERIFY(signIn(true));
        QTest::mouseMove(m_window, QPoint(-50, -50));
    }

    void cleanupTestCase()
    {
        m_parking.reset();
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_server.reset();
    }

    // One step of a setting makes the round trip: pushed, stored by the
    // server, announced and applied again. Then the next run signs in and
    // takes the server's settings once more. The theme a fresh installation
    // starts with, and its accent, stay through both.
    void theThemeStaysThroughTheSettingsRoundTrip()
    {
        const auto preferences = registry().get<UserPreferences>();
        QTRY_VERIFY_WITH_TIMEOUT(preferences->get(D::pluginSyncEnabled), 20000);
        const QString theme = activeTheme();
        const quint32 accent = activeAccent();
        FakeContentPlugin &plugin = m_server->contentPlugin();
        QTRY_VERIFY_WITH_TIMEOUT(plugin.settingsStream->opened() > 0, 20000);

        // One step of the subtitle size, as its slider writes it.
        awaitTask(preferences->set(D::subtitlesTextSize, preferences->get(D::subtitlesTextSize) + 2.0));
        QTRY_VERIFY_WITH_TIMEOUT(!plugin.pushedProfiles.isEmpty(), 20000);
        const QString profile = plugin.pushedProfiles.firstKey();
        const json pushed = plugin.pushedProfiles.value(profile).last();
        QVERIFY(pushed.contains("profile") && pushed["profile"].contains("visualTheme"));
        plugin.resolvedProfiles.insert(profile, pushed["profile"]);
        const int fetches = resolvedFetches();
        plugin.settingsStream->send("data: {\"type\":\"settingsUpdated\"}\n\n");
        QTRY_VERIFY_WITH_TIMEOUT(resolvedFetches() > fetches, 20000);
        const auto sync = registry().get<PluginSyncService>();
        QTRY_VERIFY_WITH_TIMEOUT(!sync->isApplyingServerSettings(), 10000);
        settleFrames(m_window, SettleQuiet::byPace);
        TARVO_COMPARE_EQ(activeTheme(), theme);
        TARVO_COMPARE_EQ(activeAccent(), accent);
        shot(QStringLiteral("after-round-trip"));

        // The next run's sign-in applies the server's copy again.
        registry().get<PreferenceStore>()->flushBlocking();
        m_app->shutdown();
        m_app.reset();
        m_app = std::make_unique<TarvoApplication>(applicationOptions(m_dir, m_server->origin()));
        const int before = resolvedFetches();
        QVERIFY(signIn(false));
        TARVO_COMPARE_EQ(activeTheme(), theme);
        QTRY_VERIFY_WITH_TIMEOUT(resolvedFetches() > before, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!registry().get<PluginSyncService>()->isApplyingServerSettings(), 10000);
        settleFrames(m_window, SettleQuiet::byPace);
        TARVO_COMPARE_EQ(activeTheme(), theme);
        TARVO_COMPARE_EQ(activeAccent(), accent);
        QTest::mouseMove(m_window, QPoint(-50, -50));
    }

    // Every theme the application offers, each with its own accent.
    void focusShowsInEveryTheme_data()
    {
        QTest::addColumn<QString>("theme");
        QVERIFY(m_app);
        for (const auto &[id, spec] : registry().get<ThemeRegistry>()->availableThemes())
            QTest::newRow(qPrintable(id)) << id;
    }
    void focusShowsInEveryTheme()
    {
        QFETCH(QString, theme);
        const auto failedShot = qScopeGuard([this] {
            if (QTest::currentTestFailed())
                shot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-failed"));
        });
        pickTheme(theme);
        QTRY_COMPARE_WITH_TIMEOUT(activeTheme(), theme, 10000);
        m_parking = std::make_unique<QQuickItem>(m_window->contentItem());
        m_parking->setSize(QSizeF(1, 1));
        const int down = Qt::Key_Down, up = Qt::Key_Up, left = Qt::Key_Left, right = Qt::Key_Right;

        // The item page: Down from the play button to the open tab, along the bar and back.
        const QString film = m_server->itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(goTo(QStringLiteral("/item/") + film));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("detailPlayButton"), 20000);
        QVERIFY(pressUntilFocused(m_window, down, QStringLiteral("modernTab_0"), 4));
        settleFrames(m_window, SettleQuiet::byPace);
        shot(theme + QStringLiteral("-item-tab"));
        QVERIFY(seenAfterEachKey({right, right, left, left}));

        // The guide opens on its first chip, the selected one.
        QVERIFY(goTo(QStringLiteral("/live-tv/guide")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("guideCategory_0"), 20000);
        settleFrames(m_window, SettleQuiet::byPace);
        shot(theme + QStringLiteral("-guide"));
        QVERIFY(seenAfterEachKey({right, left}));

        // Home: into the rows and along them. Outside the TV form home shows
        // no focus before the first key.
        QVERIFY(goTo(QStringLiteral("/home")));
        if (m_layout == QLatin1String("tv"))
            QTRY_VERIFY_WITH_TIMEOUT(focusFrameFault(m_window).isEmpty(), 20000);
        QVERIFY(seenAfterEachKey({down, down, right, left, up}, m_layout == QLatin1String("tv")));
    }
};

TARVO_TEST_MAIN(FocusLookEndToEndTest)
#include "test_focus_look_e2e.moc"
