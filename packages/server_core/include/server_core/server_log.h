#pragma once

#include <QString>

#include <functional>

namespace tarvo {

enum class ServerLogLevel { debug, info, warning, error };

// The process-wide sink for diagnostic lines of the server packages. Unset at
// start; the log service installs it while diagnostic logging is on. Lines
// emitted while it is unset are lost. Lines must never carry secrets: callers
// pass URLs through maskSecretsInUrl first.
class ServerLog {
public:
    using Sink = std::function<void(const QString &channel, ServerLogLevel level, const QString &message,
                                    const QString &error)>;

    static void setSink(Sink sink);
    static void clearSink();
    static bool hasSink();

    // Hands the line to the sink when one is set ("emit" is a Qt keyword).
    static void emitLine(const QString &channel, ServerLogLevel level, const QString &message,
                         const QString &error = {});
    // emitLine on the channel "network".
    static void network(const QString &message, ServerLogLevel level = ServerLogLevel::debug,
                        const QString &error = {});
};

} // namespace tarvo
