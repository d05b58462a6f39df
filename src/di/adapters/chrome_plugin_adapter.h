#pragma once

// The chrome's companion plugin over the plugin client: whether the request
// service is switched on through it, so the bars offer its entry, and under
// which name.

#include "ui/components/chrome/chrome_services.h"

#include <memory>

namespace tarvo {

class PluginSyncService;

class ChromePluginAdapter final : public ChromePluginSource {
    Q_OBJECT
public:
    explicit ChromePluginAdapter(std::shared_ptr<PluginSyncService> plugin, QObject *parent = nullptr);

    bool seerrAvailable() const override;
    QString seerrLabel() const override;

private:
    // Not kept alive by the chrome: the registry ends it with the session's services.
    std::weak_ptr<PluginSyncService> m_plugin;
};

} // namespace tarvo
