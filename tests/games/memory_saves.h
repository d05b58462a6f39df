/*
 * Stores save bytes in a map under an id and kind, and notes each read and write before deciding
 * whether it fails. Tests set the failure counters, run the code under test and compare the
 * recorded keys, so a retried request shows up once for each attempt. Requests outside saves throw
 * a logic error, except the cancel call, which does nothing, and the URL builders, which return
 * empty strings.
 */
#pragma once

// A games client that keeps saves in memory and can fail on demand, for the
// save-store functions; every other request is refused.

#include <server_core/api/games_api.h>
#include <server_core/http_client_exception.h>

#include <QMap>

#include <stdexcept>

namespace tarvo::test {

class MemorySaves : public GamesApi {
public:
    QMap<QString, QByteArray> saves; // "<id>|<kind>"
    QStringList reads;
    QStringList writes;
    // Both counters go down by one with each failure, so 2 means two failed attempts and then
    // success.
    int failReads = 0;     // the next n reads throw
    int failWrites = 0;    // the next n writes throw
    int writeStatus = 503; // status of a failed write

    // The id "a" and kind "settings" give "a|settings", the form used in saves, reads and writes
    // alike.
    static QString key(const QString &id, const QString &kind) { return id + QLatin1Char('|') + kind; }

    QCoro::Task<std::optional<QByteArray>> getSave(QString saveId, QString kind) override
    {
        reads << key(saveId, kind);
        if (failReads > 0) {
            --failReads;
            throw std::runtime_error("read failed");
        }
        const auto it = saves.constFind(key(saveId, kind));
        // A missing save is an empty optional and not an error, which lets callers tell "nothing
        // stored" from "could not be read".
        if (it == saves.constEnd())
            co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<void> putSave(QString saveId, QByteArray bytes, QString kind) override
    {
        writes << key(saveId, kind);
        if (failWrites > 0) {
            --failWrites;
            // The status travels in the exception so that retry rules depending on it can be
            // tested.
            throw HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("failed"), writeStatus);
        }
        // Reached only on success, so a failed write leaves the earlier bytes in place.
        saves.insert(key(saveId, kind), bytes);
        co_return;
    }

    // These bodies hold no co_await or co_return, so they are plain functions: the exception
    // leaves at the call itself and not when the task is awaited.
    QCoro::Task<QList<GameLibrary>> getLibraries() override { throw std::logic_error("unused"); }
    QCoro::Task<QList<GameSystem>> getSystems(QString) override { throw std::logic_error("unused"); }
    QCoro::Task<QList<GameSummary>> getGames(QString, std::optional<QString>) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameDetail>> getGame(QString, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameArtworkCapabilities>> getArtworkCapabilities() override { throw std::logic_error("unused"); }
    QCoro::Task<void> downloadRom(QString, QString, QString, Progress) override { throw std::logic_error("unused"); }
    QCoro::Task<void> downloadBios(QString, QString, QString) override { throw std::logic_error("unused"); }
    QCoro::Task<std::optional<GameArtworkManifest>> getArtworkManifest(QString, QString, std::optional<QString>,
                                                                       QString) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<void> submitArtworkPriority(QString, GameArtworkPriorityRequest, QString) override
    {
        throw std::logic_error("unused");
    }
    void cancelArtworkRequests(const QString &) override {}
    QCoro::Task<std::optional<GameDetail>> setGameCoreOverride(QString, QString, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QCoro::Task<std::optional<GameDetail>> setGameBackendOverride(QString, QString, std::optional<QString>) override
    {
        throw std::logic_error("unused");
    }
    QString thumbUrl(const QString &, const QString &, const QString &) const override { return {}; }
    QString playerUrl(const QString &, const QString &, const QString &, const std::optional<QString> &,
                      const std::optional<QString> &, const std::optional<QString> &, bool,
                      const QString &) const override
    {
        return {};
    }
};

} // namespace tarvo::test
