#pragma once

#include <async_support/flow_guard.h>
#include <QCoroTask>

#include <memory>

namespace tarvo {

class MediaServerClient;

// What the active server's transcoder may produce: whether it may encode
// HEVC (Jellyfin's "encoding" configuration). Unknown counts as no.
class ServerTranscodeCapabilities {
public:
    ServerTranscodeCapabilities() = default;
    ServerTranscodeCapabilities(const ServerTranscodeCapabilities &) = delete;
    ServerTranscodeCapabilities &operator=(const ServerTranscodeCapabilities &) = delete;

    int refreshCount() const { return m_refreshes; }
    bool mayEncodeHevc() const { return m_hevc; }
    // Resets the answer and asks the server; a newer refresh discards the
    // answer of an older one, failures leave no.
    QCoro::Task<void> refresh(std::shared_ptr<MediaServerClient> client);
    void dispose() {}

private:
    int m_refreshes = 0;
    bool m_hevc = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
