// The repositories page: the display orders (each row keeping its place in
// the server's list), and against the loopback fake server every change
// written back as the whole list in the server's order with "Name", "Url"
// and "Enabled": add (appended, trimmed), edit, toggle and remove under a
// sort that is not the server's order, removal only after a yes, a blank
// address never saved, a refused save keeping the list as loaded, and the
// last removal leading to the empty page.

#include "data/admin/admin_plugin_records.h"
#include "ui/screens/admin/plugins/admin_repositories_screen_model.h"

#include "admin_plugins_rig.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

QList<RepositoryInfo> threeRepositories()
{
    return {RepositoryInfo{"beta", "https://b.example/m.json", true}, RepositoryInfo{"", "https://a.example/m.json", false},
            RepositoryInfo{"Alpha", "https://c.example/m.json", true}};
}

QList<int> indexesOf(const QList<IndexedRepository> &list)
{
    QList<int> out;
    for (const IndexedRepository &entry : list)
        out << entry.originalIndex;
    return out;
}

// The body of the last write, as the server stored it.
json lastWrite(const PluginsRig &rig)
{
    const QList<FakeRequest> writes = rig.fake.requests(QStringLiteral("^/Repositories$"), "POST");
    return writes.isEmpty() ? json() : writes.last().json();
}

json repo(const char *name, const char *url, bool enabled)
{
    return json{{"Name", name}, {"Url", url}, {"Enabled", enabled}};
}

} // namespace

class TestAdminRepositories : public QObject {
    Q_OBJECT

private slots:
    void displayOrders_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QList<int>>("order");
        using S = RepoSortOption;
        QTest::newRow("oldest first: the server's") << int(S::dateAddedOldest) << QList<int>{0, 1, 2};
        QTest::newRow("newest first") << int(S::dateAddedNewest) << QList<int>{2, 1, 0};
        // "alpha" < "beta" < "https://a…" (no name: its address), letter case aside.
        QTest::newRow("A to Z") << int(S::alphabeticalAsc) << QList<int>{2, 0, 1};
        QTest::newRow("Z to A") << int(S::alphabeticalDesc) << QList<int>{1, 0, 2};
    }
    void displayOrders()
    {
        QFETCH(int, sort);
        QTEST(indexesOf(sortedRepositories(threeRepositories(), RepoSortOption(sort))), "order");
        QCOMPARE(compareRepositoriesAlphabetical(RepositoryInfo{"Main", "x", true}, RepositoryInfo{"mAIN", "y", true}), 0);
    }

    void dialogAnswers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("one character") << "h" << true;
        QTest::newRow("blanks around") << "  https://x.example/m.json " << true;
    }
    void dialogAnswers()
    {
        QFETCH(QString, url);
        QTEST(repositoryDialogCanSave(url), "canSave");
        const RepositoryInfo answered = repositoryFromDialog(QStringLiteral("  "), url, false);
        QCOMPARE(answered.name, QString());
        QCOMPARE(answered.url, url.trimmed());
        QVERIFY(!answered.enabled);
    }

    // Sorted Z to A, so that every row shown sits elsewhere in the server's list.
    void changesWriteTheWholeList()
    {
        PluginsRig rig;
        rig.admin.repositories().push_back(repo("", "https://zz.example/m.json", true));
        WithAdminServices<AdminRepositoriesScreenModel> page(rig.parts(), &rig.snackBars);
        QAbstractItemModelTester tester(page.repositories());
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 3, 10000);
        page.setSort(AdminRepositoriesScreenModel::Sort::AlphabeticalDesc);
        QCOMPARE(page.rows().at(0).title, QStringLiteral("Jellyfin Stable"));
        QCOMPARE(page.rows().at(0).originalIndex, 0);
        QCOMPARE(page.rows().at(1).title, QStringLiteral("(unnamed)"));
        QCOMPARE(page.rows().at(1).originalIndex, 2);
        const json stable = repo("Jellyfin Stable", "https://repo.jellyfin.org/files/plugin/manifest.json", true);
        const json community = repo("Community Plugins", "https://plugins.example.org/manifest.json", false);
        const json unnamed = repo("", "https://zz.example/m.json", true);
        // The catalogue, as the plugins page would watch it.
        rig.hub->availablePackages().watch();
        QTRY_VERIFY_WITH_TIMEOUT(rig.hub->availablePackages().value().has_value(), 10000);
        const int packagesBefore = rig.fake.count(QStringLiteral("^/Packages$"), "GET");

        // Toggle the first row shown: that one, in its place.
        page.toggle(0);
        QTRY_VERIFY_WITH_TIMEOUT(!lastWrite(rig).is_null(), 10000);
        json expected = json::array({repo("Jellyfin Stable", "https://repo.jellyfin.org/files/plugin/manifest.json", false),
                                     community, unnamed});
        QVERIFY(lastWrite(rig) == expected);
        QCOMPARE(rig.fake.requests(QStringLiteral("^/Repositories$"), "POST").last().body.left(9), QByteArray("[{\"Name\":"));
        QTRY_VERIFY_WITH_TIMEOUT(!page.busy() && !page.rows().at(0).enabled, 10000);
        // The catalogue follows the changed sources.
        QTRY_VERIFY_WITH_TIMEOUT(rig.fake.count(QStringLiteral("^/Packages$"), "GET") > packagesBefore, 10000);

        // Edit the second row shown (the unnamed one, third in the server's list).
        page.beginEdit(1);
        QVERIFY(page.dialogEditing());
        QCOMPARE(page.dialogUrl(), QStringLiteral("https://zz.example/m.json"));
        QVERIFY(!page.canSave(QStringLiteral("  ")));
        page.saveDialog(QStringLiteral(" Zeta "), QStringLiteral(" https://zeta.example/m.json "), true);
        expected[2] = repo("Zeta", "https://zeta.example/m.json", true);
        QTRY_VERIFY_WITH_TIMEOUT(lastWrite(rig) == expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().at(0).title, QStringLiteral("Zeta"), 10000);

        // Add: appended at the end of the server's list, whatever the sort.
        page.beginAdd();
        QVERIFY(!page.dialogEditing() && page.dialogEnabled());
        page.saveDialog(QString(), QStringLiteral("https://new.example/m.json"), false);
        expected.push_back(repo("", "https://new.example/m.json", false));
        QTRY_VERIFY_WITH_TIMEOUT(lastWrite(rig) == expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 4, 10000);

        // Remove the row showing "Community Plugins": Cancel first sends nothing.
        int shown = -1;
        for (int i = 0; i < page.rows().count(); ++i)
            if (page.rows().at(i).title == QLatin1String("Community Plugins"))
                shown = i;
        const int writes = rig.fake.count(QStringLiteral("^/Repositories$"), "POST");
        page.requestRemove(shown);
        QCOMPARE(page.confirmMessage(), QStringLiteral("Are you sure you want to remove \"Community Plugins\"?"));
        page.cancelRemove();
        page.confirmRemove();
        QTest::qWait(100);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Repositories$"), "POST"), writes);
        page.requestRemove(shown);
        page.confirmRemove();
        expected.erase(expected.begin() + 1);
        QTRY_VERIFY_WITH_TIMEOUT(lastWrite(rig) == expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 3, 10000);

        // A blank address is never saved.
        page.beginAdd();
        page.saveDialog(QStringLiteral("x"), QStringLiteral("   "), true);
        QTest::qWait(100);
        QVERIFY(lastWrite(rig) == expected);
        rig.hub->availablePackages().unwatch();
    }

    void removalNamesTheAddressAndEmptiesThePage()
    {
        PluginsRig rig;
        rig.admin.repositories() = json::array({repo("", "https://only.example/m.json", true)});
        WithAdminServices<AdminRepositoriesScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 1, 10000);
        QVERIFY(!page.empty());
        page.requestRemove(0);
        QCOMPARE(page.confirmMessage(), QStringLiteral("Are you sure you want to remove \"https://only.example/m.json\"?"));
        page.confirmRemove();
        QTRY_VERIFY_WITH_TIMEOUT(lastWrite(rig) == json::array(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page.empty(), 10000);
    }

    void refusedSaveKeepsTheList()
    {
        PluginsRig rig;
        WithAdminServices<AdminRepositoriesScreenModel> page(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(page.rows().count(), 2, 10000);
        rig.fake.server.http().addFault("POST", QStringLiteral("^/Repositories$"),
                                        FakeResponse::json({{"message", "Invalid manifest address"}}, 400), 1);
        page.toggle(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to save repositories: Invalid manifest address"),
                                  10000);
        QVERIFY(!page.busy());
        QVERIFY(!page.rows().at(1).enabled);
        QVERIFY(rig.admin.repositories()[1]["Enabled"] == json(false));

        // A load failure: the page's message with the reason, and a retry.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/Repositories$"), FakeResponse::text("boom", 500), 1);
        WithAdminServices<AdminRepositoriesScreenModel> failing(rig.parts(), &rig.snackBars);
        rig.hub->repositories().reset();
        failing.retry();
        QTRY_VERIFY_WITH_TIMEOUT(failing.failed(), 10000);
        QVERIFY(failing.errorText().startsWith(QLatin1String("Failed to load repositories: ")));
        failing.retry();
        QTRY_COMPARE_WITH_TIMEOUT(failing.rows().count(), 2, 10000);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminRepositories)
#include "test_admin_repositories.moc"
