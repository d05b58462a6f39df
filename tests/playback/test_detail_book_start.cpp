// A book pressed on a detail page: a format the reader cannot open is told
// on the page and nothing opens, any other book (or one whose format nothing
// tells) opens the reader, and the start lasts until it closed. (How the
// format is read: tests/books.)
#include "await_task.h"
#include "detail_start_rig.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

class TestDetailBookStart : public QObject {
    Q_OBJECT

private slots:
    void unreadableIsToldReadableOpens()
    {
        DetailStartRig start(QStringLiteral("b"));
        AppRouter &router = start.router;
        RoutePage *page = start.page;
        QStringList &told = start.told;
        DetailPlayLauncher &starter = *start.starter;

        const auto book = [](const char *path) {
            return AggregatedItem(QStringLiteral("b"), QStringLiteral("s1"),
                                  json{{"Type", "Book"}, {"MediaType", "Book"}, {"Path", path}});
        };
        awaitTask(starter.play(page, book("/books/x.djvu"), {}));
        QCOMPARE(told, QStringList{QStringLiteral("Unsupported book format: .djvu")});
        QCOMPARE(router.currentPage(), page);

        QCoro::Task<void> reading = starter.play(page, book("/books/x.epub"), {});
        QCOMPARE(router.location(), Destinations::book(QStringLiteral("b"), QStringLiteral("s1")));
        QVERIFY(!reading.isReady());
        router.pop();
        awaitTask(std::move(reading));
        QCOMPARE(told.size(), 1);
    }
};

TARVO_TEST_MAIN(TestDetailBookStart)
#include "test_detail_book_start.moc"
