// The application as main composes it, against the loopback fake server,
// with the guest signed in by keys: Read on a book's page opens the reader
// for an EPUB, a PDF and a comic (CBZ) fetched from the server; each shows
// its first place, pages by keys in every form, and Back returns to the page; opening it
// again resumes where it was, and a bookmark made there is still listed; a
// PDF without any bytes says so in place of its pages. A
// PDF's pages stand in one column that scrolls, a pinch zooming them about
// the fingers; a comic page zooms by a pinch, which holds the page against
// swipes until a page change; a swipe turns a comic's page. A long
// EPUB chapter shows its first page at once and the rest soon after.
// TARVO_E2E_LAYOUT picks the layout (desktop by default), TARVO_E2E_SHOTS a
// folder for screenshots of each reader (an EPUB in every page theme).

#include "app/tarvo_application.h"
#include "data/database/offline_rows.h"
#include "data/repositories/offline_repository.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/app_notices.h"
#include "application_start.h"
#include "archive_fixtures.h"
#include "book_fixtures.h"
#include "focus_frames.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/chapter_document.h"
#include "preference/user_preferences.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"
#include "util/services/service_registry.h"

#include <typed_preference_store/preference_store.h>

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

class BookReaderEndToEndTest : public QObject {
    Q_OBJECT

    QString m_layout;
    QTemporaryDir m_media;
    std::unique_ptr<ThreadedFakeServer> m_server;
    GuestAtHome m_guest;
    QString m_serverId;
    nlohmann::json m_cbrItem;

    AppRouter &router() { return m_guest.app->navigation().router(); }
    BookReaderScreenModel *reader()
    {
        RoutePage *page = router().currentPage();
        QQuickItem *item = page ? page->item() : nullptr;
        return item ? item->findChild<BookReaderScreenModel *>() : nullptr;
    }
    QQuickItem *named(const QString &name) { return findVisibleNamedItem(m_guest.window->contentItem(), name); }
    bool readFocused()
    {
        QQuickItem *focused = m_guest.window->activeFocusItem();
        return focused && focused->objectName() == u"detailPlayButton";
    }
    void key(int k) { QTest::keyClick(m_guest.window, Qt::Key(k)); }
    static QCoro::Task<bool> answered(bool taken) { co_return taken; }
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(m_guest.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            m_guest.window->grabWindow().save(folder + u'/' + m_layout + QStringLiteral("-reader-") + name + QStringLiteral(".png"));
    }
    // Opens the item's page and presses Read by keys; true once the reader
    // is ready in the expected mode and takes touches and clicks (the item
    // page's slide may still run under it).
    bool openByKeys(const QString &id, BookReaderScreenModel::Mode mode)
    {
        router().go(QStringLiteral("/home"));
        if (!QTest::qWaitFor([&] { return router().path() == u"/home"; }, 20000))
            return false;
        router().push(Destinations::item(id));
        if (!QTest::qWaitFor([&] { return readFocused(); }, 20000))
            return false;
        key(Qt::Key_Return);
        const bool ready = QTest::qWaitFor([&] {
            BookReaderScreenModel *r = reader();
            return router().path().startsWith(QStringLiteral("/player/book/") + id) && r && !r->loading()
                   && !r->preparing() && r->mode() == mode && !inStackTransition(router().currentPage()->item());
        }, 30000);
        if (!ready) {
            BookReaderScreenModel *r = reader();
            qWarning() << "not ready:" << router().path() << (r ? int(r->mode()) : -1) << (r ? r->error() : QString())
                       << (r ? r->fallbackMessage() : QString());
        }
        return ready;
    }
    // Two fingers on the middle of `view`, `from` pixels either side of it
    // along `axis`, spread apart to `to`. The window folds the moves of one
    // frame into one, and a pinch measures its scale from where it took the
    // fingers: so the first move only passes the drag threshold, and the
    // rest follows once the view's pinch (`pinchName`) holds the fingers.
    bool spread(QQuickItem *view, const char *pinchName, QPoint axis, int from, int to)
    {
        QObject *pinch = view->findChild<QObject *>(QLatin1String(pinchName));
        if (!pinch)
            return false;
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
        static QPointingDevice *const touch = QTest::createTouchDevice();
        QTest::touchEvent(m_guest.window, touch).press(0, middle - axis * from).press(1, middle + axis * from);
        const int taken = from + 2 * QGuiApplication::styleHints()->startDragDistance();
        QTest::touchEvent(m_guest.window, touch).move(0, middle - axis * taken).move(1, middle + axis * taken);
        const bool held = QTest::qWaitFor([&] { return pinch->property("active").toBool(); }, 10000);
        for (int apart = taken + 10; apart < to; apart += 10)
            QTest::touchEvent(m_guest.window, touch).move(0, middle - axis * apart).move(1, middle + axis * apart);
        QTest::touchEvent(m_guest.window, touch).move(0, middle - axis * to).move(1, middle + axis * to);
        QTest::touchEvent(m_guest.window, touch).release(0, middle - axis * to).release(1, middle + axis * to);
        if (!held)
            qWarning() << pinchName << "did not take the fingers";
        return held;
    }
    void back(const QString &id)
    {
        key(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + id, 20000);
    }

private slots:
    void initTestCase()
    {
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        QVERIFY(books::writeFile(m_media.filePath("book-epub.epub"), books::epubBook(3)));
        QVERIFY(books::writePdf(m_media.filePath("book-pdf.pdf"), 4));
        QVERIFY(books::writeFile(m_media.filePath("book-cbz.cbz"), books::cbzBook(5)));
        // A 7z comic: three pages in a folder, named out of order (the last
        // one no picture), and its index file.
        QVERIFY(books::writeFile(m_media.filePath("book-cb7.cb7"),
                                 comics::writeArchive({{QStringLiteral("Issue/p03.png"), QByteArray("no picture")},
                                                       {QStringLiteral("Issue/p01.png"), books::pngOf(1)},
                                                       {QStringLiteral("Issue/p02.png"), books::pngOf(2)},
                                                       {QStringLiteral("ComicInfo.xml"), "<ComicInfo/>"}},
                                                      comics::WriteFormat::sevenZip)));
        QVERIFY(books::writeFile(m_media.filePath("book-long.epub"), books::longEpubBook(2)));
        QVERIFY(books::writeFile(m_media.filePath("book-pdf-empty.pdf"), QByteArray()));
        // A heading, a picture and the text under it, in each of two chapters.
        const QByteArray pictured = "<html><body><h1>The Light</h1><p><img src=\"data:image/png;base64,"
                                    + books::pngOf(1).toBase64() + "\"/></p><p>Under the picture.</p></body></html>";
        QVERIFY(books::writeFile(m_media.filePath("book-picture.epub"), books::epubOf({pictured, pictured}, {"One", "Two"})));
        m_server = std::make_unique<ThreadedFakeServer>();
        FakeMediaServerOptions options;
        options.mediaDir = m_media.path();
        QVERIFY(m_server->start(options));
        QString origin;
        m_server->run([&] {
            FakeMediaServer &server = m_server->server();
            server.putItems(nlohmann::json::array({books::bookItem("book-epub", "<b>Evil</b>", "/books/evil.epub"),
                                                   books::bookItem("book-pdf", "Manual", "/books/manual.pdf"),
                                                   books::bookItem("book-cbz", "Comic", "/books/comic.cbz"),
                                                   books::bookItem("book-cb7", "Comic Seven", "/books/seven.cb7"),
                                                   books::bookItem("book-long", "Saga", "/books/saga.epub"),
                                                   books::bookItem("book-pdf-empty", "Blank Report", "/books/blank.pdf"),
                                                   books::bookItem("book-picture", "Pictures", "/books/pictures.epub"),
                                                   books::bookItem("book-cbr", "Rar Comic", "/books/rar.cbr")}));
            origin = server.origin();
            m_serverId = server.serverId();
            m_cbrItem = server.storedItem(QStringLiteral("book-cbr"));
        });
        presetInterfaceLayout(m_guest.dir.filePath(QStringLiteral("preferences.json")), m_layout);
        QVERIFY(m_guest.start(origin));
        QVERIFY(resizeToForm(m_guest.window, m_layout));
    }

    void cleanupTestCase()
    {
        m_guest.stop();
        m_server.reset();
    }

    void epub()
    {
        // The settings sheet reads the reader only while there is one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("ReaderSettingsSheet")));
        QVERIFY(openByKeys("book-epub", BookReaderScreenModel::Mode::Epub));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->epub()->chapterCount(), 3);
        QCOMPARE(r->epub()->chapterIndex(), 0);
        QVERIFY(r->epub()->chapterHtml().contains(u"Chapter text 1"));
        // The title stays text: the markup of the name shows as written.
        QQuickItem *title = named(QStringLiteral("readerTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("<b>Evil</b>"));
        QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("readerChapterText")), 10000);
        // The chapter's text in the page's colour, once styled off the UI
        // thread; the book's rules do not show through.
        const auto shownInPageColours = [&] {
            QQuickItem *text = named(QStringLiteral("readerChapterText"));
            auto *view = text ? text->property("textDocument").value<QQuickTextDocument *>() : nullptr;
            if (!view || !view->textDocument()->toPlainText().startsWith(QStringLiteral("Chapter text %1").arg(r->epub()->chapterIndex() + 1)))
                return false;
            const QTextBlock words = view->textDocument()->begin().next();
            return words.begin().fragment().charFormat().foreground().color() == r->look()->pageForeground();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownInPageColours(), 10000);
        shot(QStringLiteral("epub-original"));
        // A short chapter pages on to the next one at once, by keys in every
        // form, the TV's bars shown or not; on TV Select hides the bars.
        QVERIFY(r->overlayVisible());
        key(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 1, 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 2, 10000);
        key(Qt::Key_Right); // the last chapter: nothing further
        if (m_layout == u"tv") {
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!r->overlayVisible(), 10000);
        }
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 1, 10000);
        if (!r->overlayVisible())
            r->toggleOverlay();

        // The contents list the entry as written (its character references
        // kept), shown as text.
        r->hub()->open();
        QCOMPARE(r->hub()->chapters()->rowCount(), 3);
        QCOMPARE(r->hub()->chapters()->data(r->hub()->chapters()->index(0), Qt::UserRole + 1).toString(),
                 QStringLiteral("&lt;b&gt;Evil&lt;/b&gt;"));

        // A bookmark here, by the top bar's button once the bar is shown.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("readerTopBar"))
                                     && qFuzzyCompare(named(QStringLiteral("readerTopBar"))->opacity(), 1.0), 10000);
        QQuickItem *bookmark = named(QStringLiteral("readerBookmarkButton"));
        QVERIFY(bookmark);
        QTest::mouseClick(m_guest.window, Qt::LeftButton, {},
                          bookmark->mapToScene(QPointF(bookmark->width() / 2, bookmark->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(r->bookmarkCount(), 1, 10000);
        QCOMPARE(r->bookmarks().first().label, QStringLiteral("Chapter 2"));

        // The reading settings rise over the page as an overlay sheet; a
        // swatch there recolours the page behind it, and Back closes the
        // sheet alone.
        QQuickItem *sheet = nullptr;
        click(named(QStringLiteral("readerSettingsButton")));
        QTRY_VERIFY_WITH_TIMEOUT((sheet = named(QStringLiteral("readerSettingsSheet"))), 10000);
        QVERIFY(!router().currentPage()->item()->isAncestorOf(sheet));
        QTRY_VERIFY_WITH_TIMEOUT(sheet->hasActiveFocus(), 10000);
        // At the overlay's bottom edge, and in place (slid in) before a
        // swatch is pressed.
        QQuickItem *overlay = sheet->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(sheet->mapToScene(QPointF(0, sheet->height())).y()
                                      - overlay->mapToScene(QPointF(0, overlay->height())).y()) < 0.5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(overlay->opacity(), 1.0), 10000);
        shot(QStringLiteral("epub-settings"));
        click(named(QStringLiteral("readerThemeSwatch1")));
        QTRY_COMPARE_WITH_TIMEOUT(r->look()->pageTheme(), 1, 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerSettingsSheet")), 10000);
        QVERIFY(router().path().startsWith(QStringLiteral("/player/book/book-epub")));
        r->look()->setPageTheme(0);

        // The contents hub is a sheet too (a side panel on the desktop): its
        // list takes the keys, and choosing a chapter closes it.
        click(named(QStringLiteral("readerContentsButton")));
        QQuickItem *hub = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hub = named(QStringLiteral("readerContentsHub"))), 10000);
        QVERIFY(!router().currentPage()->item()->isAncestorOf(hub));
        QQuickItem *hubList = named(QStringLiteral("readerHubList"));
        QVERIFY(hubList);
        QTRY_VERIFY_WITH_TIMEOUT(hubList->hasActiveFocus(), 10000);
        // Slid in to the left edge (on the desktop as tall as the window).
        QQuickItem *hubOverlay = hub->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(hub->mapToScene(QPointF(0, 0)).x() - hubOverlay->mapToScene(QPointF(0, 0)).x()) < 0.5
                                     && qFuzzyCompare(hubOverlay->opacity(), 1.0), 10000);
        if (m_layout == u"desktop")
            QCOMPARE(hub->height(), hubOverlay->height());
        shot(QStringLiteral("epub-contents"));
        key(Qt::Key_Return); // the first entry: chapter 1
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerContentsHub")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 0, 10000);
        r->epub()->loadChapter(1);

        for (int theme = 1; theme <= 4; ++theme) {
            r->look()->setPageTheme(theme);
            QTRY_VERIFY_WITH_TIMEOUT(r->epub()->chapterHtml().contains(r->look()->pageBackground().name().mid(1)), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(shownInPageColours(), 10000);
            shot(QStringLiteral("epub-theme%1").arg(theme));
        }
        r->look()->setPageTheme(0);

        // Leaving the reader for another page with the settings sheet open
        // closes the sheet, which reads the reader no more.
        if (!r->overlayVisible())
            r->toggleOverlay();
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(named(QStringLiteral("readerTopBar"))->opacity(), 1.0), 10000);
        click(named(QStringLiteral("readerSettingsButton")));
        QTRY_VERIFY_WITH_TIMEOUT((sheet = named(QStringLiteral("readerSettingsSheet"))) && sheet->hasActiveFocus(), 10000);
        router().go(QStringLiteral("/home"));
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerSettingsSheet")), 10000);
        // Opened again: the same chapter, and the bookmark is still there.
        QVERIFY(openByKeys("book-epub", BookReaderScreenModel::Mode::Epub));
        QCOMPARE(reader()->epub()->chapterIndex(), 1);
        QCOMPARE(reader()->bookmarkCount(), 1);
        back("book-epub");
    }

    // On TV, with the bars shown, Up takes the keys into the top bar at the
    // back button and Left and Right walk its buttons; Down brings them back
    // to the page, and from there onto the bottom bar's slider, which turns
    // chapters by Left and Right and hands the keys back on Up. One frame
    // shows where the keys are all the while; with the bars hidden Up and
    // Down scroll the page again.
    void barsByKeys()
    {
        if (m_layout != u"tv")
            QSKIP("the TV's remote reaches the bars by keys; elsewhere the page keeps them");
        QVERIFY(openByKeys("book-epub", BookReaderScreenModel::Mode::Epub));
        BookReaderScreenModel *r = reader();
        r->epub()->loadChapter(0);
        QTRY_VERIFY_WITH_TIMEOUT(r->overlayVisible() && qFuzzyCompare(named(QStringLiteral("readerTopBar"))->opacity(), 1.0), 10000);
        const auto focusedName = [&] {
            QQuickItem *focused = m_guest.window->activeFocusItem();
            return focused ? focused->objectName() : QString();
        };
        const auto oneFrame = [&] { return focusFrameFault(m_guest.window); };
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerSurface"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(oneFrame().isEmpty(), qPrintable(oneFrame()), 10000);

        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerBackButton"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(oneFrame().isEmpty(), qPrintable(oneFrame()), 10000);
        key(Qt::Key_Up); // the top: nowhere further
        QCOMPARE(focusedName(), QStringLiteral("readerBackButton"));
        // Along the row in reading order, search absent from a book, and
        // no further than its end either way.
        key(Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("readerBackButton"));
        for (const char *next : {"readerContentsButton", "readerSettingsButton", "readerBookmarkButton", "readerBookmarkButton"}) {
            key(Qt::Key_Right);
            QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QLatin1String(next), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(oneFrame().isEmpty(), qPrintable(oneFrame()), 10000);
        }
        QCOMPARE(r->epub()->chapterIndex(), 0);
        const int bookmarks = r->bookmarkCount();
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(r->bookmarkCount(), bookmarks + 1, 10000);
        QVERIFY(r->overlayVisible());
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerSettingsButton"), 10000);
        shot(QStringLiteral("epub-top-bar-keys"));

        // Down: back on the page, whose Right still turns it.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerSurface"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(oneFrame().isEmpty(), qPrintable(oneFrame()), 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 1, 10000);

        // Down again: the slider, moved by Left and Right.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerSlider"), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(oneFrame().isEmpty(), qPrintable(oneFrame()), 10000);
        shot(QStringLiteral("epub-slider-keys"));
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 2, 10000);
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(r->epub()->chapterIndex(), 1, 10000);
        key(Qt::Key_Down); // the bottom: nowhere further
        QCOMPARE(focusedName(), QStringLiteral("readerSlider"));
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerSurface"), 10000);

        // Bars hidden by Select: Up scrolls the page and no bar takes the keys.
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!r->overlayVisible(), 10000);
        key(Qt::Key_Up);
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("readerSurface"));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(r->overlayVisible(), 10000);

        // The back button by keys leaves the reader.
        key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("readerBackButton"), 10000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/book-epub"), 20000);
    }

    // A long chapter shows what covers the page at once and takes the rest
    // over the frames after it; a page turn then scrolls within it.
    void longChapter()
    {
        QVERIFY(openByKeys("book-long", BookReaderScreenModel::Mode::Epub));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->epub()->chapterIndex(), 0);
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = named(QStringLiteral("readerChapterText"))), 10000);
        QTextDocument *doc = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        const int length = styledChapter(r->epub()->chapterHtml(), r->epub()->chapterLook())->characterCount();
        QTRY_COMPARE_WITH_TIMEOUT(doc->characterCount(), length, 10000);
        QVERIFY(doc->toPlainText().startsWith(u"Long chapter 1"));
        QVERIFY(doc->toPlainText().endsWith(u"where the page is narrow."));
        shot(QStringLiteral("epub-long"));
        QQuickItem *view = named(QStringLiteral("readerEpubView"));
        QVERIFY(view);
        key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(view->property("contentY").toDouble() > 0.8 * view->height(), 10000);
        QCOMPARE(r->epub()->chapterIndex(), 0);
        back("book-long");
    }

    // The text under a chapter's picture follows it at once: the reading
    // line height leaves no empty band under the picture.
    void textFollowsAPictureAtOnce()
    {
        QVERIFY(openByKeys("book-picture", BookReaderScreenModel::Mode::Epub));
        BookReaderScreenModel *r = reader();
        QQuickItem *text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = named(QStringLiteral("readerChapterText"))), 10000);
        QTextDocument *doc = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        // The gap from the picture's bottom to the next paragraph's top; -1
        // until the chapter's text is in.
        const auto gapUnderPicture = [doc]() -> qreal {
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                bool picture = false;
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    picture = picture || it.fragment().charFormat().isImageFormat();
                if (picture && block.next().isValid() && block.next().text() == u"Under the picture.")
                    return doc->documentLayout()->blockBoundingRect(block.next()).top()
                           - doc->documentLayout()->blockBoundingRect(block).bottom();
            }
            return -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(gapUnderPicture() >= 0, 10000);
        QVERIFY2(gapUnderPicture() < 40, qPrintable(QString::number(gapUnderPicture())));
        QCOMPARE(r->epub()->chapterIndex(), 0);
        shot(QStringLiteral("epub-picture"));
        back("book-picture");
    }

    void pdf()
    {
        QVERIFY(openByKeys("book-pdf", BookReaderScreenModel::Mode::Pdf));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->pdf()->pageCount(), 4);
        QCOMPARE(r->pdf()->page(), 1);
        const auto drawn = [&](int page) {
            QQuickItem *image = named(QStringLiteral("readerPdfPage%1").arg(page));
            return image && image->property("status").toInt() == 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(1) && drawn(2), 20000);
        // One column: the second page under the first, both drawn.
        QQuickItem *view = named(QStringLiteral("readerPdfView"));
        QVERIFY(view);
        const QQuickItem *one = named(QStringLiteral("readerPdfPage1"))->parentItem();
        const QQuickItem *two = named(QStringLiteral("readerPdfPage2"))->parentItem();
        QCOMPARE(two->y(), one->y() + one->height() + 8);
        // An arrow scrolls a little; a page key goes to the next page's top.
        key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(view->property("contentY").toDouble(), 25.0, 10000);
        QCOMPARE(r->pdf()->page(), 1);
        key(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 2, 10000);
        QCOMPARE(view->property("contentY").toDouble(), two->y() - 8);
        // Right turns one page while the page fits across, Left one back.
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 3, 10000);
        key(Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 2, 10000);
        QCOMPARE(view->property("contentY").toDouble(), two->y() - 8);
        // Scrolled by hand most of the way into page 3: page 3 is current.
        const QQuickItem *three = named(QStringLiteral("readerPdfPage3"))->parentItem();
        view->setProperty("contentY", three->y() - view->height() / 4);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(2) && drawn(3), 20000);
        shot(QStringLiteral("pdf"));
        // Zoomed out a step by its key, several whole pages stand in the view.
        QVERIFY(named(QStringLiteral("readerPdfZoomOut")));
        key(Qt::Key_Minus);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->zoom(), 0.75, 10000);
        QCOMPARE(r->pdf()->page(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(2) && drawn(3) && drawn(4), 20000);
        shot(QStringLiteral("pdf-pages"));
        // Two fingers spread apart zoom in (a touch screen: not on TV).
        if (m_layout != u"tv") {
            // The place in the page between the fingers stays under them.
            const auto between = r->pdf()->layout().placeAt(r->pdf()->offset() + view->height() / 2);
            QVERIFY(spread(view, "readerPdfPinch", QPoint(0, 1), 40, 120));
            QTRY_VERIFY2_WITH_TIMEOUT(r->pdf()->zoom() > 1.2, qPrintable(QString::number(r->pdf()->zoom())), 10000);
            const auto after = r->pdf()->layout().placeAt(r->pdf()->offset() + view->height() / 2);
            QCOMPARE(after.first, between.first);
            QVERIFY2(qAbs(after.second - between.second) < 0.01, qPrintable(QString::number(after.second - between.second)));
            QCOMPARE(r->pdf()->page(), 3);
            QCOMPARE(view->property("contentY").toDouble(), r->pdf()->offset());
            QVERIFY(view->property("interactive").toBool());
        }
        r->pdf()->setZoom(1.0);
        QCOMPARE(r->pdf()->page(), 3);
        // The page is stored once the turns have settled (a close before
        // that drops the pending save).
        const std::shared_ptr<PreferenceStore> store = m_guest.registry().get<PreferenceStore>();
        const QString pageKey = r->pdfProgressKey();
        QTRY_COMPARE_WITH_TIMEOUT(store->getInt(pageKey).value_or(0), 3, 10000);

        // The search bar: typed text finds its page, Return goes there with
        // the match marked, and Escape closes the bar, the keys turning
        // pages again.
        QQuickItem *search = named(QStringLiteral("readerSearchButton"));
        QVERIFY(search);
        search->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(r->pdf()->searchOpen(), 10000);
        QQuickItem *field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = named(QStringLiteral("readerPdfSearchField"))) && field->hasActiveFocus(), 10000);
        for (const char c : QByteArrayLiteral("page 2"))
            QTest::keyClick(m_guest.window, c);
        QTRY_COMPARE_WITH_TIMEOUT(named(QStringLiteral("readerPdfSearchCounter"))->property("text").toString(),
                                  QStringLiteral("1/1"), 10000);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 2, 10000);
        QQuickItem *match = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((match = named(QStringLiteral("readerPdfMatch"))), 10000);
        QCOMPARE(match->parentItem(), two);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(2), 20000);
        shot(QStringLiteral("pdf-search"));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerPdfSearchBar")), 10000);
        QVERIFY(!named(QStringLiteral("readerPdfMatch")));
        QVERIFY(router().path().startsWith(QStringLiteral("/player/book/book-pdf")));
        key(Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->page(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(store->getInt(pageKey).value_or(0), 3, 10000);
        back("book-pdf");
        QVERIFY(openByKeys("book-pdf", BookReaderScreenModel::Mode::Pdf));
        QTRY_COMPARE_WITH_TIMEOUT(reader()->pdf()->page(), 3, 10000);

        // The contents hub's footer offers the colour inversion of a fixed
        // layout, named in the language shown; it flips the pages and the
        // hub stays open.
        auto preferences = m_guest.registry().get<UserPreferences>();
        const auto restoreLanguage = qScopeGuard([preferences, language = preferences->get(UserPreferences::languageOverride)] {
            awaitTask(preferences->set(UserPreferences::languageOverride, language));
        });
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("de")));
        click(named(QStringLiteral("readerContentsButton")));
        QQuickItem *invert = nullptr;
        QQuickItem *hub = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((hub = named(QStringLiteral("readerContentsHub"))), 10000);
        QQuickItem *hubOverlay = hub->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(hubOverlay->opacity(), 1.0), 10000);
        QTRY_VERIFY_WITH_TIMEOUT((invert = named(QStringLiteral("readerHubInvertAction"))), 10000);
        const QString german = lookupAppLocalizations(LocaleTag::parse(QStringLiteral("de"))).invertColorsFixedLayout();
        QVERIFY(german != lookupAppLocalizations(LocaleTag::parse(QStringLiteral("en"))).invertColorsFixedLayout());
        const auto accessibleName = [](QQuickItem *item) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
            return a ? a->text(QAccessible::Name) : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(accessibleName(invert), german, 10000);
        const bool inverted = reader()->look()->invert();
        click(invert);
        QTRY_COMPARE_WITH_TIMEOUT(reader()->look()->invert(), !inverted, 10000);
        QVERIFY(named(QStringLiteral("readerContentsHub")));
        // The pages are drawn again inverted.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("readerPdfPage3"))->property("source").toString().endsWith(
                                     inverted ? QStringLiteral("/0") : QStringLiteral("/1"))
                                     && named(QStringLiteral("readerPdfPage3"))->property("status").toInt() == 1,
                                 20000);
        shot(QStringLiteral("pdf-contents-inverted"));
        click(invert);
        QTRY_COMPARE_WITH_TIMEOUT(reader()->look()->invert(), inverted, 10000);
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerContentsHub")), 10000);
        back("book-pdf");
    }

    // In a right-to-left language the bottom bar reads from the right: the
    // slider fills from its right end as far as the chapter, and the
    // position text stands at the right, apart from the minutes at the left.
    // A PDF whose file holds no bytes says so where its pages would stand,
    // offers no search or zoom, and its keys neither fail nor move the page
    // stored from an earlier reading.
    void pdfWithoutBytes()
    {
        QVERIFY(openByKeys("book-pdf-empty", BookReaderScreenModel::Mode::Pdf));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->pdf()->pageCount(), 0);
        QQuickItem *note = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((note = named(QStringLiteral("readerPdfNoData"))), 10000);
        QCOMPARE(note->property("text").toString(),
                 lookupAppLocalizations(LocaleTag::parse(QStringLiteral("en"))).pdfDataNotAvailable());
        QVERIFY(!named(QStringLiteral("readerPdfView")));
        QVERIFY(!named(QStringLiteral("readerPdfZoomIn")));
        QVERIFY(!named(QStringLiteral("readerSearchButton")));
        QVERIFY(!r->showBottomBar());
        shot(QStringLiteral("pdf-no-data"));

        const std::shared_ptr<PreferenceStore> store = m_guest.registry().get<PreferenceStore>();
        const QString pageKey = r->pdfProgressKey();
        awaitTask(store->setInt(pageKey, 3));
        for (const int k : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Plus, Qt::Key_Home})
            key(k);
        QCOMPARE(r->pdf()->page(), 1);
        QVERIFY(named(QStringLiteral("readerPdfNoData")));
        back("book-pdf-empty");
        QCOMPARE(store->getInt(pageKey).value_or(0), 3);
    }

    void bottomBarInRightToLeft()
    {
        auto preferences = m_guest.registry().get<UserPreferences>();
        const auto restoreLanguage = qScopeGuard([preferences, language = preferences->get(UserPreferences::languageOverride)] {
            awaitTask(preferences->set(UserPreferences::languageOverride, language));
        });
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("ar")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        QVERIFY(openByKeys("book-epub", BookReaderScreenModel::Mode::Epub));
        BookReaderScreenModel *r = reader();
        // The middle one of three chapters: the slider half filled.
        while (r->epub()->chapterIndex() != 1) {
            const int from = r->epub()->chapterIndex();
            key(from < 1 ? Qt::Key_PageDown : Qt::Key_PageUp);
            QTRY_VERIFY_WITH_TIMEOUT(r->epub()->chapterIndex() != from, 10000);
        }
        QVERIFY(r->overlayVisible());
        QQuickItem *fill = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((fill = named(QStringLiteral("readerSliderFill"))), 10000);
        QQuickItem *track = fill->parentItem();
        const auto filledFromTheRight = [&](double fraction) {
            const QRectF box = fill->mapRectToItem(track, QRectF(0, 0, fill->width(), fill->height()));
            return std::abs(box.width() - fraction * track->width()) < 1.5 && std::abs(box.right() - track->width()) < 1.5;
        };
        QTRY_VERIFY_WITH_TIMEOUT(filledFromTheRight(0.5), 10000);
        QQuickItem *leading = named(QStringLiteral("readerLeadingLabel"));
        QQuickItem *trailing = named(QStringLiteral("readerTrailingLabel"));
        QVERIFY(leading && trailing);
        QVERIFY(!leading->property("text").toString().isEmpty() && !trailing->property("text").toString().isEmpty());
        const auto boxOf = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QVERIFY2(!boxOf(leading).intersects(boxOf(trailing)), "the position texts overlap");
        QVERIFY(boxOf(leading).center().x() > boxOf(trailing).center().x());
        shot(QStringLiteral("epub-right-to-left"));
        back("book-epub");
    }

    // A 7z comic opens by keys like any other: its pages in name order,
    // the first drawn, Right turns to the next; a page that is no picture
    // says it cannot be shown.
    void comicSeven()
    {
        QVERIFY(openByKeys("book-cb7", BookReaderScreenModel::Mode::Comic));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->comic()->pageCount(), 3);
        QCOMPARE(r->comic()->currentPage(), 0);
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = named(QStringLiteral("readerComicPage0")))
                                     && first->property("status").toInt() == 1, 20000);
        shot(QStringLiteral("comic-cb7"));
        // The contents hub of a fixed-layout book offers the inversion in the
        // chosen language; it turns the colours over and leaves the hub open.
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::languageOverride, QStringLiteral("de")));
        if (!r->overlayVisible())
            r->toggleOverlay();
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("readerTopBar"))
                                     && qFuzzyCompare(named(QStringLiteral("readerTopBar"))->opacity(), 1.0), 10000);
        const auto click = [&](QQuickItem *item) {
            QVERIFY(item);
            QTest::mouseClick(m_guest.window, Qt::LeftButton, {},
                              item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        click(named(QStringLiteral("readerContentsButton")));
        QQuickItem *invert = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((invert = named(QStringLiteral("readerHubInvertAction"))), 10000);
        QQuickItem *hubOverlay = named(QStringLiteral("readerContentsHub"))->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(hubOverlay->opacity(), 1.0), 10000);
        // Its label as shown, and the name it is announced by.
        const auto shown = [](QQuickItem *action) {
            QStringList texts;
            for (QQuickItem *row : action->childItems())
                for (QQuickItem *part : row->childItems())
                    if (part->property("text").isValid())
                        texts << part->property("text").toString();
            return texts.join(u'|');
        };
        const auto announced = [](QQuickItem *action) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(action);
            return face ? face->text(QAccessible::Name) : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(invert), QStringLiteral("Farben umkehren (festes Layout)"), 10000);
        QCOMPARE(announced(invert), QStringLiteral("Farben umkehren (festes Layout)"));
        shot(QStringLiteral("comic-cb7-contents"));
        const bool inverted = r->look()->invert();
        click(invert);
        QTRY_COMPARE_WITH_TIMEOUT(r->look()->invert(), !inverted, 10000);
        QVERIFY(named(QStringLiteral("readerContentsHub")));
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("readerContentsHub")), 10000);
        QVERIFY(router().path().startsWith(QStringLiteral("/player/book/book-cb7")));
        r->look()->setInvert(inverted);
        awaitTask(m_guest.registry().get<UserPreferences>()->set(UserPreferences::languageOverride, QString()));
        // What a page's place says instead of its picture, if anything.
        const auto failureOf = [this](int page) {
            QQuickItem *image = named(QStringLiteral("readerComicPage%1").arg(page));
            QQuickItem *failed = image ? findVisibleNamedItem(image->parentItem(), QStringLiteral("readerComicPageFailed"))
                                       : nullptr;
            return failed ? failed->property("text").toString() : QString();
        };
        QCOMPARE(failureOf(0), QString());
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 1, 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(failureOf(2), QStringLiteral("Failed to decode page image."), 20000);
        // Shown where the page stands, once the view has turned to it.
        const QRectF window(QPointF(), QSizeF(m_guest.window->size()));
        QTRY_VERIFY_WITH_TIMEOUT(window.contains(named(QStringLiteral("readerComicPage2"))
                                                     ->mapToScene(QPointF(named(QStringLiteral("readerComicPage2"))->width() / 2,
                                                                          named(QStringLiteral("readerComicPage2"))->height() / 2))),
                                 10000);
        shot(QStringLiteral("comic-cb7-broken-page"));
        back(QStringLiteral("book-cb7"));
    }

    // A downloaded comic the reader cannot unpack (a RAR archive, which the
    // desktop has no extractor for) falls back to its panel, whose Open
    // Externally hands the downloaded file to the desktop; when the desktop
    // cannot open it, a notice says so.
    void downloadedComicOpenedElsewhere()
    {
        const QString file = m_media.filePath(QStringLiteral("downloaded-rar.cbr"));
        QVERIFY(books::writeFile(file, QByteArray("Rar!\x1a\x07\x00 not really an archive")));
        DownloadedItemsCompanion row;
        row.itemId = QStringLiteral("book-cbr");
        row.serverId = m_serverId;
        row.type = QStringLiteral("Book");
        row.name = QStringLiteral("Rar Comic");
        row.metadataJson = QByteArray::fromStdString(m_cbrItem.dump());
        row.downloadStatus = OfflineRepository::kCompleted;
        row.localFilePath = std::optional<QString>(file);
        awaitTask(m_guest.registry().get<OfflineRepository>()->upsertItem(std::move(row)));

        AppDialogs &dialogs = m_guest.registry().get<ChromeSystem>()->dialogs();
        QStringList handed;
        bool desktopTakes = false;
        dialogs.setFileOpener([&](const QString &path, const QStringList &suffixes) {
            handed << path;
            return answered(desktopTakes && suffixes.contains(QStringLiteral("cbr")));
        });
        const auto restoreOpener = qScopeGuard([&dialogs] {
            dialogs.setFileOpener([](const QString &, const QStringList &) { return answered(false); });
        });
        QVERIFY(openByKeys("book-cbr", BookReaderScreenModel::Mode::Fallback));
        QQuickItem *open = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((open = named(QStringLiteral("readerOpenExternally"))), 10000);
        SnackBarQueue &snacks = m_guest.registry().get<ChromeSystem>()->snackBars();
        const QString refused = QStringLiteral("Could not open external viewer.");
        click(open);
        QTRY_COMPARE_WITH_TIMEOUT(handed, QStringList{file}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(snacks.text(), refused, 10000);
        shot(QStringLiteral("fallback-not-opened"));
        snacks.clear();
        desktopTakes = true;
        click(open);
        QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 2, 10000);
        QVERIFY(snacks.text() != refused);
        back("book-cbr");
    }

    void comic()
    {
        QVERIFY(openByKeys("book-cbz", BookReaderScreenModel::Mode::Comic));
        BookReaderScreenModel *r = reader();
        QCOMPARE(r->comic()->pageCount(), 5);
        QCOMPARE(r->comic()->currentPage(), 0);
        QQuickItem *first = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((first = named(QStringLiteral("readerComicPage0")))
                                     && first->property("status").toInt() == 1, 20000);
        // With the bars shown the page stands between them, none of it under them.
        QVERIFY(r->overlayVisible());
        QQuickItem *topBar = named(QStringLiteral("readerTopBar"));
        QQuickItem *bottomBars = named(QStringLiteral("readerBottomBar"));
        QVERIFY(topBar && bottomBars && bottomBars->parentItem());
        const auto pageBetweenTheBars = [&] {
            const QRectF page = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
            const double top = topBar->mapToScene(QPointF(0, topBar->height())).y();
            const double bottom = bottomBars->parentItem()->mapToScene(QPointF(0, 0)).y();
            return page.height() > 0 && page.top() >= top - 1.5 && page.bottom() <= bottom + 1.5;
        };
        const auto pageAndBars = [&] {
            const QRectF page = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
            return QStringLiteral("page %1..%2, bars end %3 and start %4")
                .arg(page.top()).arg(page.bottom()).arg(topBar->mapToScene(QPointF(0, topBar->height())).y())
                .arg(bottomBars->parentItem()->mapToScene(QPointF(0, 0)).y());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(pageBetweenTheBars(), qPrintable(pageAndBars()), 10000);
        key(Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 1, 10000);
        // Pinched open (on TV, which has no touch, zoomed by the model), the
        // page zooms, stored at once, and holds against swipes; a page change
        // sets it back.
        QQuickItem *paged = named(QStringLiteral("readerComicPaged"));
        QVERIFY(paged);
        QQuickItem *zoomView = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((zoomView = named(QStringLiteral("readerComicZoom1")))
                                     && qAbs(zoomView->mapToScene(QPointF(0, 0)).x() - paged->mapToScene(QPointF(0, 0)).x()) < 0.5
                                     && !paged->property("moving").toBool(), 10000);
        if (m_layout != u"tv") {
            QVERIFY(spread(paged, "readerComicPinch", QPoint(1, 0), 20, 120));
        } else {
            r->comic()->setZoom(3.0);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(r->comic()->zoom() > 2.5, qPrintable(QString::number(r->comic()->zoom())), 10000);
        const std::shared_ptr<PreferenceStore> store = m_guest.registry().get<PreferenceStore>();
        const QString zoomKey = r->comicKeyPrefix() + QStringLiteral("_zoom");
        QTRY_COMPARE_WITH_TIMEOUT(store->getDouble(zoomKey).value_or(0), r->comic()->zoom(), 10000);
        QVERIFY(!paged->property("interactive").toBool());
        QVERIFY(qAbs(zoomView->property("contentWidth").toDouble() / zoomView->width() - r->comic()->zoom()) < 0.01);
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("readerComicPage1"))->property("status").toInt() == 1, 20000);
        shot(QStringLiteral("comic-zoomed"));
        r->comic()->previousPage();
        QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 0, 10000);
        QCOMPARE(r->comic()->zoom(), 1.0);
        QVERIFY(paged->property("interactive").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(store->getDouble(zoomKey).value_or(0), 1.0, 10000);
        r->comic()->nextPage();
        QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 1, 10000);
        if (m_layout != u"tv") {
            // A swipe turns the page, and the reader follows (and stores it).
            const QString pageKey = r->comicKeyPrefix() + QStringLiteral("_page");
            const auto viewLeft = [&](int view) {
                QQuickItem *page = named(QStringLiteral("readerComicZoom%1").arg(view));
                return page ? page->mapToScene(QPointF(0, 0)).x() - paged->mapToScene(QPointF(0, 0)).x() : 1e9;
            };
            const auto settledAt = [&](int view) { return !paged->property("moving").toBool() && qAbs(viewLeft(view)) < 0.5; };
            QTRY_VERIFY_WITH_TIMEOUT(settledAt(1), 10000);
            static QPointingDevice *const finger = QTest::createTouchDevice();
            const auto at = [&](double share) {
                return paged->mapToScene(QPointF(paged->width() * share, paged->height() / 2)).toPoint();
            };
            // One finger from one share of the width to another: the pages
            // follow from where they start to move (the window folds a
            // frame's moves into one), so the rest waits for that.
            const auto drag = [&](double from, double to) {
                const QPoint start = at(from);
                QTest::touchEvent(m_guest.window, finger).press(0, start);
                const int step = QGuiApplication::styleHints()->startDragDistance();
                bool dragging = false;
                for (int k = 1; k <= 10 && !dragging; ++k) {
                    QTest::touchEvent(m_guest.window, finger).move(0, start - QPoint(k * step, 0));
                    dragging = QTest::qWaitFor([&] { return paged->property("dragging").toBool(); }, 1000);
                }
                for (double x = from - 0.05; x > to; x -= 0.05)
                    QTest::touchEvent(m_guest.window, finger).move(0, at(x));
                QTest::touchEvent(m_guest.window, finger).move(0, at(to));
                return dragging;
            };
            QVERIFY(drag(0.8, 0.2));
            QTest::touchEvent(m_guest.window, finger).release(0, at(0.2));
            QTRY_VERIFY_WITH_TIMEOUT(settledAt(2), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 2, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(store->getInt(pageKey).value_or(-1), 2, 10000);
            // Dragged most of the way to the next page, then a second finger
            // and a pinch: the pages stop on the one under the fingers,
            // which zooms.
            QVERIFY(drag(0.95, 0.35));
            QTRY_VERIFY_WITH_TIMEOUT(viewLeft(3) < paged->width() / 2, 10000);
            QTest::touchEvent(m_guest.window, finger).move(0, at(0.35)).press(1, at(0.65));
            QObject *pinch = paged->findChild<QObject *>(QStringLiteral("readerComicPinch"));
            QVERIFY(pinch);
            QTest::touchEvent(m_guest.window, finger).move(0, at(0.33)).move(1, at(0.67));
            QTRY_VERIFY_WITH_TIMEOUT(pinch->property("active").toBool(), 10000);
            for (double apart = 0.2; apart < 0.4; apart += 0.02)
                QTest::touchEvent(m_guest.window, finger).move(0, at(0.5 - apart)).move(1, at(0.5 + apart));
            QTest::touchEvent(m_guest.window, finger).release(0, at(0.1)).release(1, at(0.9));
            QTRY_VERIFY2_WITH_TIMEOUT(r->comic()->zoom() > 1.5, qPrintable(QString::number(r->comic()->zoom())), 10000);
            QCOMPARE(r->comic()->currentPage(), 3);
            QTRY_VERIFY_WITH_TIMEOUT(settledAt(3), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(store->getInt(pageKey).value_or(-1), 3, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(store->getDouble(zoomKey).value_or(0), r->comic()->zoom(), 10000);
            r->comic()->goToPage(1);
            QTRY_COMPARE_WITH_TIMEOUT(r->comic()->currentPage(), 1, 10000);
        }
        r->comic()->setLayout(int(ComicReaderState::Layout::Double));
        QQuickItem *second = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((second = named(QStringLiteral("readerComicPage1")))
                                     && second->property("status").toInt() == 1, 20000);
        shot(QStringLiteral("comic"));
        r->comic()->setLayout(int(ComicReaderState::Layout::Single));
        r->comic()->goToPage(1); // the spread stood at its first page
        QTRY_COMPARE_WITH_TIMEOUT(store->getInt(r->comicKeyPrefix() + QStringLiteral("_page")).value_or(-1), 1, 10000);
        back("book-cbz");
        QVERIFY(openByKeys("book-cbz", BookReaderScreenModel::Mode::Comic));
        QCOMPARE(reader()->comic()->currentPage(), 1);
        back("book-cbz");
    }

};

TARVO_TEST_MAIN(BookReaderEndToEndTest)
#include "test_book_reader_e2e.moc"
