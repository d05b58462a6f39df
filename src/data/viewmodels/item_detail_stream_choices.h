#pragma once

// The audio and subtitle tracks chosen on an item's page: read from the
// preferences as the page loads, kept per item when the user picks one
// (stored in the background), and told to the page at each change. None:
// the player's own choice; a subtitle of -1: none shown.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class UserPreferences;

class ItemDetailStreamChoices {
public:
    // `changed` runs after each change of a choice; without preferences nothing is read or stored.
    ItemDetailStreamChoices(std::shared_ptr<UserPreferences> preferences, QString itemId, std::function<void()> changed);

    std::optional<qint64> selectedAudioIndex() const { return m_audio; }
    std::optional<qint64> selectedSubtitleIndex() const { return m_subtitle; }
    void setSelectedAudioIndex(std::optional<qint64> index);
    void setSelectedSubtitleIndex(std::optional<qint64> index);
    // The stored choices of the item (a loaded page starts from them); told to no one.
    void readStored();

private:
    void set(std::optional<qint64> &field, std::optional<qint64> index,
             QCoro::Task<void> (UserPreferences::*persist)(const QString &, std::optional<qint64>));

    std::shared_ptr<UserPreferences> m_preferences;
    QString m_itemId;
    std::function<void()> m_changed;
    std::optional<qint64> m_audio;
    std::optional<qint64> m_subtitle;
};

} // namespace tarvo
