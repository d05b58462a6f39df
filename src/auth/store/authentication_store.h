#pragma once

#include "auth/models/server.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class CredentialStore;
class PreferenceStore;

// The stored servers and their users: one JSON document (version 2) under
// "authentication_store_json" in the preference store. Tokens never enter the
// document; they live in the credential store.
class AuthenticationStore {
public:
    static constexpr const char *kDocumentKey = "authentication_store_json";
    static constexpr int kVersion = 2;

    AuthenticationStore(PreferenceStore &store, std::shared_ptr<CredentialStore> credentials);
    ~AuthenticationStore();

    // Loads the document and moves tokens left in it by older versions into
    // the credential store.
    QCoro::Task<void> init();
    bool isInitialized() const { return m_opened; }

    QList<Server> getServers() const;
    std::optional<Server> getServer(const QString &id) const;
    QCoro::Task<void> putServer(Server server);
    QCoro::Task<void> removeServer(QString id);

    QList<PrivateUser> getUsers(const QString &serverId) const;
    std::optional<PrivateUser> getUser(const QString &serverId, const QString &userId) const;
    QCoro::Task<void> putUser(PrivateUser user);
    QCoro::Task<void> removeUser(QString serverId, QString userId);

    // The user's token: own credential entry, else a token still in the
    // document, else the older per-server entry.
    QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId);

    CredentialStore &credentials() { return *m_credentials; }
    // The stored document as text (what the preference store holds).
    QString documentText() const;

    static QString formatDateTime(const QDateTime &time);
    static QDateTime parseDateTime(const QString &text);

private:
    struct Doc;
    QCoro::Task<void> save();
    QCoro::Task<void> migrateTokens(QStringList pending);
    QCoro::Task<void> moveToken(QString serverId, QString userId);
    void finishTokenMove(const QString &serverId, const QString &userId);
    QCoro::Task<void> deleteTokens(QString serverId, QStringList userIds);
    QStringList usersWithDocumentTokens() const;
    void dropDocumentToken(const QString &serverId, const QString &userId);
    std::optional<QString> documentToken(const QString &serverId, const QString &userId) const;
    void loadText(const QString &text);

    PreferenceStore &m_store;
    std::shared_ptr<CredentialStore> m_credentials;
    std::unique_ptr<Doc> d;
    bool m_opened = false;
    int m_movedTokens = 0;
};

} // namespace tarvo
