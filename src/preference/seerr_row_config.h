#pragma once

#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

namespace pref {
// "shortcuts", "recent_requests", "watchlist", ...
QString serializedId(SeerrRowType type);
// The first type with that id; trending for anything else.
SeerrRowType seerrRowTypeFromSerialized(const QString &id);
// The home section a request-service row appears as, and back.
HomeSectionType homeSectionType(SeerrRowType type);
std::optional<SeerrRowType> seerrRowType(HomeSectionType type);
} // namespace pref

// One row of the request-service discover page (or of its home rows).
struct SeerrRowConfig {
    pref::SeerrRowType type = pref::SeerrRowType::trending;
    bool enabled = true;
    int order = 0;

    SeerrRowConfig copyWith(std::optional<bool> enabled = {}, std::optional<int> order = {}) const;

    // Empty text gives the defaults; so does anything unreadable (not JSON,
    // not an array, an element that is not an object, a value of the wrong
    // kind). Duplicates are kept and missing row types appended.
    static QList<SeerrRowConfig> fromJsonString(const QString &text);
    static QString toJsonString(const QList<SeerrRowConfig> &rows);
    // The 13 row types, enabled, orders 0 to 12.
    static QList<SeerrRowConfig> defaults();

    bool operator==(const SeerrRowConfig &other) const = default;
};

} // namespace tarvo
