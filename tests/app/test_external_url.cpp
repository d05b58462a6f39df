// Addresses handed to the desktop: only http and https with a host reach the
// handler; everything else, a failing handler and a handler that does not
// answer within the limit give false with the reason logged.
#include "platform/external_url.h"

#include <async_support/clock.h>

#include "await_task.h"

#include <QRegularExpression>
#include "test_registry.h"
#include <QSemaphore>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace tarvo;
using tarvo::test::awaitTask;

class TestExternalUrl : public QObject {
    Q_OBJECT

private slots:
    void onlyWebAddressesReachTheDesktop_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal"); // empty: handed over

        QTest::newRow("https") << "https://www.example.org/trailer.mp4" << "";
        QTest::newRow("http with port and query") << "http://127.0.0.1:8096/Videos/1?x=1" << "";
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << "";
        // Accepted because the blanks around an address are trimmed off before it is judged.
        QTest::newRow("surrounding blanks") << "  https://example.org/  " << "";
        QTest::newRow("local file") << "file:///etc/passwd" << "scheme \"file\"";
        QTest::newRow("script") << "javascript:alert(1)" << "scheme \"javascript\"";
        QTest::newRow("own link scheme") << "tarvotv://play?id=1" << "scheme \"tarvotv\"";
        QTest::newRow("mail") << "mailto:someone@example.org" << "scheme \"mailto\"";
        QTest::newRow("ftp") << "ftp://example.org/file" << "scheme \"ftp\"";
        QTest::newRow("no scheme") << "//example.org/path" << "no scheme";
        QTest::newRow("bare path") << "/home/user/movie.mkv" << "no scheme";
        QTest::newRow("no host") << "https:///path" << "no host";
        // Three blanks rather than an empty string, so this row also covers trimming that leaves
        // nothing.
        QTest::newRow("empty") << "   " << "empty address";
        QTest::newRow("not an address") << "http://exa mple.org/%%" << "not a valid address";
    }

    void onlyWebAddressesReachTheDesktop()
    {
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        // Only the start of the reason is compared: for the file row, its first 13 characters must
        // be scheme "file". An empty refusal compares a zero-length prefix, which always matches,
        // so the accepted rows are decided by the result and the call count below.
        QCOMPARE(external_url::refusalReason(address).left(refusal.size()), refusal);

        std::atomic<int> calls{0};
        QString handed;
        auto opener = [&](const QUrl &url) {
            ++calls;
            handed = url.toString();
            return true;
        };
        // The pattern is anchored at the start only, so the log line may carry more detail after
        // the reason.
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Link not opened: ") + QRegularExpression::escape(refusal)));
        const bool opened = awaitTask(external_url::open(address, Clock::system(), opener));
        QCOMPARE(opened, refusal.isEmpty());
        QCOMPARE(calls.load(), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty())
            QCOMPARE(QUrl(handed), QUrl(address.trimmed()));
    }

    // A downloaded document goes to the desktop as a file address only when
    // it is an existing, non-executable file of a document's suffix.
    void onlyDocumentFilesReachTheDesktop_data()
    {
        QTest::addColumn<QString>("name");      // created in a temporary folder; empty: none
        QTest::addColumn<QString>("path");      // relative to the folder, or absolute when it starts with "/"
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("refusal");   // empty: handed over

        // The upper-case suffix must match the lower-case "epub" in the allowed list.
        QTest::newRow("downloaded book") << "Book.EPUB" << "Book.EPUB" << false << "";
        QTest::newRow("comic") << "issue.cbr" << "issue.cbr" << false << "";
        QTest::newRow("relative path") << "book.pdf" << "rel:book.pdf" << false << "not an absolute path";
        QTest::newRow("missing") << "" << "gone.pdf" << false << "no such file";
        // The path "." resolves to the temporary folder itself, which exists but is refused like a
        // missing file.
        QTest::newRow("a folder") << "" << "." << false << "no such file";
        QTest::newRow("launcher file") << "run.desktop" << "run.desktop" << false << "the suffix \"desktop\"";
        QTest::newRow("no suffix") << "book" << "book" << false << "the suffix \"\"";
        QTest::newRow("executable book") << "book.pdf" << "book.pdf" << true << "an executable file";
    }

    void onlyDocumentFilesReachTheDesktop()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, executable);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!name.isEmpty()) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("document");
            file.close();
            // The owner's execute bit is added to the permissions the file already has, so the
            // suffix stays an allowed one and only the bit can cause the refusal.
            if (executable)
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        // The "rel:" mark is cut off and the rest passed on unresolved, so "rel:book.pdf" becomes
        // "book.pdf". Other paths are resolved inside the temporary folder.
        const QString target = path.startsWith(QLatin1String("rel:")) ? path.mid(4) : dir.filePath(path);
        QStringList handed;
        auto opener = [&](const QUrl &url) {
            handed << url.toLocalFile();
            return true;
        };
        if (!refusal.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Link not opened: ") + QRegularExpression::escape(refusal)));
        const QStringList suffixes{QStringLiteral("epub"), QStringLiteral("pdf"), QStringLiteral("cbr")};
        const bool opened = awaitTask(external_url::openFile(target, suffixes, Clock::system(), opener));
        QCOMPARE(opened, refusal.isEmpty());
        // Comparing the whole list checks the number of calls as well as the path: exactly one
        // entry when accepted, none when refused.
        QCOMPARE(handed, refusal.isEmpty() ? QStringList{QFileInfo(target).absoluteFilePath()} : QStringList{});
    }

    void handlerFailureAndSilenceGiveFalse()
    {
        QTest::ignoreMessage(QtWarningMsg, "Link not opened: the desktop refused the address");
        QVERIFY(!awaitTask(external_url::open(QStringLiteral("https://example.org/"), Clock::system(), [](const QUrl &) { return false; })));

        // Each registration covers one message, so the second call needs its own.
        QTest::ignoreMessage(QtWarningMsg, "Link not opened: the desktop refused the address");
        // The return type is spelled out because a body that only throws would be deduced as void.
        // The exception must end in the same false and warning as a plain refusal.
        QVERIFY(!awaitTask(external_url::open(QStringLiteral("https://example.org/"), Clock::system(), [](const QUrl &) -> bool {
            throw std::runtime_error("no handler");
        })));

        // A handler that hangs past the limit: false once the limit passes,
        // while the handler is still held.
        QTest::ignoreMessage(QtWarningMsg, "Link not opened: the desktop gave no answer within 100 ms");
        // Shared and captured by value because the handler is still running after open has
        // answered, and may outlast this method if a check fails early.
        auto hang = std::make_shared<QSemaphore>();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        const bool opened = awaitTask(external_url::open(
            QStringLiteral("https://example.org/"), Clock::system(),
            [hang, returned](const QUrl &) {
                hang->acquire();
                *returned = true;
                return true;
            },
            std::chrono::milliseconds(100)));
        QVERIFY(!opened);
        // Still unset here, which proves that the false came from the limit and not from the
        // handler's own return.
        QVERIFY(!*returned);
        hang->release();
        // The handler finishes on its own time after the release, so the flag is polled rather
        // than read once.
        QTRY_VERIFY(*returned);
    }
};

TARVO_TEST_GUILESS_MAIN(TestExternalUrl)
#include "test_external_url.moc"
