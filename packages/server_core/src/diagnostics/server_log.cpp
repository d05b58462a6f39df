#include "server_core/server_log.h"

namespace tarvo {

namespace {
ServerLog::Sink &sink()
{
    static ServerLog::Sink s;
    return s;
}
} // namespace

void ServerLog::setSink(Sink s) { sink() = std::move(s); }
void ServerLog::clearSink() { sink() = nullptr; }
bool ServerLog::hasSink() { return bool(sink()); }

void ServerLog::emitLine(const QString &channel, ServerLogLevel level, const QString &message, const QString &error)
{
    // Copy so that a sink that replaces itself while logging stays valid.
    if (auto s = sink())
        s(channel, level, message, error);
}

void ServerLog::network(const QString &message, ServerLogLevel level, const QString &error)
{
    emitLine(QStringLiteral("network"), level, message, error);
}

} // namespace tarvo
