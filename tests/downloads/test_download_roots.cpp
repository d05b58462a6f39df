// The download folders stored downloads lie in: a file counts when a folder
// above it holds the download marker, so downloads kept in an earlier folder
// stay playable and their artwork readable after the folder was changed.
#include "data/downloads/download_roots.h"
#include "data/downloads/server_download_service.h"

#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvo;

namespace {

// Makes an empty file along with its parent folders. Empty is enough here, since the lookup of a
// root depends on which files exist and not on their content.
void touchRootFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// All cases share one tree, built once before the first of them and only read afterwards, so their
// order does not matter. The temporary folder is removed along with the test object.
class TestDownloadRoots : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The old and new folders hold the marker and count as roots. The third has a media file but
    // no marker, so nothing inside it may be attributed to a root.
    QString m_old;
    QString m_new;
    QString m_other;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_old = QFileInfo(m_dir.filePath(QStringLiteral("old"))).absoluteFilePath();
        m_new = QFileInfo(m_dir.filePath(QStringLiteral("new"))).absoluteFilePath();
        m_other = QFileInfo(m_dir.filePath(QStringLiteral("other"))).absoluteFilePath();
        // The marker name comes from the service's own constant, so the test follows if that name
        // changes.
        for (const QString &root : {m_old, m_new})
            touchRootFile(root + QLatin1Char('/') + QString::fromLatin1(ServerDownloadService::kRootMarker));
        touchRootFile(m_old + QStringLiteral("/Films/Film (2020)/Film.mkv"));
        touchRootFile(m_old + QStringLiteral("/images/poster.jpg"));
        touchRootFile(m_new + QStringLiteral("/Films/Other/Other.mkv"));
        touchRootFile(m_other + QStringLiteral("/secret.mkv"));
    }

    // Paths are relative to the temporary folder, whose location is known only at run time; the
    // test function puts it in front.
    void rootOfAFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("root"); // "old", "new" or "" for none
        QTest::newRow("media in the earlier folder") << "old/Films/Film (2020)/Film.mkv" << "old";
        QTest::newRow("artwork in the earlier folder") << "old/images/poster.jpg" << "old";
        QTest::newRow("media in the current folder") << "new/Films/Other/Other.mkv" << "new";
        QTest::newRow("a folder without the marker") << "other/secret.mkv" << "";
        // As text this path begins inside "old", but it resolves to other/secret.mkv. A plain
        // comparison of prefixes would wrongly accept it.
        QTest::newRow("dots leading out of a root") << "old/Films/../../other/secret.mkv" << "";
        // The marker does lie above this path, yet the answer is none, because the file itself
        // does not exist.
        QTest::newRow("a file that is not there") << "old/Films/missing.mkv" << "";
    }
    void rootOfAFile()
    {
        QFETCH(QString, relative);
        QFETCH(QString, root);
        const std::optional<QString> found = downloadRootOf(m_dir.filePath(relative));
        if (root.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        // The root comes back in canonical form, with symbolic links resolved. The expected side
        // needs the same treatment, as the system's temporary folder may itself be reached through
        // a link.
        QCOMPARE(*found, QFileInfo(m_dir.filePath(root)).canonicalFilePath());
        QVERIFY(!downloadRootOf(QStringLiteral("relative/path.mkv")));
    }

    // Roots are collected from both the media path and the poster path of each item. Here "old" is
    // named four times, as film is passed twice with two paths each, but is listed once, in the
    // order of first appearance. The item outside adds nothing.
    void rootsOfStoredDownloads()
    {
        DownloadedItem film;
        film.localFilePath = m_old + QStringLiteral("/Films/Film (2020)/Film.mkv");
        film.posterPath = m_old + QStringLiteral("/images/poster.jpg");
        DownloadedItem other;
        other.localFilePath = m_new + QStringLiteral("/Films/Other/Other.mkv");
        DownloadedItem outside;
        outside.localFilePath = m_other + QStringLiteral("/secret.mkv");
        KnownDownloadRoots roots;
        const QStringList found = roots.rootsOf({film, other, outside, film});
        QCOMPARE(found, (QStringList{QFileInfo(m_old).canonicalFilePath(), QFileInfo(m_new).canonicalFilePath()}));
        // Asking the same object again with fewer items returns only their root, so answers do not
        // pile up from one call to the next.
        QCOMPARE(roots.rootsOf({film}), QStringList{QFileInfo(m_old).canonicalFilePath()});
        // A container's poster alone names its folder too.
        QCOMPARE(roots.rootsOf({}, {m_old + QStringLiteral("/images/poster.jpg")}),
                 QStringList{QFileInfo(m_old).canonicalFilePath()});
    }
};

TARVO_TEST_GUILESS_MAIN(TestDownloadRoots)
#include "test_download_roots.moc"
