#pragma once

// Which programme of a channel's guide is on at a moment and which comes
// next, from the programme items as the server sends them ("StartDate" and
// "EndDate" as ISO-8601 texts). Items without two readable dates, or whose
// end is not after their start, are left out. When programmes overlap, the
// one that started latest is on now; the next one starts after the moment
// and not before the end of the one on now.

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <optional>

namespace tarvo {

struct TarvoNowNext {
    std::optional<nlohmann::json> next;
    std::optional<nlohmann::json> now;
};

TarvoNowNext tarvoNowNext(const nlohmann::json &items, const QDateTime &t);

// A programme date as the server writes it; none when absent or unreadable.
std::optional<QDateTime> programmeDate(const nlohmann::json &item, const char *key);

} // namespace tarvo
