// Opening a book in the reader of the whole application, against bare Qt.
//
// Ours: the application as main composes it, against the loopback fake server
// (on a thread of its own) in a 1920x1080 window, the guest signed in; the
// reader's route "/player/book/<id>" is pushed from home until the first
// frame that shows the book's first page: a 500-page PDF (page 1 drawn), a
// 5 MB EPUB of 40 chapters (chapter 1's text laid out) and a 300-page CBZ of
// JPEG pages (page 1 decoded). Each file is fetched from the server as the
// reader fetches it. Then one turn by the bottom bar's next (the next PDF or
// comic page, the next EPUB chapter) until its first frame.
// Bare: in the same program, a window of the same size holding one Qt Quick
// Image; a bare QNetworkAccessManager GET of the same file from the same
// address, then a QPdfDocument render of page 1 at the window's height, a
// QTextDocument layout of chapter 1 at the window's width drawn into an image
// of the window's size, or a QImageReader decode of page 1 at the window's
// height, put in that Image until its first frame. (The EPUB's chapters and
// the CBZ's pages are stored in their archives without compression, so the
// bare side takes chapter 1 and page 1 as they were written.)
// The two sides alternate; medians are printed per format, with the peak
// resident memory of each side's opening (the process's high-water mark,
// reset before each run). The last line is the worst format's ratio.
// Run it under Xvfb.
//
// Usage: reader_open [runs]
#include "app/tarvo_application.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/books/book_reader_screen_model.h"

#include "app_bench.h"
#include "bench_figures.h"
#include "book_fixtures.h"
#include "fakes/fake_media_server.h"
#include "fakes/threaded_fake_server.h"
#include "frame_bench_platform.h"
#include "page_open.h"

#include <kindle_unpack/epub_builder.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tarvo;
using namespace tarvo::test;

namespace {

constexpr int kPdfPages = 500;
constexpr int kChapters = 40;
constexpr int kChapterBytes = 128 * 1024;
constexpr int kComicPages = 300;
const QSize kWindow(1920, 1080);

// Words of a seeded sequence, so that every run writes the same books.
struct Words {
    quint32 state = 12345;
    QByteArray next()
    {
        static const char *const vocabulary[] = {"the", "harbour", "lantern", "quietly", "across", "winter", "river",
                                                 "stone", "a", "morning", "of", "gathered", "silver", "road",
                                                 "beneath", "their", "window", "and", "remembered", "long"};
        state = state * 1664525u + 1013904223u;
        return vocabulary[(state >> 16) % 20];
    }
    QByteArray sentence(int words)
    {
        QByteArray out;
        for (int i = 0; i < words; ++i)
            out += (i ? " " : "") + next();
        return out + '.';
    }
};

bool writePdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    Words words;
    const QFont body(QStringLiteral("DejaVu Serif"), 11);
    for (int page = 1; page <= kPdfPages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 22));
        painter.drawText(QRect(50, 40, 500, 40), QStringLiteral("Page %1").arg(page));
        painter.setFont(body);
        for (int line = 0; line < 44; ++line)
            painter.drawText(QPointF(50, 110 + line * 15), QString::fromLatin1(words.sentence(11)));
        painter.fillRect(QRect(400, 760, 120, 40), QColor::fromHsv((page * 37) % 360, 160, 200));
    }
    return painter.end();
}

// Chapter n's document, about kChapterBytes of paragraphs.
QByteArray chapterHtml(int n, Words &words)
{
    QByteArray out = "<html><head><title>Chapter " + QByteArray::number(n) + "</title></head><body><h1>Chapter "
                     + QByteArray::number(n) + "</h1>";
    while (out.size() < kChapterBytes)
        out += "<p>" + words.sentence(40) + ' ' + words.sentence(30) + "</p>\n";
    return out + "</body></html>";
}

QByteArray epubBook(QByteArray &firstChapter)
{
    QList<QByteArray> chapters;
    QList<QByteArray> titles;
    Words words;
    for (int i = 1; i <= kChapters; ++i) {
        chapters << chapterHtml(i, words);
        titles << "Chapter " + QByteArray::number(i);
    }
    firstChapter = chapters.first();
    return books::epubOf(chapters, titles, true);
}

// A 1000x1500 JPEG with the detail of a scanned page.
QByteArray comicPage(int variant)
{
    QImage image(1000, 1500, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1000, 1500);
    gradient.setColorAt(0, QColor::fromHsv((variant * 53) % 360, 150, 235));
    gradient.setColorAt(1, QColor::fromHsv((variant * 53 + 120) % 360, 190, 70));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::black, 6));
    for (int panel = 0; panel < 6; ++panel)
        painter.drawRect(40 + (panel % 2) * 470, 40 + (panel / 2) * 480, 450, 450);
    painter.setPen(QPen(Qt::white, 2));
    for (int i = 0; i < 30; ++i)
        painter.drawLine(0, i * 50 + variant, 1000, 1500 - i * 40);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 90));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(variant + 1));
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return out;
}

QByteArray cbzBook(QByteArray &firstPage)
{
    ::tarvo::kindle::ZipWriter zip;
    std::vector<QByteArray> pages;
    for (int i = 0; i < 12; ++i)
        pages.push_back(comicPage(i));
    firstPage = pages.front();
    for (int i = 0; i < kComicPages; ++i)
        zip.addStored(QStringLiteral("pages/p%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')), pages[std::size_t(i) % pages.size()]);
    zip.addStored(QStringLiteral("ComicInfo.xml"), "<ComicInfo/>");
    return zip.finish();
}

// The resident-memory high-water mark in MiB; resetPeak() starts it afresh.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' ')) : QString();
}

// The bare side's picture, handed to its Image by a provider.
class BareProvider final : public QQuickImageProvider {
public:
    BareProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &, QSize *size, const QSize &) override
    {
        QMutexLocker lock(&m_mutex);
        if (size)
            *size = m_image.size();
        return m_image;
    }
    void set(QImage image)
    {
        QMutexLocker lock(&m_mutex);
        m_image = std::move(image);
    }

private:
    QMutex m_mutex;
    QImage m_image;
};

enum class Format { pdf, epub, comic };

struct Book {
    Format format;
    const char *name;
    QString id;
    qint64 bytes = 0;
    QByteArray first; // EPUB chapter 1 or comic page 1 as written
};

} // namespace

int main(int argc, char *argv[])
{
    bench::useFrameBenchPlatform();
    QGuiApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;

    QTemporaryDir home;
    QTemporaryDir media;
    std::vector<Book> books{{Format::pdf, "PDF, 500 pages", QStringLiteral("bench-pdf")},
                            {Format::epub, "EPUB, 40 chapters", QStringLiteral("bench-epub")},
                            {Format::comic, "CBZ, 300 JPEG pages", QStringLiteral("bench-cbz")}};
    {
        QElapsedTimer writing;
        writing.start();
        QByteArray chapter, page;
        const QString pdfPath = media.filePath(QStringLiteral("bench-pdf.pdf"));
        if (!writePdf(pdfPath) || !books::writeFile(media.filePath(QStringLiteral("bench-epub.epub")), epubBook(chapter))
            || !books::writeFile(media.filePath(QStringLiteral("bench-cbz.cbz")), cbzBook(page))) {
            std::fprintf(stderr, "the books could not be written\n");
            return 1;
        }
        books[1].first = chapter;
        books[2].first = page;
        books[0].bytes = QFileInfo(pdfPath).size();
        books[1].bytes = QFileInfo(media.filePath(QStringLiteral("bench-epub.epub"))).size();
        books[2].bytes = QFileInfo(media.filePath(QStringLiteral("bench-cbz.cbz"))).size();
        std::printf("books written in %.1f s\n", double(writing.elapsed()) / 1000.0);
    }

    ThreadedFakeServer server;
    FakeMediaServerOptions options;
    options.mediaDir = media.path();
    if (!home.isValid() || !server.start(options))
        return 1;
    QString origin, baseUrl, serverId, token;
    server.run([&] {
        FakeMediaServer &s = server.server();
        s.putItems(nlohmann::json::array({books::bookItem("bench-pdf", "Manual", "/books/manual.pdf"),
                                          books::bookItem("bench-epub", "Tale", "/books/tale.epub"),
                                          books::bookItem("bench-cbz", "Comic", "/books/comic.cbz")}));
        origin = s.origin();
        baseUrl = s.baseUrl();
        serverId = s.serverId();
        token = s.issueToken(s.demoUserId());
    });

    TarvoApplication app(bench::benchApplicationOptions(home, origin));
    QQuickWindow *window = bench::openAtHome(app, kWindow);
    if (!window)
        return 1;
    AppRouter &router = app.navigation().router();
    QQuickItem *stack = nullptr;
    {
        std::function<QQuickItem *(QQuickItem *)> find = [&find](QQuickItem *item) -> QQuickItem * {
            if (item->inherits("QQuickStackView"))
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        stack = find(window->contentItem());
    }
    if (!stack) {
        std::fprintf(stderr, "no page stack in the window\n");
        return 1;
    }
    const auto reader = [&router]() -> BookReaderScreenModel * {
        RoutePage *page = router.currentPage();
        QQuickItem *item = page ? page->item() : nullptr;
        return item ? item->findChild<BookReaderScreenModel *>() : nullptr;
    };
    const auto pageItem = [&](Format format, int index) -> QQuickItem * {
        RoutePage *page = router.currentPage();
        QQuickItem *root = page ? page->item() : nullptr;
        switch (format) {
        case Format::pdf: return bench::findNamed(root, QStringLiteral("readerPdfPage%1").arg(index));
        case Format::epub: return bench::findNamed(root, QStringLiteral("readerChapterText"));
        case Format::comic: return bench::findNamed(root, QStringLiteral("readerComicPage%1").arg(index));
        }
        return nullptr;
    };
    // The first line of the chapter's text view (its heading), read from the
    // view's document without exporting the whole text.
    const auto shownHeading = [](QQuickItem *text) {
        QString head;
        QMetaObject::invokeMethod(text, "getText", Q_RETURN_ARG(QString, head), Q_ARG(int, 0), Q_ARG(int, 16));
        return head.section(QRegularExpression(QStringLiteral("[\\n\\x{2029}]")), 0, 0);
    };
    // The reader shows the page (index: the PDF page from 1, the comic page
    // from 0, the EPUB chapter from 0), painted.
    const auto shows = [&](Format format, int index) {
        BookReaderScreenModel *r = reader();
        if (!r || r->loading() || r->preparing())
            return false;
        QQuickItem *item = pageItem(format, index);
        if (!item || !item->isVisible())
            return false;
        switch (format) {
        case Format::pdf: return r->pdf()->page() == index && item->property("status").toInt() == 1;
        case Format::epub: return r->epub()->chapterIndex() == index && shownHeading(item) == QStringLiteral("Chapter %1").arg(index + 1);
        case Format::comic: return item->property("status").toInt() == 1;
        }
        return false;
    };

    // The bare window: one Image, fed by the provider.
    QQmlEngine bareEngine;
    auto *provider = new BareProvider;
    bareEngine.addImageProvider(QStringLiteral("bare"), provider);
    QQmlComponent bareComponent(&bareEngine);
    bareComponent.setData("import QtQuick\nRectangle { color: \"black\"; property alias image: picture\n"
                          "Image { id: picture; anchors.fill: parent; fillMode: Image.PreserveAspectFit; cache: false } }",
                          QUrl());
    std::unique_ptr<QQuickItem> bareRoot(qobject_cast<QQuickItem *>(bareComponent.create()));
    if (!bareRoot) {
        std::fprintf(stderr, "%s\n", qPrintable(bareComponent.errorString()));
        return 1;
    }
    QQuickWindow bareWindow;
    bareWindow.resize(kWindow);
    bareRoot->setParentItem(bareWindow.contentItem());
    bareRoot->setSize(kWindow);
    bareWindow.show();
    QQuickItem *bareImage = bareRoot->property("image").value<QQuickItem *>();
    QNetworkAccessManager network;
    int bareSerial = 0;
    const auto bareOpen = [&](const Book &book) -> double {
        QElapsedTimer clock;
        clock.start();
        QNetworkRequest request(QUrl(baseUrl + QStringLiteral("/Items/") + book.id + QStringLiteral("/Download")));
        request.setRawHeader("Authorization", QStringLiteral("MediaBrowser Client=\"TarvoTV\", Device=\"Bench\", "
                                                             "DeviceId=\"bench\", Version=\"0.1.0\", Token=\"%1\"")
                                                  .arg(token)
                                                  .toUtf8());
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError || bytes.size() != book.bytes) {
            std::fprintf(stderr, "bare GET failed: %s\n", qPrintable(reply->errorString()));
            return -1;
        }
        QImage picture;
        switch (book.format) {
        case Format::pdf: {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&buffer);
            const QSizeF points = document.pagePointSize(0);
            const int height = kWindow.height();
            picture = document.render(0, QSize(int(points.width() * height / points.height()), height));
            break;
        }
        case Format::epub: {
            QTextDocument document;
            document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 14));
            document.setHtml(QString::fromUtf8(book.first));
            document.setTextWidth(kWindow.width() - 96);
            document.documentLayout(); // laid out in full
            (void)document.size();
            picture = QImage(kWindow, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.translate(48, 20);
            document.drawContents(&painter, QRectF(0, 0, kWindow.width() - 96, kWindow.height() - 20));
            break;
        }
        case Format::comic: {
            QBuffer buffer;
            buffer.setData(book.first);
            buffer.open(QIODevice::ReadOnly);
            QImageReader decoder(&buffer);
            const QSize size = decoder.size();
            decoder.setScaledSize(QSize(size.width() * kWindow.height() / size.height(), kWindow.height()));
            picture = decoder.read();
            break;
        }
        }
        if (picture.isNull())
            return -1;
        provider->set(picture);
        bool swapped = false;
        const auto connection = QObject::connect(&bareWindow, &QQuickWindow::frameSwapped, &bareWindow, [&] {
            if (bareImage->property("status").toInt() == 1)
                swapped = true;
        });
        bareImage->setProperty("source", QUrl(QStringLiteral("image://bare/%1").arg(++bareSerial)));
        bareWindow.update();
        bench::waitFor([&] { return swapped; }, 20000);
        QObject::disconnect(connection);
        return swapped ? double(clock.nsecsElapsed()) / 1e6 : -1;
    };

    struct Figures {
        std::vector<double> ours, bare, turn;
        double oursPeak = 0, barePeak = 0;
    };
    std::vector<Figures> figures(books.size());
    bench::waitUntilStill(*window, *stack);
    // Run -1 warms both sides up and is not counted.
    for (int run = -1; run < runs; ++run) {
        for (std::size_t b = 0; b < books.size(); ++b) {
            const Book &book = books[b];
            const int first = book.format == Format::pdf ? 1 : 0;
            const bool oursFirst = (run + int(b)) % 2 == 0;
            double bareMs = 0;
            double barePeak = 0;
            const auto measureBare = [&] {
                resetPeak();
                bareMs = bareOpen(book);
                barePeak = peakMiB();
            };
            if (!oursFirst)
                measureBare();
            resetPeak();
            // Pushed from home; the reader's first page, then one turn.
            bench::OpenFigures opened;
            double turnMs = -1;
            {
                QElapsedTimer clock;
                clock.start();
                QEventLoop loop;
                double at = -1;
                const auto swap = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
                    if (at < 0 && shows(book.format, first)) {
                        at = double(clock.nsecsElapsed()) / 1e6;
                        loop.quit();
                    }
                });
                router.push(Destinations::book(book.id, serverId));
                window->update();
                QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
                loop.exec();
                QObject::disconnect(swap);
                opened.wall = at;
                if (at >= 0) {
                    bench::waitFor([] { return false; }, 300);
                    QElapsedTimer turning;
                    turning.start();
                    QEventLoop turnLoop;
                    const auto turned = QObject::connect(window, &QQuickWindow::frameSwapped, &turnLoop, [&] {
                        if (turnMs < 0 && shows(book.format, first + 1)) {
                            turnMs = double(turning.nsecsElapsed()) / 1e6;
                            turnLoop.quit();
                        }
                    });
                    reader()->next();
                    window->update();
                    QTimer::singleShot(30'000, &turnLoop, &QEventLoop::quit);
                    turnLoop.exec();
                    QObject::disconnect(turned);
                    // Back to the first page, so that the next opening starts there too.
                    reader()->previous();
                    bench::waitFor([&] { return shows(book.format, first); }, 10000);
                    bench::waitFor([] { return false; }, 400);
                }
            }
            const double oursPeak = peakMiB();
            router.pop();
            bench::waitFor([&router] { return router.depth() == 1; }, 5000);
            bench::waitUntilStill(*window, *stack);
            if (oursFirst)
                measureBare();
            if (opened.wall < 0 || turnMs < 0 || bareMs < 0) {
                std::fprintf(stderr, "%s: the %s side failed (run %d)\n", book.name,
                             bareMs < 0 ? "bare" : "reader", run);
                return 1;
            }
            if (run < 0)
                continue;
            Figures &f = figures[b];
            f.ours.push_back(opened.wall);
            f.bare.push_back(bareMs);
            f.turn.push_back(turnMs);
            f.oursPeak = std::max(f.oursPeak, oursPeak);
            f.barePeak = std::max(f.barePeak, barePeak);
        }
    }

    std::printf("platform: %s, allocator: %s, window %dx%d, %d runs, load average %s\n",
                qPrintable(QGuiApplication::platformName()), qPrintable(bench::allocatorName()), kWindow.width(),
                kWindow.height(), runs, qPrintable(loadAverage()));
    double worst = 0;
    const char *worstName = "";
    for (std::size_t b = 0; b < books.size(); ++b) {
        const Figures &f = figures[b];
        const double ours = bench::median(f.ours);
        const double bare = bench::median(f.bare);
        std::printf("%s (%.1f MB):\n", books[b].name, double(books[b].bytes) / 1e6);
        std::printf("  reader, route push to first page painted: median %.1f ms\n", ours);
        std::printf("  bare GET and first page in an Image:      median %.1f ms\n", bare);
        std::printf("  reader page turn (next) to painted:       median %.1f ms\n", bench::median(f.turn));
        std::printf("  peak resident memory: reader %.0f MiB, bare %.0f MiB\n", f.oursPeak, f.barePeak);
        std::printf("  ratio: %.2f\n", ours / bare);
        if (ours / bare > worst) {
            worst = ours / bare;
            worstName = books[b].name;
        }
    }
    std::printf("worst format: %s\n", worstName);
    std::printf("ratio reader/bare: %.2f\n", worst);
    return 0;
}
