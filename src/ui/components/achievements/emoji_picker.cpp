/*
 * Builds the picker's groups once, on first use, from the generated tables, and serves them to C++
 * as structs and to QML as string lists. Both QML calls read the same cached list, so an index
 * into groupNames is the group that emojiOf takes.
 */
#include "ui/components/achievements/emoji_picker.h"

#include "emoji_picker_table.inc"

#include <iterator>

namespace tarvo {

const std::vector<EmojiPickerGroup> &emojiPickerGroups()
{
    static const std::vector<EmojiPickerGroup> groups = [] {
        std::vector<EmojiPickerGroup> out;
        for (const char16_t *name : kEmojiGroupNames)
            out.push_back({QString::fromUtf16(name), {}});
        for (const auto &entry : kEmojiTable) {
            // An entry with a group outside the name table is dropped. Emoji and name are appended
            // together, which keeps the two lists parallel.
            if (entry.group >= 0 && size_t(entry.group) < out.size()) {
                out[size_t(entry.group)].emoji.append(QString::fromUcs4(entry.emoji));
                out[size_t(entry.group)].names.append(QString::fromUtf8(reinterpret_cast<const char *>(entry.name)));
            }
        }
        return out;
    }();
    return groups;
}

QStringList EmojiPickerData::groupNames()
{
    QStringList names;
    for (const EmojiPickerGroup &g : emojiPickerGroups())
        names.append(g.name);
    return names;
}

QStringList EmojiPickerData::emojiOf(int group)
{
    const auto &groups = emojiPickerGroups();
    return group >= 0 && size_t(group) < groups.size() ? groups[size_t(group)].emoji : QStringList();
}

} // namespace tarvo
