/*
 * Turns JSON into the game models and writes the artwork priority request back to JSON. The strict
 * helpers throw when a value has the wrong kind, while the lenient ones treat it as missing.
 * Library, system, game and BIOS readers refuse a non-object, whereas artwork and capability
 * readers answer it with a default-constructed value. Parsing runs downwards: a system reads its
 * preview, the preview its panels and a panel its descriptor, and a manifest reaches descriptors
 * through its entries in the same way.
 */
#include "server_core/models/games.h"

#include "server_core/errors.h"
#include "server_core/json_readers.h"

#include <cmath>

namespace tarvo {

namespace {

using nlohmann::json;

// The fallback covers an absent key and a JSON null. An empty string in the JSON is kept as it is,
// and a value of another kind throws from jsonread::text.
QString strictText(const json &object, const char *key, const QString &fallback = {})
{
    return jsonread::text(object, key).value_or(fallback);
}

// A finite JSON number truncated toward zero; anything else gives nothing.
std::optional<qint64> lenientInteger(const json &object, const char *key)
{
    // Numeric text such as "12" is not parsed here, and a number outside the signed 64-bit range
    // gives nothing instead of wrapping.
    return jsonread::truncatedNumber(jsonread::find(object, key));
}

// A JSON number truncated toward zero; FormatError for another kind.
std::optional<qint64> strictInteger(const json &object, const char *key)
{
    auto it = object.find(key);
    // Absent and null are no error, so the caller picks the meaning: sizeBytes becomes 0, while
    // year stays unset.
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number())
        throw FormatError(std::string("\"") + key + "\" is not a number");
    // The kind is settled by now, so nothing can come back only for a number that is out of range
    // or not finite.
    return lenientInteger(object, key);
}

std::optional<QString> lenientText(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Just a JSON true counts; 1 and "true" both read as false.
bool lenientFlag(const json &object, const char *key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

GameLibrary GameLibrary::fromJson(const json &json)
{
    jsonread::requireObject(json, "games library");
    GameLibrary l;
    l.id = strictText(json, "id");
    l.name = strictText(json, "name", QStringLiteral("Games"));
    return l;
}

// Both halves are needed: a ready state without a URL has nothing to load, and a URL in another
// state is ignored. The states are compared exactly, including case, and url is tested before it
// is dereferenced.
bool GameArtworkDescriptor::isRenderable() const
{
    return (state == QLatin1String("thumbnailReady") || state == QLatin1String("originalReady")) && url && !url->isEmpty();
}

GameArtworkDescriptor GameArtworkDescriptor::fromJson(const json &json)
{
    GameArtworkDescriptor d;
    if (!json.is_object())
        return d;
    // A missing or mistyped state becomes empty text, which isRenderable rejects, so bad artwork
    // data never throws and simply does not show.
    d.state = lenientText(json, "state").value_or(QString());
    d.url = lenientText(json, "url");
    d.revision = lenientText(json, "revision");
    d.retryAfterSeconds = lenientInteger(json, "retryAfterSeconds");
    d.refreshAfterSeconds = lenientInteger(json, "refreshAfterSeconds");
    return d;
}

GameSystemPreviewPanel GameSystemPreviewPanel::fromJson(const json &json)
{
    GameSystemPreviewPanel p;
    if (!json.is_object())
        return p;
    p.gameId = lenientText(json, "gameId").value_or(QString());
    auto artwork = json.find("artwork");
    if (artwork != json.end() && artwork->is_object())
        p.artwork = GameArtworkDescriptor::fromJson(*artwork);
    return p;
}

GameSystemPreviewArtwork GameSystemPreviewArtwork::fromJson(const json &json)
{
    GameSystemPreviewArtwork a;
    if (!json.is_object())
        return a;
    auto panels = json.find("panels");
    if (panels == json.end() || !panels->is_array())
        return a;
    for (const auto &p : *panels) {
        // Elements that are not objects are dropped, so the result can be shorter than the JSON
        // list; the rest keep their order.
        if (p.is_object())
            a.panels << GameSystemPreviewPanel::fromJson(p);
    }
    return a;
}

GameSystem GameSystem::fromJson(const json &json)
{
    jsonread::requireObject(json, "game system");
    GameSystem s;
    s.id = strictText(json, "id");
    s.name = strictText(json, "name");
    // Read leniently, so a count of "12" or null gives 0 and the system still loads, while a
    // mistyped id or name throws.
    s.gameCount = lenientInteger(json, "gameCount").value_or(0);
    auto preview = json.find("previewArtwork");
    if (preview != json.end() && preview->is_object())
        s.previewArtwork = GameSystemPreviewArtwork::fromJson(*preview);
    return s;
}

GameArtworkCapabilities GameArtworkCapabilities::fromJson(const json &json)
{
    GameArtworkCapabilities c;
    if (!json.is_object())
        return c;
    // An object without a usable version number counts as version 1.
    c.protocolVersion = lenientInteger(json, "protocolVersion").value_or(1);
    c.manifest = lenientFlag(json, "manifest");
    c.versionedAssets = lenientFlag(json, "versionedAssets");
    c.priorityHints = lenientFlag(json, "priorityHints");
    return c;
}

GameSummary GameSummary::fromJson(const json &json)
{
    jsonread::requireObject(json, "game");
    // The values are matched to the members by position, so this order must follow the
    // declaration. All four are QString, and a swapped pair would still compile.
    return GameSummary{strictText(json, "id"), strictText(json, "title"), strictText(json, "system"),
                       strictText(json, "fileName")};
}

GameBios GameBios::fromJson(const json &json)
{
    jsonread::requireObject(json, "BIOS");
    return GameBios{strictText(json, "id"), strictText(json, "fileName")};
}

GameDetail GameDetail::fromJson(const json &json)
{
    jsonread::requireObject(json, "game");
    GameDetail g;
    g.id = strictText(json, "id");
    g.title = strictText(json, "title");
    g.system = strictText(json, "system");
    g.core = strictText(json, "core");
    g.recommendedCore = jsonread::text(json, "recommendedCore");
    // Records that the key was present, apart from what it held. With null or an empty list this
    // is true and availableCores stays empty, which differs from a reply without the key.
    g.availableCoresProvided = json.contains("availableCores");
    if (const auto *cores = jsonread::list(json, "availableCores")) {
        for (const auto &c : *cores) {
            if (c.is_string())
                g.availableCores << QString::fromStdString(c.get<std::string>());
        }
    }
    g.backendOverrideSupported = lenientFlag(json, "backendOverrideSupported");
    g.userBackendOverride = jsonread::text(json, "userBackendOverride");
    g.coreCompatibilityReason = jsonread::text(json, "coreCompatibilityReason");
    g.fileName = strictText(json, "fileName");
    // Absent or null gives 0, 10.9 gives 10, and text such as "10" throws and ends the parsing of
    // the whole game.
    g.sizeBytes = strictInteger(json, "sizeBytes").value_or(0);
    if (const auto *bios = jsonread::list(json, "bios")) {
        for (const auto &b : *bios) {
            // Skipping non-objects keeps GameBios::fromJson from throwing on them, but a mistyped
            // id or fileName inside an object still does.
            if (b.is_object())
                g.bios << GameBios::fromJson(b);
        }
    }
    g.genre = jsonread::text(json, "genre");
    g.developer = jsonread::text(json, "developer");
    g.publisher = jsonread::text(json, "publisher");
    g.franchise = jsonread::text(json, "franchise");
    g.region = jsonread::text(json, "region");
    g.year = strictInteger(json, "year");
    g.players = strictInteger(json, "players");
    g.overview = jsonread::text(json, "overview");
    g.rating = jsonread::real(json, "rating");
    return g;
}

std::optional<GameArtworkDescriptor> GameArtworkManifestEntry::role(const QString &name) const
{
    // Returns a copy of the first descriptor whose role matches exactly; inside the loop the name
    // role means the pair's key, not this method.
    for (const auto &[role, descriptor] : artwork) {
        if (role == name)
            return descriptor;
    }
    return std::nullopt;
}

GameArtworkManifestEntry GameArtworkManifestEntry::fromJson(const json &json)
{
    GameArtworkManifestEntry e;
    if (!json.is_object())
        return e;
    e.gameId = lenientText(json, "gameId").value_or(QString());
    auto artwork = json.find("artwork");
    if (artwork != json.end() && artwork->is_object()) {
        // An explicit iterator is used because the role name is the object's key, which a plain
        // range loop over the values would not give.
        for (auto it = artwork->begin(); it != artwork->end(); ++it) {
            if (it->is_object())
                e.artwork.append({QString::fromStdString(it.key()), GameArtworkDescriptor::fromJson(*it)});
        }
    }
    return e;
}

GameArtworkManifest GameArtworkManifest::fromJson(const json &json)
{
    GameArtworkManifest m;
    if (!json.is_object())
        return m;
    m.generation = lenientText(json, "generation").value_or(QString());
    auto entries = json.find("entries");
    if (entries != json.end() && entries->is_array()) {
        for (const auto &e : *entries) {
            if (e.is_object())
                m.entries << GameArtworkManifestEntry::fromJson(e);
        }
    }
    return m;
}

nlohmann::ordered_json GameArtworkPriorityItem::toJson() const
{
    // Created as an array up front, so that an empty role list is written as [] and not as null.
    // ordered_json keeps the keys in the order they are inserted.
    nlohmann::ordered_json roleList = nlohmann::ordered_json::array();
    for (const QString &r : roles)
        roleList.push_back(r.toStdString());
    return nlohmann::ordered_json{{"gameId", gameId.toStdString()}, {"roles", roleList}};
}

nlohmann::ordered_json GameArtworkPriorityRequest::toJson() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto &item : items)
        list.push_back(item.toJson());
    return nlohmann::ordered_json{
        {"systemId", systemId.toStdString()}, {"knownGeneration", knownGeneration.toStdString()}, {"items", list}};
}

QString sanitizeDownloadFileName(const QString &name)
{
    // Trimming comes first so that " .. " is caught by the checks below; " game.zip " passes and
    // is returned as "game.zip".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        throw FormatError(("Unusable download file name: \"" + name + "\"").toStdString());
    // Both separators are refused on every platform, as is an embedded NUL. The name is rejected
    // and not repaired, so callers must expect FormatError.
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed.contains(QChar(0)))
        throw FormatError(("Download file name must be a single segment: \"" + name + "\"").toStdString());
    return trimmed;
}

} // namespace tarvo
