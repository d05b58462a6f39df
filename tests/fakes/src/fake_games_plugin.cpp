/*
 * Answers a games plugin's HTTP routes on the fake media server from tables held in memory. The
 * constructor fills a small library and then calls install(), whose handlers read the members when
 * a request comes in, so state changed later, by a test or by seedDemoLibrary(), shows in the next
 * answer. Handlers go through route(), which checks the sign-in first; the player page is the
 * exception. Uploaded saves, core choices and artwork priorities are written back to members,
 * where later requests or the test can find them. The handlers capture this, so the object has to
 * live as long as the server can call them.
 */
#include "fakes/fake_games_plugin.h"
#include "fake_json_text.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

namespace tarvo::test {

namespace {

// A stand-in for the plugin's emulator page: every bridge call is recorded in
// window.calls, the state query answers through a promise, the settings
// query with what the page's storage held at start (or what an option change
// made of it), and the page says it is ready through its handler once
// loaded. Its "core" draws a 256x240 canvas each frame in a colour set by the
// pressed buttons (keys or the bridge's pad input), counts its frames and,
// while A is held, plays a tone and counts its samples.
const QByteArray kStandInPlayerPage = R"HTML(<!doctype html><title>Player</title>
<body style="margin:0;background:#102030;overflow:hidden">
<canvas id="screen" width="256" height="240" style="width:100vw;height:100vh;image-rendering:pixelated"></canvas>
<script>
window.calls = [];
['velkoraPause', 'velkoraControlInput', 'velkoraSetOption', 'velkoraFastForward',
 'velkoraRestart', 'velkoraLoadState', 'velkoraRegisterGamepads'].forEach(function (name) {
  window[name] = function () { window.calls.push(name + JSON.stringify(Array.prototype.slice.call(arguments))); };
});
var bits = {BUTTON_2: 1, BUTTON_1: 2, START: 4, SELECT: 8, DPAD_UP: 16, DPAD_DOWN: 32, DPAD_LEFT: 64, DPAD_RIGHT: 128};
var keys = {x: 'BUTTON_2', z: 'BUTTON_1', enter: 'START', shift: 'SELECT', arrowup: 'DPAD_UP',
            arrowdown: 'DPAD_DOWN', arrowleft: 'DPAD_LEFT', arrowright: 'DPAD_RIGHT'};
function keyOf(e) { return keys[String(e.key || '').toLowerCase()]; }
window.mask = 0; window.frames = 0; window.samples = 0; window.paused = false;
function press(label, down) {
  var bit = bits[label] || 0;
  window.mask = down ? (window.mask | bit) : (window.mask & ~bit);
  if (down && bit === 1) startAudio();
}
window.velkoraGamepadInput = function (label, pressed, device) {
  window.calls.push('velkoraGamepadInput' + JSON.stringify([label, pressed, device]));
  press(label, pressed);
};
var pause = window.velkoraPause;
window.velkoraPause = function (on) { pause(on); window.paused = on; };
document.addEventListener('keydown', function (e) { if (keyOf(e)) { press(keyOf(e), true); e.preventDefault(); } });
document.addEventListener('keyup', function (e) { if (keyOf(e)) { press(keyOf(e), false); e.preventDefault(); } });
window.colourOf = function (mask) {
  return mask === 0 ? [16, 32, 48] : [(mask * 53 + 90) % 256, (mask * 97 + 40) % 256, (mask * 151 + 20) % 256];
};
var screen = document.getElementById('screen').getContext('2d');
function frame() {
  if (!window.paused) {
    var c = window.colourOf(window.mask);
    screen.fillStyle = 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
    screen.fillRect(0, 0, 256, 240);
    screen.fillStyle = 'white';
    screen.fillRect((window.frames * 2) % 256, 112, 8, 16);
    window.frames++;
  }
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
var audio = null;
function startAudio() {
  if (audio) { audio.resume(); return; }
  try {
    audio = new AudioContext();
    var node = audio.createScriptProcessor(1024, 0, 1);
    var phase = 0;
    node.onaudioprocess = function (e) {
      var out = e.outputBuffer.getChannelData(0);
      var on = (window.mask & 1) !== 0 && !window.paused;
      for (var i = 0; i < out.length; ++i) {
        out[i] = on ? 0.2 * Math.sin(phase) : 0;
        phase += 2 * Math.PI * 440 / audio.sampleRate;
      }
      if (on) window.samples += out.length;
    };
    node.connect(audio.destination);
    audio.resume();
  } catch (e) { window.audioError = String(e); }
}
var storedSettings = null;
try { storedSettings = localStorage.getItem('ejs-settings'); } catch (e) {}
window.velkoraGetSettings = function () { return window.settingsAnswer || storedSettings || '{"volume":0.5}'; };
window.velkoraGetState = function () {
  return new Promise(function (resolve) { setTimeout(function () { resolve(window.stateAnswer || 'AAEC'); }, 20); });
};
window.velkoraGetOptions = function () {
  return JSON.stringify([{id: 'palette', label: 'Palette', current: 'b',
                          choices: [{value: 'a', label: 'A'}, {value: 'b', label: 'B'}]}]);
};
window.velkoraSetOption = (function (record) {
  return function (id, value) {
    record(id, value);
    try { localStorage.setItem('ejs-settings', JSON.stringify({volume: 0.5, option: id + '=' + value})); } catch (e) {}
    storedSettings = JSON.stringify({volume: 0.5, option: id + '=' + value});
  };
})(window.velkoraSetOption);
window.velkoraControlsApiVersion = 1;
window.velkoraOpenControls = function () { window.calls.push('open'); return true; };
window.velkoraBroken = function () { return Promise.reject(new Error('broken on purpose')); };
window.addEventListener('load', function () {
  if (window.velkoraPlayer) window.velkoraPlayer.postMessage({type: 'velkora-ready'});
});
</script></body>)HTML";

} // namespace


namespace {

using nlohmann::json;

// Builds the artwork entry for one game and role. descriptor("g1", "boxart", true) gives the url
// /Velkora/Games/retro%20lib/Thumb/g1?type=boxart, a path without a host that leads back to the
// Thumb route in install().
json descriptor(const QString &gameId, const char *role, bool ready)
{
    // A pending entry has no url or revision at all, only the wait before asking again, so a
    // reader has to look at the state before it touches the other keys.
    if (!ready)
        return json{{"state", "pending"}, {"retryAfterSeconds", 5}};
    // The two values must go in through one arg() call: it fills the two lowest-numbered markers,
    // %1 and %2, and leaves the %20 of the path alone. A third argument would replace that %20 and
    // break the path.
    return json{{"state", "thumbnailReady"},
                {"url", s(QStringLiteral("/Velkora/Games/retro%20lib/Thumb/%1?type=%2").arg(gameId, QLatin1String(role)))},
                {"revision", "r1"},
                {"refreshAfterSeconds", 3600}};
}

} // namespace

// Leaves the object ready to serve: tables first, then the routes. Nothing is added to the media
// server's own items until addLibraryFolder() is called.
FakeGamesPlugin::FakeGamesPlugin(FakeMediaServer &server)
    : m_server(server)
{
    // The three games differ in shape on purpose of coverage: availableCores is a list in g1, null
    // in g2 and absent in g3, g2 sends its size as a floating-point number, and g3 has no bios or
    // recommendedCore key. A client has to cope with all of these, so filling the gaps would
    // narrow what the tests exercise.
    m_games = json::array({
        {{"id", "g1"}, {"title", "Star Pilot"}, {"system", "nes"}, {"core", "nes"}, {"recommendedCore", "nes"},
         {"availableCores", json::array({"nes", "nestopia"})}, {"backendOverrideSupported", true},
         {"fileName", "Star Pilot (USA).nes"}, {"sizeBytes", 40976}, {"bios", json::array()}, {"genre", "Shooter"},
         {"year", 1989}, {"players", 2}, {"rating", 4.5}, {"overview", "Fly."}},
        {{"id", "g2"}, {"title", "Castle Run"}, {"system", "psx"}, {"core", "psx"}, {"recommendedCore", "psx"},
         {"availableCores", nullptr}, {"fileName", "Castle Run.chd"}, {"sizeBytes", 123456.0},
         {"bios", json::array({{{"id", "scph5501"}, {"fileName", "scph5501.bin"}}})}},
        {{"id", "g3"}, {"title", "Metal Alley"}, {"system", "arcade"}, {"core", "mame"}, {"fileName", "metalley.zip"},
         {"sizeBytes", 2048}},
    });
    // gameCount comes once as 1.0 among integers, and only the first system carries preview
    // artwork, so both number forms and a missing previewArtwork key reach the client.
    m_systems = json::array(
        {{{"id", "nes"}, {"name", "NES"}, {"gameCount", 1},
          {"previewArtwork", {{"panels", json::array({{{"gameId", "g1"}, {"artwork", descriptor("g1", "boxart", true)}}})}}}},
         {{"id", "psx"}, {"name", "PlayStation"}, {"gameCount", 1.0}},
         {{"id", "arcade"}, {"name", "Arcade"}, {"gameCount", 1}}});
    // The routes hold no copy of the tables. Replacing m_games or m_systems afterwards needs no
    // second install().
    install();
}

// Puts the library into the media server's items under kLibraryId, the same id the games routes
// accept, so a client can go from the folder to its games. The name is used for this folder only;
// the Libraries route keeps answering "Retro".
void FakeGamesPlugin::addLibraryFolder(const QString &name)
{
    m_server.putItems(json::array({{{"Id", kLibraryId}, {"Name", s(name)}, {"Type", "CollectionFolder"},
                                    {"CollectionType", "mixed"}, {"ImageTags", json::object()}}}));
}

// Replaces both tables with six systems of twelve games, 72 in all. The ids g1 to g3 are gone
// afterwards, while saves, ROM bytes set by a test and the artwork generation stay as they were.
void FakeGamesPlugin::seedDemoLibrary()
{
    // The id and the core are separate because they can differ: genesis runs on segaMD. The id is
    // used for filtering and for building game ids, the core is only reported in the game's
    // details.
    struct System {
        const char *id;
        const char *name;
        const char *core; // the server's core name, as the plugin's web player knows it
        const char *extension;
        QStringList titles;
    };
    const QList<System> systems = {
        {"nes", "Nintendo Entertainment System", "nes", "nes",
         {"Star Pilot", "Castle Quest", "Moon Runner", "Pixel Knights", "Bubble Harbor", "Rocket Rally", "Tiny Tanks",
          "Cave Diver", "Neon Ninja", "Zap Zone", "Frog Hop", "Alpine Ace"}},
        {"snes", "Super Nintendo", "snes", "sfc",
         {"Super Mario World", "Dragon Reef", "Sky Circuit", "Éclair Express", "Mecha Storm", "Hyper Golf",
          "Lost Temple", "Ocean Saga", "3D Tetris", "Wild Racers", "Kart Kingdom", "Mystic Forest"}},
        {"genesis", "Sega Genesis", "segaMD", "md",
         {"Sonic Speedway", "Blade Runner X", "Dune Patrol", "Turbo Outrun", "Ghost Manor", "Iron Fist",
          "Jungle Jam", "Laser League", "Metro Mayhem", "Nova Strike", "Quake Quarry", "River Raft"}},
        {"gba", "Game Boy Advance", "gba", "gba",
         {"Pocket Heroes", "Aqua Adventure", "Bolt Brothers", "Crystal Cave", "Desert Drift", "Echo Isle",
          "Fable Fields", "Golem Garden", "Harbor Hunt", "Ivy Inn", "Jade Journey", "Kite Kids"}},
        {"psx", "PlayStation", "psx", "chd",
         {"Castle Run", "Neon Drift", "Steel Legion", "Velvet Sky", "Abyss Walker", "Chrome Hearts",
          "Echo Protocol", "Frost Line", "Gravity Well", "Halo Reach", "Ion Storm", "Jet Set"}},
        {"arcade", "Arcade", "arcade", "zip",
         {"Metal Alley", "Galaxy Raiders", "Street Brawl", "Turbo Tennis", "Pinball Palace", "Dragon Gate",
          "Alien Arena", "Blast Off", "Comet Chase", "Dino Derby", "Egg Catch", "Fire Fighters"}},
    };
    m_games = json::array();
    m_systems = json::array();
    // Counts on across the systems, unlike i, which restarts at 0 for each. Values built from
    // serial therefore vary over the whole library, those built from i repeat in every system.
    int serial = 0;
    for (const System &system : systems) {
        json panels = json::array();
        for (int i = 0; i < system.titles.size(); ++i) {
            // Ids count from 1 within a system, nes-1 to nes-12, and stay unique because the
            // system id is part of them. They depend on the position in the list, so inserting a
            // title in the middle renumbers those after it.
            const QString id = QStringLiteral("%1-%2").arg(QLatin1String(system.id)).arg(i + 1);
            const QString title = system.titles.at(i);
            // One game of the first system has a title of control characters only: its file name shows.
            const QString shown = serial == 3 ? QString(QChar(1)) + QChar(0xFFFD) : title;
            const bool nes = QLatin1String(system.id) == QLatin1String("nes");
            // Derived values are fixed, so runs can be compared. For snes-9, "3D Tetris", serial
            // is 20 and i is 8: size 40976 + 20 * 131072 = 2662416, year 1990, genre Puzzle, one
            // player, rating 3.0 + 3 * 0.4 = 4.2 and region Europe. The file name uses the real
            // title even where the shown one is replaced, as for nes-4 (serial 3), and says (USA)
            // whatever the region.
            json game = {{"id", s(id)}, {"title", s(shown)}, {"system", system.id},
                         {"core", system.core}, {"recommendedCore", system.core},
                         {"fileName", s(title + QStringLiteral(" (USA).") + QLatin1String(system.extension))},
                         {"sizeBytes", 40976 + serial * 131072}, {"bios", json::array()},
                         {"genre", (i % 3 == 0) ? "Platformer" : (i % 3 == 1) ? "Shooter" : "Puzzle"},
                         {"year", 1985 + (serial % 15)}, {"players", 1 + (i % 2)}, {"rating", 3.0 + (i % 5) * 0.4},
                         {"region", i % 4 == 0 ? "Europe" : "USA"}, {"developer", "Demo Studio"},
                         {"overview", s(title + QStringLiteral(" is a demo game of the fake server's ") + QLatin1String(system.name)
                                        + QStringLiteral(" library."))}};
            // Only the nes games get these two keys. For the other systems they are absent, not
            // false or empty.
            if (nes) {
                game["availableCores"] = json::array({"nes", "nestopia"});
                game["backendOverrideSupported"] = true;
            }
            // Overwrites the empty list set above, so the psx games are the only ones here that
            // name a BIOS file, all of them the same one.
            if (QLatin1String(system.id) == QLatin1String("psx"))
                game["bios"] = json::array({{{"id", "scph5501"}, {"fileName", "scph5501.bin"}}});
            m_games.push_back(game);
            // Takes up to four games for the system's preview and skips the second, so nes shows
            // nes-1, nes-3, nes-4 and nes-5.
            if (panels.size() < 4 && i != 1)
                panels.push_back({{"gameId", s(id)}, {"artwork", descriptor(id, "boxart", true)}});
            ++serial;
        }
        // Has to follow the inner loop, as the panels are copied into the system here and later
        // additions to the local array would be lost.
        m_systems.push_back({{"id", system.id}, {"name", system.name}, {"gameCount", system.titles.size()},
                             {"previewArtwork", {{"panels", panels}}}});
    }
    // Switches the Thumb route from its fixed bytes to drawn pictures, and with that also to 404
    // for unknown games and for types other than boxart.
    m_drawnArt = true;
}


// Bytes set for the game win. Otherwise the content is made from the id: a 32-byte SHA-256 digest
// repeated 64 times, 2048 bytes. It is the same on every call, so a test can compare a download
// with this method's result; the sizeBytes in the game's details is not derived from it.
QByteArray FakeGamesPlugin::romBytes(const QString &gameId) const
{
    if (const auto it = m_roms.constFind(gameId); it != m_roms.constEnd())
        return *it;
    return QCryptographicHash::hash(("rom:" + gameId).toUtf8(), QCryptographicHash::Sha256).repeated(64);
}

// Works like the generated ROM content but repeats the digest 16 times, 512 bytes. The "bios:"
// prefix keeps the result different from a ROM with the same id. No table is consulted, so an
// unknown id gets bytes too.
QByteArray FakeGamesPlugin::biosBytes(const QString &biosId) const
{
    return QCryptographicHash::hash(("bios:" + biosId).toUtf8(), QCryptographicHash::Sha256).repeated(16);
}

// Gives the first game with this id, or nullptr. The pointer leads into m_games itself, which is
// how the override routes change a game in place; it must not be kept across seedDemoLibrary(),
// which replaces the array.
json *FakeGamesPlugin::game(const QString &id)
{
    for (auto &g : m_games) {
        if (q(g, "id") == id)
            return &g;
    }
    return nullptr;
}

// Records the route in m_routes and registers it with a sign-in check in front. The handler is
// captured by copy, since the parameter is gone when the first request arrives.
void FakeGamesPlugin::route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler)
{
    m_routes.append({method, pathTemplate});
    m_server.http().route(method, pathTemplate, [this, handler](const FakeRequest &r) {
        // Comes before the handler so that a refused request leaves no trace in the saves, upload
        // counts or priorities. If the server requires no sign-in, the user is not looked at.
        if (m_server.requiresAuth() && m_server.userForRequest(r).isEmpty())
            return FakeResponse::text("Access token is invalid or expired.", 401);
        return handler(r);
    });
}

// Registers the whole API. It is called once, by the constructor; a second call would append the
// same entries to m_routes again.
void FakeGamesPlugin::install()
{
    const QString games = QStringLiteral("/Velkora/Games/");
    // The small helpers are locals of install() and the handlers outlive it, so they are captured
    // by value throughout. Capturing them by reference would leave the handlers with dangling
    // references.
    auto inLibrary = [](const FakeRequest &r) { return r.params.value(QStringLiteral("libraryId")) == QLatin1String(kLibraryId); };
    auto notFound = []() { return FakeResponse::text("Not found", 404); };

    route("GET", games + QStringLiteral("Libraries"), [](const FakeRequest &) {
        // The second library has an id but no name, and it has no content: asking for its systems
        // or games fails the inLibrary test and gives 404.
        return FakeResponse::json(json::array({{{"id", kLibraryId}, {"name", "Retro"}}, {{"id", "other"}}}));
    });
    route("GET", games + QStringLiteral("{libraryId}/Systems"), [this, inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        return FakeResponse::json(m_systems);
    });
    route("GET", games + QStringLiteral("{libraryId}/Games"), [this, inLibrary, notFound](const FakeRequest &r) {
        if (!inLibrary(r))
            return notFound();
        // A missing and an empty system parameter mean the same: no filter, so the games of all
        // systems are listed.
        const QString system = r.queryValue(QStringLiteral("system")).value_or(QString());
        json out = json::array();
        // The list holds four fields per game; the rest comes from the single-game route. Those
        // four keys must exist in every entry of m_games, because g is const here and looking up a
        // missing key in a const json object with [] is undefined.
        for (const auto &g : m_games) {
            if (system.isEmpty() || q(g, "system") == system)
                out.push_back({{"id", g["id"]}, {"title", g["title"]}, {"system", g["system"]}, {"fileName", g["fileName"]}});
        }
        return FakeResponse::json(out);
    });
    route("GET", games + QStringLiteral("{libraryId}/Games/{gameId}"), [this, inLibrary, notFound](const FakeRequest &r) {
        const json *g = game(r.params.value(QStringLiteral("gameId")));
        // The game is dereferenced only after both tests pass, so a wrong library and an unknown
        // game give the same 404.
        return inLibrary(r) && g ? FakeResponse::json(*g) : notFound();
    });
    route("GET", games + QStringLiteral("ArtworkCapabilities"), [this, notFound](const FakeRequest &) {
        // Lets a test play a server without this route: it stays registered but answers 404 while
        // the flag is set.
        if (m_capabilitiesMissing)
            return notFound();
        return FakeResponse::json(json{{"protocolVersion", 2}, {"manifest", true}, {"versionedAssets", true}, {"priorityHints", true}});
    });
    route("GET", games + QStringLiteral("Saves/{saveId}"), [this, notFound](const FakeRequest &r) {
        // Saves are keyed by id and kind, for example "g1|state", with state assumed when the
        // query names no kind. The PUT route below must build the same key, or uploads could not
        // be read back. The save id is not checked against the games.
        const QString key = r.params.value(QStringLiteral("saveId")) + QLatin1Char('|')
            + r.queryValue(QStringLiteral("kind")).value_or(QStringLiteral("state"));
        if (!m_saves.contains(key))
            return notFound();
        return FakeResponse::text(m_saves.value(key), 200, "application/octet-stream");
    });
    route("PUT", games + QStringLiteral("Saves/{saveId}"), [this](const FakeRequest &r) {
        // Checks how the client uploads: the announced length has to equal the body and the
        // content type has to match exactly, without parameters. A length that does not parse
        // reads as 0 and so passes only with an empty body. A refused upload is neither stored nor
        // counted.
        if (r.header("Content-Length").toLongLong() != r.body.size() || r.header("Content-Type") != "application/octet-stream")
            return FakeResponse::text("Bad save upload", 400);
        const QString key = r.params.value(QStringLiteral("saveId")) + QLatin1Char('|')
            + r.queryValue(QStringLiteral("kind")).value_or(QStringLiteral("state"));
        m_saves.insert(key, r.body);
        // A new upload replaces the old content, so this count per key is what shows that the same
        // save was sent more than once.
        ++m_uploads[key];
        return FakeResponse::empty(204);
    });
    // Serves both ROM routes. The short one has no fileName parameter, so the name is empty and
    // not compared; the long one must carry the game's own file name, "Star Pilot (USA).nes" for
    // g1, or the answer is 404.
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
        // A client that already has this generation gets 304 without a body. A request without the
        // parameter never matches, as an empty optional does not equal a value, and gets the full
        // manifest. Changing m_pendingBoxArt alone therefore stays hidden from such a client until
        // m_generation changes too.
        if (r.queryValue(QStringLiteral("generation")) == m_generation) {
            response = FakeResponse::empty(304);
        } else {
            json entries = json::array();
            for (const auto &g : m_games) {
                // Unlike the game list, a missing system here does not mean all: it becomes an
                // empty name, which none of the built-in games has, and the entries stay empty.
                if (q(g, "system") == r.queryValue(QStringLiteral("system")).value_or(QString())) {
                    const QString id = q(g, "id");
                    // Box art is ready unless its game id is in m_pendingBoxArt, while the
                    // screenshot is always pending, so one entry can show both states.
                    entries.push_back({{"gameId", s(id)},
                                       {"artwork", {{"boxart", descriptor(id, "boxart", !m_pendingBoxArt.contains(id))},
                                                    {"screenshot", descriptor(id, "screenshot", false)}}}});
                }
            }
            response = FakeResponse::json(json{{"generation", s(m_generation)}, {"entries", entries}});
        }
        return response;
    });
    route("POST", games + QStringLiteral("{libraryId}/ArtworkPriority"), [this](const FakeRequest &r) {
        // Only keeps the body for the test to inspect. The order of the manifest is not affected,
        // and the library id is not checked.
        m_priority.append(r.json());
        return FakeResponse::empty(202);
    });
    route("GET", games + QStringLiteral("{libraryId}/Thumb/{gameId}"), [this](const FakeRequest &r) {
        // Without drawn art, the same eight bytes are sent whatever the game or type, even for an
        // unknown id. That is enough to see a request answered, but it holds no picture.
        if (!m_drawnArt)
            return FakeResponse::text(QByteArray::fromHex("89504e470d0a1a0a"), 200, "image/png");
        // Drawn box art; the demo has no screenshots or title screens.
        const QString gameId = r.params.value(QStringLiteral("gameId"));
        if (r.queryValue(QStringLiteral("type")).value_or(QString()) != QLatin1String("boxart") || !game(gameId))
            return FakeResponse::text("Not found", 404);
        // Each picture is drawn on its first request and then kept as PNG bytes under the game id.
        if (!m_art.contains(gameId)) {
            // Called without a seed, so the process-wide random seed plays no part. Taking the
            // remainder keeps the hues within 0 to 359, and dividing first gets further hues from
            // the same number: a hash of 1005 gives 285 and 143 for the gradient, 335 for the bars
            // and a radius of 75.
            const uint hash = qHash(gameId);
            QImage image(240, 322, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 240, 322);
            gradient.setColorAt(0, QColor::fromHsl(int(hash % 360), 160, 110));
            gradient.setColorAt(1, QColor::fromHsl(int((hash / 7) % 360), 140, 40));
            painter.fillRect(image.rect(), gradient);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 70));
            // The radius lies between 70 and 89, so the circle ends at y 219 at the latest and
            // stays clear of the band that starts at 250.
            painter.drawEllipse(QPointF(120, 130), 70 + int(hash % 20), 70 + int(hash % 20));
            painter.setBrush(QColor(0, 0, 0, 90));
            painter.drawRect(0, 250, 240, 72);
            painter.setBrush(QColor::fromHsl(int((hash / 3) % 360), 200, 170));
            painter.drawRoundedRect(QRectF(24, 268, 192, 14), 7, 7);
            painter.drawRoundedRect(QRectF(24, 290, 120, 10), 5, 5);
            // The painter would otherwise still be active on the image when it is saved below,
            // since both live in the same block.
            painter.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            m_art.insert(gameId, bytes);
        }
        return FakeResponse::text(m_art.value(gameId), 200, "image/png");
    });
    // Shared by the Core and Backend routes; it changes the stored game and answers with all of
    // it, so later detail requests show the choice too. The body has to be a JSON object, because
    // value() throws on other types.
    auto override = [this, inLibrary, notFound](const FakeRequest &r, const char *key) {
        json *g = game(r.params.value(QStringLiteral("gameId")));
        if (!inLibrary(r) || !g)
            return notFound();
        const json value = r.json().value(key, json());
        // Compared as std::string, since == on two char pointers would compare addresses. A string
        // becomes the core without a look at availableCores; null or a missing key goes back to
        // the recommended core. For g1, "nestopia" is stored as sent and null gives "nes"; g3 has
        // no recommended core and ends with an empty string. The backend value is stored as it
        // comes, null included.
        if (std::string(key) == "core")
            (*g)["core"] = value.is_string() ? value : (*g).value("recommendedCore", json(""));
        else
            (*g)["userBackendOverride"] = value;
        return FakeResponse::json(*g);
    };
    route("PUT", games + QStringLiteral("{libraryId}/Games/{gameId}/Core"), [override](const FakeRequest &r) { return override(r, "core"); });
    route("PUT", games + QStringLiteral("{libraryId}/Games/{gameId}/Backend"), [override](const FakeRequest &r) { return override(r, "backend"); });
    // Registered on the server directly, so the page loads without a sign-in even when the server
    // requires one. As route() is bypassed, the entry in m_routes has to be added by hand.
    m_routes.append({"GET", QStringLiteral("/Velkora/EmulatorJS/player.html")});
    m_server.http().route("GET", QStringLiteral("/Velkora/EmulatorJS/player.html"), [](const FakeRequest &) {
        return FakeResponse::text(kStandInPlayerPage, 200, "text/html");
    });
}

} // namespace tarvo::test
