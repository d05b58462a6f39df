#pragma once

// The titles of the group queue's items, for the queue's rows: each asked of
// the server once, kept for the manager's life, and told by `arrived` when
// one comes in. A failed lookup is asked again the next time.

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

class SyncPlayItemTitles final : public QObject {
    Q_OBJECT
public:
    // The client the titles are asked of (none: nothing is asked).
    explicit SyncPlayItemTitles(std::function<std::shared_ptr<MediaServerClient>()> client, QObject *parent = nullptr);
    ~SyncPlayItemTitles() override;

    // The kept title, else none while it is asked for.
    std::optional<QString> titleFor(const QString &itemId);

signals:
    void arrived();

private:
    QCoro::Task<void> fetch(QString itemId);

    std::function<std::shared_ptr<MediaServerClient>()> m_client;
    QHash<QString, QString> m_titles;
    QSet<QString> m_requests;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
