// The audiobook player in the whole application as main composes it, over
// the loopback fake server streaming a tone made with ffmpeg through real
// libmpv: a book opened from its page by keys plays in the audiobook view;
// its chapters are reached and jumped to by keys, a bookmark added by keys
// shows in the drawer's bookmarks tab and is stored by the bookmark service
// (and is there again after a restart),
// the sleep sheet sets a timer by keys, and the timer's end shows the expiry
// dialog. Names with markup show as text. With TARVO_AUDIOBOOK_SHOTS naming a
// folder, every state is saved there for looking.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "audio_e2e_start.h"
#include "data/services/audiobook_marks.h"
#include "playback/services/sleep_timer_controller.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/playback/audiobook_player_state.h"
#include "util/services/service_registry.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QDir>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

const char *const kBookId = "audiobook-1";
const char *const kMarkupName = "<img src=x>Evil";

json audiobookLibrary()
{
    json items = json::array();
    items.push_back(json{{"Id", "books-lib"}, {"Name", "Books"}, {"Type", "CollectionFolder"},
                         {"CollectionType", "books"}, {"IsFolder", true}});
    json chapters = json::array();
    const char *names[] = {"Opening", kMarkupName, "", "Ending"};
    for (int i = 0; i < 4; ++i)
        chapters.push_back({{"Name", names[i]}, {"StartPositionTicks", qint64(i) * 300'000'000LL}});
    items.push_back(json{
        {"Id", kBookId},
        {"Name", std::string(kMarkupName) + " Book"},
        {"Type", "AudioBook"},
        {"MediaType", "Audio"},
        {"ParentId", "books-lib"},
        {"Album", "The Long Story"},
        {"AlbumArtist", kMarkupName},
        {"RunTimeTicks", 1'200'000'000LL},
        {"Chapters", chapters},
        {"ImageTags", {{"Primary", "cover-1"}}},
        {"MediaSources",
         json::array({{{"Id", kBookId},
                       {"Protocol", "File"},
                       {"Container", "mp4"},
                       {"SupportsDirectPlay", true},
                       {"SupportsDirectStream", true},
                       {"MediaStreams", json::array({{{"Type", "Audio"}, {"Codec", "aac"}, {"Index", 0}, {"Channels", 1},
                                                      {"SampleRate", 44100}, {"BitRate", 128000}}})}}})}});
    return items;
}

} // namespace

class AudiobookPlayerEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    ApplicationOptions m_options;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *top() const { return topPageItem(*m_app); }
    QQuickItem *named(const QString &name) const { return visibleOnTop(*m_app, m_window, name); }
    QQuickItem *anywhere(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    AudiobookPlayerState *book() const
    {
        QQuickItem *view = findNamedItem(top(), QStringLiteral("audiobookView"));
        return view ? qobject_cast<AudiobookPlayerState *>(view->property("book").value<QObject *>()) : nullptr;
    }
    std::shared_ptr<PlaybackManager> manager() { return m_app->registry().get<PlaybackManager>(); }
    bool keys() const { return m_form != QLatin1String("phone"); }
    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_window, key);
    }
    void settle() { settleFrames(m_window); }
    void shot(const QString &name)
    {
        settle();
        saveShot(m_window, "TARVO_AUDIOBOOK_SHOTS", m_form + QStringLiteral("_audiobook_") + name);
    }
    QList<AudiobookBookmark> storedBookmarks()
    {
        const std::optional<AggregatedItem> item = book() ? book()->book() : std::nullopt;
        return item ? m_app->registry().get<AudiobookBookmarksService>()->load(item->serverId(), item->id())
                    : QList<AudiobookBookmark>{};
    }

    // The item page's cover: shown, a book's shape, beside the hero's title
    // (above it on a phone).
    void checkBookCoverBesideTitle()
    {
        QQuickItem *pageCover = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pageCover = named(QStringLiteral("modernHeroCover")))
                                     && pageCover->property("shown").toBool(), 10000);
        QCOMPARE(pageCover->height(), pageCover->width() * 4 / 3);
        QQuickItem *pageTitle = named(QStringLiteral("modernHero"));
        QVERIFY(pageTitle);
        // The row places the cover and the title when it next lays out (before
        // the frame that shows the cover), so the boxes are read until then.
        const auto coverBox = [pageCover] {
            return pageCover->mapRectToScene(QRectF(0, 0, pageCover->width(), pageCover->height()));
        };
        const auto heroBox = [pageTitle] {
            return pageTitle->mapRectToScene(QRectF(0, 0, pageTitle->width(), pageTitle->height()));
        };
        if (m_form == QLatin1String("phone")) {
            // Above the title, not over it.
            QQuickItem *name = findVisibleNamedItem(pageTitle, QStringLiteral("modernTitle"));
            QVERIFY(name);
            const auto nameTop = [name] { return name->mapToScene(QPointF()).y(); };
            QTRY_VERIFY2_WITH_TIMEOUT(coverBox().bottom() <= nameTop(),
                                      qPrintable(QStringLiteral("%1 %2").arg(coverBox().bottom()).arg(nameTop())), 5000);
        }
        else
            QTRY_VERIFY2_WITH_TIMEOUT(coverBox().right() <= heroBox().left(),
                                      qPrintable(QStringLiteral("%1 %2").arg(coverBox().right()).arg(heroBox().left())),
                                      5000);
    }

    // The phone's action rail: five captions side by side, each in an equal
    // share of the rail, two lines at most, broken only at the label's own
    // spaces (no word split, no space added); a caption shows whole, its
    // lines within its box, or ends in an ellipsis. Returns the captions by
    // their entry's name in `byEntry`.
    void checkRailCaptions(QHash<QString, QQuickItem *> &byEntry)
    {
        QList<QQuickItem *> captions;
        const auto collect = [&](auto &&self, QQuickItem *item) -> void {
            if (!item->isVisible())
                return;
            if (item->objectName() == u"audiobookRailCaption")
                captions << item;
            for (QQuickItem *child : item->childItems())
                self(self, child);
        };
        collect(collect, named(QStringLiteral("audiobookView")));
        QCOMPARE(captions.size(), 5);
        for (QQuickItem *caption : std::as_const(captions)) {
            QQuickItem *entry = caption->parentItem() ? caption->parentItem()->parentItem() : nullptr;
            if (!entry)
                continue;
            const QString value = entry->property("value").toString();
            const QString label = value.isEmpty() ? entry->property("label").toString() : value;
            const QString text = caption->property("text").toString();
            const QStringList lines = text.split(u'\n');
            byEntry.insert(entry->objectName(), caption);
            QVERIFY2(lines.size() <= 2, qPrintable(text));
            QCOMPARE(lines.join(u' '), label.simplified());
            // Drawn as broken: no line broken again inside a word.
            QCOMPARE(caption->property("lineCount").toInt(), int(lines.size()));
            // The size drawn (a word shrunk to fit is smaller than the font's).
            const int size = caption->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt();
            QVERIFY2(size >= 7 && size <= 10, qPrintable(QStringLiteral("%1 at %2 px").arg(text).arg(size)));
            if (caption->property("truncated").toBool())
                QVERIFY2(caption->property("elide").toInt() != 3, qPrintable(text)); // not Text.ElideNone
            else
                QVERIFY2(caption->property("contentWidth").toReal() <= caption->width() + 0.5, qPrintable(text));
            QCOMPARE(caption->width(), captions.first()->width());
        }
    }

private slots:
    void initTestCase()
    {
        m_server = startServerWithTone(m_dir, 120);
        QVERIFY(m_server);
        m_server->putItems(audiobookLibrary());
        m_form = formFromEnvironment("TARVO_E2E_LAYOUT");
        m_options = applicationOptions(m_dir, m_server->origin());
        m_options.dependencies.mediaEngineOptions = {{"ao", "null"}};
        QVERIFY(startGuestAtHomeIn(m_options, m_form, m_app, m_window));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // The book's page, then Play by keys: the audiobook view shows the book.
    void opensFromItsPage()
    {
        // Home's rows refresh once after sign-in and move the focus: let them arrive.
        settle();
        router().push(Destinations::item(QString::fromLatin1(kBookId)));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + QString::fromLatin1(kBookId), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 30000);
        // The page shows the book's cover, a book's shape, beside its title
        // (above it on a phone).
        checkBookCoverBesideTitle();
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("page"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(book() && named(QStringLiteral("audiobookView")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().isPlaying() && manager()->state().positionMs() > 300, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(book()->chapters()->count(), 4, 10000);
        // Markup in the names is shown as its text.
        QQuickItem *title = named(QStringLiteral("audiobookTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QString::fromLatin1(kMarkupName) + QStringLiteral(" Book"));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(named(QStringLiteral("audiobookSubtitle"))->property("text").toString(), QString::fromLatin1(kMarkupName));
        QCOMPARE(named(QStringLiteral("audiobookSubtitle"))->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(book()->chapters()->name(), QStringLiteral("Opening"));
        QCOMPARE(book()->drawer()->wide(), m_form != QLatin1String("phone"));
        // The book's cover over its title, drawn once it has come.
        const auto coverShown = [&] {
            QQuickItem *cover = named(QStringLiteral("audiobookCover"));
            return cover && cover->height() >= 96 && cover->width() >= 96 && cover->property("shown").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(coverShown(), 10000);
        shot(QStringLiteral("playing"));
        awaitTask(manager()->pause());
        QTRY_VERIFY_WITH_TIMEOUT(!book()->playing(), 5000);
        shot(QStringLiteral("paused"));
        awaitTask(manager()->resume());
    }

    // The chapters tab of the inline drawer by keys: left from the previous
    // chapter enters the list, Down and Select jump to the second chapter.
    void chaptersByKeys()
    {
        if (!keys())
            QSKIP("the phone layout has no key areas");
        QVERIFY(book());
        QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::Transport);
        QVERIFY(book()->drawer()->open());
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("audiobookDrawer")), 5000);
        press(Qt::Key_Left, 3);
        QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::DrawerContent);
        QCOMPARE(book()->drawer()->tab(), AudiobookDrawerState::Tab::Chapters);
        press(Qt::Key_Down);
        QCOMPARE(book()->navigation()->listFocusRow(), 1);
        QQuickItem *row = findNamedItem(named(QStringLiteral("audiobookDrawer")), QStringLiteral("audiobookRow1"));
        QVERIFY(row);
        QCOMPARE(row->property("title").toString(), QString::fromLatin1(kMarkupName));
        QVERIFY(row->property("focusedRow").toBool());
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().positionMs() >= 30'000, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(book()->chapters()->name(), QString::fromLatin1(kMarkupName), 5000);
        shot(QStringLiteral("drawer_chapters"));
        // A nameless chapter is named by its place.
        QQuickItem *third = findNamedItem(named(QStringLiteral("audiobookDrawer")), QStringLiteral("audiobookRow2"));
        QVERIFY(third);
        QCOMPARE(third->property("title").toString(), QStringLiteral("Chapter 3"));
    }

    // A bookmark by keys from the action rail: stored by the service and
    // shown in the drawer's bookmarks tab.
    void bookmarkByKeys()
    {
        QVERIFY(book());
        const qint64 before = manager()->state().positionMs();
        if (keys()) {
            press(Qt::Key_Right); // back to the player, on the previous chapter
            QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::Transport);
            press(Qt::Key_Down);
            press(Qt::Key_Right, 2);
            QCOMPARE(book()->navigation()->actionIndex(), 2);
            press(Qt::Key_Return);
        } else {
            QQuickItem *add = named(QStringLiteral("audiobookAddBookmark"));
            QVERIFY(add);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, add->mapToScene(QPointF(add->width() / 2, 20)).toPoint());
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedBookmarks().size(), qsizetype(1), 10000);
        QVERIFY(storedBookmarks().first().positionMs >= before);
        // Mirrored to the companion plugin in its wire form.
        const QString bookId = book()->book()->id();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->contentPlugin().audiobookMarks.value(bookId).value("bookmarks", nlohmann::json::array()).size(),
                                  std::size_t(1), 10000);
        QCOMPARE(m_server->contentPlugin().audiobookMarks.value(bookId)["bookmarks"][0].value("positionMs", qint64(-1)),
                 storedBookmarks().first().positionMs);
        QTRY_COMPARE_WITH_TIMEOUT(book()->marks()->bookmarkCount(), 1, 5000);
        if (keys()) {
            // Into the drawer and over to its bookmarks tab.
            press(Qt::Key_Left, 3);
            QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::DrawerContent);
            for (int i = 0; i < 5 && book()->navigation()->area() != AudiobookNavigationState::Area::DrawerTabs; ++i)
                press(Qt::Key_Up);
            QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::DrawerTabs);
            press(Qt::Key_Right);
            QCOMPARE(book()->drawer()->tab(), AudiobookDrawerState::Tab::Bookmarks);
            press(Qt::Key_Down);
            QVERIFY(book()->navigation()->drawerEngaged());
            QQuickItem *row = findNamedItem(named(QStringLiteral("audiobookDrawer")), QStringLiteral("audiobookRow0"));
            QTRY_VERIFY_WITH_TIMEOUT(row = findNamedItem(named(QStringLiteral("audiobookDrawer")), QStringLiteral("audiobookRow0")), 5000);
            QVERIFY(row->property("title").toString().startsWith(QStringLiteral("Bookmark 1: ")));
            shot(QStringLiteral("drawer_bookmarks"));
            press(Qt::Key_Escape); // leaves the list
            QVERIFY(!book()->navigation()->drawerEngaged());
            QCOMPARE(router().path(), QStringLiteral("/player/audio"));
        } else {
            book()->drawer()->selectTab(AudiobookDrawerState::Tab::Bookmarks);
            book()->drawer()->toggle();
            QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookRow0")), 5000);
            shot(QStringLiteral("drawer_bookmarks"));
            book()->drawer()->closeSheet();
        }
    }

    // A note through the editor, then the notes tab.
    void noteEditor()
    {
        QVERIFY(book());
        book()->marks()->openNewNote();
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookNoteContent")), 5000);
        if (book()->tv()) {
            book()->marks()->finishNoteEditor(true, QString::fromLatin1(kMarkupName));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("audiobookNoteField"), 5000);
            for (const char c : std::string(kMarkupName))
                QTest::keyClick(m_window, c);
            shot(QStringLiteral("note_editor"));
            QQuickItem *save = anywhere(QStringLiteral("audiobookNoteSave"));
            QVERIFY(save);
            QTest::mouseClick(m_window, Qt::LeftButton, {}, save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
        }
        QTRY_COMPARE_WITH_TIMEOUT(book()->marks()->noteCount(), 1, 10000);
        QCOMPARE(book()->marks()->noteList().first().body, QString::fromLatin1(kMarkupName));
        QTRY_VERIFY_WITH_TIMEOUT(manager()->state().isPlaying(), 10000);
        book()->drawer()->selectTab(AudiobookDrawerState::Tab::Notes);
        if (!book()->drawer()->wide())
            book()->drawer()->toggle();
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookRow0")), 5000);
        QQuickItem *row = anywhere(QStringLiteral("audiobookRow0"));
        QCOMPARE(row->property("title").toString(), QString::fromLatin1(kMarkupName));
        shot(QStringLiteral("drawer_notes"));
        if (!book()->drawer()->wide())
            book()->drawer()->closeSheet();
        book()->drawer()->selectTab(AudiobookDrawerState::Tab::Chapters);
    }

    // The sleep sheet by keys from the rail: its first minutes tile sets a
    // five-minute timer; a timer that runs out shows the expiry dialog.
    void sleepTimerByKeys()
    {
        QVERIFY(book());
        std::shared_ptr<SleepTimerController> timer = m_app->registry().get<SleepTimerController>();
        if (keys()) {
            // Right along the tabs and on to the player column, then down to the rail.
            for (int i = 0; i < 8 && book()->navigation()->area() != AudiobookNavigationState::Area::Transport; ++i)
                press(Qt::Key_Right);
            press(Qt::Key_Down);
            QCOMPARE(book()->navigation()->area(), AudiobookNavigationState::Area::ActionRail);
            while (book()->navigation()->actionIndex() > 1)
                press(Qt::Key_Left);
            while (book()->navigation()->actionIndex() < 1)
                press(Qt::Key_Right);
            press(Qt::Key_Return);
        } else {
            book()->sleep()->openSheet();
        }
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookSleepContent")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("audiobookSleepEndOfChapter"), 5000);
        shot(QStringLiteral("sleep_sheet"));
        press(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("audiobookSleep5"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(book()->sleep()->active(), 5000);
        QCOMPARE(timer->mode(), SleepTimerMode::duration);
        QCOMPARE(timer->totalMs(), qint64(5 * 60'000));
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("audiobookSleepContent")), 5000);
        shot(QStringLiteral("sleep_active"));

        // A short timer runs out while the view shows: playback pauses and
        // the dialog asks what next.
        timer->startDuration(1000);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookSleepExpiry")) || book()->sleep()->expiryOpen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookExpiryText")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!manager()->state().isPlaying(), 5000);
        QCOMPARE(anywhere(QStringLiteral("audiobookExpiryText"))->property("text").toString(),
                 QStringLiteral("Your sleep timer (0 min) has finished. What would you like to do?"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("audiobookRestartSleep"), 5000);
        shot(QStringLiteral("sleep_expired"));
        press(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("audiobookStopAfterSleep"));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!book()->sleep()->expiryOpen(), 5000);
        QVERIFY(!manager()->state().isPlaying());
        awaitTask(manager()->resume());
    }

    // A running timer's buttons read in the language chosen, the pause
    // button turning to resume once pressed.
    void sleepButtonsInTheLanguageChosen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pause");
        QTest::addColumn<QString>("resume");
        QTest::addColumn<QString>("stop");
        QTest::newRow("fr") << "fr" << "Mettre la minuterie en pause" << "Reprendre la minuterie" << "Arrêter la minuterie";
        QTest::newRow("en") << "en" << "Pause Timer" << "Resume Timer" << "Stop Timer";
    }
    void sleepButtonsInTheLanguageChosen()
    {
        QFETCH(QString, language);
        QFETCH(QString, pause);
        QFETCH(QString, resume);
        QFETCH(QString, stop);
        QVERIFY(book());
        auto preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, language));
        m_app->registry().get<SleepTimerController>()->startDuration(5 * 60'000);
        QTRY_VERIFY_WITH_TIMEOUT(book()->sleep()->active(), 5000);
        book()->sleep()->openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookPauseSleep")), 5000);
        QQuickItem *pauseButton = anywhere(QStringLiteral("audiobookPauseSleep"));
        QTRY_COMPARE_WITH_TIMEOUT(pauseButton->property("label").toString(), pause, 5000);
        QCOMPARE(anywhere(QStringLiteral("audiobookStopSleep"))->property("label").toString(), stop);
        book()->sleep()->togglePause();
        QTRY_COMPARE_WITH_TIMEOUT(pauseButton->property("label").toString(), resume, 5000);
        settle();
        shot(QStringLiteral("sleep_buttons_") + language);
        book()->sleep()->stop();
        book()->sleep()->closeSheet();
        QTRY_VERIFY_WITH_TIMEOUT(!anywhere(QStringLiteral("audiobookSleepContent")), 5000);
        awaitTask(preferences->set(UserPreferences::languageOverride, QString()));
    }

    // The phone rail's captions in languages of long words: whole words on
    // at most two lines, a word a little wider than its entry whole at a
    // smaller size, and one much wider ending in an ellipsis, never split.
    void railCaptionsKeepTheirWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("whole");
        QTest::newRow("en") << "en" << "Playback\nspeed" << true;
        QTest::newRow("ru") << "ru" << "Скорость\nвоспроизведения" << true;
        QTest::newRow("de") << "de" << "Wiedergabegeschwindigkeit" << false;
    }
    void railCaptionsKeepTheirWords()
    {
        if (m_form != QLatin1String("phone"))
            QSKIP("the captioned rail is the phone's");
        QFETCH(QString, language);
        QFETCH(QString, speed);
        QFETCH(bool, whole);
        QVERIFY(book());
        auto preferences = m_app->registry().get<UserPreferences>();
        const auto restore = languageForThisScope(*preferences, language);
        const auto speedCaption = [&]() -> QString {
            QQuickItem *entry = named(QStringLiteral("audiobookSpeed"));
            QQuickItem *caption = entry ? findVisibleNamedItem(entry, QStringLiteral("audiobookRailCaption")) : nullptr;
            return caption ? caption->property("text").toString() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(speedCaption(), speed, 5000);
        settle();
        QHash<QString, QQuickItem *> captions;
        checkRailCaptions(captions);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *caption = captions.value(QStringLiteral("audiobookSpeed"));
        QVERIFY(caption);
        QCOMPARE(caption->property("truncated").toBool(), !whole);
        shot(QStringLiteral("rail_") + language);
    }

    void speedSheet()
    {
        QVERIFY(book());
        book()->speed()->openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(anywhere(QStringLiteral("audiobookSpeedContent")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("audiobookSpeedTile0"), 5000);
        press(Qt::Key_Right, 4);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->state().speed(), 1.25, 5000);
        shot(QStringLiteral("speed_sheet"));
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!book()->speed()->sheetOpen(), 5000);
        awaitTask(manager()->setPlaybackSpeed(1.0));
    }

    // The application shut down and started again in this process, as the
    // next run: the guest, the picker's first user now, signs in again, the
    // book opens from its page by Play, and the bookmark of the first run is
    // still there.
    void theBookmarkSurvivesARestart()
    {
        QVERIFY(m_app);
        const qsizetype stored = storedBookmarks().size();
        QVERIFY(stored >= 1);
        m_app->shutdown();
        m_app.reset();
        m_app = std::make_unique<TarvoApplication>(m_options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(resizeToForm(m_window, m_form));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("userCard_0"), 20000);
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 30000);
        settle();
        router().push(Destinations::item(QString::fromLatin1(kBookId)));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("detailPlayButton"), 30000);
        // The page shows the book's cover, a book's shape, beside its title
        // (above it on a phone).
        checkBookCoverBesideTitle();
        if (QTest::currentTestFailed())
            return;
        shot(QStringLiteral("page"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/player/audio"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(book() && named(QStringLiteral("audiobookView")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(book()->marks()->bookmarkCount(), int(stored), 10000);
        QCOMPARE(storedBookmarks().size(), stored);
    }
};

TARVO_TEST_MAIN(AudiobookPlayerEndToEndTest)
#include "test_audiobook_player_e2e.moc"
