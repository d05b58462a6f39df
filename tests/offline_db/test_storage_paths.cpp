// The offline store's folders on real temporary folders: the chosen download
// folder when it can be written, else "Downloads" in the application's data
// folder (and the choice forgotten); resolved once until cleared; the images
// folder follows the root.

#include "data/downloads/storage_path_service.h"
#include "preference/user_preferences.h"

#include "await_task.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using D = PreferenceDeclarations;

// Drives StoragePathService with a real preference store inside a temporary folder. offlineRoot
// runs once per data row, resolving the root first and then checking the preference, the image
// folder and the disk, since resolving is what changes them. resolvedOnceUntilCleared shows that a
// new choice takes effect only after clearCachedRoot.
class TestStoragePaths : public QObject {
    Q_OBJECT

private slots:
    void offlineRoot_data()
    {
        QTest::addColumn<QString>("custom"); // below the temporary folder; "" for none
        QTest::addColumn<bool>("customIsAFile");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("keptPreference");
        QTest::newRow("no choice") << "" << false << "data/Downloads" << "";
        QTest::newRow("chosen, made by the probe") << "media/films" << false << "media/films" << "media/films";
        // A plain file will stand where the folder should be, so the folder can't be made whatever
        // rights the test runs with.
        QTest::newRow("chosen, cannot be written") << "blocked" << true << "data/Downloads" << "";
    }

    void offlineRoot()
    {
        QFETCH(QString, custom);
        QFETCH(bool, customIsAFile);
        QFETCH(QString, root);
        QFETCH(QString, keptPreference);
        QTemporaryDir dir;
        // An empty name stays empty instead of becoming the temporary folder itself, so "" can
        // stand for "no choice" in both the input and the expected preference.
        const auto under = [&](const QString &relative) { return relative.isEmpty() ? QString() : dir.filePath(relative); };
        if (customIsAFile) {
            QFile file(under(custom));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        const QString chosen = under(custom); // named: a coroutine's reference parameter
        awaitTask(preferences->set(D::customDownloadPath, chosen));
        StoragePathService paths(preferences, dir.filePath(QStringLiteral("data")));
        // Before the root is resolved there is no image folder to report; asking for it doesn't
        // resolve the root.
        QVERIFY(!paths.imageFolder());

        QCOMPARE(awaitTask(paths.getOfflineRoot()), under(root));
        QVERIFY(QFileInfo(under(root)).isDir());
        // For the "blocked" row the preference is now empty, though it was set above: the fallback
        // has erased it.
        QCOMPARE(preferences->get(D::customDownloadPath), under(keptPreference));
        QCOMPARE(paths.imageFolder(), std::optional<QString>(under(root) + QStringLiteral("/images")));
        QCOMPARE(awaitTask(paths.getImageCacheDir()), under(root) + QStringLiteral("/images"));
        QVERIFY(QFileInfo(under(root) + QStringLiteral("/images")).isDir());
        // The probe leaves nothing behind.
        QCOMPARE(QDir(under(root)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void resolvedOnceUntilCleared()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        StoragePathService paths(preferences, dir.filePath(QStringLiteral("data")));
        const QString first = awaitTask(paths.getOfflineRoot());
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        awaitTask(preferences->set(D::customDownloadPath, elsewhere));
        // The preference already names another folder, but the root found first is still returned.
        QCOMPARE(awaitTask(paths.getOfflineRoot()), first);
        paths.clearCachedRoot();
        QCOMPARE(awaitTask(paths.getOfflineRoot()), dir.filePath(QStringLiteral("elsewhere")));
        // The image folder has moved along with the new root, so no path from the earlier root is
        // left in use.
        QCOMPARE(paths.imageFolder(), std::optional<QString>(dir.filePath(QStringLiteral("elsewhere/images"))));
    }
};

TARVO_TEST_MAIN(TestStoragePaths)
#include "test_storage_paths.moc"
