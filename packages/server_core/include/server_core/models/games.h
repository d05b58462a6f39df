#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace tarvo {

// Records of the companion plugin's games library (lower-camel-case keys).
// "Strict" texts raise FormatError for a present value of another JSON kind;
// the artwork records never fail and fall back to their defaults.

struct GameLibrary {
    QString id;
    QString name = QStringLiteral("Games");

    static GameLibrary fromJson(const nlohmann::json &json);
};

// The artwork state of one game image.
struct GameArtworkDescriptor {
    QString state;
    std::optional<QString> url;
    std::optional<QString> revision;
    std::optional<qint64> retryAfterSeconds;
    std::optional<qint64> refreshAfterSeconds;

    // "thumbnailReady" or "originalReady" with a url that is not empty.
    bool isRenderable() const;
    static GameArtworkDescriptor fromJson(const nlohmann::json &json);
    bool operator==(const GameArtworkDescriptor &) const = default;
};

struct GameSystemPreviewPanel {
    QString gameId;
    GameArtworkDescriptor artwork;

    static GameSystemPreviewPanel fromJson(const nlohmann::json &json);
};

struct GameSystemPreviewArtwork {
    QList<GameSystemPreviewPanel> panels;

    static GameSystemPreviewArtwork fromJson(const nlohmann::json &json);
};

// One system of a games library.
struct GameSystem {
    QString id;
    QString name;
    qint64 gameCount = 0;
    std::optional<GameSystemPreviewArtwork> previewArtwork;

    static GameSystem fromJson(const nlohmann::json &json);
};

// What the plugin's artwork service supports.
struct GameArtworkCapabilities {
    qint64 protocolVersion = 1;
    bool manifest = false;
    bool versionedAssets = false;
    bool priorityHints = false;

    static GameArtworkCapabilities fromJson(const nlohmann::json &json);
};

// One game in a list.
struct GameSummary {
    QString id;
    QString title;
    QString system;
    QString fileName;

    static GameSummary fromJson(const nlohmann::json &json);
};

// One BIOS file a game needs.
struct GameBios {
    QString id;
    QString fileName;

    static GameBios fromJson(const nlohmann::json &json);
};

// The full description of one game.
struct GameDetail {
    QString id;
    QString title;
    QString system;
    QString core;
    std::optional<QString> recommendedCore;
    QStringList availableCores;
    bool availableCoresProvided = false; // the key was there, also when null
    bool backendOverrideSupported = false;
    std::optional<QString> userBackendOverride;
    std::optional<QString> coreCompatibilityReason;
    QString fileName;
    qint64 sizeBytes = 0;
    QList<GameBios> bios;
    std::optional<QString> genre;
    std::optional<QString> developer;
    std::optional<QString> publisher;
    std::optional<QString> franchise;
    std::optional<QString> region;
    std::optional<qint64> year;
    std::optional<qint64> players;
    std::optional<QString> overview;
    std::optional<double> rating;

    static GameDetail fromJson(const nlohmann::json &json);
};

// One game's artwork by role name ("boxart", "screenshot", ...), in the order sent.
struct GameArtworkManifestEntry {
    QString gameId;
    QList<std::pair<QString, GameArtworkDescriptor>> artwork;

    std::optional<GameArtworkDescriptor> role(const QString &name) const;
    static GameArtworkManifestEntry fromJson(const nlohmann::json &json);
};

// A system's artwork states; never fails on shape.
struct GameArtworkManifest {
    QString generation;
    QList<GameArtworkManifestEntry> entries;

    static GameArtworkManifest fromJson(const nlohmann::json &json);
};

struct GameArtworkPriorityItem {
    QString gameId;
    QStringList roles;

    nlohmann::ordered_json toJson() const;
};

// Which artwork the caller wants first.
struct GameArtworkPriorityRequest {
    QString systemId;
    QString knownGeneration;
    QList<GameArtworkPriorityItem> items;

    nlohmann::ordered_json toJson() const;
};

// The name to give a downloaded ROM or BIOS on disk: trimmed, one path
// segment. FormatError "Unusable download file name: \"…\"" for an empty name,
// "." or "..", and "Download file name must be a single segment: \"…\"" for a
// name with a slash, a backslash or U+0000.
QString sanitizeDownloadFileName(const QString &name);

} // namespace tarvo
