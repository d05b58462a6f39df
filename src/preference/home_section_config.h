#pragma once

#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>

#include <optional>

class QJsonObject;

namespace tarvo {

// One section of the home screen as stored in "home_sections_config": a
// built-in section type, or a row the companion plugin or the user defined.
struct HomeSectionConfig {
    pref::HomeSectionKind kind = pref::HomeSectionKind::builtin;
    pref::HomeSectionType type = pref::HomeSectionType::none;
    bool enabled = true;
    int order = 0;
    std::optional<QString> serverId; // "custom" for a custom list
    std::optional<QString> pluginSection;
    std::optional<QString> pluginAdditionalData;
    std::optional<QString> pluginDisplayText;
    pref::HomeSectionPluginSource pluginSource = pref::HomeSectionPluginSource::collections;

    static HomeSectionConfig builtin(pref::HomeSectionType type, bool enabled, int order);
    static HomeSectionConfig pluginDynamic(pref::HomeSectionPluginSource source, std::optional<QString> serverId,
                                           std::optional<QString> pluginSection,
                                           std::optional<QString> pluginAdditionalData,
                                           std::optional<QString> pluginDisplayText, bool enabled = true,
                                           int order = 0);
    HomeSectionConfig copyWith(std::optional<bool> enabled = {}, std::optional<int> order = {},
                               std::optional<std::optional<QString>> pluginDisplayText = {}) const;

    // The identity screens and the plugin sync match sections by.
    QString stableId() const;

    // A custom list section's "source" and "type" in its additional data
    // ("imdb" and "user_list" where either is missing or not text, or the
    // data is not an object).
    struct CustomList {
        QString source;
        QString type;
    };
    CustomList customList() const;

    // Reads one object leniently; throws std::runtime_error for a value of the
    // wrong JSON kind.
    static HomeSectionConfig fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    static bool isSupportedJson(const QJsonObject &object);

    // The stored list: empty text, text that is not a JSON array, or a value of
    // the wrong kind yield the defaults; unknown entries are skipped and missing
    // built-in sections appended.
    static QList<HomeSectionConfig> fromJsonString(const QString &text);
    static QString toJsonString(const QList<HomeSectionConfig> &sections);
    // The 44 default sections.
    static const QList<HomeSectionConfig> &defaults();

    bool operator==(const HomeSectionConfig &other) const = default;
};

} // namespace tarvo
