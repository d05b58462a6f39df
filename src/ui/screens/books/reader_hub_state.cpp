/*
 * Takes a snapshot of the session each time the hub opens and turns it into three row lists, then
 * resolves taps and deletions against that snapshot by row number. open() fills the shown rows
 * together with lists of targets and records in the same order, so activateRow() and deleteRow()
 * can index those directly. The lists change only in open(); the other methods pass the request on
 * to the session or to its reader parts.
 */
#include "ui/screens/books/reader_hub_state.h"

#include "l10n/app_localizations.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/comic_reader_state.h"
#include "ui/screens/books/epub_reader_state.h"
#include "ui/screens/books/pdf_reader_state.h"
#include "ui/screens/books/reader_look_state.h"

namespace tarvo {

namespace {
RecordListModel<ReaderHubRow> *hubRows(QObject *parent)
{
    using Rows = RecordListModel<ReaderHubRow>;
    return new Rows({Rows::field("title", &ReaderHubRow::title), Rows::field("subtitle", &ReaderHubRow::subtitle),
                     Rows::field("depth", &ReaderHubRow::depth), Rows::field("current", &ReaderHubRow::current),
                     Rows::field("deletable", &ReaderHubRow::deletable)},
                    parent);
}
} // namespace

ReaderHubState::ReaderHubState(BookReaderScreenModel &session)
    : QObject(&session),
      m_session(session),
      m_chapters(hubRows(this)),
      m_bookmarks(hubRows(this)),
      m_highlights(hubRows(this))
{
}

void ReaderHubState::open()
{
    using Mode = BookReaderScreenModel::Mode;
    const AppLocalizations tr = currentAppLocalizations();
    const Mode mode = m_session.mode();
    QList<ReaderHubRow> chapters;
    // Emptied before the mode is looked at: a second opening would otherwise append behind the old
    // targets, and a comic, which adds none, would keep them.
    m_chapterTargets.clear();
    if (mode == Mode::Epub) {
        const int current = m_session.epub()->chapterIndex();
        for (const auto &[chapter, entry] : m_session.epub()->toc()) {
            // An entry pairs depth with title. Chapters count from 0, so chapter 0 is labelled as
            // number 1, while the PDF's pages below already count from 1.
            chapters.append({entry.second, tr.chapterNumber(chapter + 1), entry.first, chapter == current, false});
            m_chapterTargets.append(chapter);
        }
    } else if (mode == Mode::Pdf) {
        const int current = m_session.pdf()->page();
        for (const auto &[page, entry] : m_session.pdf()->outline()) {
            chapters.append({entry.second, tr.pageLabel(page), entry.first, page == current, false});
            m_chapterTargets.append(page);
        }
    }
    m_chapters->setRows(chapters);
    // The records stay beside their rows in the same order, so row 2 of the view is record 2 here.
    m_bookmarkRecords = m_session.bookmarks();
    QList<ReaderHubRow> bookmarkRows;
    for (const ReaderBookmark &bookmark : m_bookmarkRecords)
        bookmarkRows.append({bookmark.label, {}, 0, false, true});
    m_bookmarks->setRows(bookmarkRows);
    m_highlightRecords = m_session.highlights();
    QList<ReaderHubRow> highlightRows;
    for (const ReaderHighlight &highlight : m_highlightRecords)
        highlightRows.append({highlight.text, {}, 0, false, true});
    m_highlights->setRows(highlightRows);
    m_played = m_session.played();
    m_hasInvert = mode == Mode::Pdf || mode == Mode::Comic;
    m_caption = m_session.progressCaption();
    // The read state, the invert flag and the caption all notify through this one signal, so it
    // comes after they are set.
    emit opened();
}

void ReaderHubState::activateRow(int tab, int row)
{
    using Mode = BookReaderScreenModel::Mode;
    switch (Tab(tab)) {
    case Tab::Chapters:
        // A comic has no targets, so every row number ends here.
        if (row < 0 || row >= m_chapterTargets.size())
            return;
        if (m_session.mode() == Mode::Epub)
            m_session.epub()->loadChapter(m_chapterTargets.at(row));
        else if (m_session.mode() == Mode::Pdf)
            m_session.pdf()->goToPage(m_chapterTargets.at(row));
        return;
    case Tab::Bookmarks: {
        if (row < 0 || row >= m_bookmarkRecords.size())
            return;
        const ReaderBookmark &bookmark = m_bookmarkRecords.at(row);
        // The bookmark's own mode picks the part, not the session's. The position is cut to a
        // whole page or chapter number.
        switch (bookmark.mode) {
        case ReaderMode::comic: m_session.comic()->goToPage(int(bookmark.position)); break;
        case ReaderMode::pdf: m_session.pdf()->goToPage(int(bookmark.position)); break;
        case ReaderMode::epub: m_session.epub()->loadChapter(int(bookmark.position)); break;
        default: break;
        }
        return;
    }
    case Tab::Highlights:
        // Leads to the highlight's chapter; only the chapter's index is passed on.
        if (row >= 0 && row < m_highlightRecords.size())
            m_session.epub()->loadChapter(m_highlightRecords.at(row).chapterIndex);
        return;
    }
}

void ReaderHubState::deleteRow(int tab, int row)
{
    // Chapter rows match neither branch and are left alone.
    if (Tab(tab) == Tab::Bookmarks && row >= 0 && row < m_bookmarkRecords.size())
        m_session.removeBookmark(m_bookmarkRecords.at(row));
    else if (Tab(tab) == Tab::Highlights && row >= 0 && row < m_highlightRecords.size())
        m_session.removeHighlight(m_highlightRecords.at(row));
}

// Negates the state captured by open(), which is the one the hub shows.
void ReaderHubState::toggleRead() { m_session.setPlayed(!m_played); }

void ReaderHubState::toggleInvert() { m_session.look()->setInvert(!m_session.look()->invert()); }

} // namespace tarvo
