/*
 * Answers whether Seerr is available by asking the shared PluginSyncService each time, and passes
 * that service's change signal on as the source's own.
 */
#include "app/adapters/chrome_plugin_adapter.h"

#include "data/services/plugin_sync_service.h"

namespace tarvo {

ChromePluginAdapter::ChromePluginAdapter(std::shared_ptr<PluginSyncService> plugin, QObject *parent)
    : ChromePluginSource(parent)
    , m_plugin(std::move(plugin))
{
    connect(m_plugin.get(), &PluginSyncService::changed, this, &ChromePluginSource::changed);
}

bool ChromePluginAdapter::seerrAvailable() const { return m_plugin->seerrAvailable(); }

} // namespace tarvo
