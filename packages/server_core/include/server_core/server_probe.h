#pragma once

#include "server_core/server_type.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class HttpClient;

class HttpClientException;

inline constexpr const char *kProbePaths[] = {"/System/Info/Public", "/emby/System/Info/Public"};

struct ServerProbeResult {
    std::shared_ptr<const nlohmann::json> info; // the public information document, as decoded
    ServerType serverType = ServerType::jellyfin;
    QString baseUrl; // scheme://authority[/base path], no trailing "/"
    // Set when the answer came from another host, scheme or port than the
    // address asked (after redirects): the caller must let the user confirm the
    // new address before adopting it. Holds the address as asked.
    std::optional<QString> redirectedFrom;

    const nlohmann::json &document() const { return *info; }
};

// Asks "/System/Info/Public", then "/emby/System/Info/Public", following
// redirects by hand (at most five per path, never from https to http). Gives
// nothing when no usable document answered; throws the last HttpClientException
// when a path failed at the transport level and none answered. The client must
// not follow redirects itself and must accept every status below 400; the
// caller owns and closes it.
QCoro::Task<std::optional<ServerProbeResult>> probeServerPublicInfo(std::shared_ptr<HttpClient> client,
                                                                    QString address);

// A client set up for probing: connect timeout 10 s, receive timeout 15 s,
// no redirects, statuses below 400 accepted, the server transport configured.
std::shared_ptr<HttpClient> createProbeClient(const QByteArray &pinnedCertificateSha256 = {});

// The base URL from the URL that answered the probe.
QString resolveProbeBaseUrl(const QUrl &finalUrl);

// True for a failure caused by a certificate that did not verify.
bool isUntrustedCertificate(const HttpClientException &error);

} // namespace tarvo
