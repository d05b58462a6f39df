/*
 * Holds the audio and subtitle stream chosen for one item, read from the preferences and written
 * back when a setter brings a different value.
 */
#include "data/viewmodels/item_detail_stream_choices.h"

#include "preference/user_preferences.h"

namespace tarvo {

namespace {

// Of the stored numbers only -2 stands for no choice: -2 gives nullopt, while -1 and 3 stay -1 and
// 3.
std::optional<qint64> storedIndex(qint64 value) { return value == -2 ? std::nullopt : std::optional<qint64>(value); }

} // namespace

ItemDetailStreamChoices::ItemDetailStreamChoices(std::shared_ptr<UserPreferences> preferences, QString itemId,
                                                 std::function<void()> changed)
    : m_preferences(std::move(preferences)), m_itemId(std::move(itemId)), m_changed(std::move(changed))
{
}

void ItemDetailStreamChoices::set(std::optional<qint64> &field, std::optional<qint64> index,
                                  QCoro::Task<void> (UserPreferences::*persist)(const QString &, std::optional<qint64>))
{
    // The same choice again is neither stored nor reported.
    if (index == field)
        return;
    field = index;
    // Stored in the background; the page goes on with the new choice.
    if (m_preferences)
        ((*m_preferences).*persist)(m_itemId, index);
    m_changed();
}

void ItemDetailStreamChoices::setSelectedAudioIndex(std::optional<qint64> index)
{
    set(m_audio, index, &UserPreferences::setItemAudioStreamIndex);
}

void ItemDetailStreamChoices::setSelectedSubtitleIndex(std::optional<qint64> index)
{
    set(m_subtitle, index, &UserPreferences::setItemSubtitleStreamIndex);
}

void ItemDetailStreamChoices::readStored()
{
    if (!m_preferences)
        return;
    // The fields are assigned directly, not through set(), so reading writes nothing back and does
    // not call m_changed.
    m_subtitle = storedIndex(m_preferences->getItemSubtitleStreamIndex(m_itemId));
    m_audio = storedIndex(m_preferences->getItemAudioStreamIndex(m_itemId));
}

} // namespace tarvo
