#pragma once

// What makes two demo servers two servers: an id of each kind and data
// folder, and the Emby demo's library that differs from the Jellyfin one's.

#include "fakes/fake_media_server.h"

#include <QString>

namespace tarvo::test {

// The film only the Emby demo has ("Tidewater").
inline constexpr const char *kEmbyDemoOwnFilmId = "e3b7c1d24f5a4e8b9c0d1e2f3a4b5c6d";

// The id a demo server of this kind reports for this data folder.
QString demoServerId(FakeFlavour flavour, const QString &dataDir);

// The Emby demo keeps two films under other names and ids ("Night Train to
// Porto", "Atlas of Rain") and has one of its own, so that a client signed in
// to both demo servers (whose merged rows keep one copy of an id) shows the
// items of each.
void giveEmbyDemoItsOwnTitles(FakeMediaServer &server);

} // namespace tarvo::test
