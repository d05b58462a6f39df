/*
 * Picks the current and the following programme out of an unsorted list by reading the dates,
 * sorting by start and scanning twice. The second scan depends on the first, since the end of the
 * current programme decides where the next may begin.
 */
#include "data/livetv/tarvo_now_next.h"

#include "server_core/json_readers.h"

#include <algorithm>
#include <vector>

namespace tarvo {

std::optional<QDateTime> programmeDate(const nlohmann::json &item, const char *key)
{
    if (!item.is_object())
        return std::nullopt;
    const nlohmann::json *value = jsonread::find(item, key);
    if (!value || value->is_null())
        return std::nullopt;
    // Other values go through their JSON text, so a number is read as the digits it is written
    // with.
    if (value->is_string())
        return jsonread::localDate(value);
    const nlohmann::json text = value->dump();
    return jsonread::localDate(&text);
}

TarvoNowNext tarvoNowNext(const nlohmann::json &items, const QDateTime &t)
{
    struct Entry {
        QDateTime start;
        QDateTime end;
        // Points into the caller's list; only the two chosen items are copied, at the end.
        const nlohmann::json *item;
    };
    std::vector<Entry> entries;
    if (items.is_array()) {
        for (const nlohmann::json &item : items) {
            const std::optional<QDateTime> start = programmeDate(item, "StartDate");
            const std::optional<QDateTime> end = programmeDate(item, "EndDate");
            if (start && end && *start < *end)
                entries.push_back({*start, *end, &item});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.start < b.start; });
    const Entry *now = nullptr;
    // No break, so the last match wins: with 20:00 to 22:00 and 21:00 to 21:30, the second is on
    // at 21:10, and at 21:30 the first is again.
    for (const Entry &e : entries)
        if (e.start <= t && e.end > t)
            now = &e;
    const Entry *next = nullptr;
    for (const Entry &e : entries) {
        if (e.start > t && (!now || e.start >= now->end)) {
            next = &e;
            break;
        }
    }
    TarvoNowNext out;
    if (now)
        out.now = *now->item;
    if (next)
        out.next = *next->item;
    return out;
}

} // namespace tarvo
