/*
 * Reads the request service's state from the plugin client at each call and passes on its changes,
 * holding it weakly.
 */
#include "di/adapters/chrome_plugin_adapter.h"

#include "data/services/plugin_sync_service.h"

namespace tarvo {

ChromePluginAdapter::ChromePluginAdapter(std::shared_ptr<PluginSyncService> plugin, QObject *parent)
    : ChromePluginSource(parent)
    , m_plugin(plugin)
{
    connect(plugin.get(), &PluginSyncService::changed, this, &ChromePluginSource::changed);
}

bool ChromePluginAdapter::seerrAvailable() const
{
    const std::shared_ptr<PluginSyncService> plugin = m_plugin.lock();
    return plugin && plugin->seerrAvailable();
}

QString ChromePluginAdapter::seerrLabel() const
{
    const std::shared_ptr<PluginSyncService> plugin = m_plugin.lock();
    // Once the plugin service is gone, the base class's own label is used.
    return plugin ? plugin->seerrLabel() : ChromePluginSource::seerrLabel();
}

} // namespace tarvo
