#pragma once

#include <QString>

namespace tarvo {

// Qt and QML print URLs of failed loads and network errors verbatim; images of
// signed-in users carry their access token in the query. Every message that
// reaches the process-wide log passes through maskSecretsInLogText first.

// The text with the value of every credential "key=value" entry (api_key,
// ApiKey, tokens, passwords, ...) and every quoted Token="..." replaced by "***".
QString maskSecretsInLogText(const QString &text);

// Installs a message handler that masks secrets and hands the message on to
// the handler that was installed before it. Idempotent.
void installSecretMaskingMessageHandler();

} // namespace tarvo
