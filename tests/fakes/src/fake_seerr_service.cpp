/*
 * Answers a request service's HTTP calls from tables that a test fills in, on a server of its own
 * or as the fallback of a host server. Every request enters through handle(), which settles
 * authorisation, then serves the status, login, logout and calendar paths itself. What lies under
 * "Api/" becomes a key such as "GET movie/5", looked up in a fixed order of hooks, faults,
 * failures and answers. Login and logout change the authenticated flag that the status answer
 * reports. The static builders make the JSON bodies, and serveMovies() combines them into a small
 * working catalogue.
 */
#include "fakes/fake_seerr_service.h"

#include <QRegularExpression>

namespace tarvo::test {

// m_http is taken from m_own, so m_own has to be declared before it in the class. m_authorised
// stays empty here, which makes handle() check the Authorization header itself.
FakeSeerrService::FakeSeerrService()
    : m_own(std::make_unique<FakeHttpServer>())
    , m_http(m_own.get())
{
    if (!m_http->listen())
        qFatal("request-service fake did not start");
    m_http->setFallback([this](const FakeRequest &r) { return handle(r); });
}

// The host is borrowed and must outlive this object's use of it. The fallback captures this, so
// this object must also live as long as the host serves requests. An empty authorised function
// would select the header check instead.
FakeSeerrService::FakeSeerrService(FakeHttpServer &host, std::function<bool(const FakeRequest &)> authorised)
    : m_http(&host)
    , m_authorised(std::move(authorised))
{
    m_http->setFallback([this](const FakeRequest &r) { return handle(r); });
}

// The pattern may match anywhere in the path unless it is anchored: "Api/request" also counts
// "Api/request/count". An empty method counts all methods.
int FakeSeerrService::count(const QString &pathPattern, const QByteArray &method) const
{
    const QRegularExpression re(pathPattern);
    int n = 0;
    for (const auto &r : m_http->requests())
        n += (method.isEmpty() || r.method == method) && re.match(r.path).hasMatch() ? 1 : 0;
    return n;
}

QList<FakeRequest> FakeSeerrService::requests(const QString &pathPattern) const
{
    const QRegularExpression re(pathPattern);
    QList<FakeRequest> out;
    for (const auto &r : m_http->requests())
        if (re.match(r.path).hasMatch())
            out.append(r);
    return out;
}

FakeResponse FakeSeerrService::handle(const FakeRequest &r)
{
    static const QString root = QStringLiteral("/Velkora/Seerr/");
    // On a host, a path outside the prefix is simply an unknown route, so it gets 404 before any
    // authorisation. On its own server the check comes first, and such a path gets 404 only with
    // an accepted header.
    if (m_authorised && !r.path.startsWith(root))
        return FakeResponse::json(json{{"error", "no route"}}, 404);
    // The plugin's header: the client's identity and the token, in the MediaBrowser scheme.
    const QByteArray header = r.header("Authorization");
    // Client must come first and the token last; DeviceId and Version may stand in either order
    // between them. The token is read at each request, so a test can change it midway.
    const bool accepted = header.startsWith("MediaBrowser Client=\"") && header.contains(", DeviceId=\"")
                          && header.contains(", Version=\"") && header.endsWith(", Token=\"" + token.toUtf8() + '"');
    if (m_authorised ? !m_authorised(r) : !accepted)
        return FakeResponse::json(json{{"message", "Unauthorized"}}, 401);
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
    // The first path segment picks the calendar. A set calendarText wins over the tables and is
    // sent as it stands, so it need not be valid JSON. A segment with no calendar gets an empty
    // list.
    if (rest.endsWith(QStringLiteral("/Calendar")) && r.method == "GET") {
        if (!calendarText.isEmpty())
            return FakeResponse::text(calendarText, calendarStatus);
        const auto answer = calendars.find(rest.section(QLatin1Char('/'), 0, 0));
        return FakeResponse::json(answer == calendars.end() ? json::array() : answer->second, calendarStatus);
    }
    if (!rest.startsWith(QStringLiteral("Api/")))
        return FakeResponse::json(json{{"error", "no route"}}, 404);
    // mid(4) drops "Api/": a GET of "Api/movie/5" gives the key "GET movie/5", the form that all
    // the tables below use.
    const QString key = QString::fromLatin1(r.method) + QLatin1Char(' ') + rest.mid(4);
    // With envelope set, the body travels as base64 text inside another object while the status
    // stays outside: {"a":1} is sent as FileContents "eyJhIjoxfQ==".
    const auto answer = [this](const json &body, int status) {
        if (!envelope)
            return FakeResponse::json(body, status);
        const QByteArray encoded = QByteArray::fromStdString(body.dump()).toBase64();
        return FakeResponse::json(json{{"FileContents", encoded.toStdString()}, {"ContentType", "application/json"}},
                                  status);
    };
    // The test's hook sees the request first; when it returns nullopt the tables are tried.
    if (route) {
        if (const std::optional<std::pair<int, json>> own = route(key, r))
            return answer(own->second, own->first);
    }
    // Faults are complete responses and skip the envelope, which lets them have an empty body or a
    // bare status. The failures after them hold a status and a JSON body and do go through it.
    if (auto f = m_faults.find(key); f != m_faults.end())
        return f->second;
    if (auto f = failures.find(key); f != failures.end())
        return answer(f->second.second, f->second.first);
    // A query without its own entry, or a missing one, falls through to the general "GET search"
    // answer.
    if (key == QStringLiteral("GET search")) {
        if (auto a = searches.find(r.queryValue(QStringLiteral("query")).value_or(QString())); a != searches.end())
            return answer(a->second, 200);
    }
    if (auto a = answers.find(key); a != answers.end())
        return answer(a->second, 200);
    // A write that nobody prepared succeeds with no content; an unprepared read is a 404.
    if (r.method != "GET")
        return FakeResponse::empty(204);
    return FakeResponse::json(json{{"message", "Not found"}}, 404);
}

FakeSeerrService::json FakeSeerrService::discoverEntry(qint64 id, const std::string &mediaType, const std::string &title,
                                                      const std::string &overview, std::optional<int> status)
{
    // No artwork: the tests' screens ask no image service for it.
    json entry = {{"id", id}, {"mediaType", mediaType}, {mediaType == "tv" ? "name" : "title", title},
                  {"overview", overview}, {"posterPath", nullptr}, {"backdropPath", nullptr},
                  {"releaseDate", "2020-05-01"}, {"voteAverage", 7.5}, {"genreIds", json::array({18})},
                  {"adult", false}};
    // Without a status there is no mediaInfo at all. The offset keeps the record's id apart from
    // the title's: title 5 has record 100005, so mixing up the two shows in a test.
    if (status)
        entry["mediaInfo"] = {{"id", id + 100000}, {"tmdbId", id}, {"status", *status}};
    return entry;
}

// totalResults counts the entries of this page only, whatever totalPages says: two results on page
// 1 of 3 give 2.
FakeSeerrService::json FakeSeerrService::discoverPage(const json &results, int page, int totalPages)
{
    return {{"page", page}, {"totalPages", totalPages}, {"totalResults", results.size()}, {"results", results}};
}

FakeSeerrService::json FakeSeerrService::movieDetails(qint64 id, const std::string &title, const std::string &overview,
                                                     std::optional<int> status)
{
    json details = {{"id", id},
                    {"mediaType", "movie"},
                    {"title", title},
                    {"overview", overview},
                    {"releaseDate", "2020-05-01"},
                    {"runtime", 104},
                    {"posterPath", "/p" + std::to_string(id) + ".jpg"},
                    {"backdropPath", "/b" + std::to_string(id) + ".jpg"},
                    {"genres", json::array({{{"id", 18}, {"name", "Drama"}}})},
                    {"keywords", json::array({{{"id", 7}, {"name", "lighthouse"}}})},
                    {"credits", {{"cast", json::array({{{"id", 31}, {"name", "Ada Lane"}, {"character", "Keeper"}}})},
                                 {"crew", json::array()}}},
                    {"relatedVideos", json::array()}};
    if (status)
        details["mediaInfo"] = {{"id", id + 100000}, {"tmdbId", id}, {"status", *status}, {"status4k", 1},
                                {"requests", json::array()}};
    return details;
}

FakeSeerrService::json FakeSeerrService::user(qint64 id, qint64 permissions)
{
    return {{"id", id}, {"displayName", "Ada"}, {"username", "ada"}, {"permissions", permissions}};
}

// Each movie needs an id and a title, as at() throws without them, and a mediaInfo needs a status.
// A second call replaces the trending and search lists, but the detail answers of earlier movies
// stay.
void FakeSeerrService::serveMovies(const std::vector<json> &details)
{
    json entries = json::array();
    for (const json &movie : details) {
        const qint64 id = movie.at("id").get<qint64>();
        const std::optional<int> status = movie.contains("mediaInfo") ? std::optional<int>(movie["mediaInfo"]["status"].get<int>())
                                                                      : std::nullopt;
        entries.push_back(discoverEntry(id, "movie", movie.at("title").get<std::string>(),
                                        movie.value("overview", std::string()), status));
        const QString path = QStringLiteral("GET movie/") + QString::number(id);
        answers[path] = movie;
        // Empty pages, as these two reads would otherwise end in the 404 of handle().
        answers[path + QStringLiteral("/recommendations")] = discoverPage(json::array());
        answers[path + QStringLiteral("/similar")] = discoverPage(json::array());
    }
    answers[QStringLiteral("GET discover/trending")] = discoverPage(entries);
    answers[QStringLiteral("GET search")] = discoverPage(entries);
    // The same user id and permissions as in the "Status" answer, so the two agree.
    answers[QStringLiteral("GET auth/me")] = user(7, 2);
    answers[QStringLiteral("GET request/count")] = {{"total", 0}, {"pending", 0}};
    answers[QStringLiteral("GET issue/count")] = {{"total", 0}, {"open", 0}};
}

// The key has the form handle() builds, method and path, as in "POST request". Like the other
// faults below, it answers every matching request, and a later fault for the same key replaces it.
void FakeSeerrService::answerNoSeasonsLeft(const QString &key)
{
    m_faults.insert_or_assign(key, FakeResponse::json(json::object(), 202));
}

void FakeSeerrService::refuseWithoutMessage(const QString &key) { m_faults.insert_or_assign(key, FakeResponse::empty(401)); }

void FakeSeerrService::refuseOverQuota(const QString &key)
{
    m_faults.insert_or_assign(key, FakeResponse::json(json{{"message", "Movie Quota exceeded."}}, 403));
}

void FakeSeerrService::refuseBlocklisted(const QString &key)
{
    m_faults.insert_or_assign(key, FakeResponse::json(json{{"message", "This title is on the blocklist."}}, 403));
}

void FakeSeerrService::refuseAsDuplicate(const QString &key)
{
    m_faults.insert_or_assign(key, FakeResponse::json(json{{"message", "Request for this media already exists."}}, 409));
}

void FakeSeerrService::failWithServerError(const QString &key, const std::string &message)
{
    m_faults.insert_or_assign(key, FakeResponse::json(json{{"message", message}}, 500));
}

// The status and content type promise JSON, but there is nothing to parse.
void FakeSeerrService::answerWithoutBody(const QString &key)
{
    m_faults.insert_or_assign(key, FakeResponse::text(QByteArray(), 200, "application/json"));
}

void FakeSeerrService::answerWithList(const QString &key) { m_faults.insert_or_assign(key, FakeResponse::json(json::array())); }

// A refusal is told by "success" in the body and leaves authenticated as it was. Quick connect
// ignores the name and password: quickConnectAnswer alone decides whether the user is signed in.
FakeResponse FakeSeerrService::login(const json &body)
{
    if (body.value("authType", "") == "quickconnect") {
        if (quickConnectAnswer.value("success", false))
            authenticated = true;
        return FakeResponse::json(quickConnectAnswer, quickConnectStatus);
    }
    if (QString::fromStdString(body.value("username", "")) == acceptedUser
        && QString::fromStdString(body.value("password", "")) == acceptedPassword) {
        authenticated = true;
        return FakeResponse::json(loginAnswer);
    }
    return FakeResponse::json(json{{"success", false}, {"error", "Invalid credentials"}});
}

} // namespace tarvo::test
