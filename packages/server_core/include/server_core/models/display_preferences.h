#pragma once

#include <QMap>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

inline constexpr const char *kDisplayPreferencesClient = "velkora";

struct DisplayPreferences {
    QString id;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<QString> viewType;
    QMap<QString, QString> customPrefs;

    // Raises FormatError for any other shape (a null custom value included).
    static DisplayPreferences fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const DisplayPreferences &) const = default;
};

} // namespace tarvo
