#pragma once

// The home rows the companion plugin sends, made into one complete local
// list: the plugin's full section list ("homeSections") or its plain order of
// row names ("homeRowOrder"), the user's own custom rows the server does not
// know, every built-in row the server left out, and the row switches, the
// since-you-watched row count and the request-service home rows in step. Also
// the fallback list used when the plugin is absent.

#include "preference/home_section_config.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace tarvo {

class SeerrPreferences;
class UserPreferences;

namespace plugin_home {

// The switch of a row type that has one of its own.
std::optional<Preference<bool>> rowEnabledPreference(pref::HomeSectionType type);
bool isTmdbSectionType(pref::HomeSectionType type);

// The home sections step of an apply; leaves the rows alone when neither key
// holds a list.
QCoro::Task<void> applyHomeSections(std::shared_ptr<UserPreferences> preferences,
                                    std::shared_ptr<SeerrPreferences> seerr, nlohmann::ordered_json settings);
// Resume, next up and latest media, then every other row as its switch says,
// then the preserved rows.
QCoro::Task<void> applyFallbackHomeRows(std::shared_ptr<UserPreferences> preferences,
                                        std::shared_ptr<SeerrPreferences> seerr, QList<HomeSectionConfig> preserve = {});

} // namespace plugin_home

} // namespace tarvo
