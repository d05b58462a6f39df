// The metadata editor as main composes it, against the loopback fake
// server, by keys: the demo administrator opens a film's page, picks Edit
// Metadata from the administrator's menu, changes the title in the General
// tab and saves from the header; the server gets the whole item, the keys
// the editor does not show kept as stored and nothing it does not know
// sent. With TARVO_E2E_SHOTS naming a folder each tab is saved as a
// screenshot, in the form TARVO_E2E_LAYOUT names (the TV layout offers no
// Edit Metadata, so there the editor is opened by its address).

#include "app/tarvo_application.h"
#include "admin_e2e_base.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Drives one running application with key presses and checks two ends: what the window shows and
// focuses, and what the fake server recorded. Waits on the focused control's name stand between
// the key presses, so that the next key lands where the step expects it. The film, the window and
// the server's request log are shared by the whole class. Qt Test runs the slots in the order they
// are declared, and the second starts on the tab where the first stopped, so neither their order
// nor their last steps can change alone.
const char *const kMetadataFilm = "d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4";

// The values are picked for the comparisons after the save. Some must come back untouched, such as
// the run time and the creation date; some must be dropped, namely the ids inside Studios and
// People, the "Unlisted" provider and UserData. Change a value here and the matching check in
// editTitleAndSaveByKeys has to change too.
json filmForTheEditor()
{
    // In a braced list nlohmann::json makes an object when every element is a pair starting with a
    // string, and an array otherwise. The lists are therefore spelled json::array, so that their
    // shape does not depend on what they hold.
    return {{"Id", kMetadataFilm},
            {"Name", "Harbour Lights"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"CanDelete", true},
            {"ProductionYear", 2019},
            {"PremiereDate", "2019-05-01T00:00:00.0000000Z"},
            {"RunTimeTicks", 72'000'000'000LL},
            {"DateCreated", "2024-01-02T03:04:05.0000000Z"},
            {"ProductionLocations", json::array({"Estonia"})},
            {"Overview", "A lighthouse keeper's last winter."},
            {"Genres", json::array({"Drama"})},
            {"Tags", json::array({"winter"})},
            {"Studios", json::array({{{"Name", "Northern Pictures"}, {"Id", "s1"}}})},
            {"People", json::array({{{"Name", "Anna Tamm"}, {"Role", "Mara"}, {"Type", "Actor"}, {"Id", "p1"}}})},
            {"ProviderIds", {{"Tmdb", "77"}, {"Unlisted", "9"}}},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 0}}}};
}

} // namespace

// The helpers answer null or false while a page, row or picker is not there yet, so the QTRY
// macros can poll them.
class AdminMetadataEndToEndTest : public AdminEndToEndBase {
    Q_OBJECT

public:
    AdminMetadataEndToEndTest() : AdminEndToEndBase(QStringLiteral("admin-metadata")) {}

private:
    // Built anew for each call, so no walker is kept from one page to the next.
    DetailRowWalk walk() { return DetailRowWalk(m_window, router()); }
    // The named control holds the focus, itself or inside it.
    bool focusInside(const QString &name) const
    {
        // Climbs from the focused item to the root, because a text field may hand the focus to an
        // inner item with another name. With nothing focused the loop does not run and the answer
        // is false.
        for (QQuickItem *i = m_window->activeFocusItem(); i; i = i->parentItem())
            if (i->objectName() == name)
                return true;
        return false;
    }
    // Read from the row's property each time, and null when there is no row or the property holds
    // no object.
    QObject *picker()
    {
        QQuickItem *r = walk().row();
        return r ? r->property("picker").value<QObject *>() : nullptr;
    }
    // Both the open state and the title must match, so a picker still closed, or one open with
    // another title, does not count.
    bool pickerOpen(const QString &title)
    {
        QObject *p = picker();
        return p && p->property("opened").toBool() && p->property("title").toString() == title;
    }

private slots:
    void initTestCase()
    {
        // Comes first, because the lines below fill m_server and m_admin.
        QVERIFY(startServers());
        // The film and the image offers are in place before the application starts and can ask for
        // them.
        m_server->putItems(json::array({filmForTheEditor()}));
        // Three posters offered by two providers, previews drawn by the fake.
        const std::string art = (m_server->baseUrl() + QStringLiteral("/Items/") + QString::fromLatin1(kMetadataFilm)
                                 + QStringLiteral("/Images/Primary")).toStdString();
        // The offers differ on purpose: the first is complete, the second has no ThumbnailUrl and
        // the third no Height. The "?full=N" ending tells them apart later in the download
        // request.
        m_admin->remoteImages()["Primary"] = json::array(
            {{{"ProviderName", "TheMovieDb"}, {"Url", art + "?full=1"}, {"ThumbnailUrl", art}, {"Width", 1000}, {"Height", 1500}},
             {{"ProviderName", "TheMovieDb"}, {"Url", art + "?full=2"}, {"Width", 680}, {"Height", 1000}},
             {{"ProviderName", "Fanart"}, {"Url", art + "?full=3"}, {"ThumbnailUrl", art}, {"Width", 1920}}});
        QVERIFY(startAdministrator());
    }

    // Qt Test also calls this when initTestCase has failed.
    void cleanupTestCase() { stopApplication(); }

    // Goes from the title to the save, along the tab strip, then through picking and deleting the
    // primary image. It ends on the last tab, number 3, where headerDialogsAndChipsByKeys takes
    // over.
    void editTitleAndSaveByKeys()
    {
        const QString film = QString::fromLatin1(kMetadataFilm);
        const QString editorPath = QStringLiteral("/admin/metadata/") + film;
        if (m_layout == u"tv") {
            router().go(editorPath);
        } else {
            m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
            QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + film, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 20000);
            // The row's entries are polled, since the administrator's entry need not be there as
            // soon as the play button has the focus.
            QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("admin")), 20000);
            QVERIFY(walk().focusEntry(QStringLiteral("admin")));
            key(Qt::Key_Return);
            // The arrow keys must not be sent before the picker is open, or the page behind would
            // take them.
            QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Admin Controls")), 5000);
            key(Qt::Key_Down); // Identify, then Edit Metadata
            key(Qt::Key_Return);
        }
        // Both ways in meet here, and the rest is the same for each layout.
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), editorPath, 10000);
        // The editor shows the film and its General tab takes the keys.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab0"), 20000);
        QQuickItem *title = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("adminMetadataName"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Harbour Lights"));
        // Asks for what a screen reader would get: the label "Title" and the role of an editable
        // text, not the item's object name.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(title);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Title"));
        QCOMPARE(spoken->role(), QAccessible::EditableText);
        shot(QStringLiteral("general"));

        // Down into the title, replace it, Up to the strip and to Save.
        key(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("adminMetadataName")), 5000);
        // With all of the old title selected, the first typed letter replaces it. Without this the
        // new text would be added to "Harbour Lights".
        QTest::keySequence(m_window, QKeySequence::SelectAll);
        // QByteArrayLiteral leaves out the terminating zero, which a loop over a bare string
        // literal would also send as a key.
        for (const char c : QByteArrayLiteral("Harbour Lights Restored"))
            QTest::keyClick(m_window, c);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab0"), 5000);
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataSave"), 5000);
        key(Qt::Key_Return);
        // Waits for the server's record of the edit, so the checks below look at what arrived and
        // not at what the editor shows.
        QTRY_VERIFY_WITH_TIMEOUT(m_admin->editedItems().contains(kMetadataFilm), 10000);
        const json sent = m_admin->editedItems()[kMetadataFilm];
        QCOMPARE(QString::fromStdString(sent.value("Name", "")), QStringLiteral("Harbour Lights Restored"));
        // The keys the editor does not show, as stored.
        QVERIFY(sent["Id"] == json(kMetadataFilm));
        // The number does not fit in 32 bits, so this also shows that it passes through the editor
        // without being cut.
        QVERIFY(sent["RunTimeTicks"] == json(72'000'000'000LL));
        QVERIFY(sent["DateCreated"] == json("2024-01-02T03:04:05.0000000Z"));
        QVERIFY(sent["ProductionLocations"] == json::array({"Estonia"}));
        QVERIFY(sent["PremiereDate"] == json("2019-05-01T00:00:00.0000000Z"));
        QVERIFY(sent["ProductionYear"] == json(2019));
        QVERIFY(sent["Overview"] == json("A lighthouse keeper's last winter."));
        QVERIFY(sent["Genres"] == json::array({"Drama"}));
        // Whole values are compared, so an extra key fails the check: the stored studio had the id
        // "s1" and only its name may be sent. The person below loses "p1" in the same way.
        QVERIFY(sent["Studios"] == json::array({{{"Name", "Northern Pictures"}}}));
        QVERIFY(sent["People"] == json::array({{{"Name", "Anna Tamm"}, {"Role", "Mara"}, {"Type", "Actor"}}}));
        QVERIFY(!sent.contains("UserData"));
        // One id per provider the server lists; others are not sent.
        QVERIFY(sent["ProviderIds"] == (json{{"Tmdb", "77"}, {"Imdb", ""}}));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Metadata saved")), 10000);
        shot(QStringLiteral("saved"));

        // The other tabs, by keys along the strip.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab0"), 5000);
        // Right only moves the focus and Return picks the tab. The focus stays on the strip, so
        // the next Right counts from there; after tab 3 the Images tab is open.
        for (int tab = 1; tab < 4; ++tab) {
            key(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab%1").arg(tab), 5000);
            key(Qt::Key_Return);
            shot(QStringLiteral("tab%1").arg(tab));
        }

        // Images: the primary card's Search lists the offers; the first one
        // picked is fetched by the server.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataImageSearch0"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Choose Primary image")), 5000);
        // This name comes from the third offer, so seeing it means that the server's answer has
        // been shown.
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Fanart")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("adminRemoteImageProvider")), 5000);
        shot(QStringLiteral("picker"));
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminRemoteImageGrid"), 5000);
        key(Qt::Key_Return);
        // Reads the request log afresh on each call, so it can be polled. A download without an
        // imageUrl is still counted, as an empty string, and then fails the check on its ending.
        const auto downloads = [this] {
            QStringList urls;
            for (const FakeRequest &r : m_server->http().requests())
                if (r.method == "POST" && r.path.endsWith(QLatin1String("/RemoteImages/Download")))
                    urls << r.queryValue(QStringLiteral("imageUrl")).value_or(QString());
            return urls;
        };
        QTRY_COMPARE_WITH_TIMEOUT(downloads().size(), 1, 10000);
        // The full address of the first offer, not its thumbnail, which has no "?full=1".
        QVERIFY(downloads().first().endsWith(QLatin1String("?full=1")));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Primary image updated")), 10000);

        // Delete asks first: Cancel, focused first, sends nothing; Delete then does.
        const auto deletions = [this] {
            int n = 0;
            for (const FakeRequest &r : m_server->http().requests())
                n += r.method == "DELETE" && r.path.endsWith(QLatin1String("/Images/Primary"));
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataImageSearch0"), 5000);
        // Two steps, because another control stands between Search and Delete.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataImageDelete0"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataDeleteImageCancel"), 5000);
        shot(QStringLiteral("delete"));
        key(Qt::Key_Return);
        // The focus is back on the button once the dialog has been answered, so the count of zero
        // is taken after Cancel and not before it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataImageDelete0"), 5000);
        QCOMPARE(deletions(), 0);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataDeleteImageCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataDeleteImageConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(deletions(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Primary image deleted")), 10000);
    }

    // The header's Type and Refresh dialogs open by keys (Cancel sends
    // nothing), and a genre is added from the Details tab.
    void headerDialogsAndChipsByKeys()
    {
        // Where the focus rests after the deletion is left open: Up is pressed at most 12 times
        // until the strip's tab 3 has it.
        QVERIFY2(pressUntilFocused(m_window, Qt::Key_Up, QStringLiteral("adminMetadataTab3"), 12), qPrintable(focusedName()));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataSave"), 5000);
        // From right to left the header holds Save, Type, Identify and Refresh, which gives the
        // number of Left presses here and below.
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataType"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("adminMetadataContentType")), 5000);
        QVERIFY(findVisibleText(m_window->contentItem(), QStringLiteral("Update Content Type")));
        QVERIFY(findVisibleText(m_window->contentItem(), QStringLiteral("Movies")));
        shot(QStringLiteral("type"));
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataType"), 5000);

        key(Qt::Key_Left);
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefresh"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefreshDialogCancel"), 5000);
        QVERIFY(findVisibleText(m_window->contentItem(), QStringLiteral("Replace all images")));
        shot(QStringLiteral("refresh"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefresh"), 5000);
        // Filters by the path's ending alone, whatever the method. The log covers the whole run,
        // so the zero below also means that nothing earlier asked for a refresh.
        const auto refreshes = [this] {
            QList<FakeRequest> out;
            for (const FakeRequest &r : m_server->http().requests())
                if (r.path.endsWith(QLatin1String("/Refresh")))
                    out << r;
            return out;
        };
        QCOMPARE(refreshes().size(), 0);
        // Again, with "Replace all images" ticked: a full refresh of both.
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefreshDialogCancel"), 5000);
        // The box lies above Cancel. Return ticks it and Down goes back to the buttons, where
        // Confirm is to the right.
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataReplaceImages"), 5000);
        key(Qt::Key_Return);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefreshDialogCancel"), 5000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefreshDialogConfirm"), 5000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(refreshes().size(), 1, 10000);
        // Copied, because the list returned by the lambda is gone after this line.
        const FakeRequest refresh = refreshes().first();
        // Only the images box was ticked, so the metadata flag must stay "false". A parameter that
        // is missing reads as empty and fails too.
        QCOMPARE(refresh.queryValue("ReplaceAllImages").value_or(""), QStringLiteral("true"));
        QCOMPARE(refresh.queryValue("ReplaceAllMetadata").value_or(""), QStringLiteral("false"));
        QCOMPARE(refresh.queryValue("ImageRefreshMode").value_or(""), QStringLiteral("FullRefresh"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleText(m_window->contentItem(), QStringLiteral("Metadata refresh requested")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefresh"), 5000);

        // Identify opens the shared dialog on this film; closing it changes nothing.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataIdentify"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("identifyField_0")), 10000);
        shot(QStringLiteral("identify"));
        // Its close button (the text field keeps Back for itself).
        QQuickItem *close = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("identifyClose"));
        QVERIFY(close);
        // The focus is set directly here, as no key leads out of the text field to this button;
        // Return then presses it.
        close->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataIdentify"), 5000);
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataRefresh"), 5000);

        // Down from the header lands on the tab that is still open, Images, not on the first one.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab3"), 5000);
        // No Return follows: focusing tab 1 is expected to be enough for Down to enter its page.
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataTab1"), 5000);
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("adminMetadataAdd_genres"), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(focusInside(QStringLiteral("adminMetadataChipField")), 5000);
        // The spaces around the word are typed on purpose, and the chip must read "Mystery"
        // without them.
        for (const char c : QByteArrayLiteral(" Mystery "))
            QTest::keyClick(m_window, c);
        shot(QStringLiteral("genre"));
        key(Qt::Key_Return);
        // The film came with one genre, "Drama", at index 0, so the new chip gets index 1. The
        // addition is not saved, and the server's film keeps its single genre.
        QTRY_VERIFY_WITH_TIMEOUT(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("adminMetadataChip_genres_1")), 5000);
        QCOMPARE(findVisibleNamedItem(m_window->contentItem(), QStringLiteral("adminMetadataChip_genres_1"))->property("text").toString(),
                 QStringLiteral("Mystery"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included after it; without that
// its meta-object would be undefined at link time.
TARVO_TEST_MAIN(AdminMetadataEndToEndTest)
#include "test_admin_metadata_e2e.moc"
