/*
 * Works out the player's title texts and logo address afresh on each read, from the manager's
 * current queue entry and, for the texts, what is recorded of offline items. Nothing is cached
 * here, so a getter is right at any moment, but its readers learn of a change only through
 * publish(). Without a current entry the texts are empty and titleUnderLogo() is false.
 */
#include "ui/screens/playback/player_title_state.h"

#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/player_item_texts.h"
#include "ui/components/player/player_services.h"

namespace tarvo {

PlayerTitleState::PlayerTitleState(const PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                                   std::shared_ptr<PlayerItemServices> items, std::shared_ptr<PlayerImages> images,
                                   QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_items(std::move(items)),
      m_images(std::move(images))
{
    // Only pausedDescription() reads this preference; watching it lets a paused panel follow the
    // setting without waiting for the next entry.
    m_preferences->watch(this, [this] { publish(); }, PreferenceDeclarations::showDescriptionOnPause);
}

QString PlayerTitleState::name() const
{
    const std::optional<QueueEntry> current = m_manager.queue().current();
    if (!current)
        return {};
    // An offline entry takes its name from the offline text forms instead of its own fields; a
    // missing record, a missing name and an empty one all end at the id.
    if (current->kind() == QueueEntry::Kind::offlineId) {
        const std::optional<ItemTextForms> offline = playing::offlineTextForms(m_manager);
        const QString name = offline ? offline->name.value_or(QString()) : QString();
        return name.isEmpty() ? current->id() : name;
    }
    const QString name = current->text("Name");
    return name.isEmpty() ? current->id() : name;
}

QString PlayerTitleState::seriesLine() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return current ? playertext::titleInfo(*current, playing::offlineTextForms(m_manager)).seriesName : QString();
}

QString PlayerTitleState::titleLine() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return current ? playertext::titleInfo(*current, playing::offlineTextForms(m_manager)).titleLine() : QString();
}

QString PlayerTitleState::logoSource() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (!current || !m_items)
        return {};
    const std::optional<PlayerLogoRef> logo = playertext::logoRef(*current);
    // The client is looked up only when the entry has a logo, so no logo and no client for the
    // entry both leave through the one null check below.
    const std::shared_ptr<MediaServerClient> client = logo ? m_items->clientFor(*current) : nullptr;
    if (!client)
        return {};
    const QString url = client->imageApi().getLogoImageUrl(logo->itemId, 420, logo->tag);
    // Without an image source the server's own address is handed out unchanged.
    return m_images ? m_images->source(url) : url;
}

bool PlayerTitleState::titleUnderLogo() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    // The episode code decides: an entry without one shows its logo alone.
    return current && playertext::titleInfo(*current, playing::offlineTextForms(m_manager)).episodeCode.has_value();
}

QString PlayerTitleState::logoFallback() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (!current)
        return {};
    const PlayerTitleInfo info = playertext::titleInfo(*current, playing::offlineTextForms(m_manager));
    // The series name stands in for a logo that does not load; an entry outside a series has none
    // and falls back to its title line.
    return info.seriesName.isEmpty() ? info.titleLine() : info.seriesName;
}

QString PlayerTitleState::pausedTitle() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return current ? playertext::currentTitle(*current, playing::offlineTextForms(m_manager)) : QString();
}

QString PlayerTitleState::pausedDescription() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    // The entry is tested first because the pre-roll test dereferences it.
    if (!current || current->isPreroll() || !m_preferences->get(PreferenceDeclarations::showDescriptionOnPause))
        return {};
    return playertext::currentDescription(*current, playing::offlineTextForms(m_manager)).value_or(QString());
}

double PlayerTitleState::logoHeight(double aspectRatio, double screenWidth)
{
    // A ratio of 0 or less means unknown and is passed on as no value, so 0 becomes nullopt while
    // 2.5 goes through as it is.
    return playertext::logoHeight(aspectRatio > 0 ? std::optional(aspectRatio) : std::nullopt, screenWidth);
}

} // namespace tarvo
