#pragma once

// The arithmetic of the request service's discover page, apart from any
// window: where the panel, the rows and the requests button sit for a layout,
// how large each kind of row is, which row takes the first focus, where the
// up and down keys go between rows, and the texts of the info panel.

#include "data/requests/seerr_title_records.h"
#include "preference/preference_enum_types.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace tarvo {

struct SeerrDiscoverRow;

namespace SeerrDiscoverRowKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(SeerrDiscoverRowKind)
enum class Kind { Shortcuts, Genres, Studios, Networks, Media };
Q_ENUM_NS(Kind)
} // namespace SeerrDiscoverRowKinds
using SeerrDiscoverRowKind = SeerrDiscoverRowKinds::Kind;

namespace seerr_discover {

// The form factor the page is laid out for.
struct Device {
    bool tv = false;
    bool phone = false; // the phone form factor on a device that is no TV
};

struct Geometry {
    double toolbarAllowance = 0;
    double panelTop = 0;
    double contentLeftInset = 0;
    double panelLeftPadding = 0;
    double entryRightInset = 24;
    double entryTop = 0;
};
Geometry geometry(Device device, pref::NavbarPosition navbar, double safeTop);

struct RowMetrics {
    double itemWidth = 0;
    double rowHeight = 0;
    double spacing = 0;
    double bodyHeight = 0; // the section's body under its title
    double sidePadding = 0;
    double topPadding = 0;
    double bottomPadding = 0;
};
// `scale` is the desktop size factor; `expansion` the cards-grow-on-focus preference.
RowMetrics rowMetrics(SeerrDiscoverRowKind kind, double scale, Device device, bool expansion);

SeerrDiscoverRowKind rowKind(pref::SeerrRowType type);
// "popularMovies", "movieGenres", ...: the row type's own name.
QString rowTypeName(pref::SeerrRowType type);
// The key a row's focused tile is remembered under, stable for a row index and type.
QString memoryKey(SeerrDiscoverRowKind kind, int index, pref::SeerrRowType type);

// Whether a row has a tile to focus: the shortcuts always, a tile row its
// list, a media row its titles.
bool hasFocusableContent(const SeerrDiscoverRow &row);
// The first loaded row with content, walking down and stopping at a row still
// loading; -1 when there is none (yet).
int initialRowIndex(const std::vector<SeerrDiscoverRow> &rows);

// Where an up or down key on a row goes.
enum class VerticalMove {
    row,           // item 0 of `target`
    requestsEntry, // the requests button
    navigationBar, // the bar at the top
    stay,          // handled, nothing to move to
    notHandled,    // left to the window's own traversal
};
struct VerticalStep {
    VerticalMove move = VerticalMove::notHandled;
    int target = -1;
    bool restoreTop = false; // scroll the page back to its top first
};
// `rowBuilt` tells whether a row index has a row on screen (hidden rows have none).
VerticalStep verticalStep(int index, bool up, int rowCount, const std::function<bool(int)> &rowBuilt,
                          bool entryAttached, pref::NavbarPosition navbar);

// The first four characters of the release date, else of the first air date;
// none when shorter.
std::optional<QString> yearOf(const SeerrDiscoverItem &item);
// One decimal: 7.26 gives "7.3", 8 gives "8.0".
QString voteText(double vote);
// The movie database image of a path at a size path ("/t/p/w300"): only a
// path starting with "/" becomes an address; anything else is none.
std::optional<QString> movieDatabaseImage(const QString &root, const QString &sizePath,
                                          const std::optional<QString> &path);

} // namespace seerr_discover
} // namespace tarvo
