#include "playback/services/server_transcode_capabilities.h"

#include <server_core/api/admin_system_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcTranscodeCapabilities, "tarvotv.playback.transcode")

QCoro::Task<void> ServerTranscodeCapabilities::refresh(std::shared_ptr<MediaServerClient> client)
{
    const FlowTicket life = m_lifetime.join();
    const int refresh = ++m_refreshes;
    m_hevc = false;
    if (!client || !client->capabilities().administration)
        co_return;
    bool hevc = false;
    try {
        const nlohmann::json encoding = co_await client->adminSystemApi().getNamedConfiguration(QStringLiteral("encoding"));
        const auto found = encoding.is_object() ? encoding.find("AllowHevcEncoding") : encoding.end();
        hevc = encoding.is_object() && found != encoding.end() && found->is_boolean() && found->get<bool>();
    } catch (const std::exception &error) {
        qCDebug(lcTranscodeCapabilities) << "encoding configuration unavailable:" << error.what();
    }
    if (!life || refresh != m_refreshes)
        co_return;
    m_hevc = hevc;
}

} // namespace tarvo
