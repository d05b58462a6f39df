#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

struct NamedFilterValue {
    QString name;
    QString value; // never empty

    bool operator==(const NamedFilterValue &) const = default;
};

// The filter values that occur in a library.
struct QueryFilterValues {
    QStringList genres;
    QStringList officialRatings;
    QStringList tags;
    QList<int> years;
    QList<NamedFilterValue> audioLanguages;
    QList<NamedFilterValue> subtitleLanguages;

    bool isEmpty() const;
    // Each list from this value when not empty, else from other.
    QueryFilterValues mergedWith(const QueryFilterValues &other) const;
    // "/Items/Filters2" answers; raise FormatError on a wrong shape.
    static QueryFilterValues fromJson(const nlohmann::json &json);
    // "/Items/Filters" answers.
    static QueryFilterValues fromLegacyJson(const nlohmann::json &json);

    bool operator==(const QueryFilterValues &) const = default;
};

} // namespace tarvo
