#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

enum class WebDiagnosticsFailureReason { Cors, MixedContent };

std::optional<WebDiagnosticsFailureReason> webDiagnosticsFailureReasonFromQuery(const QString &text);

// Server addresses configured for a browser build; a desktop build has none.
struct WebRuntimeConfig {
    QStringList serverAddresses;
};
WebRuntimeConfig webRuntimeConfig();

} // namespace tarvo
