/*
 * Holds which tab the drawer shows and whether it is open, with separate flags for the inline
 * drawer and the sheet, chosen between by the wide flag. The wanted tab and the shown tab can
 * differ: tab() checks the wanted one against the tabs the book offers, and the counts, export
 * flag and index build on that answer. Changes reach the view through the player's publish, and
 * the chosen tab goes to the preferences as a name.
 */
#include "ui/screens/playback/audiobook_drawer_state.h"

#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <async_support/detached_task.h>

namespace tarvo {

namespace {

using Tab = AudiobookDrawerState::Tab;

const char *tabName(Tab tab)
{
    switch (tab) {
    case Tab::Timeline: return "timeline";
    case Tab::Chapters: return "chapters";
    case Tab::Bookmarks: return "bookmarks";
    case Tab::Notes: return "notes";
    case Tab::Queue: return "queue";
    }
    return "chapters";
}

// The loop relies on Queue being the last enumerator: a tab added after it would never be found.
// An unknown or empty stored name gives Chapters.
Tab tabFromName(const QString &name)
{
    for (int i = 0; i <= int(Tab::Queue); ++i) {
        const auto tab = Tab(i);
        if (name == QLatin1String(tabName(tab)))
            return tab;
    }
    return Tab::Chapters;
}

} // namespace

AudiobookDrawerState::AudiobookDrawerState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
    , m_wide(player.dpadNav())
{
    using Q = RecordListModel<AudiobookQueueRow>;
    m_queueModel = new Q({Q::field("index", &AudiobookQueueRow::index), Q::field("name", &AudiobookQueueRow::name),
                          Q::field("current", &AudiobookQueueRow::current)},
                         this);
}

// Changes the fields without publishing, so the caller has to publish afterwards.
void AudiobookDrawerState::restore()
{
    m_open = m_player.dpadNav();
    m_tab = tabFromName(m_player.collaborators().preferences->get(PreferenceDeclarations::audiobookDrawerTab));
}

void AudiobookDrawerState::setWide(bool wide)
{
    // Layout passes may report many widths on the same side of the limit; only a crossing
    // publishes.
    if (m_wide == wide)
        return;
    m_wide = wide;
    m_player.publish();
}

QList<int> AudiobookDrawerState::tabs() const
{
    QList<int> tabs{int(Tab::Timeline)};
    if (!m_player.chapters()->isEmpty())
        tabs.append(int(Tab::Chapters));
    tabs << int(Tab::Bookmarks) << int(Tab::Notes) << int(Tab::Queue);
    return tabs;
}

// The wanted tab stays in m_tab when the book lacks it. With Chapters stored, a book without
// chapters shows Timeline, and the next book with chapters shows Chapters again.
AudiobookDrawerState::Tab AudiobookDrawerState::tab() const
{
    return tabs().contains(int(m_tab)) ? m_tab : Tab::Timeline;
}

bool AudiobookDrawerState::tabHasExport() const
{
    if (m_player.tv())
        return false;
    const Tab shown = tab();
    return shown == Tab::Timeline || shown == Tab::Bookmarks || shown == Tab::Notes;
}

int AudiobookDrawerState::itemCount() const
{
    switch (tab()) {
    case Tab::Timeline: return m_player.timeline()->eventCount();
    case Tab::Chapters: return m_player.chapters()->count();
    case Tab::Bookmarks: return m_player.marks()->bookmarkCount();
    case Tab::Notes: return m_player.marks()->noteCount();
    case Tab::Queue: return m_player.collaborators().manager->queue().size();
    }
    return 0;
}

// Navigation hears of the change before the publish, so the key focus and the tab reach the view
// together.
void AudiobookDrawerState::setTab(Tab tab, bool store)
{
    m_tab = tab;
    m_player.navigation()->drawerTabChanged();
    m_player.publish();
    if (store)
        runDetached(m_player.collaborators().preferences->set(PreferenceDeclarations::audiobookDrawerTab,
                                                               QString::fromLatin1(tabName(tab))),
                    lcAudiobook, "storing the drawer tab");
}

void AudiobookDrawerState::toggle()
{
    if (!m_wide) {
        m_sheetOpen = true;
        m_player.publish();
        return;
    }
    m_open = !m_open;
    // Closing may remove the area that holds the key focus, so navigation moves it before the view
    // is told.
    if (!m_open)
        m_player.navigation()->drawerClosed();
    m_player.publish();
}

// Does not publish: the key handler that calls it does so once after the whole key.
void AudiobookDrawerState::reveal()
{
    if (m_wide)
        m_open = true;
    else
        m_sheetOpen = true;
}

void AudiobookDrawerState::openChapters()
{
    // In the wide layout the tab is set for now only; the stacked branch stores it through setTab
    // as well.
    if (m_wide) {
        m_open = true;
        m_tab = Tab::Chapters;
        m_player.publish();
        return;
    }
    setTab(Tab::Chapters, true);
    m_sheetOpen = true;
    m_player.publish();
}

void AudiobookDrawerState::closeSheet()
{
    m_sheetOpen = false;
    m_player.publish();
}

void AudiobookDrawerState::playQueueIndex(int index)
{
    runDetached(m_player.collaborators().manager->playFromQueue(index), lcAudiobook, "playing from the queue");
}

void AudiobookDrawerState::refreshQueue()
{
    QList<AudiobookQueueRow> rows;
    const QueueService &q = m_player.collaborators().manager->queue();
    const QList<QueueEntry> items = q.items();
    const AppLocalizations l10n = currentAppLocalizations();
    for (int i = 0; i < items.size(); ++i) {
        const std::optional<AggregatedItem> item = music::itemOf(items[i]);
        // An entry that yields no item keeps its row under a numbered name, so row numbers still
        // match the queue indices that playQueueIndex passes on.
        rows.append({i, item ? item->name() : l10n.trackNumber(i + 1), i == q.currentIndex()});
    }
    m_queueModel->setRows(rows);
}

} // namespace tarvo
