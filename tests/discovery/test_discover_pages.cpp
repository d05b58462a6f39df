// The discovery screens' models without a window: the tab's rows and chips,
// the picker's working selection, a discovered book's page (24 subject
// chips), an audiobook's page (20 genre chips, only web links, no ZIP on
// TV), the authors and an author's audiobooks; the cards' hover marquee.

#include "ui/components/media/marquee.h"
#include "ui/screens/bookdiscover/book_discover_models.h"
#include "ui/screens/browse/book_browse_screen_model.h"
#include "util/device/platform_detection.h"
#include "preference/user_preferences.h"
#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "catalogue_fixture.h"
#include "fakes/fake_book_catalogues.h"
#include "fakes/fake_http_server.h"
#include "test_registry.h"

#include <QAbstractItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Milliseconds. The waits that use it return as soon as their condition holds, so a large value
// costs time only when a test fails.
constexpr int kPageWait = 20000;

// An audiobook with as many genres as asked for, so a caller can go past the page's chip limit. It
// carries four addresses, of which the page is expected to offer at most three.
LibrivoxBook pageBook(int genres)
{
    LibrivoxBook book;
    book.id = QStringLiteral("b1");
    book.title = QStringLiteral("Emma");
    book.author = QStringLiteral("Jane Austen");
    for (int i = 0; i < genres; ++i)
        book.genres << QStringLiteral("Genre %1").arg(i);
    book.librivoxUrl = QStringLiteral("https://librivox.test/emma");
    book.archiveUrl = QStringLiteral("http://archive.test/details/emma");
    // Not a web address, so the page must drop it: neither list of link kinds in
    // audiobookPageChipsAndLinks_data has an entry for it.
    book.rssUrl = QStringLiteral("javascript:alert(1)");
    book.zipFileUrl = QStringLiteral("https://archive.test/emma.zip");
    return book;
}

// Reads one role from column 0 of every row, as text: a bool comes out as "true" or "false" and a
// count as its digits, which is why the tests compare with strings. The object passed in must be a
// QAbstractItemModel.
QStringList roleColumn(QObject *model, const QByteArray &role)
{
    auto *list = qobject_cast<QAbstractItemModel *>(model);
    // A search by value in the role table. A name the model does not have gives 0, which is
    // Qt::DisplayRole, so a misspelt role reads that column instead of stopping the test.
    const int r = list->roleNames().key(role);
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->data(list->index(i, 0), r).toString();
    return out;
}

} // namespace

class DiscoverPagesTest : public QObject {
    Q_OBJECT

    CatalogueFixture m_fixture;
    // The models under test get this as a plain pointer. They are locals of the test functions, so
    // they are gone before cleanup() resets it.
    std::unique_ptr<BookBrowseServices> m_services;
    // Read when the test object is built, before any test switches the layout, so that cleanup()
    // can put the same value back.
    InterfaceLayout m_layout = PlatformDetection::interfaceLayout();

private slots:
    // Qt runs this before each test function and each data row, so no row sees what another one
    // stored. The fixture has to be started first, since the preferences and addresses come from
    // it.
    void init()
    {
        QVERIFY(m_fixture.start());
        m_services = std::make_unique<BookBrowseServices>(nullptr);
        m_services->preferences = m_fixture.preferences;
        m_services->discoveryEndpoints = m_fixture.endpoints();
    }
    // Runs after a failed check too, so a row that failed in the TV layout does not pass that
    // layout on. The services go before the fixture whose preferences they share.
    void cleanup()
    {
        PlatformDetection::setInterfaceLayout(m_layout);
        m_services.reset();
        m_fixture.stop();
    }

    void tabShowsTheDefaultsAndTheirRows_data()
    {
        QTest::addColumn<bool>("audiobooks");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("books") << false << QStringList{"Fantasy", "Romance", "Science Fiction"};
        QTest::newRow("audiobooks") << true
                                    << QStringList{"Science Fiction", "Fantasy Fiction", "Mystery & Detective Stories"};
    }
    void tabShowsTheDefaultsAndTheirRows()
    {
        QFETCH(bool, audiobooks);
        QFETCH(QStringList, chips);
        BookDiscoverTabModel tab(m_services.get(), audiobooks);
        QCOMPARE(tab.chips(), chips);
        // Checked before the event loop turns: the chips are already there while the rows still
        // load.
        QVERIFY(tab.spinner());
        QTRY_VERIFY_WITH_TIMEOUT(!tab.spinner(), kPageWait);
        QCOMPARE(roleColumn(tab.rows(), "label"), chips);
        QCOMPARE(roleColumn(tab.rows(), "count"),
                 QStringList(3, QString::number(audiobooks ? FakeBookCatalogues::kBooksPerGenre
                                                           : FakeBookCatalogues::kBooksPerSubject)));
        QCOMPARE(tab.hasAudiobooks(), audiobooks);
        // Only the audiobooks tab has an authors page to open; on the books tab the result is an
        // invalid QVariant.
        QCOMPARE(tab.openAuthors().isValid(), audiobooks);
        // Row and card count from 0 while the fake catalogue numbers its titles from 1, so card 1
        // of row 0 is title 2 of the first chip.
        const DiscoverPage page = discoverPageOf(tab.openCard(0, 1));
        QVERIFY(page);
        if (audiobooks) {
            QCOMPARE(page->audiobook.title, FakeBookCatalogues::genreBookTitle(QStringLiteral("Science Fiction"), 2));
            // The page gets the audiobooks of all three rows, not just those of the row that was
            // clicked; its author list is built from them.
            QCOMPARE(page->books.size(), 3 * FakeBookCatalogues::kBooksPerGenre);
        } else {
            QCOMPARE(page->book.title, FakeBookCatalogues::subjectBookTitle(QStringLiteral("fantasy"), 2));
        }
        // A card index past the end of the row gives an invalid QVariant and no payload.
        QVERIFY(!tab.openCard(0, 99).isValid());
    }

    void pickerKeepsTheLastEntryAndAppliesOnlyAChange()
    {
        BookDiscoverTabModel tab(m_services.get(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.spinner(), kPageWait);
        tab.openPicker();
        QObject *entries = tab.picker()->entries();
        // toggle() takes a position, so the slugs are looked up in this list. It is read once,
        // which relies on the entries keeping their order while they are toggled.
        const QStringList keys = roleColumn(entries, "key");
        QCOMPARE(keys.size(), 70);
        QCOMPARE(keys.first(), QStringLiteral("ancient_civilization"));
        QCOMPARE(roleColumn(entries, "checked").count(QStringLiteral("true")), 3);
        // Nothing has been toggled yet, so there is nothing to apply. The same picker is then used
        // further without being opened again.
        QVERIFY(!tab.applyPicker());
        // Three entries are checked. The first two toggles uncheck fantasy and romance; the third
        // meets the last checked entry and leaves it as it is, so one remains.
        for (const char *slug : {"fantasy", "romance", "science_fiction"})
            tab.picker()->toggle(int(keys.indexOf(QString::fromLatin1(slug))));
        QCOMPARE(roleColumn(entries, "checked").count(QStringLiteral("true")), 1);
        QCOMPARE(tab.picker()->selection(), QStringList{"science_fiction"});
        QVERIFY(tab.applyPicker());
        QCOMPARE(tab.chips(), QStringList{"Science Fiction"});
        QCOMPARE(roleColumn(tab.rows(), "label"), QStringList{"Science Fiction"});
        // Opened again, the picker starts from the applied choice. Entry 0 is
        // ancient_civilization, and it ends up ahead of science_fiction although it was added
        // later.
        tab.openPicker();
        tab.picker()->toggle(0);
        QVERIFY(tab.applyPicker());
        // The inner parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        QCOMPARE(tab.chips(), (QStringList{"Ancient Civilization", "Science Fiction"}));
    }

    void bookPageShowsTwentyFourSubjects()
    {
        DiscoverBook book;
        book.title = QStringLiteral("Dune");
        book.author = QStringLiteral("Frank Herbert");
        book.workKey = QStringLiteral("/works/OL1W");
        book.firstPublishYear = 1965;
        DiscoverBookDetailScreenModel page;
        // The payload is filled by position, so the order of its members matters here. Only the
        // discovered book is set; the description and subjects must come from the catalogue.
        page.startWith(m_services.get(), std::make_shared<const DiscoverPagePayload>(DiscoverPagePayload{book, {}, {}, {}, {}}));
        QVERIFY(page.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), kPageWait);
        // The fake record of this work has 30 subjects, as detailDescriptionSources counts them,
        // so the page has cut the list.
        QCOMPARE(page.subjects().size(), 24);
        QCOMPARE(page.description(), QStringLiteral("An edition's description of OL1W."));
        QCOMPARE(page.year(), 1965);
    }

    void audiobookPageChipsAndLinks_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("desktop") << false
                                 << QList<int>{LibrivoxBookDetailScreenModel::LibrivoxPage,
                                               LibrivoxBookDetailScreenModel::InternetArchive,
                                               LibrivoxBookDetailScreenModel::DownloadZip};
        QTest::newRow("tv") << true
                            << QList<int>{LibrivoxBookDetailScreenModel::LibrivoxPage,
                                          LibrivoxBookDetailScreenModel::InternetArchive};
    }
    void audiobookPageChipsAndLinks()
    {
        QFETCH(bool, tv);
        QFETCH(QList<int>, kinds);
        // Set before the page is built, so the links are made for this layout.
        PlatformDetection::setInterfaceLayout(tv ? InterfaceLayout::tv : InterfaceLayout::desktop);
        LibrivoxBookDetailScreenModel page;
        DiscoverPagePayload payload;
        payload.audiobook = pageBook(25);
        // An entry without a value means the cover was looked up and none was found. The page then
        // has an empty cover and a placeholder colour worked out from the book's id.
        payload.covers.insert(QStringLiteral("b1"), std::nullopt);
        page.startWith(m_services.get(), std::make_shared<const DiscoverPagePayload>(payload));
        // 25 genres went in. No wait is needed, as an audiobook's page is complete from its
        // payload alone.
        QCOMPARE(page.genres().size(), 20);
        QVERIFY(page.cover().isEmpty());
        QCOMPARE(page.placeholderColor(), QColor::fromRgba(placeholderColorOf(QStringLiteral("b1"))));
        QList<int> shown;
        for (const QVariant &link : page.links())
            shown << link.toMap().value(QStringLiteral("kind")).toInt();
        // The order of the links counts too, since the lists are compared element by element.
        QCOMPARE(shown, kinds);
        // Opened with a list that lacks it, the author's list holds this book alone.
        const DiscoverPage authorBooks = discoverPageOf(page.authorBooks());
        QCOMPARE(authorBooks->author, QStringLiteral("Jane Austen"));
        QCOMPARE(authorBooks->books.size(), 1);
    }

    void authorsAndTheirBooks()
    {
        DiscoverPagePayload payload;
        // Two books by one author with another's in between: they must be merged into one entry.
        // Zed is expected first, so this is not a sort by name that ignores case, which would
        // start with amy.
        for (const auto &[id, author] : QList<std::pair<QString, QString>>{{"1", "Zed"}, {"2", "amy"}, {"3", "Zed"}}) {
            LibrivoxBook book;
            book.id = id;
            book.title = QStringLiteral("Book ") + id;
            book.author = author;
            // 7,500 s is 2 x 3,600 plus 300 s, shown as "2h 5m".
            book.totalTimeSecs = 7500;
            payload.books << book;
        }
        // Only book 3 has a cover, so the author's two cards show both cases: book 1 without and
        // book 3 with one.
        payload.covers.insert(QStringLiteral("3"), QStringLiteral("http://img.test/3"));
        LibrivoxAuthorsScreenModel authors;
        authors.startWith(m_services.get(), std::make_shared<const DiscoverPagePayload>(payload));
        const QVariantList list = authors.authors();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Zed"));
        QCOMPARE(list[0].toMap().value(QStringLiteral("count")).toInt(), 2);
        // The initial is put in upper case although the name is written "amy".
        QCOMPARE(list[1].toMap().value(QStringLiteral("initial")).toString(), QStringLiteral("A"));

        LibrivoxAuthorBooksScreenModel books;
        // Each page hands the next one its payload: the authors page narrows the books to Zed's,
        // and the opened book carries that shorter list on.
        books.startWith(m_services.get(), discoverPageOf(authors.openAuthor(0)));
        QCOMPARE(books.author(), QStringLiteral("Zed"));
        const QVariantList cards = books.books();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].toMap().value(QStringLiteral("duration")).toString(), QStringLiteral("2h 5m"));
        QVERIFY(cards[0].toMap().value(QStringLiteral("cover")).toString().isEmpty());
        QCOMPARE(cards[1].toMap().value(QStringLiteral("cover")).toString(), QStringLiteral("http://img.test/3"));
        const DiscoverPage detail = discoverPageOf(books.openBook(1));
        // Card 1 is the second of Zed's books, id 3, and not the second of the payload, which is
        // amy's.
        QCOMPARE(detail->audiobook.id, QStringLiteral("3"));
        QCOMPARE(detail->books.size(), 2);
    }

    // 100 px take 2,400 ms out and 1,800 back, so 24 and 18 ms per pixel. At that rate 10 px would
    // take 240 and 180 ms and are raised to 700 and 500; 500 px would take 12,000 and 9,000 and
    // are cut to 4,200 and 3,200.
    void hoverMarqueeTimes_data()
    {
        QTest::addColumn<double>("extent");
        QTest::addColumn<qint64>("forwardMs");
        QTest::addColumn<qint64>("backMs");
        QTest::newRow("fits") << 0.0 << qint64(0) << qint64(0);
        QTest::newRow("short overflow at the floors") << 10.0 << qint64(700) << qint64(500);
        QTest::newRow("per pixel") << 100.0 << qint64(2400) << qint64(1800);
        QTest::newRow("long overflow at the ceilings") << 500.0 << qint64(4200) << qint64(3200);
    }
    void hoverMarqueeTimes()
    {
        QFETCH(double, extent);
        QFETCH(qint64, forwardMs);
        QFETCH(qint64, backMs);
        const std::optional<HoverSweep> sweep = hoverSweep(extent);
        // A line that fits has no sweep at all, not one of zero length; a forward time of 0 in the
        // data stands for that.
        QCOMPARE(sweep.has_value(), forwardMs > 0);
        if (sweep) {
            QCOMPARE(sweep->forwardMs, forwardMs);
            QCOMPARE(sweep->backMs, backMs);
        }
    }

    void hoverMarqueeRunsOutAndBack_data()
    {
        // 100 px: out in 2,400 ms, still 240, back in 1,800, still 200.
        QTest::addColumn<qint64>("elapsed");
        // A range rather than one value, as the eased way back is only known to lie between two
        // bounds. Where the offset is exact both ends are the same.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("start") << qint64(0) << 0.0 << 0.0;
        QTest::newRow("half way out, linear") << qint64(1200) << 50.0 << 50.0;
        // 2,400 + 240 = 2,640 is where the way back begins, so this is the last millisecond of the
        // pause.
        QTest::newRow("held at the end") << qint64(2639) << 100.0 << 100.0;
        // Half of the 1,800 ms have passed. A linear return would be at 50 and fail; the easing
        // must already be below that.
        QTest::newRow("half way back, eased") << qint64(2640 + 900) << 1.0 << 49.0;
        QTest::newRow("held at the start") << qint64(2640 + 1800 + 100) << 0.0 << 0.0;
        // One pass lasts 2,400 + 240 + 1,800 + 200 = 4,640 ms, after which the offset repeats:
        // this row equals the one at 1,200.
        QTest::newRow("second pass") << qint64(4640 + 1200) << 50.0 << 50.0;
    }
    void hoverMarqueeRunsOutAndBack()
    {
        QFETCH(qint64, elapsed);
        QFETCH(double, low);
        QFETCH(double, high);
        const double offset = hoverSweepOffset(*hoverSweep(100), elapsed);
        // The small tolerance lets rows whose two bounds are equal survive floating-point
        // rounding; a failure prints the offset.
        QVERIFY2(offset >= low - 1e-9 && offset <= high + 1e-9, qPrintable(QString::number(offset)));
    }

    // The pointer on the line starts it, leaving eases it home in 160 ms and
    // lets the clock rest; a line that fits never moves.
    void hoverMarqueeFollowsThePointer()
    {
        // Declared before the lines that point to it, so it outlives them. In manual mode time
        // moves only through advance(), which makes the offsets below exact.
        MarqueeClock clock;
        clock.setManual(true);
        HoverMarqueeState line(&clock);
        line.setExtent(100);
        QVERIFY(!line.running());
        line.setHovered(true);
        QVERIFY(line.running());
        // A line is attached to the clock just while it moves; once it is home the count is back
        // to 0.
        QCOMPARE(clock.attached(), 1);
        clock.advance(1200);
        QCOMPARE(line.offset(), 50.0);
        line.setHovered(false);
        // Half of the 160 ms home, which starts from where the line was, at 50, and not from the
        // far end.
        clock.advance(80);
        QVERIFY(line.offset() > 0 && line.offset() < 50);
        clock.advance(80);
        QCOMPARE(line.offset(), 0.0);
        QVERIFY(!line.running());
        QCOMPARE(clock.attached(), 0);

        HoverMarqueeState fits(&clock);
        // A negative extent, a text narrower than its box, is treated like 0.
        fits.setExtent(-4);
        fits.setHovered(true);
        clock.advance(1000);
        QCOMPARE(fits.offset(), 0.0);
        QVERIFY(!fits.running());
        // Growing past its box while hovered starts it.
        fits.setExtent(50);
        QVERIFY(fits.running());
        // 50 px at 24 ms per pixel take 1,200 ms out, so after 600 ms the line is half way, at 25.
        clock.advance(600);
        QCOMPARE(fits.offset(), 25.0);
    }
};

TARVO_TEST_MAIN(DiscoverPagesTest)
#include "test_discover_pages.moc"
