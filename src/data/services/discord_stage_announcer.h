#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tarvo {

class SecretStore;

// The hook through which playback starts could be announced in a Discord stage
// channel. The desktop build announces nothing; the announcer only keeps its
// two credential entries. The webhook address is a secret: it stays in the
// credential store and is never logged or shown.
class DiscordStageAnnouncer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    static constexpr int kTimeoutMs = 8000;
    static const QString &webhookKey();
    static const QString &roleKey();

    // The process-wide announcer over the system credential store.

    explicit DiscordStageAnnouncer(std::shared_ptr<SecretStore> secrets, QObject *parent = nullptr);
    ~DiscordStageAnnouncer() override;

    QString status() const { return m_status; }

    // Called each time playback starts; does nothing on the desktop.
    QCoro::Task<void> onPlaybackStarted();

    QCoro::Task<std::optional<QString>> readWebhookUrl();
    QCoro::Task<void> writeWebhookUrl(QString url);
    QCoro::Task<void> deleteWebhookUrl();
    QCoro::Task<std::optional<QString>> readAnnouncementRole();
    // An absent role deletes the entry.
    QCoro::Task<void> writeAnnouncementRole(std::optional<QString> role);

    // The announcer's own HTTP client: 8-s time-out, no redirects.
    QNetworkAccessManager &network() const { return *m_network; }

signals:
    void statusChanged();

private:
    std::shared_ptr<SecretStore> m_secrets;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QString m_status;
};

} // namespace tarvo
