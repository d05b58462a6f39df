/*
 * Presents the server-messages service to the chrome. No copy of the list is kept: messages()
 * converts it anew at each call, and the service's changed signal is passed on so the chrome knows
 * when to ask again. Marking read goes back to the service as detached work.
 */
#include "di/adapters/chrome_messages_adapter.h"

#include "async_support/detached_task.h"
#include "data/services/server_messages_service.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcChromeMessages, "tarvotv.messages")

namespace {

ChromeMessageColor chromeColor(ServerMessageColor color)
{
    switch (color) {
    case ServerMessageColor::green: return ChromeMessageColor::Green;
    case ServerMessageColor::red: return ChromeMessageColor::Red;
    case ServerMessageColor::yellow: return ChromeMessageColor::Yellow;
    case ServerMessageColor::blue: return ChromeMessageColor::Blue;
    case ServerMessageColor::white: return ChromeMessageColor::White;
    }
    // Reached only by a value outside the enumeration.
    return ChromeMessageColor::White;
}

} // namespace

ChromeMessagesAdapter::ChromeMessagesAdapter(std::shared_ptr<ServerMessagesService> service, QObject *parent)
    : ChromeMessagesSource(parent)
    , m_service(std::move(service))
{
    connect(m_service.get(), &ServerMessagesService::changed, this, &ChromeMessagesSource::changed);
}

QList<ChromeServerMessage> ChromeMessagesAdapter::messages() const
{
    QList<ChromeServerMessage> out;
    for (const ServerMessage &m : m_service->messages()) {
        ChromeServerMessage row;
        row.id = m.id;
        row.title = m.title;
        row.body = m.body;
        row.color = chromeColor(m.color);
        // The chrome's row has no optional fields: a message without an action gets empty texts,
        // and one without a time an invalid QDateTime.
        row.actionLabel = m.actionLabel.value_or(QString());
        row.actionUrl = m.actionUrl.value_or(QString());
        row.created = m.createdUtc.value_or(QDateTime());
        out.append(row);
    }
    return out;
}

QSet<QString> ChromeMessagesAdapter::readIds() const { return m_service->readIds(); }

void ChromeMessagesAdapter::markRead(const QString &id)
{
    // Returns without waiting for the mark. The adapter emits nothing itself, so the chrome hears
    // of the result through the service's signal.
    runDetached(m_service->markRead(id), lcChromeMessages, "marking a message read");
}

void ChromeMessagesAdapter::markAllRead() { runDetached(m_service->markAllRead(), lcChromeMessages, "marking the messages read"); }

} // namespace tarvo
