// The server folder browser: breadcrumbs of Unix and Windows paths, the
// start at a folder or at the drives, walking in and up, a failed listing
// with Retry, validation before a path is handed on, and a slow listing that
// arrives after a newer one is dropped.

#include "data/admin/admin_filesystem.h"
#include "ui/components/admin/filesystem_browser.h"

#include "admin_fixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::HeldFetches;

namespace {

// Every request held until the test answers it.
class HeldFilesystem final : public AdminFilesystemSource {
public:
    HeldFetches<QList<FilesystemEntry>> listings;
    QList<std::optional<QString>> listed; // none: the drives
    HeldFetches<std::optional<QString>> parents;
    HeldFetches<bool> validations;
    QStringList validated;

    QCoro::Task<QList<FilesystemEntry>> drives() override
    {
        listed.append(std::nullopt);
        return listings.next();
    }
    QCoro::Task<QList<FilesystemEntry>> folders(QString path) override
    {
        listed.append(path);
        return listings.next();
    }
    QCoro::Task<std::optional<QString>> parentPath(QString) override { return parents.next(); }
    QCoro::Task<void> validate(QString path) override
    {
        validated.append(path);
        (void)co_await validations.next();
    }
};

QList<FilesystemEntry> folders(const QStringList &paths)
{
    QList<FilesystemEntry> out;
    for (const QString &p : paths)
        out.append({filesystemCrumbLabel(p), p, true});
    return out;
}

} // namespace

class TestFilesystemBrowser : public QObject {
    Q_OBJECT

private slots:
    void breadcrumbs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("crumbs");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("unix") << "/mnt/media/movies" << QStringList{"/mnt", "/mnt/media", "/mnt/media/movies"}
                              << QStringList{"mnt", "media", "movies"};
        QTest::newRow("windows") << "C:\\Media\\Movies" << QStringList{"C:", "C:\\Media", "C:\\Media\\Movies"}
                                 << QStringList{"C:", "Media", "Movies"};
        QTest::newRow("windows drive root") << "C:\\" << QStringList{"C:", "C:\\"} << QStringList{"C:", "C:\\"};
        QTest::newRow("unix root") << "/" << QStringList{"/"} << QStringList{"/"};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
        QTest::newRow("mixed separators") << "D:/Media\\Films" << QStringList{"D:", "D:/Media", "D:/Media\\Films"}
                                          << QStringList{"D:", "Media", "Films"};
    }
    void breadcrumbs()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, crumbs);
        QFETCH(QStringList, labels);
        QCOMPARE(filesystemBreadcrumbs(path), crumbs);
        QStringList got;
        for (const QString &c : crumbs)
            got << filesystemCrumbLabel(c);
        QCOMPARE(got, labels);
    }

    // From an initial folder: it is listed, the field and crumbs show it; an
    // empty one starts at the drives with nothing in the field.
    void startsAtTheInitialPathOrTheDrives()
    {
        auto source = std::make_shared<HeldFilesystem>();
        FilesystemBrowser at(source);
        QAbstractItemModelTester entries(at.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        at.setInitialPath(QStringLiteral("/srv/media"));
        at.start();
        QCOMPARE(source->listed, (QList<std::optional<QString>>{QStringLiteral("/srv/media")}));
        QCOMPARE(at.fieldText(), QStringLiteral("/srv/media"));
        QCOMPARE(at.crumbPaths(), (QStringList{"/srv", "/srv/media"}));
        QVERIFY(at.loading());
        source->listings.answer(0, folders({"/srv/media/films"}));
        QTRY_VERIFY(!at.loading());
        QCOMPARE(at.entryRows().size(), 1);
        QVERIFY(at.entryRows().first().folder);

        auto drives = std::make_shared<HeldFilesystem>();
        FilesystemBrowser top(drives);
        top.start();
        QCOMPARE(drives->listed, (QList<std::optional<QString>>{std::nullopt}));
        drives->listings.answer(0, {{QStringLiteral("C:\\"), QStringLiteral("C:\\"), false},
                                    {QStringLiteral("Data"), QStringLiteral("D:\\"), false}});
        QTRY_VERIFY(!top.loading());
        QCOMPARE(top.fieldText(), QString());
        QVERIFY(top.crumbPaths().isEmpty());
        QVERIFY(!top.entryRows().at(0).showsPath); // the path equals the name
        QVERIFY(top.entryRows().at(1).showsPath);
        top.up(); // at the drives: nothing
        QCOMPARE(drives->parents.asked(), 0);
    }

    // Two listings under way: the one started last decides, whichever
    // reply comes first.
    void aLateListingIsDropped()
    {
        auto source = std::make_shared<HeldFilesystem>();
        FilesystemBrowser browser(source);
        browser.start();
        source->listings.answer(0, folders({"/mnt", "/srv"}));
        QTRY_VERIFY(!browser.loading());
        browser.openEntry(0); // slow
        browser.openEntry(1); // opened after it
        QCOMPARE(source->listings.asked(), 3);
        source->listings.answer(2, folders({"/srv/tv"}));
        QTRY_VERIFY(!browser.loading());
        QCOMPARE(browser.currentPath(), QStringLiteral("/srv"));
        source->listings.answer(1, folders({"/mnt/media"}));
        QTest::qWait(30);
        QCOMPARE(browser.currentPath(), QStringLiteral("/srv"));
        QCOMPARE(browser.fieldText(), QStringLiteral("/srv"));
        QCOMPARE(browser.entryRows().first().path, QStringLiteral("/srv/tv"));
        QVERIFY(!browser.loading());
    }

    // A failed listing keeps the last good place; Retry lists that place,
    // after a failed first listing the initial path again.
    void failureAndRetry()
    {
        auto source = std::make_shared<HeldFilesystem>();
        FilesystemBrowser browser(source);
        browser.setInitialPath(QStringLiteral("/srv"));
        browser.start();
        source->listings.fail(0);
        QTRY_VERIFY(browser.failed());
        browser.retry();
        QCOMPARE(source->listed.last(), std::optional<QString>(QStringLiteral("/srv")));
        source->listings.answer(1, folders({"/srv/a"}));
        QTRY_VERIFY(!browser.loading() && !browser.failed());
        browser.open(QStringLiteral("/srv/a"));
        source->listings.fail(2);
        QTRY_VERIFY(browser.failed());
        QCOMPARE(browser.currentPath(), QStringLiteral("/srv"));
        QCOMPARE(browser.crumbPaths(), (QStringList{"/srv"}));
        browser.retry();
        QCOMPARE(source->listed.last(), std::optional<QString>(QStringLiteral("/srv")));
    }

    // Up asks the server; none at the top returns to the drives, a failure
    // changes nothing.
    void upThroughTheServer()
    {
        auto source = std::make_shared<HeldFilesystem>();
        FilesystemBrowser browser(source);
        browser.setInitialPath(QStringLiteral("C:\\Media"));
        browser.start();
        source->listings.answer(0, folders({"C:\\Media\\Movies"}));
        QTRY_VERIFY(!browser.loading());
        browser.up();
        source->parents.answer(0, QStringLiteral("C:\\"));
        QTRY_COMPARE(source->listed.size(), 2);
        QCOMPARE(source->listed.last(), std::optional<QString>(QStringLiteral("C:\\")));
        source->listings.answer(1, folders({"C:\\Media"}));
        QTRY_VERIFY(!browser.loading());
        browser.up();
        source->parents.fail(1);
        QTest::qWait(30);
        QCOMPARE(source->listed.size(), 2);
        browser.up();
        source->parents.answer(2, std::nullopt);
        QTRY_COMPARE(source->listed.size(), 3);
        QCOMPARE(source->listed.last(), std::optional<QString>());
    }

    // Select validates the trimmed text without listing it; a blank field
    // does nothing; a refusal shows under the field and hands nothing on.
    void selectValidatesFirst()
    {
        auto source = std::make_shared<HeldFilesystem>();
        FilesystemBrowser browser(source);
        browser.start();
        source->listings.answer(0, {});
        QTRY_VERIFY(!browser.loading());
        QSignalSpy selected(&browser, &FilesystemBrowser::pathSelected);
        browser.setFieldText(QStringLiteral("   "));
        browser.select();
        QVERIFY(source->validated.isEmpty());

        browser.setFieldText(QStringLiteral("  /data/films "));
        browser.select();
        QCOMPARE(source->validated, QStringList{"/data/films"});
        source->validations.fail(0, "Not found");
        QTRY_VERIFY(!browser.pathError().isEmpty());
        QVERIFY(browser.pathError().startsWith(QStringLiteral("Invalid path: ")));
        QVERIFY(selected.isEmpty());

        browser.select(); // clears the error first
        QVERIFY(browser.pathError().isEmpty());
        source->validations.answer(1, true);
        QTRY_COMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().toString(), QStringLiteral("/data/films"));
        QCOMPARE(source->listed.size(), 1); // validated, never listed
    }

    // Replies that come after the browser went change nothing.
    void gone()
    {
        auto source = std::make_shared<HeldFilesystem>();
        auto browser = std::make_unique<FilesystemBrowser>(source);
        browser->start();
        browser->setFieldText(QStringLiteral("/x"));
        browser->select();
        browser.reset();
        source->listings.answer(0, folders({"/a"}));
        source->validations.answer(0, true);
        QTest::qWait(30);
        QCOMPARE(source->listings.running(), 0);
    }
};

TARVO_TEST_GUILESS_MAIN(TestFilesystemBrowser)
#include "test_filesystem_browser.moc"
