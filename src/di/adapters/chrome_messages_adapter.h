#pragma once

// The chrome's server messages over the server-messages service: the list,
// the read marks and marking read.

#include "ui/components/chrome/chrome_services.h"

#include <memory>

namespace tarvo {

class ServerMessagesService;

class ChromeMessagesAdapter final : public ChromeMessagesSource {
    Q_OBJECT
public:
    explicit ChromeMessagesAdapter(std::shared_ptr<ServerMessagesService> service, QObject *parent = nullptr);

    QList<ChromeServerMessage> messages() const override;
    QSet<QString> readIds() const override;
    void markRead(const QString &id) override;
    void markAllRead() override;

private:
    std::shared_ptr<ServerMessagesService> m_service;
};

} // namespace tarvo
