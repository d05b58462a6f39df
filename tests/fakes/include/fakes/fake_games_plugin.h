#pragma once

#include "fakes/fake_media_server.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <QSet>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The companion plugin's games library on a FakeMediaServer of either kind:
// libraries, systems, games, ROM and BIOS files, saves, artwork capabilities,
// the artwork manifest with its generation (304 when unchanged), artwork
// priority hints, thumbnails, core and backend overrides and the emulator
// page. File routes accept the token in the query ("ApiKey" or "api_key") as
// the page loads them without headers.
class FakeGamesPlugin {
public:
    explicit FakeGamesPlugin(FakeMediaServer &server);

    static constexpr const char *kLibraryId = "retro lib";
    QByteArray romBytes(const QString &gameId) const;
    // A game's ROM as these bytes (a program a real core runs) instead of filler.
    void setRomBytes(const QString &gameId, const QByteArray &bytes) { m_roms.insert(gameId, bytes); }
    QByteArray biosBytes(const QString &biosId) const;
    QString manifestGeneration() const { return m_generation; }
    void setManifestGeneration(const QString &generation) { m_generation = generation; }
    // Answers 404 for the capabilities, as plugins before the artwork service do.
    void setCapabilitiesMissing(bool missing) { m_capabilitiesMissing = missing; }
    // Saves by "<save id>|<kind>".
    const QMap<QString, QByteArray> &saves() const { return m_saves; }
    // How many times a save was uploaded, by "<save id>|<kind>".
    int uploadsOf(const QString &key) const { return m_uploads.value(key); }
    const QList<nlohmann::json> &priorityRequests() const { return m_priority; }
    nlohmann::json &games() { return m_games; }
    // The library among the server's libraries (an untyped folder named `name`),
    // as the demo server and the application's tests show it.
    void addLibraryFolder(const QString &name = QStringLiteral("Retro Games"));
    // Six systems of a dozen games each (one title of control characters only),
    // with drawn box art; the systems and their previews follow the games.
    void seedDemoLibrary();
    // Off: every thumbnail answers bytes no decoder reads (screens show their fallback tiles).
    void setDrawnArt(bool drawn) { m_drawnArt = drawn; }

    const QList<std::pair<QByteArray, QString>> &routes() const { return m_routes; }
    // The manifest lists this game's box art as still being prepared.
    void setBoxArtPending(const QString &gameId) { m_pendingBoxArt.insert(gameId); }

private:
    void install();
    void route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler);
    nlohmann::json *game(const QString &id);

    FakeMediaServer &m_server;
    nlohmann::json m_games = nlohmann::json::array();
    nlohmann::json m_systems = nlohmann::json::array();
    bool m_drawnArt = false;
    QSet<QString> m_pendingBoxArt;
    QMap<QString, QByteArray> m_art;
    QMap<QString, QByteArray> m_roms;
    QString m_generation = QStringLiteral("gen-7");
    bool m_capabilitiesMissing = false;
    QMap<QString, QByteArray> m_saves;
    QMap<QString, int> m_uploads;
    QList<nlohmann::json> m_priority;
    QList<std::pair<QByteArray, QString>> m_routes;
};

} // namespace tarvo::test
