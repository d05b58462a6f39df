#pragma once

// Fetching a book's file for the reader: the whole file from the first
// candidate address that delivers it, or its kind from the answer to a
// one-byte request. A candidate is a "file" address on this computer or a
// server address (BookReaderService::buildDownloadUris). Every call makes
// its own HTTP client and forcibly closes it when it ends. A transfer is cut
// at a byte cap and at a time limit on the whole transfer (a server that
// trickles its answer never resets it), and the probe never reads more than
// the first bytes of an answer.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace tarvo {

// A failed download: its message names the address without its query.
class BookDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    BookDownloadError(const std::string &what, int httpStatus) : std::runtime_error(what), m_status(httpStatus) {}
    // The last address's HTTP status, when a server answered with one.
    std::optional<int> httpStatus() const { return m_status; }

private:
    std::optional<int> m_status;
};

struct BookFetchLimits {
    qint64 maxBytes = 1024LL * 1024 * 1024;
    std::chrono::milliseconds connectTimeout{15000};
    // Silence between two reads of an answer.
    std::chrono::milliseconds idleTimeout{30000};
    // The whole transfer of one candidate.
    std::chrono::milliseconds downloadLimit{std::chrono::minutes(10)};
    std::chrono::milliseconds probeLimit{std::chrono::seconds(20)};
};

class BookFetcher {
public:
    explicit BookFetcher(BookFetchLimits limits = {});

    // Throws BookDownloadError, or the HTTP client's error when the
    // transport itself fails (later candidates are then not tried).
    QCoro::Task<QByteArray> downloadBytes(QList<QUrl> candidates, QMap<QString, QString> headers) const;
    // A supported extension, or none. The HTTP client's errors propagate.
    QCoro::Task<std::optional<QString>> probeExtension(QList<QUrl> candidates, QMap<QString, QString> headers) const;

    const BookFetchLimits &limits() const { return m_limits; }

private:
    BookFetchLimits m_limits;
};

} // namespace tarvo
