// The change artwork and identify dialogs as main composes them, against the
// loopback fake server, by keys only: the demo administrator signs in with
// the password, opens the film library, and on a film card the context-menu
// key, Change Artwork and a remote backdrop reach the server as its download
// request; Identify, a search and Apply reach it as the apply request. With
// TARVO_E2E_SHOTS naming a folder, both dialogs are saved as screenshots
// (sections, grid, zoom preview, the form and the results).

#include "di/adapters/media_widget_services.h"
#include "app/tarvo_application.h"
#include "auth/repositories/session_repository.h"
#include "util/services/service_registry.h"
#include "application_start.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "ui/components/focus/item_context_actions.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The route to the library and the film's ParentId both use this id, which is what puts the film
// in the opened grid.
const QString kFilmLibrary = QStringLiteral("7058485de9c4974d49dd77d6c86786a5");
const QString kArtFilm = QStringLiteral("a7a7a7a7a7a7a7a7a7a7a7a7a7a7a7a7");

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one application,
// one sign-in and one server. Each test ends with its dialog or page closed, and the first two
// also check that the focus is back on the film's card, from where the next one starts.
class ArtworkIdentifyEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The admin fake holds on to this server and the application talks to it, so it is declared
    // first and destroyed last.
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    // Empty for the desktop layout; "tv" makes the Identify test take another path through the
    // form.
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    // Null while the router has no current page.
    QQuickItem *top()
    {
        RoutePage *page = router().currentPage();
        return page ? page->item() : nullptr;
    }
    // Looks under the current page first and then through the whole window, which also finds items
    // outside the page. Null means nothing visible has that name, and the tests use this to see
    // that a dialog has closed.
    QQuickItem *named(const QString &name)
    {
        if (QQuickItem *found = findVisibleNamedItem(top(), name))
            return found;
        return findVisibleNamedItem(m_window->contentItem(), name);
    }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    // The keys go to the window, so the field must already have the focus. Text has to be Latin-1,
    // since toLatin1() turns any other character into 0.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }
    bool keyTo(int k, const QString &name, int times = 12) { return pressUntilFocused(m_window, k, name, times); }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // Gives the picture time to settle. The wait comes after the folder check, so runs without
        // screenshots don't pay for it.
        QTest::qWait(600);
        QDir().mkpath(folder);
        // With no layout set, "artwork-grid" is saved as desktop-artwork-grid.png; with "tv" it is
        // tv-artwork-grid.png.
        m_window->grabWindow().save(folder + u'/' + (m_layout.isEmpty() ? QStringLiteral("desktop") : m_layout)
                                    + QStringLiteral("-") + name + QStringLiteral(".png"));
    }
    // The view model is read from the page's "vm" property. It is null until the library page
    // exists, so callers that poll must test the pointer before its state.
    LibraryBrowseViewModel *grid()
    {
        QQuickItem *page = findNamedItem(top(), QStringLiteral("libraryBrowseScreen"));
        return page ? qobject_cast<LibraryBrowseViewModel *>(page->property("vm").value<QObject *>()) : nullptr;
    }
    // Goes through everything the server has recorded, not just the current test's requests, so a
    // count of 1 holds for the whole run. The path is matched by its ending and the method
    // exactly; a test that cares about the item must compare the full path or put the id in the
    // suffix.
    QList<FakeRequest> requestsTo(const QString &suffix, const QByteArray &method)
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_server->http().requests())
            if (r.method == method && r.path.endsWith(suffix))
                out << r;
        return out;
    }
    // The film card's menu, by the context-menu key, with the action focused.
    void openCardMenuAt(ItemContextMenuModel::Kind kind)
    {
        // Only a run that isn't already on the film's card opens the library. After an earlier
        // test has handed the focus back, the menu key can be pressed straight away.
        if (focusedName() != QLatin1String("libraryCard_0")) {
            router().go(QStringLiteral("/library/") + kFilmLibrary);
            QTRY_VERIFY_WITH_TIMEOUT(grid() && grid()->state() == LibraryBrowseState::ready, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryFirstButton"), 10000);
            key(Qt::Key_Down);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
        }
        QCOMPARE(grid()->loadedItems().front().id(), kArtFilm);
        key(Qt::Key_Menu);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("libraryContextMenu")), 5000);
        // Entries are named by the enum's number, so a kind with value 3 is contextAction_3.
        // Renumbering the enum needs no change here.
        const QString action = QStringLiteral("contextAction_%1").arg(int(kind));
        QTRY_VERIFY_WITH_TIMEOUT(named(action), 5000);
        // The entry is searched for by focus, so its position in the menu doesn't matter as long
        // as 12 presses reach it.
        QVERIFY2(pressEitherWayUntilFocused(m_window, Qt::Key_Down, Qt::Key_Up, action, 12), qPrintable(focusedName()));
    }

private slots:
    // The order matters: the server must be running before its address goes into the image list
    // and the options, and the layout must be in the preference file before the application is
    // constructed. If a check fails here, Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        // The sort name "!" comes before letters and digits, which makes this film the first card.
        // The markup in its name must later show as plain text, 4242 is the value the Identify
        // form is checked for, and the one backdrop tag gives the artwork dialog a current
        // backdrop ahead of the remote ones.
        m_server->putItems(json::array({{{"Id", kArtFilm.toStdString()}, {"Name", "Harbour <b>Lights</b>"}, {"SortName", "!"},
                                         {"Type", "Movie"}, {"MediaType", "Video"}, {"ParentId", kFilmLibrary.toStdString()},
                                         {"ProductionYear", 2004}, {"Path", "/media/movies/Harbour Lights/film.mkv"},
                                         {"ProviderIds", {{"Imdb", "tt0101"}, {"Tmdb", "4242"}}},
                                         {"BackdropImageTags", json::array({"bd0"})}}}));
        // The first address lies on the fake server and ends in /Images/Backdrop; that ending
        // identifies the chosen image in the download request.
        m_admin->remoteImages()["Backdrop"] = json::array(
            {{{"Url", (m_server->baseUrl() + QStringLiteral("/Items/") + kArtFilm + QStringLiteral("/Images/Backdrop")).toStdString()},
              {"ProviderName", "The <i>Movie</i> Db"}, {"Language", "en"}, {"Width", 1920}, {"Height", 1080},
              {"CommunityRating", 7.5}, {"VoteCount", 12}},
             {{"Url", "http://127.0.0.1:9/none.jpg"}, {"ProviderName", "FanArt"}, {"Width", 1280}, {"Height", 720}}});
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        if (!m_layout.isEmpty())
            QVERIFY(resizeToForm(m_window, m_layout));
        QVERIFY(applyScreenshotSize(m_window));

        // The demo administrator, with the password.
        QVERIFY(signInDemoAdministratorAtHome(*m_app, m_window));
    }

    void cleanupTestCase()
    {
        // This also runs after a failed initTestCase, when there may be no application yet.
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Change Artwork from the card's menu: the dialog's first card takes the
    // focus; Down, Down and Right reach the first remote backdrop, whose
    // preview's Download asks the server to set it.
    void changeArtworkSetsARemoteBackdrop()
    {
        openCardMenuAt(ItemContextMenuModel::ChangeArtwork);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("artworkDialog")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("artworkCard_Primary_0"), 10000);
        // Card 0 is the film's own backdrop and cards 1 and 2 are the remote ones. Once card 2
        // shows, the remote list has arrived and Right has a card to land on.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("artworkCard_Backdrop_2")), 10000);
        // The section header is a focus stop of its own, hence two presses down to the first
        // backdrop.
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("artworkHeader_Backdrop"));
        key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), QStringLiteral("artworkCard_Backdrop_0"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("artworkCard_Backdrop_1"));
        // Provider names are plain text.
        QQuickItem *card = named(QStringLiteral("artworkCard_Backdrop_1"));
        QCOMPARE(card->property("provider").toString(), QStringLiteral("The <i>Movie</i> Db"));
        shot(QStringLiteral("artwork-sections"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("artworkPreview")), 5000);
        QTRY_COMPARE(focusedName(), QStringLiteral("artworkPreviewDownload"));
        shot(QStringLiteral("artwork-preview"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(QStringLiteral("/RemoteImages/Download"), "POST").size(), 1, 10000);
        const FakeRequest set = requestsTo(QStringLiteral("/RemoteImages/Download"), "POST").first();
        // The search above matched only the ending; the full path ties the request to this film.
        QCOMPARE(set.path, QStringLiteral("/Items/") + kArtFilm + QStringLiteral("/RemoteImages/Download"));
        QCOMPARE(set.queryValue(QStringLiteral("Type")), std::optional<QString>("Backdrop"));
        // A missing ImageUrl becomes an empty string and fails the check.
        QVERIFY(set.queryValue(QStringLiteral("ImageUrl")).value_or(QString()).endsWith(QStringLiteral("/Images/Backdrop")));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("artworkCard_Backdrop_1"), 5000);

        // The grid of one category, from its header.
        key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), QStringLiteral("artworkHeader_Backdrop"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("artworkGridCard_0"), 5000);
        shot(QStringLiteral("artwork-grid"));
        // One Escape in the grid closes the whole dialog instead of going back to the sections.
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("artworkDialog")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
    }

    // Go to Series keeps the episode's server: the series page opens on it.
    void goToSeriesKeepsTheServer()
    {
        const std::optional<QString> serverId = m_app->registry().get<SessionRepository>()->currentServerId();
        QVERIFY(serverId);
        // The item is made up and the action run directly, without the menu. Only the opened route
        // is checked: for a server id "abc" it is /item/some-series?serverId=abc.
        ContextMenuItem episode;
        episode.id = QStringLiteral("some-episode");
        episode.serverId = *serverId;
        episode.type = QStringLiteral("Episode");
        episode.seriesId = QStringLiteral("some-series");
        m_app->contextActions()->run(ContextActionKind::GoToSeries, episode);
        QTRY_COMPARE_WITH_TIMEOUT(router().location(), QStringLiteral("/item/some-series?serverId=") + *serverId, 5000);
        // Returns to the library with the card focused, where the Identify test begins.
        router().pop();
        QTRY_VERIFY_WITH_TIMEOUT(router().path().startsWith(QStringLiteral("/library/")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("libraryCard_0"), 5000);
    }

    // Identify from the card's menu: the form shows the film's values; a
    // typed name and Enter search, the first candidate takes the focus, and
    // Enter and Apply ask the server to apply it with its images.
    void identifyAppliesACandidate()
    {
        openCardMenuAt(ItemContextMenuModel::Identify);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("identifyDialog")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("identifyCurrent_3")), 10000);
        // The values may arrive after the form shows, so this one is polled; the name below is
        // then compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("identifyCurrent_3"))->property("text").toString(), QStringLiteral("4242"), 10000);
        QCOMPARE(named(QStringLiteral("identifyCurrent_0"))->property("text").toString(), QStringLiteral("Harbour <b>Lights</b>"));
        shot(QStringLiteral("identify-form"));
        // On this layout the focus starts on the field's row rather than in a text input, so the
        // name is copied with the arrow and the search started from its button.
        if (m_layout == u"tv") {
            // Right to the arrow, whose select copies the current name.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("identifyField_0"), 5000);
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedName(), QStringLiteral("identifyArrow_0"));
            key(Qt::Key_Return);
            // The focus is compared only after all eight presses, so a change in the form's rows
            // shows up at the Search check.
            for (int i = 0; i < 8; ++i)
                key(Qt::Key_Down);
            QTRY_COMPARE(focusedName(), QStringLiteral("identifySearch"));
            key(Qt::Key_Return);
        } else {
            // Here the text input has the focus from the start, and Enter in it runs the search.
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("identifyInput_0"), 5000);
            typeText(QStringLiteral("Harbour"));
            key(Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("identifyResult_0"), 10000);
        // A focused result means the search has been answered, so there is a request for first()
        // to return.
        const FakeRequest searched = requestsTo(QStringLiteral("/Items/RemoteSearch/Movie"), "POST").first();
        // Without an ItemId the value reads as empty and the comparison fails.
        QCOMPARE(searched.json().value("ItemId", ""), kArtFilm.toStdString());
        shot(QStringLiteral("identify-results"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("identifyApply"), 5000);
        shot(QStringLiteral("identify-confirm"));
        key(Qt::Key_Return);
        // The film's id is part of the suffix, so only an apply for this film counts.
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(QStringLiteral("/Items/RemoteSearch/Apply/") + kArtFilm, "POST").size(), 1, 10000);
        const FakeRequest applied = requestsTo(QStringLiteral("/Items/RemoteSearch/Apply/") + kArtFilm, "POST").first();
        QCOMPARE(applied.queryValue(QStringLiteral("replaceAllImages")), std::optional<QString>("true"));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("identifyDialog")), 10000);
    }
};

TARVO_TEST_MAIN(ArtworkIdentifyEndToEndTest)
#include "test_artwork_identify_e2e.moc"
