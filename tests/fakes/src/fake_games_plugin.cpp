#include "fakes/fake_games_plugin.h"

#include <QCryptographicHash>

namespace tarvo::test {

namespace {

using nlohmann::json;

std::string s(const QString &text) { return text.toStdString(); }
QString q(const json &obj, const char *key)
{
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

json descriptor(const QString &gameId, const char *role, bool ready)
{
    if (!ready)
        return json{{"state", "pending"}, {"retryAfterSeconds", 5}};
    return json{{"state", "thumbnailReady"},
                {"url", s(QStringLiteral("/Velkora/Games/retro%20lib/Thumb/%1?type=%2").arg(gameId, QLatin1String(role)))},
                {"revision", "r1"},
                {"refreshAfterSeconds", 3600}};
}

} // namespace

FakeGamesPlugin::FakeGamesPlugin(FakeMediaServer &server)
    : m_server(server)
{
    m_games = json::array({
        {{"id", "g1"}, {"title", "Star Pilot"}, {"system", "nes"}, {"core", "fceumm"}, {"recommendedCore", "fceumm"},
         {"availableCores", json::array({"fceumm", "nestopia"})}, {"backendOverrideSupported", true},
         {"fileName", "Star Pilot (USA).nes"}, {"sizeBytes", 40976}, {"bios", json::array()}, {"genre", "Shooter"},
         {"year", 1989}, {"players", 2}, {"rating", 4.5}, {"overview", "Fly."}},
        {{"id", "g2"}, {"title", "Castle Run"}, {"system", "psx"}, {"core", "pcsx_rearmed"}, {"recommendedCore", "pcsx_rearmed"},
         {"availableCores", nullptr}, {"fileName", "Castle Run.chd"}, {"sizeBytes", 123456.0},
         {"bios", json::array({{{"id", "scph5501"}, {"fileName", "scph5501.bin"}}})}},
        {{"id", "g3"}, {"title", "Metal Alley"}, {"system", "arcade"}, {"core", "mame"}, {"fileName", "metalley.zip"},
         {"sizeBytes", 2048}},
    });
    install();
}

QByteArray FakeGamesPlugin::romBytes(const QString &gameId) const
{
    return QCryptographicHash::hash(("rom:" + gameId).toUtf8(), QCryptographicHash::Sha256).repeated(64);
}

QByteArray FakeGamesPlugin::biosBytes(const QString &biosId) const
{
    return QCryptographicHash::hash(("bios:" + biosId).toUtf8(), QCryptographicHash::Sha256).repeated(16);
}

json *FakeGamesPlugin::game(const QString &id)
{
    for (auto &g : m_games) {
        if (q(g, "id") == id)
            return &g;
    }
    return nullptr;
}

void FakeGamesPlugin::route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler)
{
    m_routes.append({method, pathTemplate});
    m_server.http().route(method, pathTemplate, [this, handler](const FakeRequest &r) {
        if (m_server.requiresAuth() && m_server.userForRequest(r).isEmpty())
            return FakeResponse::text("Access token is invalid or expired.", 401);
        return handler(r);
    });
}

void FakeGamesPlugin::install()
{
    const QString games = QStringLiteral("/Velkora/Games/");
    auto inLibrary = [](const FakeRequest &r) { return r.params.value(QStringLiteral("libraryId")) == QLatin1String(kLibraryId); };
    auto notFound = []() { return FakeResponse::text("Not found", 404); };

    route("GET", games + QStringLiteral("Libraries"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"id", kLibraryId}, {"name", "Retro"}}, {{"id", "other"}}}));
    });
    route("GET", games + QStringLiteral("{libraryId}/Systems"), [inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        return FakeResponse::json(json::array(
            {{{"id", "nes"}, {"name", "NES"}, {"gameCount", 1},
              {"previewArtwork", {{"panels", json::array({{{"gameId", "g1"}, {"artwork", descriptor("g1", "boxart", true)}}})}}}},
             {{"id", "psx"}, {"name", "PlayStation"}, {"gameCount", 1.0}},
             {{"id", "arcade"}, {"name", "Arcade"}, {"gameCount", 1}}}));
    });
    route("GET", games + QStringLiteral("{libraryId}/Games"), [this, inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        const QString system = r.queryValue(QStringLiteral("system")).value_or(QString());
        json out = json::array();
        for (const auto &g : m_games) {
            if (system.isEmpty() || q(g, "system") == system)
                out.push_back({{"id", g["id"]}, {"title", g["title"]}, {"system", g["system"]}, {"fileName", g["fileName"]}});
        }
        return FakeResponse::json(out);
    });
    route("GET", games + QStringLiteral("{libraryId}/Games/{gameId}"), [this, inLibrary, notFound](const FakeRequest &r) {
        const json *g = game(r.params.value(QStringLiteral("gameId")));
        return inLibrary(r) && g ? FakeResponse::json(*g) : notFound();
    });
    route("GET", games + QStringLiteral("ArtworkCapabilities"), [this, notFound](const FakeRequest &) {
        if (m_capabilitiesMissing)
            return notFound();
        return FakeResponse::json(json{{"protocolVersion", 2}, {"manifest", true}, {"versionedAssets", true}, {"priorityHints", true}});
    });
    route("GET", games + QStringLiteral("Saves/{saveId}"), [this, notFound](const FakeRequest &r) {
        const QString key = r.params.value(QStringLiteral("saveId")) + QLatin1Char('|')
            + r.queryValue(QStringLiteral("kind")).value_or(QStringLiteral("state"));
        if (!m_saves.contains(key))
            return notFound();
        return FakeResponse::text(m_saves.value(key), 200, "application/octet-stream");
    });
    route("PUT", games + QStringLiteral("Saves/{saveId}"), [this](const FakeRequest &r) {
        if (r.header("Content-Length").toLongLong() != r.body.size() || r.header("Content-Type") != "application/octet-stream")
            return FakeResponse::text("Bad save upload", 400);
        m_saves.insert(r.params.value(QStringLiteral("saveId")) + QLatin1Char('|')
                           + r.queryValue(QStringLiteral("kind")).value_or(QStringLiteral("state")),
                       r.body);
        return FakeResponse::empty(204);
    });
    auto rom = [this, inLibrary, notFound](const FakeRequest &r) {
        const json *g = game(r.params.value(QStringLiteral("gameId")));
        if (!inLibrary(r) || !g)
            return notFound();
        const QString file = r.params.value(QStringLiteral("fileName"));
        if (!file.isEmpty() && file != q(*g, "fileName"))
            return notFound();
        return FakeResponse::text(romBytes(q(*g, "id")), 200, "application/octet-stream");
    };
    route("GET", games + QStringLiteral("{libraryId}/Rom/{gameId}"), rom);
    route("GET", games + QStringLiteral("{libraryId}/Rom/{gameId}/{fileName}"), rom);
    route("GET", games + QStringLiteral("{libraryId}/Bios/{biosId}"), [this, inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        return FakeResponse::text(biosBytes(r.params.value(QStringLiteral("biosId"))), 200, "application/octet-stream");
    });
    route("GET", games + QStringLiteral("{libraryId}/ArtworkManifest"), [this, inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        FakeResponse response;
        if (r.queryValue(QStringLiteral("generation")) == m_generation) {
            response = FakeResponse::empty(304);
        } else {
            json entries = json::array();
            for (const auto &g : m_games) {
                if (q(g, "system") == r.queryValue(QStringLiteral("system")).value_or(QString())) {
                    const QString id = q(g, "id");
                    entries.push_back({{"gameId", s(id)},
                                       {"artwork", {{"boxart", descriptor(id, "boxart", true)}, {"screenshot", descriptor(id, "screenshot", false)}}}});
                }
            }
            response = FakeResponse::json(json{{"generation", s(m_generation)}, {"entries", entries}});
        }
        return response;
    });
    route("POST", games + QStringLiteral("{libraryId}/ArtworkPriority"), [this](const FakeRequest &r) {
        m_priority.append(r.json());
        return FakeResponse::empty(202);
    });
    route("GET", games + QStringLiteral("{libraryId}/Thumb/{gameId}"), [](const FakeRequest &) {
        return FakeResponse::text(QByteArray::fromHex("89504e470d0a1a0a"), 200, "image/png");
    });
    auto override = [this, inLibrary, notFound](const FakeRequest &r, const char *key) {
        json *g = game(r.params.value(QStringLiteral("gameId")));
        if (!inLibrary(r) || !g)
            return notFound();
        const json value = r.json().value(key, json());
        if (std::string(key) == "core")
            (*g)["core"] = value.is_string() ? value : (*g).value("recommendedCore", json(""));
        else
            (*g)["userBackendOverride"] = value;
        return FakeResponse::json(*g);
    };
    route("PUT", games + QStringLiteral("{libraryId}/Games/{gameId}/Core"), [override](const FakeRequest &r) { return override(r, "core"); });
    route("PUT", games + QStringLiteral("{libraryId}/Games/{gameId}/Backend"), [override](const FakeRequest &r) { return override(r, "backend"); });
    m_routes.append({"GET", QStringLiteral("/Velkora/EmulatorJS/player.html")});
    m_server.http().route("GET", QStringLiteral("/Velkora/EmulatorJS/player.html"), [](const FakeRequest &) {
        return FakeResponse::text("<!doctype html><title>Player</title>", 200, "text/html");
    });
}

} // namespace tarvo::test
