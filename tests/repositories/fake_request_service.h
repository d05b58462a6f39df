/*
 * Answers HTTP requests from state that a test sets through public fields, and lets the test look
 * at what was requested afterwards. Requests reach handle() through the server's fallback, which
 * checks the token, then the fixed routes, then the tables of prepared answers. Sign-in and
 * sign-out change the same authenticated flag that the status route reports, so a test can follow
 * a whole session through the fake.
 */
#pragma once

// A loopback stand-in for the companion plugin's request-service routes: the
// link status, sign-in, quick connect and sign-out under "/Velkora/Seerr/", and
// a few of the service's own operations under "/Velkora/Seerr/Api/". Every
// request must carry the plugin's token header; others get 401.

#include "fakes/fake_http_server.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <map>

namespace tarvo::test {

class FakeRequestService {
public:
    using json = nlohmann::json;

    QString token = QStringLiteral("media-token");
    // Link status.
    bool enabled = true;
    // A test may preset this; a successful login() sets it and a Logout request clears it.
    bool authenticated = false;
    // Used by the Status route alone; the body keeps its usual fields whatever the code.
    int statusCode = 200;
    // Password sign-in: accepted user name and password.
    QString acceptedUser = QStringLiteral("ada");
    QString acceptedPassword = QStringLiteral("secret");
    json loginAnswer = {{"success", true}, {"seerrUserId", 7}};
    // Quick connect: the whole answer and its status.
    json quickConnectAnswer = {{"success", false}, {"errorCode", "quickconnect_disabled"}};
    int quickConnectStatus = 200;
    // The service: "<METHOD> <path below Api/>" -> answer (status 200), or a fault.
    std::map<QString, json> answers;
    // Status and body, looked up before answers, so an entry here wins when both maps hold the
    // same key.
    std::map<QString, std::pair<int, json>> failures;

    FakeRequestService()
    {
        if (!m_http.listen())
            qFatal("request-service fake did not start");
        // The handler captures this, so the object must stay at its address while the server can
        // call it.
        m_http.setFallback([this](const FakeRequest &r) { return handle(r); });
    }

    FakeHttpServer &http() { return m_http; }
    QString baseUrl() const { return m_http.origin(); }
    // The pattern is unanchored: "Status" matches anywhere in the path unless the caller adds ^ or
    // $. An empty method counts requests of every method.
    int count(const QString &pathPattern, const QByteArray &method = {}) const
    {
        const QRegularExpression re(pathPattern);
        int n = 0;
        for (const auto &r : m_http.requests())
            n += (method.isEmpty() || r.method == method) && re.match(r.path).hasMatch() ? 1 : 0;
        return n;
    }
    QList<FakeRequest> requests(const QString &pathPattern) const
    {
        const QRegularExpression re(pathPattern);
        QList<FakeRequest> out;
        for (const auto &r : m_http.requests())
            if (re.match(r.path).hasMatch())
                out.append(r);
        return out;
    }

private:
    FakeResponse handle(const FakeRequest &r)
    {
        // Built anew for each request, so changing token in mid-test makes requests with the
        // earlier one fail with 401.
        const QByteArray expected = "MediaBrowser Token=\"" + token.toUtf8() + '"';
        if (r.header("Authorization") != expected)
            return FakeResponse::json(json{{"message", "Unauthorized"}}, 401);
        static const QString root = QStringLiteral("/Velkora/Seerr/");
        if (!r.path.startsWith(root))
            return FakeResponse::json(json{{"error", "no route"}}, 404);
        const QString rest = r.path.mid(root.size());
        if (rest == QStringLiteral("Status") && r.method == "GET")
            return FakeResponse::json(json{{"enabled", enabled}, {"authenticated", authenticated}, {"seerrUserId", 7},
                                           {"permissions", 2}},
                                      statusCode);
        if (rest == QStringLiteral("Login") && r.method == "POST")
            return login(r.json());
        if (rest == QStringLiteral("Logout") && r.method == "DELETE") {
            authenticated = false;
            return FakeResponse::empty(204);
        }
        if (!rest.startsWith(QStringLiteral("Api/")))
            return FakeResponse::json(json{{"error", "no route"}}, 404);
        // Drops the four characters of "Api/": a GET for "/Velkora/Seerr/Api/user/7" gives the key
        // "GET user/7".
        const QString key = QString::fromLatin1(r.method) + QLatin1Char(' ') + rest.mid(4);
        if (auto f = failures.find(key); f != failures.end())
            return FakeResponse::json(f->second.second, f->second.first);
        if (auto a = answers.find(key); a != answers.end())
            return FakeResponse::json(a->second);
        // Writes without an entry succeed with no body, so a test need only prepare those whose
        // answer matters; an unprepared GET gets 404.
        if (r.method != "GET")
            return FakeResponse::empty(204);
        return FakeResponse::json(json{{"message", "Not found"}}, 404);
    }

    FakeResponse login(const json &body)
    {
        if (body.value("authType", "") == "quickconnect") {
            // Only the success field decides this, not quickConnectStatus; an answer without that
            // field leaves the flag as it was.
            if (quickConnectAnswer.value("success", false))
                authenticated = true;
            return FakeResponse::json(quickConnectAnswer, quickConnectStatus);
        }
        if (QString::fromStdString(body.value("username", "")) == acceptedUser
            && QString::fromStdString(body.value("password", "")) == acceptedPassword) {
            authenticated = true;
            return FakeResponse::json(loginAnswer);
        }
        // Refusal is told by success being false in the body; no error status is passed, and
        // authenticated keeps its earlier value.
        return FakeResponse::json(json{{"success", false}, {"error", "Invalid credentials"}});
    }

    FakeHttpServer m_http;
};

} // namespace tarvo::test
