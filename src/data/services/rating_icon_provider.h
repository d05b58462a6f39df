#pragma once

#include <QString>

#include <optional>

namespace tarvo {

// How each rating source is named, which mark stands for it (for some sources
// by score) and how its value is written. Source ids are compared exactly.
// Marks are images of the application under "assets/icons/ratings/", read as
// ":/" (or "qrc:/") followed by the path.
class RatingIconProvider {
public:
    static QString sourceDisplayName(const QString &sourceId);
    static QString formatRating(const QString &sourceId, double value);
    // The score is the rating value truncated to a whole number.
    static std::optional<QString> getIconAssetPath(const QString &sourceId, int score);
};

} // namespace tarvo
