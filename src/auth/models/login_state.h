/*
 * Carries how a sign-in ended: a kind, and the fields that belong to it. The factories fill
 * matching fields together, so callers test isAuthenticated or the kind before reading the rest.
 */
#pragma once

#include <QString>

#include <optional>

namespace tarvo {

// The outcome of a sign-in.
struct LoginState {
    enum class Kind { Authenticated, ApiClientError, ServerUnavailable, UntrustedCertificate };

    // Failure is the default, so a state left unfilled does not count as signed in; apiClientError
    // relies on this and sets no kind.
    Kind kind = Kind::ApiClientError;
    QString userId;   // Authenticated
    QString serverId; // Authenticated
    QString message;  // ApiClientError, shown unchanged
    std::optional<QString> errorKind;
    std::optional<int> statusCode;

    static LoginState authenticated(QString userId, QString serverId)
    {
        LoginState s;
        s.kind = Kind::Authenticated;
        s.userId = std::move(userId);
        s.serverId = std::move(serverId);
        return s;
    }
    static LoginState apiClientError(QString message, std::optional<QString> errorKind = std::nullopt,
                                     std::optional<int> statusCode = std::nullopt)
    {
        LoginState s;
        s.message = std::move(message);
        s.errorKind = std::move(errorKind);
        s.statusCode = statusCode;
        return s;
    }
    // For kinds that need no details; ids and message stay empty.
    static LoginState of(Kind kind)
    {
        LoginState s;
        s.kind = kind;
        return s;
    }
    bool isAuthenticated() const { return kind == Kind::Authenticated; }
};

} // namespace tarvo
