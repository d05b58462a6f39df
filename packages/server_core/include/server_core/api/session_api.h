/*
 * Declares how a client lists the server's sessions and controls one of them: a caller takes a
 * session id from the list and passes it to a command call. Commands answer no data, so their
 * effect shows only in a later reading of the sessions. Only reportCapabilities works without a
 * session id, as it describes the caller itself.
 */
#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

class SessionApi {
public:
    virtual ~SessionApi() = default;
    // The server's sessions, a JSON list of objects.
    virtual QCoro::Task<nlohmann::json> getSessions(std::optional<QString> controllableByUserId = std::nullopt) = 0;
    // Positions are in ticks of 100 ns, so 90 s is 900,000,000. To choose only a subtitle stream,
    // pass std::nullopt for the start position and audio stream before it.
    virtual QCoro::Task<void> sendPlayCommand(QString sessionId, QStringList itemIds, QString playCommand,
                                              std::optional<qint64> startPositionTicks = std::nullopt,
                                              std::optional<int> audioStreamIndex = std::nullopt,
                                              std::optional<int> subtitleStreamIndex = std::nullopt,
                                              std::optional<QString> mediaSourceId = std::nullopt) = 0;
    virtual QCoro::Task<void> sendPlayStateCommand(QString sessionId, QString command,
                                                   std::optional<qint64> seekPositionTicks = std::nullopt) = 0;
    virtual QCoro::Task<void> sendGeneralCommand(QString sessionId, QString command,
                                                 std::optional<QMap<QString, QString>> arguments = std::nullopt) = 0;
    virtual QCoro::Task<void> sendMessage(QString sessionId, QString text) = 0;
    virtual QCoro::Task<void> reportCapabilities(nlohmann::ordered_json capabilities) = 0;
};

} // namespace tarvo
