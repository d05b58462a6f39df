/*
 * Keeps two entries, a webhook address and a role, in the credential store handed to the
 * constructor, each under its own fixed key. Reads, writes and removals are coroutines that go
 * straight to that store, so no copy is held here and a read sees what the store has at that
 * moment. The playback hook finishes at once without touching either entry.
 */
#include "data/services/discord_stage_announcer.h"

#include "preference/secret_store.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace tarvo {

const QString &DiscordStageAnnouncer::webhookKey()
{
    // Stored entries are found by this exact text, so changing it would leave an address saved
    // earlier out of reach.
    static const QString key = QStringLiteral("tarvotv_discord_stage_webhook");
    return key;
}

const QString &DiscordStageAnnouncer::roleKey()
{
    static const QString key = QStringLiteral("tarvotv_discord_announcement_role");
    return key;
}

DiscordStageAnnouncer::DiscordStageAnnouncer(std::shared_ptr<SecretStore> secrets, QObject *parent)
    : QObject(parent), m_secrets(std::move(secrets)), m_network(std::make_unique<QNetworkAccessManager>()),
      m_status(QStringLiteral("Announcements are off."))
{
    m_network->setTransferTimeout(kTimeoutMs);
    // Under the manual policy Qt hands a redirect answer back as it is and does not request the
    // new address.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

DiscordStageAnnouncer::~DiscordStageAnnouncer() = default;

QCoro::Task<void> DiscordStageAnnouncer::onPlaybackStarted() { co_return; }

QCoro::Task<std::optional<QString>> DiscordStageAnnouncer::readWebhookUrl()
{
    std::optional<QString> value = co_await m_secrets->get(webhookKey());
    co_return value;
}

QCoro::Task<void> DiscordStageAnnouncer::writeWebhookUrl(QString url)
{
    // Only the ends are trimmed. Blank input is still passed to set() as an empty string, while
    // deleteWebhookUrl() is what removes the entry.
    co_await m_secrets->set(webhookKey(), url.trimmed());
}

QCoro::Task<void> DiscordStageAnnouncer::deleteWebhookUrl() { co_await m_secrets->remove(webhookKey()); }

QCoro::Task<std::optional<QString>> DiscordStageAnnouncer::readAnnouncementRole()
{
    std::optional<QString> value = co_await m_secrets->get(roleKey());
    co_return value;
}

QCoro::Task<void> DiscordStageAnnouncer::writeAnnouncementRole(std::optional<QString> role)
{
    if (!role) {
        co_await m_secrets->remove(roleKey());
        co_return;
    }
    co_await m_secrets->set(roleKey(), *role);
}

} // namespace tarvo
