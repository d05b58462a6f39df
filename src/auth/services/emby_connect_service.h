#pragma once

#include "server_core/device_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;
struct HttpOutcome;

struct EmbyConnectUser {
    QString connectUserId;
    QString name;

    static EmbyConnectUser fromJson(const nlohmann::json &json);
};

// The account service's answer to a sign-in.
struct EmbyConnectAuthResponse {
    QString connectAccessToken;
    EmbyConnectUser user;

    static EmbyConnectAuthResponse fromJson(const nlohmann::json &json);
};

// One server linked to an Emby Connect account.
struct EmbyConnectServer {
    QString accessKey; // the server access key of this account: a secret
    QString name;
    std::optional<QString> url;
    std::optional<QString> localAddress;

    // The addresses to try, remote first; an address without a scheme is
    // tried with https, then http.
    QStringList candidateAddresses() const;

    static EmbyConnectServer fromJson(const nlohmann::json &json);
};

struct EmbyConnectExchangeResult {
    QString localUserId;
    QString accessToken;
    QString baseUrl; // derived from the exchange address that answered
};

// The HTTP protocol of Emby's account service and of a server's token
// exchange. The account service's address is injectable (tests use a
// loopback fake). The sign-in credentials travel in the request body only.
class EmbyConnectService {
public:
    static constexpr const char *kDefaultBaseUrl = "https://connect.emby.media/service/";
    static constexpr int kTimeoutMs = 15000;

    explicit EmbyConnectService(DeviceInfo device, QString baseUrl = QString::fromLatin1(kDefaultBaseUrl));
    ~EmbyConnectService();

    QCoro::Task<EmbyConnectAuthResponse> authenticate(QString nameOrEmail, QString password);
    QCoro::Task<QList<EmbyConnectServer>> getServers(QString connectAccessToken, QString connectUserId);
    QCoro::Task<EmbyConnectExchangeResult> exchange(QString accessKey, QString connectUserId, QString serverAddress);

    QString baseUrl() const { return m_baseUrl; }
    // "Client/Version" of the client identity.
    QString applicationHeader() const;

    // "<address>/Connect/Exchange", then "<origin>/emby/Connect/Exchange".
    static QList<QUrl> exchangeUris(const QString &serverAddress);
    static QString baseUrlFromExchangeUri(const QUrl &uri);
    // The form body of a sign-in (every reserved character percent-encoded).
    static QByteArray authenticationForm(const QString &nameOrEmail, const QString &password);

private:
    static QCoro::Task<HttpOutcome> exchangeAt(std::shared_ptr<HttpClient> client, QUrl uri, QString accessKey,
                                               QString connectUserId, QByteArray application, QByteArray authorization);

    DeviceInfo m_device;
    QString m_baseUrl;
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
