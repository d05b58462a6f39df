/*
 * Works out the current chapter, its label and its played part from the player's position on each
 * read, so no chapter index is stored that could lag behind playback. New chapters enter through
 * setList, which leaves the strip's rows as they were until refreshRows rebuilds them. Jumps go
 * back to the player as seeks.
 */
#include "ui/screens/playback/audiobook_chapters_state.h"

#include "l10n/app_localizations.h"
#include "ui/screens/playback/audiobook_player_state.h"

#include <algorithm>

namespace tarvo {

using namespace audiobook;

AudiobookChaptersState::AudiobookChaptersState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
    using C = RecordListModel<AudiobookChapterRow>;
    m_rows = new C({C::field("index", &AudiobookChapterRow::index), C::field("name", &AudiobookChapterRow::name),
                    C::field("clock", &AudiobookChapterRow::clock), C::field("startMs", &AudiobookChapterRow::startMs),
                    C::field("current", &AudiobookChapterRow::current)},
                   this);
}

int AudiobookChaptersState::index() const { return currentChapterIndex(m_chapters, m_player.posMs()); }

QString AudiobookChaptersState::indicator() const
{
    const int i = index();
    return i < 0 ? QString() : currentAppLocalizations().audiobookChapterIndicator(i + 1, int(m_chapters.size()));
}

QString AudiobookChaptersState::name() const
{
    const int i = index();
    return i < 0 ? QString() : m_chapters[i].name;
}

double AudiobookChaptersState::fraction() const
{
    const int i = index();
    // A chapter ends where the next one starts, so the last has no length to measure. Before any
    // chapter the answer is -1 too.
    if (i < 0 || i + 1 >= m_chapters.size())
        return -1;
    // With starts at 60000 and 120000 and the position at 75000, this gives 15000 / 60000 = 0.25.
    const qint64 span = m_chapters[i + 1].startMs - m_chapters[i].startMs;
    // Two chapters with the same start would otherwise divide by zero.
    if (span <= 0)
        return 0;
    return std::clamp(double(m_player.posMs() - m_chapters[i].startMs) / double(span), 0.0, 1.0);
}

void AudiobookChaptersState::setList(QList<Chapter> chapters) { m_chapters = std::move(chapters); }

void AudiobookChaptersState::refreshRows()
{
    const int current = index();
    QList<AudiobookChapterRow> rows;
    for (int i = 0; i < m_chapters.size(); ++i)
        rows.append({i, m_chapters[i].name, clockOfMs(m_chapters[i].startMs), m_chapters[i].startMs, i == current});
    m_rows->setRows(rows);
}

void AudiobookChaptersState::jumpTo(int index)
{
    if (index >= 0 && index < m_chapters.size())
        m_player.seekTo(m_chapters[index].startMs);
}

} // namespace tarvo
