// The reader's screen model without a window, against the loopback fake:
// where an EPUB page turn leads at a chapter's ends and where a tap lands,
// which settings rebuild the chapters, a downloaded book opened from its file,
// a stored PDF page beyond the end, the page saved once the turns settle, the
// PDF's pages in one scrolling column
// (the current page, keys, the wheel, the zoom keeping the place), when a
// comic's zoom is stored, the server addresses the book's file is fetched
// from, in their order, and the chapter's text as the page shows it, styled
// on a worker and put into the view a slice at a time.

#include "../app/book_fixtures.h"

#include "auth/services/media_server_client_factory.h"
#include "data/books/book_fetcher.h"
#include "data/database/offline_database.h"
#include "data/repositories/offline_repository.h"
#include "ui/screens/books/book_page_sources.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/chapter_document.h"

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"
#include "test_registry.h"

#include <archive_extract/archive_extract.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextImageFormat>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>
#include <stop_token>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A read-only rich-text TextEdit made in `engine` and kept in `edit`, as the
// reader's chapter view is; its text document, or null (with the reason
// printed) when it cannot be made.
QQuickTextDocument *richTextView(QQmlEngine &engine, std::unique_ptr<QObject> &edit)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.RichText; readOnly: true }", QUrl());
    edit.reset(component.create());
    if (!edit) {
        qWarning() << component.errorString();
        return nullptr;
    }
    return edit->property("textDocument").value<QQuickTextDocument *>();
}

} // namespace

class ReaderScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_media;
    std::unique_ptr<SignedInFakeServer> m_fake;
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<PreferenceStore> m_store;
    std::unique_ptr<BookReaderServices> m_services;

    FakeHttpServer &http() { return m_fake->server.http(); }

    // A reader of the item, loaded and prepared (in the mode expected).
    std::unique_ptr<BookReaderScreenModel> open(const QString &id)
    {
        auto model = std::make_unique<BookReaderScreenModel>(m_services.get());
        QSignalSpy prepared(model.get(), &BookReaderScreenModel::prepared);
        model->start({{QStringLiteral("itemId"), id}, {QStringLiteral("serverId"), QStringLiteral("server-1")}});
        if (!prepared.wait(20000) && prepared.isEmpty())
            return nullptr;
        return model;
    }
    QStringList fetchedPaths(const QString &id) const
    {
        QStringList out;
        for (const FakeRequest &r : m_fake->requests(QStringLiteral("^/(Items|Videos)/%1/(Download|File|stream)$").arg(id)))
            out << r.path.section(u'/', 3);
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(books::writeFile(m_media.filePath("book-epub.epub"), books::epubBook(3)));
        QVERIFY(books::writePdf(m_media.filePath("book-pdf.pdf"), 10));
        QVERIFY(books::writePdf(m_media.filePath("book-pdf-mixed.pdf"), 6, {4}));
        QVERIFY(books::writeFile(m_media.filePath("book-cbz.cbz"), books::cbzBook(5)));
        QVERIFY(books::writeFile(m_media.filePath("book-long.epub"), books::longEpubBook(2)));
        QVERIFY(books::writeFile(m_media.filePath("book-six.epub"), books::epubBook(6)));
        QVERIFY(books::writeFile(m_media.filePath("book-bad-mobi.mobi"), QByteArray(4096, 'k')));
        QVERIFY(books::writeFile(m_media.filePath("book-bad-cbr.cbr"), QByteArray("Rar!not really")));
        QVERIFY(books::writeFile(m_media.filePath("book-bad-cb7.cb7"), QByteArray("7z not really")));
        FakeMediaServerOptions options;
        options.mediaDir = m_media.path();
        m_fake = std::make_unique<SignedInFakeServer>(options);
        m_fake->server.putItems(nlohmann::json::array({books::bookItem("book-epub", "Tale", "/books/tale.epub"),
                                                       books::bookItem("book-pdf", "Manual", "/books/manual.pdf"),
                                                       books::bookItem("book-pdf-mixed", "Plans", "/books/plans.pdf"),
                                                       books::bookItem("book-cbz", "Comic", "/books/comic.cbz"),
                                                       books::bookItem("book-long", "Saga", "/books/saga.epub"),
                                                       books::bookItem("book-six", "Sextet", "/books/sextet.epub"),
                                                       books::bookItem("book-bad-mobi", "Torn", "/books/torn.mobi"),
                                                       books::bookItem("book-bad-cbr", "Rar", "/books/rar.cbr"),
                                                       books::bookItem("book-bad-cb7", "Seven", "/books/seven.cb7")}));
        std::shared_ptr<MediaServerClient> client = m_fake->client;
        auto clients = std::make_shared<MediaServerClientFactory>(
            client->deviceInfo(), [client](ServerType, const QString &, const DeviceInfo &, const QByteArray &) { return client; });
        clients->getClient(m_fake->server.baseUrl(), QStringLiteral("server-1"), ServerType::jellyfin);
        m_clock = std::make_shared<FakeClock>();
        m_store = std::make_shared<PreferenceStore>(m_fake->dir.filePath(QStringLiteral("reader.json")));
        m_store->initBlocking();
        m_services = std::make_unique<BookReaderServices>(nullptr);
        m_services->clients = clients;
        m_services->store = m_store;
        m_services->fetcher = std::make_shared<BookFetcher>();
        m_services->clock = m_clock;
        m_services->pages = std::make_shared<BookPageSources>();
        m_services->sevenZip = [](const QString &archivePath, const QString &destinationPath) {
            archive::extract7z(archivePath, destinationPath);
        };
    }

    void cleanup()
    {
        http().clearFaults();
        http().clearRequests();
    }

    // A page turn scrolls within the chapter, and past its end (or before its
    // start) opens the next (previous, landing at its bottom) one; the first
    // and last chapters go no further.
    void epubPagingAtChapterEnds()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-epub"));
        QVERIFY(r);
        QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Epub);
        QCOMPARE(r->epub()->chapterCount(), 3);
        QSignalSpy scrolls(r->epub(), &EpubReaderState::scrollRequested);

        r->epub()->setScroll(100, 1000, 500, true);
        r->epub()->pageForward();
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.takeFirst().at(0).toDouble(), 0.9);
        QCOMPARE(r->epub()->chapterIndex(), 0);
        r->epub()->pageBack();
        QCOMPARE(scrolls.takeFirst().at(0).toDouble(), -0.9);

        r->epub()->setScroll(993, 1000, 500, true); // within the last few pixels
        r->epub()->pageForward();
        QCOMPARE(r->epub()->chapterIndex(), 1);
        QVERIFY(!r->epub()->landAtBottom());
        QCOMPARE(m_store->getInt(r->epubProgressKey()), std::optional<qint64>(1));

        r->epub()->setScroll(5, 1000, 500, true);
        r->epub()->pageBack();
        QCOMPARE(r->epub()->chapterIndex(), 0);
        QVERIFY(r->epub()->landAtBottom());
        r->epub()->setScroll(0, 1000, 500, true);
        r->epub()->pageBack();
        QCOMPARE(r->epub()->chapterIndex(), 0);

        r->epub()->loadChapter(2);
        r->epub()->setScroll(1000, 1000, 500, true);
        r->epub()->pageForward();
        QCOMPARE(r->epub()->chapterIndex(), 2);
        QVERIFY(scrolls.isEmpty());

        // Before the view has reported its layout a turn does nothing.
        r->epub()->setScroll(0, 0, 0, false);
        r->epub()->pageBack();
        QCOMPARE(r->epub()->chapterIndex(), 2);
    }

    // The outer 30 % of the width turn the page, the middle shows or hides
    // the bars.
    void epubTapZones_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("left edge") << 0.0 << 0 << true;
        QTest::newRow("inside the left zone") << 299.0 << 0 << true;
        QTest::newRow("left of the middle") << 301.0 << 1 << false;
        QTest::newRow("right of the middle") << 699.0 << 1 << false;
        QTest::newRow("inside the right zone") << 701.0 << 2 << true;
        QTest::newRow("right edge") << 1000.0 << 2 << true;
    }
    void epubTapZones()
    {
        QFETCH(double, x);
        QFETCH(int, chapter);
        QFETCH(bool, overlay);
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-epub"));
        QVERIFY(r);
        r->epub()->loadChapter(1);
        QVERIFY(r->overlayVisible());
        r->epub()->setScroll(0, 0, 500, true); // a chapter shorter than the view
        r->epub()->tap(x, 1000);
        QCOMPARE(r->epub()->chapterIndex(), chapter);
        QCOMPARE(r->overlayVisible(), overlay);
    }

    // The page's colours and weight win over the book's own rules, which are
    // more specific than the reader's "!important" ones: every run takes the
    // text colour (a link the link colour) and loses its background.
    void chapterStyleBeatsTheBook_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("expected"); // foreground of the runs, by text
        QTest::newRow("class rule") << "<style>p.x { color: red; background: yellow }</style><p class=\"x\">tale</p>"
                                    << false << "tale=#3e3023";
        QTest::newRow("inline colour") << "<p><span style=\"color: #00ff00 !important\">green</span></p>" << false
                                       << "green=#3e3023";
        QTest::newRow("a link") << "<style>a { color: red }</style><p>go <a href=\"ch2.xhtml\">there</a></p>" << false
                                << "go =#3e3023,there=#6b4e2a";
        QTest::newRow("bold setting") << "<style>p { font-weight: 300 }</style><p>heavy <b>heavier</b></p>" << true
                                      << "heavy =#3e3023,heavier=#3e3023";
    }
    void chapterStyleBeatsTheBook()
    {
        QFETCH(QString, html);
        QFETCH(bool, bold);
        QFETCH(QString, expected);
        ChapterLook look;
        look.fontSizePx = 23;
        look.lineHeight = 1.95;
        look.bold = bold;
        look.foreground = QColor(0xFF3E3023);
        look.link = QColor(0xFF6B4E2A);
        // Styled off this thread, as the reader does.
        const QList<StyledChapter> styled = styledChaptersOnWorker({html}, look).result();
        QCOMPARE(styled.size(), 1);
        const StyledChapter &chapter = styled.first();
        QCOMPARE(chapter->thread(), QThread::currentThread());
        QStringList runs;
        for (QTextBlock block = chapter->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeight(), 195.0);
            QVERIFY(!block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                runs << it.fragment().text() + u'=' + format.foreground().color().name();
                QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
                if (bold)
                    QVERIFY(format.fontWeight() >= 600);
            }
        }
        TARVO_COMPARE_EQ(runs.join(u','), expected);
    }

    // The view's rich text reads no "max-width": a picture wider than the
    // text view (less its paragraph's margins) is drawn at that width, its
    // height in proportion; one that fits, or a view of no width, keeps its
    // size.
    void picturesFitTheViewWidth_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QSizeF>("drawn"); // empty: its own size
        QTest::newRow("wider than the view") << QSize(800, 400) << QString() << 300 << QSizeF(300, 150);
        QTest::newRow("narrower") << QSize(200, 100) << QString() << 300 << QSizeF();
        QTest::newRow("markup width too wide") << QSize(100, 100) << QStringLiteral(" width=\"600\"") << 300
                                               << QSizeF(300, 300);
        QTest::newRow("no limit") << QSize(800, 400) << QString() << 0 << QSizeF();
        QTest::newRow("in an indented paragraph") << QSize(800, 400) << QStringLiteral("margin") << 300 << QSizeF(250, 125);
    }
    void picturesFitTheViewWidth()
    {
        QFETCH(QSize, picture);
        QFETCH(QString, attributes);
        QFETCH(int, limit);
        QFETCH(QSizeF, drawn);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        const bool margin = attributes == u"margin";
        const QString html = QStringLiteral("<p>before</p><p%3><img src=\"data:image/png;base64,%1\"%2/></p><p>after</p>")
                                 .arg(QString::fromLatin1(png.toBase64()), margin ? QString() : attributes,
                                      margin ? QStringLiteral(" style=\"margin-left: 30px; margin-right: 20px\"") : QString());
        ChapterLook look;
        look.foreground = QColor(0xFF3E3023);
        const StyledChapter chapter = styledChapter(html, look);
        QTextDocument view;
        ChapterFill fill(16, 64);
        fill.setImageWidthLimit(limit);
        fill.start(&view, chapter, look, 1);
        fill.finish();
        const auto pictures = [&view] {
            QList<QTextImageFormat> out;
            for (QTextBlock block = view.begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    if (it.fragment().charFormat().isImageFormat())
                        out << it.fragment().charFormat().toImageFormat();
                }
            }
            return out;
        };
        QCOMPARE(pictures().size(), 1);
        const QSizeF own = attributes.isEmpty() || margin ? QSizeF(picture) : QSizeF(600, 600);
        // The size it is drawn at; a format without one draws the picture's own.
        const auto drawnSize = [&] {
            const QTextImageFormat format = pictures().first();
            return format.width() > 0 ? QSizeF(format.width(), format.height()) : own;
        };
        QCOMPARE(drawnSize(), drawn.isEmpty() ? own : drawn);
        // A wider view (no limit) draws it at its own size again.
        fill.setImageWidthLimit(0);
        QCOMPARE(drawnSize(), own);
        QVERIFY(view.toPlainText().contains(u"after"));
    }

    // A picture's paragraph is as high as the picture: the reading line
    // height spaces the lines of text only, and leaves no empty band under a
    // picture, whatever the line height chosen.
    void pictureParagraphIsAsHighAsThePicture_data()
    {
        QTest::addColumn<double>("lineHeight");
        QTest::newRow("default") << ChapterLook().lineHeight;
        QTest::newRow("widest") << 2.2;
    }
    void pictureParagraphIsAsHighAsThePicture()
    {
        QFETCH(double, lineHeight);
        QImage image(QSize(600, 400), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // The page's style sheet sets a line height on everything, as the
        // reader's does.
        const QString html = QStringLiteral("<html><head><style>body { line-height: 1.65 !important; }</style></head><body>"
                                            "<h1>The Light</h1><p><img src=\"data:image/png;base64,%1\"/></p><p>after</p>"
                                            "</body></html>")
                                 .arg(QString::fromLatin1(png.toBase64()));
        ChapterLook look;
        look.lineHeight = lineHeight;
        look.foreground = QColor(0xFF3E3023);
        QTextDocument view;
        view.setTextWidth(1000);
        ChapterFill fill(16, 64);
        fill.setImageWidthLimit(1000);
        fill.start(&view, styledChapter(html, look), look, 1);
        fill.finish();
        QTextBlock picture;
        QTextBlock after;
        for (QTextBlock block = view.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().isImageFormat())
                    picture = block;
            }
            if (block.text() == u"after")
                after = block;
        }
        QVERIFY(picture.isValid() && after.isValid());
        // The next paragraph follows the picture after the paragraphs'
        // margins only.
        const QRectF box = view.documentLayout()->blockBoundingRect(picture);
        const qreal next = view.documentLayout()->blockBoundingRect(after).top();
        const qreal margins = std::max(picture.blockFormat().bottomMargin(), after.blockFormat().topMargin())
                              + std::min(picture.blockFormat().bottomMargin(), after.blockFormat().topMargin());
        QVERIFY2(next - box.bottom() <= margins + 2,
                 qPrintable(QStringLiteral("picture ends at %1, the next paragraph starts at %2").arg(box.bottom()).arg(next)));
        QCOMPARE(box.height(), 400.0);
        // The text around it keeps the reading line height.
        QCOMPARE(after.blockFormat().lineHeight(), lineHeight * 100.0);
    }

    // A chapter put into the view in slices makes the document one copy of
    // it makes: the cuts keep lists whole (a list cut in two would number
    // its second half afresh), never copy a table twice, and a chapter with
    // nowhere to cut goes in at once.
    void chapterInSlicesIsTheWholeChapter_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("sliced");
        QString paragraphs;
        for (int i = 0; i < 12; ++i)
            paragraphs += QStringLiteral("<p>Paragraph %1 with <b>bold</b> and <a href=\"x\">a link</a>.</p>").arg(i);
        QTest::newRow("paragraphs") << "<h1>Title</h1>" + paragraphs << true;
        QString items;
        for (int i = 0; i < 8; ++i)
            items += QStringLiteral("<li>Item %1 of the list, long enough to cut at%2</li>")
                         .arg(i)
                         .arg(i == 3 ? QStringLiteral("<ul><li>an inner item of some length</li><li>and another</li></ul>")
                                     : QString());
        QTest::newRow("lists") << "<p>Before the lists, long enough to cut after.</p><ol>" + items
                                      + "</ol><p>Between the lists, long enough to cut.</p><ol start=\"4\">" + items
                                      + "</ol><p>After the lists.</p>" + paragraphs
                               << true;
        QTest::newRow("tables") << "<table border=\"1\"><tr><td>a chapter that starts with a table</td><td>b</td></tr>"
                                   "</table><p>After the first table.</p><table><tr><td>c</td></tr></table>"
                                   "<p>After the second table.</p>" + paragraphs
                                << true;
        QTest::newRow("quotes, rules and code") << "<blockquote>A quotation of some length to cut after.</blockquote><hr/>"
                                                   "<pre>code\n  indented</pre><p align=\"center\">centred</p>" + paragraphs
                                                << true;
        QTest::newRow("one paragraph") << "<p>" + QStringLiteral("word ").repeated(200) + "</p>" << false;
        QTest::newRow("empty") << QString() << false;
    }
    void chapterInSlicesIsTheWholeChapter()
    {
        QFETCH(QString, html);
        QFETCH(bool, sliced);
        ChapterLook look;
        look.foreground = QColor(0xFF3E3023);
        look.link = QColor(0xFF6B4E2A);
        look.justify = true;
        const StyledChapter chapter = styledChapter(html, look);
        QTextDocument whole;
        ChapterFill().start(&whole, chapter, look, 0);
        QTextDocument inSlices;
        inSlices.setTextWidth(300);
        ChapterFill fill(16, 64);
        fill.start(&inSlices, chapter, look, 1);
        int slices = 1;
        while (fill.step())
            ++slices;
        QVERIFY(fill.done());
        QCOMPARE(slices > 1, sliced);
        TARVO_COMPARE_EQ(inSlices.toHtml(), whole.toHtml());
        QCOMPARE(inSlices.blockCount(), chapter->blockCount());
        // The markup shows two lists of one format as one: the numbers do not.
        const auto numbers = [](const QTextDocument &doc) {
            QStringList out;
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
                out << (block.textList() ? block.textList()->itemText(block) : QString());
            return out.join(u'|');
        };
        TARVO_COMPARE_EQ(numbers(inSlices), numbers(whole));
    }

    // In a window the view takes what covers it with the chapter, and the
    // rest over the frames after it. A turn while
    // the rest is still to come scrolls the chapter: its end is not there yet.
    void chapterCoversTheViewFirst()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-long"));
        QVERIFY(r);
        QCOMPARE(r->epub()->chapterIndex(), 0);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nWindow { width: 640; height: 480; visible: true\n"
                          "property Item text: edit\n"
                          "TextEdit { id: edit; width: 600; textFormat: TextEdit.RichText; readOnly: true;"
                          " wrapMode: TextEdit.Wrap } }",
                          QUrl());
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(window.get())));
        auto *edit = window->property("text").value<QQuickItem *>();
        auto *view = edit->property("textDocument").value<QQuickTextDocument *>();
        QTextDocument *doc = view->textDocument();
        const auto wholeLength = [&] { return styledChapter(r->epub()->chapterHtml(), r->epub()->chapterLook())->characterCount(); };

        r->epub()->setScroll(0, 0, 480, true);
        int atShown = 0;
        qreal heightAtShown = 0;
        const auto first = connect(r->epub(), &EpubReaderState::chapterShown, this, [&] {
            atShown = doc->characterCount();
            heightAtShown = doc->size().height();
        });
        r->epub()->attachChapterView(view);
        disconnect(first);
        const int length = wholeLength();
        QVERIFY2(atShown > 0 && atShown < length / 2, qPrintable(QStringLiteral("%1 of %2").arg(atShown).arg(length)));
        QVERIFY(heightAtShown >= 480);
        QTRY_COMPARE_WITH_TIMEOUT(doc->characterCount(), length, 10000);
        QVERIFY(doc->toPlainText().startsWith(u"Long chapter 1"));
        QVERIFY(doc->toPlainText().endsWith(u"where the page is narrow."));

        // The next chapter, turned at the end of its first part.
        QSignalSpy scrolls(r->epub(), &EpubReaderState::scrollRequested);
        int partAtTurn = 0;
        const auto turn = connect(r->epub(), &EpubReaderState::chapterShown, this, [&] {
            partAtTurn = doc->characterCount();
            r->epub()->setScroll(doc->size().height() - 480, doc->size().height() - 480, 480, true);
            r->epub()->pageForward();
        });
        r->epub()->loadChapter(1);
        QTRY_VERIFY_WITH_TIMEOUT(partAtTurn > 0, 10000);
        disconnect(turn);
        QCOMPARE(r->epub()->chapterIndex(), 1);
        QVERIFY(partAtTurn < wholeLength());
        QCOMPARE(doc->characterCount(), wholeLength());
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.takeFirst().at(0).toDouble(), 0.9);
    }

    // The text view gets each chapter only once a worker has styled it: the
    // UI thread never waits for the styling, and the styled chapter comes in
    // by a finished future. Paging back lands at the end of
    // the chapter once it is in.
    void chapterReachesTheViewFromAWorker()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-epub"));
        QVERIFY(r);
        QQmlEngine engine;
        std::unique_ptr<QObject> edit;
        QQuickTextDocument *view = richTextView(engine, edit);
        QVERIFY(view);
        QTextDocument *doc = view->textDocument();
        QSignalSpy shown(r->epub(), &EpubReaderState::chapterShown);
        // Away from the chapter the book opened at (styled while it opened).
        const int other = r->epub()->chapterIndex() == 0 ? 1 : 0;
        r->epub()->loadChapter(other);

        // Every worker busy: the view is attached and the UI thread goes on,
        // the chapter waiting for a worker; freed, one styles it.
        QSemaphore gate;
        const int workers = QThreadPool::globalInstance()->maxThreadCount();
        QList<QFuture<void>> busy;
        for (int i = 0; i < workers; ++i)
            busy.append(QtConcurrent::run([&gate] { gate.acquire(); }));
        r->epub()->attachChapterView(view);
        QCoreApplication::processEvents();
        QVERIFY(doc->isEmpty());
        QVERIFY(shown.isEmpty());
        gate.release(workers);
        QVERIFY(shown.wait(10000));
        QVERIFY(doc->toPlainText().startsWith(QStringLiteral("Chapter text %1").arg(other + 1)));
        QCOMPARE(doc->begin().next().begin().fragment().charFormat().foreground().color(), r->look()->pageForeground());
        QCOMPARE(shown.takeFirst().at(0).toBool(), false);

        r->epub()->loadChapter(2);
        QTRY_VERIFY_WITH_TIMEOUT(doc->toPlainText().startsWith(u"Chapter text 3"), 10000);
        QCOMPARE(shown.takeLast().at(0).toBool(), false);
        shown.clear();
        r->epub()->setScroll(0, 0, 500, true);
        r->epub()->pageBack();
        QCOMPARE(r->epub()->chapterIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(doc->toPlainText().startsWith(u"Chapter text 2"), 10000);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.takeFirst().at(0).toBool(), true);

        // A new page theme recolours the chapter in the view.
        r->look()->setPageTheme(4);
        QTRY_COMPARE_WITH_TIMEOUT(doc->begin().next().begin().fragment().charFormat().foreground().color(),
                                  QColor(0xFFB8B8B8), 10000);
        QVERIFY(doc->toPlainText().startsWith(u"Chapter text 2"));
        r->look()->setPageTheme(0);
    }

    // A book downloaded to this device opens from its file (looked up while
    // the item is fetched): the server is not asked for the book.
    void aDownloadedBookOpensFromItsFile()
    {
        QTemporaryDir documents;
        const QString path = documents.filePath(QStringLiteral("tale.epub"));
        QVERIFY(books::writeFile(path, books::epubBook(1)));
        auto offline = std::make_shared<OfflineRepository>(std::make_shared<OfflineDatabase>(documents.path()), m_clock);
        DownloadedItemsCompanion row;
        row.itemId = QStringLiteral("book-epub");
        row.serverId = QStringLiteral("server-1");
        row.type = QStringLiteral("Book");
        row.name = QStringLiteral("Tale");
        row.localFilePath = std::optional<QString>(path);
        row.metadataJson = QByteArray(R"({"Id":"book-epub","Name":"Tale"})");
        row.downloadStatus = OfflineRepository::kCompleted;
        awaitTask(offline->upsertItem(std::move(row)));
        m_services->offline = offline;
        const auto restore = qScopeGuard([this] { m_services->offline.reset(); });
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-epub"));
        QVERIFY(r);
        QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Epub);
        QCOMPARE(r->epub()->chapterCount(), 1); // the file's, not the server's three
        QVERIFY(fetchedPaths(QStringLiteral("book-epub")).isEmpty());
    }

    // A book opens with the chapter it opens at built; one far from it is
    // built when it is turned to, and the part then tells its text and its
    // reading time.
    void aChapterFarFromTheStartIsBuiltWhenTurnedTo()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-six"));
        QVERIFY(r);
        QCOMPARE(r->epub()->chapterCount(), 6);
        QCOMPARE(r->epub()->chapterIndex(), 0);
        QVERIFY(r->epub()->chapterHtml().contains(u"Chapter text 1"));
        QCOMPARE(r->epub()->minutesLabel(), QStringLiteral("~1 min"));
        QQmlEngine engine;
        std::unique_ptr<QObject> edit;
        QQuickTextDocument *view = richTextView(engine, edit);
        QVERIFY(view);
        r->epub()->attachChapterView(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->textDocument()->toPlainText().startsWith(u"Chapter text 1"), 10000);

        QSignalSpy told(r->epub(), &EpubReaderState::positionChanged);
        r->epub()->loadChapter(4);
        QTRY_VERIFY_WITH_TIMEOUT(view->textDocument()->toPlainText().startsWith(u"Chapter text 5"), 10000);
        QVERIFY(r->epub()->chapterHtml().contains(u"Chapter text 5"));
        QCOMPARE(r->epub()->minutesLabel(), QStringLiteral("~1 min"));
        QVERIFY(told.size() >= 2); // the turn, and the chapter's text once built
        // Restyled there, the chapter is built again in the new style.
        r->look()->setFontScale(1.3);
        QTRY_VERIFY_WITH_TIMEOUT(r->epub()->chapterHtml().contains(u"font-size: 23px"), 10000);
        QVERIFY(r->epub()->chapterHtml().contains(u"Chapter text 5"));
        QTRY_COMPARE_WITH_TIMEOUT(view->textDocument()->defaultFont().pixelSize(), 23, 10000);
        QVERIFY(view->textDocument()->toPlainText().startsWith(u"Chapter text 5"));
        r->look()->setFontScale(1.0);
    }

    // Brightness and warmth only tint the page: the chapters stay as built.
    // The font scale restyles them (1.3 of 18 px: 23 px).
    void brightnessRebuildsNothing()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-epub"));
        QVERIFY(r);
        const QString before = r->epub()->chapterHtml();
        QSignalSpy positions(r.get(), &BookReaderScreenModel::positionChanged);
        QSignalSpy looks(r->look(), &ReaderLookState::appearanceChanged);
        r->look()->setBrightness(0.4);
        r->look()->setWarmth(0.8);
        QCOMPARE(looks.size(), 2);
        QCOMPARE(r->look()->brightness(), 0.4);
        QVERIFY(r->look()->dimOpacity() > 0);
        QVERIFY(!QTest::qWaitFor([&] { return !positions.isEmpty(); }, 300));
        TARVO_COMPARE_EQ(r->epub()->chapterHtml(), before);

        r->look()->setFontScale(1.3);
        QCOMPARE(r->look()->fontSizePx(), 23);
        QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty(), 10000);
        QVERIFY(r->epub()->chapterHtml() != before);
        QVERIFY(r->epub()->chapterHtml().contains(u"font-size: 23px"));
        r->look()->setFontScale(1.0);
        r->look()->setBrightness(1.0);
        r->look()->setWarmth(0.0);
    }

    // A stored page past the end opens the last page; turns store the page
    // once, 300 ms after the last of them.
    void pdfStoredPageAndSave()
    {
        awaitTask(m_store->setInt(QStringLiteral("book_reader_pdf_server-1_book-pdf_page"), 12));
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Pdf);
        QCOMPARE(r->pdf()->pageCount(), 10);
        QCOMPARE(r->pdf()->page(), 10);
        TARVO_COMPARE_EQ(r->pdfProgressKey(), QStringLiteral("book_reader_pdf_server-1_book-pdf_page"));

        const quint64 revision = m_store->revision();
        r->pdf()->goToPage(1);
        m_clock->advance(200);
        r->pdf()->goToPage(2);
        m_clock->advance(200);
        r->pdf()->goToPage(3);
        m_clock->advance(299);
        QCOMPARE(m_store->revision(), revision);
        m_clock->advance(1);
        QTRY_COMPARE(m_store->revision(), revision + 1);
        QCOMPARE(m_store->getInt(r->pdfProgressKey()), std::optional<qint64>(3));
        m_clock->advance(1000);
        QCOMPARE(m_store->revision(), revision + 1);

        // A turn still waiting when the reader closes is dropped.
        r->pdf()->goToPage(4);
        r.reset();
        m_clock->advance(1000);
        QCOMPARE(m_store->getInt(QStringLiteral("book_reader_pdf_server-1_book-pdf_page")), std::optional<qint64>(3));
    }

    // The search finds the text on its pages, case not minded ("page 1" is
    // on pages 1 and 10), and its matches lead there in turn.
    void pdfSearch()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        r->pdf()->goToPage(5);
        r->pdf()->toggleSearch();
        QVERIFY(r->pdf()->searchOpen());
        TARVO_COMPARE_EQ(r->pdf()->searchCounter(), QStringLiteral("0"));
        r->pdf()->runSearch(QStringLiteral("page 1"));
        QTRY_VERIFY_WITH_TIMEOUT(r->pdf()->searchHasMatches(), 10000);
        TARVO_COMPARE_EQ(r->pdf()->searchCounter(), QStringLiteral("1/2"));
        QCOMPARE(r->pdf()->page(), 5);
        // Pages 1 and 10 have their marks.
        for (int page = 1; page <= 10; ++page)
            QCOMPARE(r->pdf()->marksOn(page).isEmpty(), page != 1 && page != 10);
        r->pdf()->nextMatch();
        QCOMPARE(r->pdf()->page(), 1);
        // The heading's outline, within the page's upper half.
        QVERIFY(!r->pdf()->marksOn(10).first().toMap().value("current").toBool());
        const QVariantList marks = r->pdf()->marksOn(1);
        QVERIFY(!marks.isEmpty());
        for (const QVariant &each : marks) {
            const QVariantMap mark = each.toMap();
            QVERIFY(mark.value("current").toBool());
            QVERIFY(mark.value("x").toDouble() > 0 && mark.value("x").toDouble() + mark.value("width").toDouble() < 1);
            QVERIFY(mark.value("y").toDouble() > 0 && mark.value("y").toDouble() < 0.5);
        }
        r->pdf()->nextMatch();
        QCOMPARE(r->pdf()->page(), 10);
        TARVO_COMPARE_EQ(r->pdf()->searchCounter(), QStringLiteral("2/2"));
        r->pdf()->nextMatch();
        QCOMPARE(r->pdf()->page(), 1);
        r->pdf()->previousMatch();
        QCOMPARE(r->pdf()->page(), 10);

        r->pdf()->runSearch(QStringLiteral("nowhere"));
        QTRY_VERIFY_WITH_TIMEOUT(!r->pdf()->searchHasMatches(), 10000);
        TARVO_COMPARE_EQ(r->pdf()->searchCounter(), QStringLiteral("0"));
        r->pdf()->runSearch(QStringLiteral("Page 7"));
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->searchCounter(), QStringLiteral("1/1"), 10000);
        r->pdf()->runSearch(QStringLiteral("   ")); // blank: no search, no matches
        TARVO_COMPARE_EQ(r->pdf()->searchCounter(), QStringLiteral("0"));
        r->pdf()->runSearch(QStringLiteral("Page 7"));
        r->pdf()->toggleSearch(); // closing drops the search under way
        QVERIFY(!QTest::qWaitFor([&] { return r->pdf()->searchHasMatches(); }, 500));
        QVERIFY(!r->pdf()->searchOpen());
    }

    // The view reports its size and its scrolling; the pages stand in one
    // column, each whole in the view at zoom 1; the page filling most of the
    // view is current, stored once the scrolling has settled for 300 ms.
    // Going to a page scrolls to its top; a zoom keeps the place within the
    // page. Only the pages within a screen of the view are built, with the
    // search's marks on them.
    // A search asked to stop ends before its next page: typing a word leaves
    // no search per letter running on the workers.
    void pdfSearchStopsWhenAsked()
    {
        QFile file(m_media.filePath("book-pdf.pdf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::shared_ptr<PdfPageSource> pdf = PdfPageSource::open(file.readAll());
        QCOMPARE(pdf->search(QStringLiteral("Page 7")).size(), 1);
        std::stop_source stopped;
        stopped.request_stop();
        QVERIFY(pdf->search(QStringLiteral("Page 7"), stopped.get_token()).isEmpty());
    }

    // Pages drawn large while the reader searches, with one process-wide
    // worker (two-core machines stopped this way with two): the search waits
    // for the document's lock on the reader's own workers, so the drawings
    // that hold the lock still get the process-wide thread they convert their
    // pictures on.
    void pdfSearchWhileDrawingWithOneProcessWideWorker()
    {
        QThreadPool *global = QThreadPool::globalInstance();
        const int threads = global->maxThreadCount();
        global->setMaxThreadCount(1);
        const auto restore = qScopeGuard([&] { global->setMaxThreadCount(threads); });
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        r->pdf()->toggleSearch();
        BookPageImageProvider provider(m_services->pages);
        std::vector<std::unique_ptr<QQuickImageResponse>> drawings;
        int drawn = 0;
        for (int round = 0; round < 4; ++round) {
            for (int page = 1; page <= 10; ++page) {
                drawings.emplace_back(provider.requestImageResponse(
                    QStringLiteral("%1/%2/%3").arg(r->pageSource()).arg(page).arg(round % 2), QSize(1800 + round, 0)));
                connect(drawings.back().get(), &QQuickImageResponse::finished, this, [&drawn] { ++drawn; });
            }
            for (const char *text : {"P", "Pa", "Pag", "Page", "Page 7"})
                r->pdf()->runSearch(QString::fromLatin1(text));
        }
        QTRY_COMPARE_WITH_TIMEOUT(r->pdf()->searchCounter(), QStringLiteral("1/1"), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(drawn, 40, 60000);
    }

    // A source that draws one page at a time gets the pages asked for
    // together one after another, the one nearest the reader's page first
    // (ties: the earlier page), whatever order they were asked in; the
    // image loader asks for the last one first.
    void pagesAskedTogetherDrawnNearestTheReadersPageFirst_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QList<int>>("drawn");
        QTest::newRow("at the start, last first") << 1 << QList<int>{3, 2, 1} << QList<int>{1, 2, 3};
        QTest::newRow("around a page further in") << 5 << QList<int>{7, 6, 5, 4, 3} << QList<int>{5, 4, 6, 3, 7};
        QTest::newRow("the page not among them") << 9 << QList<int>{2, 4, 3} << QList<int>{4, 3, 2};
        QTest::newRow("one page") << 2 << QList<int>{2} << QList<int>{2};
    }
    void pagesAskedTogetherDrawnNearestTheReadersPageFirst()
    {
        QFETCH(int, focus);
        QFETCH(QList<int>, asked);
        QFETCH(QList<int>, drawn);
        // Records its drawings, and how many ran at once.
        class Recording final : public BookPageSource {
        public:
            QImage render(int page, int, bool) override
            {
                const int now = ++running;
                {
                    const QMutexLocker lock(&mutex);
                    pages.append(page);
                    most = std::max(most, now);
                }
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::white);
                --running;
                return image;
            }
            bool drawsOnePageAtATime() const override { return true; }
            QMutex mutex;
            QList<int> pages;
            int most = 0;
            std::atomic<int> running{0};
        };
        auto source = std::make_shared<Recording>();
        source->setFocusPage(focus);
        const QString id = m_services->pages->add(source);
        const auto removed = qScopeGuard([&] { m_services->pages->remove(id); });
        BookPageImageProvider provider(m_services->pages);
        std::vector<std::unique_ptr<QQuickImageResponse>> responses;
        QList<int> finished;
        for (int page : asked) {
            responses.emplace_back(provider.requestImageResponse(QStringLiteral("%1/%2/0").arg(id).arg(page), QSize(4, 0)));
            connect(responses.back().get(), &QQuickImageResponse::finished, this, [&finished, page] { finished.append(page); });
        }
        QTRY_COMPARE(finished.size(), asked.size());
        TARVO_COMPARE_EQ(finished, drawn);
        const QMutexLocker lock(&source->mutex);
        TARVO_COMPARE_EQ(source->pages, drawn);
        QCOMPARE(source->most, 1);
    }

    void pdfColumnScrolls()
    {
        awaitTask(m_store->setInt(QStringLiteral("book_reader_pdf_server-1_book-pdf_page"), 1));
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        QCOMPARE(r->pdf()->page(), 1);
        QSignalSpy scrolls(r->pdf(), &PdfReaderState::scrollRequested);
        r->pdf()->setView(616, 500);
        const PdfPageLayout &layout = r->pdf()->layout();
        QCOMPARE(layout.pageCount(), 10);
        const auto built = [&] {
            QList<int> pages;
            for (const PdfPageRow &row : static_cast<RecordListModel<PdfPageRow> *>(r->pdf()->pages())->rows()) {
                if (row.box != layout.pageRect(row.page))
                    return QList<int>{-1};
                pages.append(row.page);
            }
            return pages;
        };
        TARVO_COMPARE_EQ(built(), (QList<int>{1, 2, 3})); // tops 8, 500, 992: within 500 below the view
        const QRectF first = layout.pageRect(1);
        QCOMPARE(first.top(), 8.0);
        QCOMPARE(first.height(), 484.0);
        QVERIFY(qAbs(first.height() / first.width() - 842.0 / 595.0) < 0.01); // A4
        QCOMPARE(first.center().x(), 308.0);
        QCOMPARE(r->pdf()->contentHeight(), layout.pageRect(10).bottom() + 8);
        QCOMPARE(scrolls.size(), 1); // the start page: the top
        QCOMPARE(scrolls.last().at(0).toDouble(), 0.0);
        const double step = layout.pageRect(2).top() - first.top();

        const quint64 revision = m_store->revision();
        const std::shared_ptr<BookPageSource> source = m_services->pages->find(r->pageSource());
        QVERIFY(source);
        QCOMPARE(source->focusPage(), 1);
        for (int page = 2; page <= 4; ++page) {
            r->pdf()->setScroll(step * (page - 1) + 0.2 * step);
            QCOMPARE(r->pdf()->page(), page);
            QCOMPARE(source->focusPage(), page); // its drawings go nearest the page first
            m_clock->advance(100);
        }
        m_clock->advance(199);
        QCOMPARE(m_store->revision(), revision);
        m_clock->advance(1);
        QTRY_COMPARE(m_store->getInt(r->pdfProgressKey()), std::optional<qint64>(4));

        r->pdf()->goToPage(7);
        QCOMPARE(r->pdf()->page(), 7);
        QCOMPARE(scrolls.last().at(0).toDouble(), layout.pageRect(7).top() - 8);
        TARVO_COMPARE_EQ(built(), (QList<int>{5, 6, 7, 8, 9}));
        r->pdf()->setScroll(r->pdf()->offset() + 100);
        QCOMPARE(r->pdf()->page(), 7);
        const double share = layout.shareAt(7, r->pdf()->offset());
        r->pdf()->zoomBy(1);
        QCOMPARE(layout.pageRect(7).height(), 605.0);
        QCOMPARE(r->pdf()->contentWidth(), 616.0);
        QCOMPARE(r->pdf()->page(), 7);
        QCOMPARE(scrolls.last().at(0).toDouble(), r->pdf()->offset());
        QVERIFY(qAbs(layout.shareAt(7, r->pdf()->offset()) - share) < 1e-9);
        TARVO_COMPARE_EQ(built(), (QList<int>{6, 7, 8})); // pages of 605 now
        // A search's matches show on the built pages as they come.
        r->pdf()->runSearch(QStringLiteral("page 7"));
        QTRY_VERIFY_WITH_TIMEOUT(r->pdf()->searchHasMatches(), 10000);
        const auto *rows = static_cast<RecordListModel<PdfPageRow> *>(r->pdf()->pages());
        QCOMPARE(rows->at(1).page, 7);
        QVERIFY(!rows->at(1).marks.isEmpty() && rows->at(0).marks.isEmpty() && rows->at(2).marks.isEmpty());
        r->pdf()->runSearch(QString());
        QVERIFY(rows->at(1).marks.isEmpty());

        // A page wanted past the end is the last one.
        r->pdf()->goToPage(12);
        QCOMPARE(r->pdf()->page(), 10);
        QCOMPARE(r->pdf()->offset(), layout.pageRect(10).top() - 8);
        r->pdf()->setScroll(layout.pageRect(9).top());
        QCOMPARE(r->pdf()->page(), 9);
    }

    // A pinch zooms about the point between the fingers: the place in the
    // page under them stays at the same height of the view (at the top, in
    // the middle, at the bottom), out and back in; the current page follows
    // the view.
    void pdfPinchKeepsThePoint()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        r->pdf()->setView(616, 500);
        const PdfPageLayout &layout = r->pdf()->layout();
        for (const double at : {0.0, 250.0, 499.0}) {
            r->pdf()->setZoom(1.0);
            r->pdf()->goToPage(5);
            r->pdf()->setScroll(r->pdf()->offset() + 120);
            const auto place = layout.placeAt(r->pdf()->offset() + at);
            for (const double zoom : {1.6, 0.6, 1.0}) {
                r->pdf()->pinch(zoom, at);
                QCOMPARE(r->pdf()->zoom(), zoom);
                const auto now = layout.placeAt(r->pdf()->offset() + at);
                QCOMPARE(now.first, place.first);
                QVERIFY2(qAbs(now.second - place.second) < 1e-9, qPrintable(QString::number(now.second - place.second)));
                QCOMPARE(r->pdf()->page(), layout.currentPage(r->pdf()->offset()));
            }
        }
        // Near the top the view goes no higher than the column's start.
        r->pdf()->goToPage(1);
        r->pdf()->pinch(0.5, 400);
        QCOMPARE(r->pdf()->offset(), 0.0);
    }

    // A document of several page sizes opens laid out with its first page's
    // size; once every page's own size is read the column takes them, at
    // the place it stood (the start page's top).
    void pdfPagesOfSeveralSizes()
    {
        awaitTask(m_store->setInt(QStringLiteral("book_reader_pdf_server-1_book-pdf-mixed_page"), 5));
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf-mixed"));
        QVERIFY(r);
        r->pdf()->setView(616, 500);
        const PdfPageLayout &layout = r->pdf()->layout();
        QTRY_VERIFY_WITH_TIMEOUT(layout.pageRect(4).width() > layout.pageRect(4).height(), 10000);
        for (const int upright : {1, 2, 3, 5, 6})
            QVERIFY(layout.pageRect(upright).height() > layout.pageRect(upright).width());
        // One scale for all: the landscape page as wide as the upright ones
        // are high.
        QCOMPARE(layout.pageRect(4).width(), layout.pageRect(5).height());
        QCOMPARE(r->pdf()->page(), 5);
        QCOMPARE(r->pdf()->offset(), layout.pageRect(5).top() - 8);
    }

    // Arrows scroll by 25 pixels, the wheel by a fifth of its turn, page
    // keys turn a page; Control and the wheel zoom a step.
    void pdfKeysAndWheel()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        r->pdf()->setView(616, 500);
        r->pdf()->goToPage(5);
        QSignalSpy by(r->pdf(), &PdfReaderState::scrollByRequested);
        const struct {
            int key;
            QPointF scroll;
        } arrows[]{{Qt::Key_Down, {0, 25}}, {Qt::Key_Up, {0, -25}}};
        for (const auto &arrow : arrows) {
            QVERIFY(r->pdf()->handleKey(arrow.key, 0, false));
            QCOMPARE(QPointF(by.last().at(0).toDouble(), by.last().at(1).toDouble()), arrow.scroll);
        }
        r->pdf()->wheel(-120, 0);
        QCOMPARE(QPointF(by.last().at(0).toDouble(), by.last().at(1).toDouble()), QPointF(0, 24));
        QCOMPARE(by.size(), 3);
        QCOMPARE(r->pdf()->page(), 5);
        // Across, a page that fits turns by the arrows; zoomed wider than the
        // view, the arrows move it.
        QVERIFY(r->pdf()->handleKey(Qt::Key_Right, 0, false));
        QCOMPARE(r->pdf()->page(), 6);
        QVERIFY(r->pdf()->handleKey(Qt::Key_Left, 0, false));
        QCOMPARE(r->pdf()->page(), 5);
        QCOMPARE(by.size(), 3);
        r->pdf()->setZoom(2.0);
        QVERIFY(r->pdf()->handleKey(Qt::Key_Right, 0, false));
        QCOMPARE(QPointF(by.last().at(0).toDouble(), by.last().at(1).toDouble()), QPointF(25, 0));
        QVERIFY(r->pdf()->handleKey(Qt::Key_Left, 0, false));
        QCOMPARE(QPointF(by.last().at(0).toDouble(), by.last().at(1).toDouble()), QPointF(-25, 0));
        QCOMPARE(by.size(), 5);
        r->pdf()->setZoom(1.0);
        r->pdf()->goToPage(5);
        QCOMPARE(r->pdf()->page(), 5);
        const struct {
            int key;
            int page;
        } turns[]{{Qt::Key_PageDown, 6}, {Qt::Key_Space, 7}, {Qt::Key_PageUp, 6}, {Qt::Key_End, 10}, {Qt::Key_Home, 1}};
        for (const auto &turn : turns) {
            QVERIFY(r->pdf()->handleKey(turn.key, 0, false));
            QCOMPARE(r->pdf()->page(), turn.page);
        }
        r->pdf()->wheel(120, Qt::ControlModifier);
        QCOMPARE(r->pdf()->zoom(), 1.25);
        r->pdf()->wheel(-120, Qt::ControlModifier);
        QCOMPARE(r->pdf()->zoom(), 1.0);
        QCOMPARE(by.size(), 5);
        // A pinch's zoom stays within the steps' limits.
        const struct {
            double asked;
            double zoom;
        } pinches[]{{1.7, 1.7}, {9.0, 4.0}, {0.1, 0.5}, {std::numeric_limits<double>::quiet_NaN(), 0.5}};
        for (const auto &pinch : pinches) {
            r->pdf()->setZoom(pinch.asked);
            QCOMPARE(r->pdf()->zoom(), pinch.zoom);
            QCOMPARE(r->pdf()->page(), 1);
        }
    }

    // A pinch or pan that ends stores the zoom it leaves at once (the view
    // keeps its own scale and place); a zoom by keys is stored 250 ms after
    // the last change, so a close before that keeps the stored one; a page
    // change sets the zoom back to 1 and stores the page at once.
    void comicZoomSaves()
    {
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-cbz"));
        QVERIFY(r);
        QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Comic);
        QCOMPARE(r->comic()->pageCount(), 5);
        m_clock->advance(1000);
        const QString zoomKey = r->comicKeyPrefix() + QStringLiteral("_zoom");
        const QString pageKey = r->comicKeyPrefix() + QStringLiteral("_page");
        QSignalSpy applied(r->comic(), &ComicReaderState::zoomApplied);

        r->comic()->interactionEnded(1.8, 2.4);
        QCOMPARE(r->comic()->zoom(), 2.4);
        QTRY_COMPARE(m_store->getDouble(zoomKey), std::optional<double>(2.4));
        QVERIFY(applied.isEmpty());
        // Zoomed, a tap anywhere shows or hides the bars and turns nothing.
        const bool bars = r->overlayVisible();
        r->comic()->tap(10, 1000);
        QCOMPARE(r->overlayVisible(), !bars);
        QCOMPARE(r->comic()->currentPage(), 0);

        r->comic()->setZoom(3.0);
        QCOMPARE(applied.last().at(0).toDouble(), 3.0);
        m_clock->advance(100);
        r.reset();
        m_clock->advance(1000);
        QCOMPARE(m_store->getDouble(zoomKey), std::optional<double>(2.4));

        r = open(QStringLiteral("book-cbz"));
        QVERIFY(r);
        QCOMPARE(r->comic()->zoom(), 2.4);
        const quint64 revision = m_store->revision();
        r->comic()->viewSettled(3); // a swipe
        QCOMPARE(r->comic()->currentPage(), 3);
        QCOMPARE(r->comic()->zoom(), 1.0);
        QTRY_COMPARE(m_store->getInt(pageKey), std::optional<qint64>(3));
        QTRY_COMPARE(m_store->getDouble(zoomKey), std::optional<double>(1.0));
        const quint64 atOnce = m_store->revision();
        QVERIFY(atOnce > revision);
        m_clock->advance(249);
        QCOMPARE(m_store->revision(), atOnce);
        m_clock->advance(1); // the reset's own save
        QTRY_VERIFY(m_store->revision() > atOnce);
    }

    // A book the reader cannot show falls back with its reason: a Kindle
    // book it cannot convert names its format on the panel and the damage
    // on the error line; a comic archive no extractor reads gives the
    // catalogue's sentence of what is missing, a 7z one that is damaged the
    // damage. Each offers the file to another program only where the
    // format is the cause.
    void openFailuresShowTheirReasons_data()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("error");
        QTest::newRow("a Kindle book that is no Kindle book")
            << "book-bad-mobi" << l10n.formatCannotRenderInApp(QStringLiteral("mobi")) << l10n.bookFileDamaged();
        const QString rar = l10n.failedToOpenInAppReader(l10n.cbrExtractionPluginUnavailable());
        QTest::newRow("a RAR comic no extractor reads") << "book-bad-cbr" << rar << rar;
        QTest::newRow("a damaged 7z comic") << "book-bad-cb7" << l10n.bookFileDamaged() << l10n.bookFileDamaged();
    }
    void openFailuresShowTheirReasons()
    {
        QFETCH(QString, id);
        QFETCH(QString, panel);
        QFETCH(QString, error);
        std::unique_ptr<BookReaderScreenModel> r = open(id);
        QVERIFY(r);
        QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Fallback);
        TARVO_COMPARE_EQ(r->fallbackMessage(), panel);
        TARVO_COMPARE_EQ(r->error(), error);
    }

    // The file comes from the item's download, else its file, else its
    // stream; when all refuse, the last refusal is named without the query.
    void downloadCandidates_data()
    {
        QTest::addColumn<QList<int>>("refusals"); // Download, File, stream; 0: served
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("the download") << QList<int>{0, 0, 0} << QStringList{"Download"};
        QTest::newRow("missing download: the file") << QList<int>{404, 0, 0} << QStringList{"Download", "File"};
        QTest::newRow("then the stream") << QList<int>{404, 500, 0} << QStringList{"Download", "File", "stream"};
        QTest::newRow("all refused") << QList<int>{404, 500, 403} << QStringList{"Download", "File", "stream"};
    }
    void downloadCandidates()
    {
        QFETCH(QList<int>, refusals);
        QFETCH(QStringList, fetched);
        const QStringList paths{"^/Items/book-pdf/Download$", "^/Items/book-pdf/File$", "^/Videos/book-pdf/stream$"};
        for (int i = 0; i < 3; ++i) {
            if (refusals[i])
                http().addFault("GET", paths[i], FakeResponse::text("refused", refusals[i]));
        }
        std::unique_ptr<BookReaderScreenModel> r = open(QStringLiteral("book-pdf"));
        QVERIFY(r);
        TARVO_COMPARE_EQ(fetchedPaths(QStringLiteral("book-pdf")), fetched);
        for (const FakeRequest &request : m_fake->requests(QStringLiteral("^/(Items|Videos)/book-pdf/")))
            QVERIFY(request.queryValue(m_fake->client->capabilities().tokenQueryKey).has_value());
        if (refusals[2] == 0) {
            QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Pdf);
            QCOMPARE(r->pdf()->pageCount(), 10);
        } else {
            QCOMPARE(r->mode(), BookReaderScreenModel::Mode::Fallback);
            // The last address's refusal, in the catalogue's words.
            TARVO_COMPARE_EQ(r->error(), currentAppLocalizations().failedToOpenInAppReader(
                                             currentAppLocalizations().failureNotAllowed()));
            QVERIFY2(!r->error().contains(u'?'), qPrintable(r->error()));
        }
    }
};

TARVO_TEST_MAIN(ReaderScreenTest)
#include "test_reader_screen.moc"
