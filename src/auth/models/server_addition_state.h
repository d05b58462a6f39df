#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// Why adding a server failed: every candidate tried and what the last one said.
struct ServerUnableToConnect {
    QStringList candidates;
    QString lastAddress;
    QString errorType;
    std::optional<int> statusCode;
    std::optional<QString> detail;
    // The first candidate that failed on a certificate that did not verify.
    std::optional<QString> selfSignedCandidate;
    // SHA-256 (hex) of the certificate that candidate presented, for the
    // confirmation dialog to pin.
    QString selfSignedCertificateSha256;
};

// Progress published while a server is being added.
struct ServerAdditionState {
    enum class Kind { ServerConnecting, ServerConnected, ServerUnableToConnect };
    Kind kind = Kind::ServerConnecting;
    QString serverId; // ServerConnected
    std::optional<tarvo::ServerUnableToConnect> failure;
};

} // namespace tarvo
