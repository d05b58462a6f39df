/*
 * Maps query text to a failure reason and supplies an empty runtime configuration.
 */
#include "platform/web_diagnostics.h"

namespace tarvo {

std::optional<WebDiagnosticsFailureReason> webDiagnosticsFailureReasonFromQuery(const QString &text)
{
    // " Mixed-Content " matches too; empty or unknown text gives nullopt.
    const QString key = text.trimmed().toLower();
    if (key == QLatin1String("cors"))
        return WebDiagnosticsFailureReason::Cors;
    if (key == QLatin1String("mixed-content"))
        return WebDiagnosticsFailureReason::MixedContent;
    return std::nullopt;
}

WebRuntimeConfig webRuntimeConfig() { return {}; }

} // namespace tarvo
