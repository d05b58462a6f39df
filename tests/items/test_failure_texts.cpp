// What a user reads for each kind of failure: a catalogue sentence of at most
// two lines, never a status, an exception's text or markup.
#include "auth/services/token_rejections.h"
#include "data/games/core_download_service.h"
#include "data/downloads/download_write_error.h"
#include "data/requests/seerr_records.h"
#include "data/repositories/seerr_proxy_client.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"

#include <async_support/operation_timeout.h>
#include <server_core/errors.h>
#include <server_core/http_client.h>
#include <server_core/http_client_exception.h>
#include <server_core/network_adapter.h>

#include "await_task.h"
#include "compare_eq.h"
#include "fakes/fake_http_adapter.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <system_error>

using namespace tarvo;

// Qt carries row values in a QVariant, so a type it does not know must be declared before
// addColumn and QFETCH can use it. The macro has to stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Looks the locale up by its code instead of by a fixed position, so the list of supported locales
// can be reordered without changing the sentences compared here.
AppLocalizations englishCatalogue()
{
    return appLocalizationsForLocaleIndex(int(AppLocalizations::supportedLocales().indexOf(QStringLiteral("en"))));
}

using Kind = HttpClientException::Kind;

// Builds the failure of a request that did get an answer. The message holds the status as a
// free-standing number, so a text that leaked it would be caught by the pattern in failureKinds.
std::exception_ptr answered(int status, QByteArray body)
{
    return std::make_exception_ptr(HttpClientException(Kind::badResponse, QStringLiteral("Server answered %1 to GET /Items").arg(status),
                                                       status, std::move(body)));
}

// Holds tags, a three-digit status and the word Exception at once, so showing even a piece of this
// body would trip one of the forbidden patterns.
const QByteArray kHtmlPage = "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
                             "<body><h1>Internal Server Error</h1><p>Exception: NullReferenceException at Foo.Bar()</p>"
                             "</body></html>";

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row added there. Renaming one of a pair without the other leaves the test with no rows.
class FailureTextsTest : public QObject {
    Q_OBJECT

private slots:
    void failureKinds_data();
    void failureKinds();
    void serverWordsCappedToTwoLines();
    void platformConnectionFailures_data();
    void platformConnectionFailures();
};

// The expected texts come from the same catalogue that failureKinds passes to describeError. The
// rows therefore check which sentence is chosen, and a reworded catalogue does not break them.
void FailureTextsTest::failureKinds_data()
{
    const AppLocalizations l = englishCatalogue();
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("expected");
    // With an empty body the status alone has to choose the sentence.
    QTest::newRow("401") << answered(401, QByteArray()) << l.failureSignInAgain();
    QTest::newRow("403") << answered(403, QByteArray()) << l.failureNotAllowed();
    QTest::newRow("404") << answered(404, "Not Found") << l.failureNotFound();
    // A body that repeats the status line holds no words meant for the user, so the catalogue
    // sentence wins over it.
    QTest::newRow("404 status line") << answered(404, "HTTP/1.1 404 Not Found") << l.failureNotFound();
    QTest::newRow("500 html") << answered(500, kHtmlPage) << l.failureServerProblem();
    // The body is a JSON string, quotes included, whose content is markup. Checking the raw body
    // for a leading tag would miss it; the decoded text has to be examined.
    QTest::newRow("502 html as a json text") << answered(502, R"("<html><body>Bad gateway</body></html>")")
                                             << l.failureServerProblem();
    // A message field is normally shown, as serverWordsCappedToTwoLines expects. Here its text is
    // an exception's, so the sentence for the status replaces it.
    QTest::newRow("500 exception text")
        << answered(500, R"({"message":"System.InvalidOperationException: Sequence contains no elements"})")
        << l.failureServerProblem();
    // Valid JSON without any message: the sentence falls back to the general one for a refused
    // request.
    QTest::newRow("400 other") << answered(400, "[]") << l.failureRequestRefused();
    QTest::newRow("time-out") << std::make_exception_ptr(HttpClientException(Kind::receiveTimeout, QStringLiteral("slow")))
                              << l.unableToConnectToServer();
    // This type comes from waiting on a task and not from the HTTP client, yet the user reads the
    // same sentence as for the client's own time-out.
    QTest::newRow("awaited time-out") << std::make_exception_ptr(OperationTimeout("timed out after 30000 ms"))
                                      << l.unableToConnectToServer();
    // The two empty values stand where other rows give the status and the body: no answer arrived,
    // so neither exists.
    QTest::newRow("no network")
        << std::make_exception_ptr(HttpClientException(Kind::connectionError, QStringLiteral("Network unreachable"),
                                                       std::nullopt, std::nullopt,
                                                       QStringLiteral("SocketException: Network is unreachable")))
        << l.unableToConnectToServer();
    // The kind is unknown and there is no status, which leaves the words about the reset
    // connection to lead to the connection sentence.
    QTest::newRow("connection lost")
        << std::make_exception_ptr(HttpClientException(Kind::unknown, QStringLiteral("lost"), std::nullopt, std::nullopt,
                                                       QStringLiteral("Connection reset by peer")))
        << l.unableToConnectToServer();
    // The error code decides. The path in the second argument becomes part of the exception's text
    // and must not reach the user.
    QTest::newRow("disk full") << std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::no_space_on_device),
                                                                            "write /downloads/film.mkv"))
                               << l.failureDiskFull();
    // filesystem_error derives from system_error, so the same code has to give the same sentence,
    // whatever the operation or path.
    QTest::newRow("disk full, file system")
        << std::make_exception_ptr(std::filesystem::filesystem_error(
               "copy", std::filesystem::path("/tmp/a"), std::make_error_code(std::errc::no_space_on_device)))
        << l.failureDiskFull();
    QTest::newRow("permission")
        << std::make_exception_ptr(std::filesystem::filesystem_error(
               "open", std::filesystem::path("/data/offline.db"), std::make_error_code(std::errc::permission_denied)))
        << l.failurePermission();
    QTest::newRow("read-only") << std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::read_only_file_system)))
                               << l.failureReadOnly();
    // A download the disk refused names its folder (the file's, or the folder itself).
    QTest::newRow("download, disk full")
        << std::make_exception_ptr(DownloadWriteError(ENOSPC, QStringLiteral("/media/Movies/Film.mkv.part"),
                                                      QStringLiteral("No space left on device")))
        << l.downloadNoSpace();
    // An exhausted quota means the same to the user as a full disk. The last text is empty, so the
    // error number alone has to be enough.
    QTest::newRow("download, quota")
        << std::make_exception_ptr(DownloadWriteError(EDQUOT, QStringLiteral("/media/Movies/Film.mkv.part"), QString()))
        << l.downloadNoSpace();
    // The path is that of the partial file, while the sentence names its parent:
    // /media/Movies/Film.mkv.part becomes /media/Movies.
    QTest::newRow("download, read-only")
        << std::make_exception_ptr(DownloadWriteError(EROFS, QStringLiteral("/media/Movies/Film.mkv.part"), QString()))
        << l.downloadFolderReadOnly(QStringLiteral("/media/Movies"));
    // Place::folder marks the path as the folder itself. Without that mark the last part would be
    // cut off as a file name and the user would read /media.
    QTest::newRow("download, folder not allowed")
        << std::make_exception_ptr(DownloadWriteError(EACCES, QStringLiteral("/media/Movies"), QString(),
                                                      DownloadWriteError::Place::folder))
        << l.downloadFolderNoPermission(QStringLiteral("/media/Movies"));
    // Error number 0 names no cause, so the sentence says just where the file could not be saved
    // and leaves out the word "odd".
    QTest::newRow("download, other cause")
        << std::make_exception_ptr(DownloadWriteError(0, QStringLiteral("/media/Movies/Film.mkv.part"), QStringLiteral("odd")))
        << l.downloadFileNotSaved(QStringLiteral("/media/Movies"));
    // A session the server stopped accepting names the server when it is known.
    QTest::newRow("session rejected")
        << std::make_exception_ptr(SessionRejectedError(QStringLiteral("s1"), QStringLiteral("Attic Media")))
        << l.sessionSignedOut(QStringLiteral("Attic Media"));
    // Without a server name there is nothing to fill into the sentence, so another one is used.
    // The identifier s1 is no substitute for the name.
    QTest::newRow("session rejected, server unnamed")
        << std::make_exception_ptr(SessionRejectedError(QStringLiteral("s1"))) << l.sessionRejected();
    QTest::newRow("core download")
        << std::make_exception_ptr(games::CoreInstallError(games::CoreInstallError::Reason::network, QStringLiteral("timed out")))
        << l.emulatorCoreDownloadFailed();
    // A file refused for what it holds gets no network advice, and each
    // refusal says its own cause.
    using CoreReason = games::CoreInstallError::Reason;
    // The rows below share one technical message, so the reason is all that can tell their
    // sentences apart, and "log text" must not appear in any of them.
    const auto core = [](CoreReason reason) {
        return std::make_exception_ptr(games::CoreInstallError(reason, QStringLiteral("log text")));
    };
    QTest::newRow("core archive unsafe") << core(CoreReason::badArchive) << l.emulatorCoreArchiveRefused();
    QTest::newRow("core download past its size") << core(CoreReason::tooLarge) << l.emulatorCoreTooLarge();
    // The support archive has its own size reason and sentence, so the user can tell which of the
    // two downloads was too large.
    QTest::newRow("support archive past its size") << core(CoreReason::supportTooLarge) << l.emulatorCoreSupportTooLarge();
    QTest::newRow("core archive without its library") << core(CoreReason::coreMissing) << l.emulatorCoreFileMissing();
    QTest::newRow("core that is not a library") << core(CoreReason::notSharedObject) << l.emulatorCoreNotLibrary();
    QTest::newRow("support files without their marker")
        << core(CoreReason::supportIncomplete) << l.emulatorCoreSupportIncomplete();
    // The kind is the same as for a malformed answer, so the mark set on the exception has to be
    // looked at before the kind. The address in the message would match the three-digit pattern if
    // it were shown.
    QTest::newRow("answer past the size limit")
        << std::make_exception_ptr(HttpClientException(Kind::badResponse, QStringLiteral("The answer from 127.0.0.1 is too large"))
                                       .setAnswerTooLarge())
        << l.failureAnswerTooLarge();
    // Unlike the other reasons of this error type, a missing build shares its sentence with the
    // unsupported operation further down.
    QTest::newRow("no core build here")
        << std::make_exception_ptr(games::CoreInstallError(games::CoreInstallError::Reason::noBuild, QStringLiteral("none")))
        << l.failureNotSupported();
    // The status is 200, so the server reported success and the cut-off JSON is the failure.
    // Judging by the status alone would find nothing wrong.
    QTest::newRow("malformed answer")
        << std::make_exception_ptr(HttpClientException(Kind::badResponse, QStringLiteral("Malformed JSON in the answer"), 200,
                                                       QByteArray(R"({"Items": [)"), QStringLiteral("FormatException")))
        << l.failureBadAnswer();
    // A record with a missing field and the list of the wrong type below arrive as different
    // exception types, but both mean an answer that cannot be read.
    QTest::newRow("malformed record") << std::make_exception_ptr(SeerrRecordError("SeerrRequest: \"id\" is missing"))
                                      << l.failureBadAnswer();
    QTest::newRow("malformed json") << std::make_exception_ptr(FormatError("\"Items\" is not a list")) << l.failureBadAnswer();
    // No further value comes with the kind, so the kind has to choose the sentence by itself.
    QTest::newRow("request refused as duplicate")
        << std::make_exception_ptr(SeerrRequestException(SeerrRequestErrorKind::duplicate, std::nullopt))
        << l.failureRequestDuplicate();
    // Any exception without a rule of its own ends here, and its text stays hidden because it
    // means nothing to a user.
    QTest::newRow("plain exception") << std::make_exception_ptr(std::runtime_error("Exception: vector::_M_range_check"))
                                     << l.failureUnexpected();
    QTest::newRow("unsupported") << std::make_exception_ptr(UnsupportedOperationError("Admin not supported on Emby yet"))
                                 << l.failureNotSupported();
    // This error already carries a finished catalogue sentence, which has to pass through
    // unchanged instead of being replaced by a general one.
    QTest::newRow("described") << std::make_exception_ptr(DescribedError(l.airPlayRoutePickerUnavailable()))
                               << l.airPlayRoutePickerUnavailable();
}

// Runs once for each row above. After the exact comparison the remaining checks apply to the
// catalogue sentences themselves, so a translation source that breaks the display rules fails here
// too.
void FailureTextsTest::failureKinds()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, expected);
    const QString text = describeError(failure, englishCatalogue());
    TARVO_COMPARE_EQ(text, expected);
    // One line break at most means two lines at most.
    QVERIFY2(text.count(QLatin1Char('\n')) <= 1, qPrintable(text));
    // The pattern is static, so it is compiled once for all rows. The word boundaries limit the
    // number rule to exactly three digits: 500 is caught, 30000 is not.
    static const QRegularExpression forbidden(QStringLiteral(R"(HTTP|Exception|\b\d{3}\b|<|>)"));
    QVERIFY2(!forbidden.match(text).hasMatch(), qPrintable(text));
}

// The server's own message is kept where it has one, cut to its first two
// lines that hold anything.
void FailureTextsTest::serverWordsCappedToTwoLines()
{
    const AppLocalizations l = englishCatalogue();
    // Inside the raw literal each \n is a JSON escape, so it turns into a line break when the body
    // is parsed. The message then has four lines, the second of them empty.
    const QString text =
        describeError(answered(400, R"({"message":"The name is taken.\n\nChoose another one.\nRequest id 7f3a."})"), l);
    // The empty line is dropped before counting. Otherwise the two lines kept would be the first
    // sentence and a blank, and the advice to choose another name would be lost.
    TARVO_COMPARE_EQ(text, QStringLiteral("The name is taken.\nChoose another one."));
    // A plain-text body counts as the server's words as well. A single line is also cut by length:
    // 300 letters become 200 plus three dots.
    TARVO_COMPARE_EQ(describeError(answered(409, QByteArray(300, 'w')), l), QString(200, QLatin1Char('w')) + QStringLiteral("..."));
}

// The platform's failure of a request, as the transport tells it and the
// HTTP client raises it, before the answer or in the middle of it: a
// connection closed, reset or refused by the other side, a host not found
// or a network gone read the connection sentence, whatever the platform's
// own words (here none the sentence's rules know).
void FailureTextsTest::platformConnectionFailures_data()
{
    // The error travels as an int and is turned back into the Qt enumeration in the test, which
    // spares a metatype declaration for it.
    QTest::addColumn<int>("error");
    // True makes the failure strike while the body is read, false before any answer exists.
    QTest::addColumn<bool>("midAnswer");
    // True expects the connection sentence, false the general one for an unknown error.
    QTest::addColumn<bool>("connection");
    const auto row = [](const char *name, QNetworkReply::NetworkError error, bool midAnswer, bool connection) {
        QTest::newRow(name) << int(error) << midAnswer << connection;
    };
    row("remote host closed", QNetworkReply::RemoteHostClosedError, false, true);
    row("closed in the middle of the answer", QNetworkReply::RemoteHostClosedError, true, true);
    row("refused", QNetworkReply::ConnectionRefusedError, false, true);
    row("proxy closed", QNetworkReply::ProxyConnectionClosedError, false, true);
    row("proxy closed in the middle of the answer", QNetworkReply::ProxyConnectionClosedError, true, true);
    row("proxy refused", QNetworkReply::ProxyConnectionRefusedError, false, true);
    row("host not found", QNetworkReply::HostNotFoundError, false, true);
    row("temporary network failure", QNetworkReply::TemporaryNetworkFailureError, false, true);
    row("network session failed", QNetworkReply::NetworkSessionFailedError, false, true);
    // Even an error the platform cannot name counts as a lost connection.
    row("unknown network error in the middle", QNetworkReply::UnknownNetworkError, true, true);
    row("timed out", QNetworkReply::TimeoutError, false, true);
    // Someone stopped this request on purpose, so advice about the connection would mislead.
    row("cancelled", QNetworkReply::OperationCanceledError, false, false);
    row("protocol failure", QNetworkReply::ProtocolFailure, false, false);
}

// Sends a platform error along the whole path: mapped to a transport error, put into a fake reply,
// raised by the HTTP client and finally described. A break at any of these steps shows as a wrong
// sentence.
void FailureTextsTest::platformConnectionFailures()
{
    QFETCH(int, error);
    QFETCH(bool, midAnswer);
    QFETCH(bool, connection);
    const TransportError failure = transportErrorFor(QNetworkReply::NetworkError(error), QStringLiteral("Qt's words"));
    auto adapter = std::make_shared<FakeHttpAdapter>();
    // The handler captures by reference. That holds because failure and midAnswer are declared
    // before the adapter and the client, and so outlive both.
    adapter->setHandler([&](const RequestOptions &) {
        // The reply has a valid body, so in the rows that fail in the middle the failure alone can
        // spoil the answer.
        FakeHttpAdapter::Reply reply = FakeHttpAdapter::json(nlohmann::json{{"Items", nlohmann::json::array()}});
        (midAnswer ? reply.bodyError : reply.error) = failure;
        return reply;
    });
    BaseOptions options;
    // Requests go to the fake adapter, so nothing has to listen at this address.
    options.baseUrl = QStringLiteral("http://127.0.0.1:9");
    const std::shared_ptr<HttpClient> http = HttpClient::create(options);
    http->setAdapter(adapter);
    std::exception_ptr raised;
    try {
        tarvo::test::awaitTask(http->get(QStringLiteral("/Items")));
    } catch (...) {
        // The exception is kept whatever its type, because describeError takes a pointer and sorts
        // out the type itself.
        raised = std::current_exception();
    }
    // If the request succeeded by mistake, the pointer would be null and the comparison below
    // would judge a failure that never happened.
    QVERIFY(raised);
    const AppLocalizations l = englishCatalogue();
    TARVO_COMPARE_EQ(describeError(raised, l), connection ? l.unableToConnectToServer() : l.adminUnknownError());
}

// The .moc file below must be included here because the Q_OBJECT class is defined in this source
// file and not in a header.
TARVO_TEST_GUILESS_MAIN(FailureTextsTest)
#include "test_failure_texts.moc"
