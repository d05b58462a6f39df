#pragma once

// A loopback stand-in for the companion plugin's request-service routes: the
// link status, sign-in, quick connect and sign-out under "/Velkora/Seerr/", and
// a few of the service's own operations under "/Velkora/Seerr/Api/". Every
// request must carry the plugin's token header; others get 401.

#include "fakes/fake_http_server.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::test {

class FakeSeerrService {
public:
    using json = nlohmann::json;

    QString token = QStringLiteral("media-token");
    // Link status.
    bool enabled = true;
    bool authenticated = false;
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
    std::map<QString, std::pair<int, json>> failures;
    // Search answers by the asked "query", before the one of "GET search".
    std::map<QString, json> searches;
    // A test's own answers to "<METHOD> <path below Api/>", asked before the
    // others: a status and body, or none for the usual answer.
    std::function<std::optional<std::pair<int, json>>(const QString &key, const FakeRequest &request)> route;
    // Named faults of one operation ("<METHOD> <path below Api/>"), answered
    // as they are (never wrapped) in place of its usual answer until
    // clearFault(key):
    void answerNoSeasonsLeft(const QString &key);            // 202, an empty object
    void refuseWithoutMessage(const QString &key);           // 401 without a body
    void refuseOverQuota(const QString &key);                // 403 naming the quota
    void refuseBlocklisted(const QString &key);              // 403 naming the blocklist
    void refuseAsDuplicate(const QString &key);              // 409, already requested
    void failWithServerError(const QString &key, const std::string &message = "down"); // 500
    void answerWithoutBody(const QString &key);              // 200 with nothing in it
    void answerWithList(const QString &key);                 // 200, a list where an object belongs
    void clearFault(const QString &key) { m_faults.erase(key); }

    // Every answer of the service (not of the plugin's own routes) as the
    // plugin may forward it: {"FileContents": the body in Base64}.
    bool envelope = false;

    // Answers shaped as the client's records read them.
    static json discoverEntry(qint64 id, const std::string &mediaType, const std::string &title,
                              const std::string &overview = {}, std::optional<int> status = {});
    static json discoverPage(const json &results, int page = 1, int totalPages = 1);
    static json movieDetails(qint64 id, const std::string &title, const std::string &overview,
                             std::optional<int> status = {});
    static json user(qint64 id, qint64 permissions);
    // Serves films under the service's routes: the trending list of them
    // all, each one's details with empty recommendations and similar titles,
    // search by exact title, and the signed-in user (an administrator).
    void serveMovies(const std::vector<json> &details);
    // The download managers' calendars through the plugin ("Radarr" and
    // "Sonarr"): the answer and its status, or a text body that is not JSON.
    std::map<QString, json> calendars;
    int calendarStatus = 200;
    QByteArray calendarText;

    // Listens on 127.0.0.1 with a free port.
    FakeSeerrService();
    // Mounted on another server (the fake media server, as the plugin sits on
    // it): answers the paths the host has no route for, and `authorised`
    // decides in place of the token above.
    FakeSeerrService(FakeHttpServer &host, std::function<bool(const FakeRequest &)> authorised);

    FakeHttpServer &http() { return *m_http; }
    QString baseUrl() const { return m_http->origin(); }
    int count(const QString &pathPattern, const QByteArray &method = {}) const;
    QList<FakeRequest> requests(const QString &pathPattern) const;

private:
    FakeResponse handle(const FakeRequest &r);
    FakeResponse login(const json &body);

    std::map<QString, FakeResponse> m_faults;
    std::unique_ptr<FakeHttpServer> m_own;
    FakeHttpServer *m_http = nullptr;
    std::function<bool(const FakeRequest &)> m_authorised;
};

} // namespace tarvo::test
