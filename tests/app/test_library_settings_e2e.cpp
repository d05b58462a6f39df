// The settings pages of libraries, ratings, the companion plugin and the
// request service as main composes them, against the loopback fake server
// with the guest signed in. By keys: Personalization, Libraries, Library
// Order; Left moves the second library first and Back leaves at once, and
// home's My Media row shows the new order; Library Visibility hides a
// library from the navigation and My Media leaves it out; Rating Sources
// switches a source off; the plugin's section sends the device's profile;
// the request service's page stores its switch and an option, and on TV its
// account card signs in and out by keys, the focus landing on Sign Out and
// back on the account kind; a library only the companion plugin's games list
// names shows the gamepad on Library Order. On the phone
// the pages open by taps. TARVO_E2E_LAYOUT picks the layout (tv, desktop or
// phone); with TARVO_LIBRARY_SETTINGS_SHOTS naming a folder, the window is
// saved at each step.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "quick_items.h"
#include "settings_walk.h"
#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {
const QString kMovies = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kShows = QStringLiteral("d847b4563f75bf8885b31fcf619f5f04");
const QString kCabinet = QString::fromLatin1(FakeGamesPlugin::kLibraryId);
} // namespace

class LibrarySettingsEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeGamesPlugin> m_games;
    std::unique_ptr<FakeSeerrService> m_requests;
    GuestAtHome m_guest;
    QString m_form;

    QQuickWindow *window() const { return m_guest.window; }
    bool phone() const { return m_form == QLatin1String("phone"); }
    QString focusedName() const { return focusedItemName(window()); }
    bool tap(const QString &name) { return tapShownItem(window(), name); }
    bool tapUntilShown(const QString &name, const QString &page) { return tapUntilPageShown(window(), name, page); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window()->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(window(), key); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_LIBRARY_SETTINGS_SHOTS");
        if (!folder.isEmpty())
            saveSettledWindow(window(), folder, QStringLiteral("library_settings_") + m_form + QLatin1Char('_') + name + QStringLiteral(".png"));
    }
    bool pressDownUntil(const QString &name, int limit = 30) { return pressDownUntilFocused(window(), name, limit); }
    // By keys: the settings route, Personalization, Libraries.
    bool openLibraries()
    {
        m_guest.app->navigation().router().push(QStringLiteral("/settings"));
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("settingsCategory_1"); }, 5000))
            return false;
        press(Qt::Key_Down);
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("settingsCategory_2"); }, 5000))
            return false;
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return named(QStringLiteral("personalizationScreen")) != nullptr; }, 5000)
            || !pressDownUntil(QStringLiteral("librariesEntry"))) {
            qWarning() << "no libraries entry; focused:" << focusedName();
            return false;
        }
        press(Qt::Key_Return);
        // Shown, and holding the focus (its first row).
        return QTest::qWaitFor([&] { return focusedName() == QLatin1String("libraryVisibilityEntry"); }, 10000);
    }
    // By keys: the settings route, Integrations.
    bool openIntegrations()
    {
        m_guest.app->navigation().router().push(QStringLiteral("/settings"));
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("settingsCategory_1"); }, 5000))
            return false;
        if (!pressUntilFocused(window(), Qt::Key_Down, QStringLiteral("settingsCategory_4"), 6))
            return false;
        press(Qt::Key_Return);
        // Shown, and holding the focus (its first row).
        return QTest::qWaitFor([&] { return focusedName() == QLatin1String("pluginEntry"); }, 10000);
    }
    // Integrations, then Down to one of its rows. The panel may rebuild its
    // rows while the plugin's answer comes in and take the focus back: once
    // more then.
    bool openIntegrationsEntry(const QString &entry)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (openIntegrations() && pressDownUntil(entry, 8))
                return true;
            qWarning() << "retrying Integrations; focused:" << focusedName();
            goHome();
        }
        return false;
    }
    QStringList myMediaIds()
    {
        for (const auto &row : m_guest.registry().get<HomeViewModel>()->rows()) {
            if (row->id == QLatin1String("libraryTiles")) {
                QStringList ids;
                for (const auto &item : row->items)
                    ids.append(item.id());
                return ids;
            }
        }
        return {};
    }
    QString rowIcon(const QString &row) const
    {
        QQuickItem *item = named(row);
        return item ? item->property("icon").toString() : QString();
    }
    // The request service's page by keys, with the user's switch on.
    bool openRequestService()
    {
        if (!openIntegrationsEntry(QStringLiteral("seerrEntry")))
            return false;
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return focusedName() == QLatin1String("seerrEnableTile"); }, 10000))
            return false;
        const std::shared_ptr<SeerrPreferences> seerr = m_guest.registry().get<SeerrPreferences>();
        if (!seerr->enabled()) {
            press(Qt::Key_Return);
            return QTest::qWaitFor([&] { return seerr->enabled(); }, 5000);
        }
        return true;
    }
    bool keyTo(Qt::Key key, const QString &name)
    {
        press(key);
        if (QTest::qWaitFor([&] { return focusedName() == name; }, 5000))
            return true;
        qWarning() << "after" << key << "the focus is on" << focusedName() << "not" << name;
        return false;
    }
    void goHome()
    {
        AppRouter &router = m_guest.app->navigation().router();
        router.push(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router.path(), QStringLiteral("/home"), 5000);
    }

private slots:
    void initTestCase()
    {
        const QString form = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        m_form = form == QLatin1String("desktop") || form == QLatin1String("phone") ? form : QStringLiteral("tv");
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_server->contentPlugin().ping = {{"installed", true}, {"settingsSyncEnabled", true}, {"tmdbAvailable", true},
                                           {"seerrEnabled", true}};
        // A games library whose name and type say nothing of games.
        m_games = std::make_unique<FakeGamesPlugin>(*m_server);
        m_games->addLibraryFolder(QStringLiteral("Cabinet"));
        FakeMediaServer *host = m_server.get();
        m_requests = std::make_unique<FakeSeerrService>(
            m_server->http(), [host](const FakeRequest &r) { return !host->userForRequest(r).isEmpty(); });
        QVERIFY(m_guest.start(m_server->origin(), m_form));
        QTRY_COMPARE_WITH_TIMEOUT(myMediaIds(), (QStringList{kMovies, kShows, kCabinet}), 30000);
    }
    void cleanupTestCase() { m_guest.stop(); }

    // The phone's pages take taps: each page opens with its rows, and a tap
    // on a visibility switch is stored.
    void phonePagesOpenByTaps()
    {
        if (!phone())
            QSKIP("the key walks below cover TV and desktop");
        AppRouter &router = m_guest.app->navigation().router();
        router.push(QStringLiteral("/settings"));
        QVERIFY(tapUntilShown(QStringLiteral("settingsCategory_2"), QStringLiteral("personalizationScreen")));
        QVERIFY(tapUntilShown(QStringLiteral("librariesEntry"), QStringLiteral("librariesSettingsScreen")));
        QVERIFY(tapUntilShown(QStringLiteral("libraryOrderEntry"), QStringLiteral("libraryOrderScreen")));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryOrderRow_") + kShows), 20000);
        shot(QStringLiteral("order"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryOrderScreen")), 5000);
        QVERIFY(tapUntilShown(QStringLiteral("libraryVisibilityEntry"), QStringLiteral("libraryVisibilityScreen")));
        // A tap while the list still settles may miss: once more then.
        const auto saves = [this] { return m_server->http().requestsTo(QStringLiteral("/Users/Configuration")); };
        for (int attempt = 0; attempt < 3 && saves().isEmpty(); ++attempt) {
            QVERIFY(tap(QStringLiteral("showInNavigation_") + kShows));
            (void)QTest::qWaitFor([&] { return !saves().isEmpty(); }, 8000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!saves().isEmpty()
                                     && QString::fromStdString(saves().constLast().json().value("MyMediaExcludes", nlohmann::json::array()).dump())
                                            .contains(kShows),
                                 20000);
        shot(QStringLiteral("visibility_hidden"));
    }

    void movingTheSecondLibraryFirstShowsOnHome()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY(openLibraries());
        QVERIFY2(pressDownUntil(QStringLiteral("libraryOrderEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryOrderScreen")), 5000);
        const QString movies = QStringLiteral("libraryOrderRow_") + kMovies;
        const QString shows = QStringLiteral("libraryOrderRow_") + kShows;
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), movies, 20000);
        // The plugin's games library has the gamepad, the films their reel.
        QTRY_COMPARE_WITH_TIMEOUT(rowIcon(QStringLiteral("libraryOrderRow_") + kCabinet), QStringLiteral("sports_esports"), 5000);
        QCOMPARE(rowIcon(movies), QStringLiteral("movie"));
        shot(QStringLiteral("order"));
        press(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), shows, 5000);
        // At the top already: Left on the first row moves nothing.
        press(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), shows, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(shows)->mapToScene(QPointF()).y() < named(movies)->mapToScene(QPointF()).y(), 5000);
        shot(QStringLiteral("order_moved"));
        // Leaving at once still saves the new order.
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryOrderScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->http().requestsTo(QStringLiteral("/Users/Configuration")).size(), 1, 20000);
        goHome();
        QTRY_COMPARE_WITH_TIMEOUT(myMediaIds(), (QStringList{kShows, kMovies, kCabinet}), 30000);
    }

    // A failed load offers Retry, which loads the libraries.
    void failedLoadOffersRetry()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        FakeHttpServer::Fault fault;
        fault.method = "GET";
        fault.path = QRegularExpression(QStringLiteral("UserViews"));
        fault.response = FakeResponse::text("down", 500);
        fault.when = [](const FakeRequest &r) {
            return r.queryValue(QStringLiteral("includeHidden")).value_or(QString()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        };
        m_server->http().addFault(std::move(fault));
        QVERIFY(openLibraries());
        QVERIFY2(pressDownUntil(QStringLiteral("libraryOrderEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryOrderFailed")), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryOrderRetry"), 5000);
        shot(QStringLiteral("order_failed"));
        m_server->http().clearFaults();
        // Readers of the view lists share one request while it is under way:
        // a Retry pressed while another reader's request that met the fault
        // (home's rows, reloaded after the last test's save) is still under
        // way shares its failure, and the failure gives Retry the focus again.
        // A later press asks anew.
        const QString firstRow = QStringLiteral("libraryOrderRow_") + kShows;
        for (int i = 0; i < 3 && !named(firstRow); ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryOrderRetry"), 5000);
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(named(firstRow) || named(QStringLiteral("libraryOrderFailed")), 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(firstRow), 20000);
        QVERIFY(!named(QStringLiteral("libraryOrderFailed")));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryOrderScreen")), 5000);
        goHome();
    }

    void hidingALibraryLeavesItOutOfTheNavigation()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY(openLibraries());
        QVERIFY2(pressDownUntil(QStringLiteral("libraryVisibilityEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryVisibilityScreen")), 5000);
        // The first library in the account's order takes the focus.
        const QString showsSwitch = QStringLiteral("showInNavigation_") + kShows;
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), showsSwitch, 20000);
        shot(QStringLiteral("visibility"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->http().requestsTo(QStringLiteral("/Users/Configuration")).size(), 2, 20000);
        shot(QStringLiteral("visibility_hidden"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("libraryVisibilityScreen")), 5000);
        goHome();
        QTRY_COMPARE_WITH_TIMEOUT(myMediaIds(), (QStringList{kMovies, kCabinet}), 30000);
    }

    // Integrations, Metadata & Ratings, Rating Sources: Select switches the
    // community rating off and the ratings shown everywhere follow.
    void switchingARatingSourceOff()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY2(openIntegrationsEntry(QStringLiteral("metadataRatingsEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("metadataRatingsScreen")), 5000);
        QVERIFY2(pressDownUntil(QStringLiteral("ratingSourcesEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("ratingsConfigScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ratingSource_stars"), 5000);
        shot(QStringLiteral("ratings"));
        press(Qt::Key_Return);
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        QTRY_COMPARE_WITH_TIMEOUT(preferences->get(PreferenceDeclarations::enabledRatings),
                                  QStringLiteral("imdb,tmdb,tomatoes,metacritic"), 5000);
        // The focus stays at the switched row's place, now on the next source.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("ratingSource_imdb"), 5000);
        shot(QStringLiteral("ratings_switched"));
        // The reset asks first; Back answers no and changes nothing.
        QVERIFY(tapUntilShown(QStringLiteral("ratingsRestore"), QStringLiteral("resetRatingsConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("resetRatingsConfirmCancel"), 5000);
        shot(QStringLiteral("ratings_reset_confirm"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("resetRatingsConfirm")), 5000);
        QCOMPARE(preferences->get(PreferenceDeclarations::enabledRatings), QStringLiteral("imdb,tmdb,tomatoes,metacritic"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("ratingsConfigScreen")), 5000);
        goHome();
    }

    // Integrations, the plugin page: its section finds the plugin, and Sync
    // Profile sends the device's profile to it.
    void syncingTheProfileReachesThePlugin()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY(openIntegrations());
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pluginScreen")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("pluginService_TMDB")), 20000);
        // Sync on by keys: the profile block shows.
        const std::shared_ptr<UserPreferences> preferences = m_guest.registry().get<UserPreferences>();
        if (!preferences->get(PreferenceDeclarations::pluginSyncEnabled)) {
            QVERIFY2(pressDownUntil(QStringLiteral("pluginSyncSwitch")), qPrintable(focusedName()));
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(preferences->get(PreferenceDeclarations::pluginSyncEnabled), 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("syncProfileButton")), 20000);
        shot(QStringLiteral("plugin"));
        const QString profile = m_form == QLatin1String("tv") ? QStringLiteral("tv") : QStringLiteral("desktop");
        const int before = int(m_server->contentPlugin().pushedProfiles.value(profile).size());
        QVERIFY2(pressDownUntil(QStringLiteral("syncProfileButton")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_server->contentPlugin().pushedProfiles.value(profile).size()), before + 1, 20000);
        shot(QStringLiteral("plugin_synced"));
        QVERIFY(tapUntilShown(QStringLiteral("resetProfileButton"), QStringLiteral("resetProfileConfirm")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("resetProfileConfirmCancel"), 5000);
        shot(QStringLiteral("plugin_reset_confirm"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("resetProfileConfirm")), 5000);
        QVERIFY(m_server->contentPlugin().deletedProfiles.isEmpty());
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("pluginScreen")), 5000);
        goHome();
    }

    // Integrations, the request service: the user's switch on by keys, then
    // the adult-content filter off; both are stored for the user.
    void requestServiceOptionsAreStored()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY2(openIntegrationsEntry(QStringLiteral("seerrEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("seerrConfigScreen")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrEnableTile"), 10000);
        const std::shared_ptr<SeerrPreferences> seerr = m_guest.registry().get<SeerrPreferences>();
        if (!seerr->enabled()) {
            press(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(seerr->enabled(), 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("seerrNsfwTile")), 5000);
        shot(QStringLiteral("seerr"));
        QVERIFY(seerr->blockNsfw());
        QVERIFY2(pressDownUntil(QStringLiteral("seerrNsfwTile")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!seerr->blockNsfw(), 5000);
        QVERIFY(m_guest.registry().get<UserPreferences>()->get(PreferenceDeclarations::seerrEnabled));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("seerrConfigScreen")), 5000);
        goHome();
    }

    // Back from the request service's page, and while it slides out the
    // keys go elsewhere (as to a settings page opened anew over home): once
    // it has gone they stay there, not taken back by the integrations row
    // that opened it.
    void aScreenLeavingLateLeavesTheKeysWhereTheyWent()
    {
        if (phone())
            QSKIP("the phone's pages take taps");
        QVERIFY2(openIntegrationsEntry(QStringLiteral("seerrEntry")), qPrintable(focusedName()));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrEnableTile"), 10000);
        const QPointer<QQuickItem> leaving = named(QStringLiteral("seerrConfigScreen"));
        QVERIFY(leaving);
        QQuickItem elsewhere;
        elsewhere.setObjectName(QStringLiteral("elsewhere"));
        elsewhere.setSize(QSizeF(10, 10));
        elsewhere.setParentItem(window()->contentItem());
        press(Qt::Key_Escape);
        QVERIFY(leaving);
        elsewhere.forceActiveFocus();
        QCOMPARE(focusedName(), QStringLiteral("elsewhere"));
        QTRY_VERIFY_WITH_TIMEOUT(!leaving, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(focusedName(), QStringLiteral("elsewhere"));
        elsewhere.setParentItem(nullptr);
        goHome();
    }

    // On TV the account card by keys: Left and Right choose the account
    // kind, Up and Down walk the fields and Sign In; signed in, the focus is
    // on Sign Out; signed out, back on the kind chosen.
    void requestServiceSignsInAndOutByKeys()
    {
        if (m_form != QLatin1String("tv"))
            QSKIP("the card's own keys are TV's");
        QVERIFY2(openRequestService(), qPrintable(focusedName()));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("seerrAuth_jellyfin")), 10000);
        const QString jellyfin = QStringLiteral("seerrAuth_jellyfin");
        const QString local = QStringLiteral("seerrAuth_local");
        const QString user = QStringLiteral("seerrUserField");
        const QString password = QStringLiteral("seerrPasswordField");
        const QString signIn = QStringLiteral("seerrSignIn");
        const auto hint = [this] { return named(QStringLiteral("seerrUserField"))->property("hintText").toString(); };
        QVERIFY(keyTo(Qt::Key_Down, jellyfin));
        QVERIFY(keyTo(Qt::Key_Right, local));
        QTRY_COMPARE_WITH_TIMEOUT(hint(), QStringLiteral("Email"), 5000);
        // Right at the end is taken: the focus stays.
        press(Qt::Key_Right);
        QTest::qWait(200);
        QCOMPARE(focusedName(), local);
        QVERIFY(keyTo(Qt::Key_Left, jellyfin));
        QTRY_COMPARE_WITH_TIMEOUT(hint(), QStringLiteral("Username"), 5000);
        QVERIFY(keyTo(Qt::Key_Down, user));
        QVERIFY(keyTo(Qt::Key_Up, jellyfin));
        QVERIFY(keyTo(Qt::Key_Down, user));
        // The TV keyboard itself is not what is tried here: the texts are put in.
        named(user)->setProperty("text", QStringLiteral(" ada "));
        QVERIFY(keyTo(Qt::Key_Down, password));
        named(password)->setProperty("text", QStringLiteral("secret"));
        QVERIFY(keyTo(Qt::Key_Down, signIn));
        QVERIFY(keyTo(Qt::Key_Up, password));
        QVERIFY(keyTo(Qt::Key_Down, signIn));
        shot(QStringLiteral("seerr_sign_in"));
        const QString login = QStringLiteral("/Velkora/Seerr/Login$");
        const int loginsBefore = m_requests->count(login);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("seerrSignOut"), 20000);
        QCOMPARE(m_requests->count(login), loginsBefore + 1);
        QCOMPARE(QString::fromStdString(m_requests->requests(login).constLast().json().value("username", "")), QStringLiteral("ada"));
        QVERIFY(named(QStringLiteral("seerrLoggedInAs")));
        QCOMPARE(findNamedItem(window()->contentItem(), password)->property("text").toString(), QString());
        shot(QStringLiteral("seerr_signed_in"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), jellyfin, 20000);
        QCOMPARE(m_requests->count(QStringLiteral("/Velkora/Seerr/Logout$")), 1);
        QVERIFY(m_guest.registry().get<SeerrPreferences>()->enabled());
        shot(QStringLiteral("seerr_signed_out"));
        // Up from the kinds goes to the page's switch.
        QVERIFY(keyTo(Qt::Key_Up, QStringLiteral("seerrEnableTile")));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("seerrConfigScreen")), 5000);
        goHome();
    }
};

TARVO_TEST_MAIN(LibrarySettingsEndToEndTest)
#include "test_library_settings_e2e.moc"
