/*
 * Decides which emoji the chat panel shows and edits emoji text. A query that is not blank wins
 * over the selected tab; tab 0 holds the recent picks and the later tabs the picker's groups.
 * Picks are written to the services object, so every panel given the same services shares one
 * recent list. Each setter publishes after storing, as the shown list is computed on demand.
 */
#include "ui/screens/achievements/chat_emoji_panel.h"

#include "ui/components/achievements/emoji_picker.h"
#include "ui/screens/achievements/achievements_page_model.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace tarvo {

ChatEmojiPanelModel::ChatEmojiPanelModel(QObject *parent)
    : QObject(parent)
    , m_notifier(this)
{
    m_notifier.start();
}

void ChatEmojiPanelModel::setServices(AchievementsScreenServices *services)
{
    m_services = services;
    m_notifier.publish();
}

QStringList ChatEmojiPanelModel::groupIcons()
{
    QStringList icons;
    // An empty group still adds an entry, which keeps the indexes equal to those of groupNames.
    for (const EmojiPickerGroup &group : emojiPickerGroups())
        icons.append(group.emoji.isEmpty() ? QString() : group.emoji.first());
    return icons;
}

QStringList ChatEmojiPanelModel::groupNames()
{
    QStringList names;
    for (const EmojiPickerGroup &group : emojiPickerGroups())
        names.append(group.name);
    return names;
}

void ChatEmojiPanelModel::setCurrentTab(int tab)
{
    // The upper bound is the group count itself because tab 0 is not a group: with 8 groups, 9
    // becomes 8, and emoji reads group index 7.
    m_tab = std::clamp(tab, 0, int(emojiPickerGroups().size()));
    m_notifier.publish();
}

void ChatEmojiPanelModel::setQuery(const QString &query)
{
    m_query = query;
    m_notifier.publish();
}

void ChatEmojiPanelModel::setSkinTone(int tone)
{
    m_tone = std::clamp(tone, 0, 5);
    m_notifier.publish();
}

QStringList ChatEmojiPanelModel::recent() const { return m_services ? m_services->recentEmoji : QStringList(); }

QStringList ChatEmojiPanelModel::emoji() const
{
    QStringList shown;
    if (!m_query.trimmed().isEmpty())
        shown = search(m_query);
    else if (m_tab == 0)
        return recent(); // kept as picked
    else
        shown = emojiPickerGroups()[size_t(m_tab - 1)].emoji;
    // Reached by groups and search results only. Recent picks have returned above, as they already
    // carry the tone they were picked with.
    if (m_tone > 0) {
        for (QString &e : shown)
            e = withTone(e, m_tone);
    }
    return shown;
}

bool ChatEmojiPanelModel::showsNoRecent() const { return m_tab == 0 && m_query.trimmed().isEmpty() && recent().isEmpty(); }

void ChatEmojiPanelModel::pick(const QString &emoji)
{
    if (!m_services || emoji.isEmpty())
        return;
    QStringList &recent = m_services->recentEmoji;
    // Removed before being put in front, so an emoji appears once: picking C from A, B, C gives C,
    // A, B.
    recent.removeAll(emoji);
    recent.prepend(emoji);
    while (recent.size() > kRecentLimit)
        recent.removeLast();
    m_notifier.publish();
}

QString ChatEmojiPanelModel::withoutLast(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Cuts at a grapheme boundary, so an emoji built from several code points goes as a whole
    // instead of leaving a broken half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype at = finder.toPreviousBoundary();
    return text.left(at < 0 ? 0 : at);
}

QString ChatEmojiPanelModel::withTone(const QString &emoji, int tone)
{
    if (tone < 1 || tone > 5)
        return emoji;
    // Tones 1 to 5 map to U+1F3FB to U+1F3FF, the Unicode skin tone modifiers.
    const char32_t modifier = char32_t(0x1F3FA + tone);
    // Works on whole code points, since most emoji take two UTF-16 units in a QString.
    const QList<uint> points = emoji.toUcs4();
    std::u32string out;
    bool toned = false;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        // With tone 1, U+270C U+FE0F becomes U+270C U+1F3FB. A selector that does not directly
        // follow an added modifier is kept.
        if (c == 0xFE0F && toned)
            continue; // a modifier replaces the emoji presentation selector
        toned = false;
        out.push_back(c);
        // Each base in a joined sequence gets the modifier, so all people in it take the same
        // tone.
        if (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER_BASE)) {
            out.push_back(modifier);
            toned = true;
        }
    }
    return QString::fromUcs4(out.data(), qsizetype(out.size()));
}

QStringList ChatEmojiPanelModel::search(const QString &query)
{
    const QStringList words = query.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList found;
    if (words.isEmpty())
        return found;
    for (const EmojiPickerGroup &group : emojiPickerGroups()) {
        // Bounded by both lists, so an emoji without a name is skipped, not read past the end.
        for (qsizetype i = 0; i < group.emoji.size() && i < group.names.size(); ++i) {
            const QString name = group.names[i].toCaseFolded();
            // Every word must occur somewhere in the name, in any order and also as part of a
            // word: "hea re" matches "red heart".
            if (std::all_of(words.begin(), words.end(), [&](const QString &w) { return name.contains(w); }))
                found.append(group.emoji[i]);
        }
    }
    return found;
}

} // namespace tarvo
