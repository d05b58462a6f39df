#pragma once

#include <QString>

namespace tarvo {

// Where the movie database's images come from: one setting for the whole
// application (tests point it at a loopback server), registered once.
struct MovieDatabaseImageSettings {
    QString imageBase = QStringLiteral("https://image.tmdb.org");
};

} // namespace tarvo
