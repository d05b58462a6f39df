#include "ui/screens/books/epub_reader_state.h"

#include "data/books/book_fetcher.h"
#include "l10n/app_localizations.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "ui/screens/books/reader_look_state.h"
#include "ui/screens/books/reader_worker.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>

#include <algorithm>

namespace tarvo {

namespace {

kindle::BookDocumentStyle epubStyle(const ReaderSettings &raw, const ReaderThemeColors &colors)
{
    const ReaderSettings s = raw.forLayout();
    kindle::BookDocumentStyle style;
    switch (s.fontFamily) {
    case ReaderFontFamily::system: style.fontFamilyCss = QStringLiteral("-apple-system, system-ui, 'Segoe UI', Roboto, sans-serif"); break;
    case ReaderFontFamily::serif: style.fontFamilyCss = QStringLiteral("Georgia, 'Times New Roman', serif"); break;
    case ReaderFontFamily::sans: style.fontFamilyCss = QStringLiteral("system-ui, 'Helvetica Neue', Arial, sans-serif"); break;
    case ReaderFontFamily::mono: style.fontFamilyCss = QStringLiteral("'SF Mono', Menlo, Consolas, monospace"); break;
    }
    style.fontSizePx = s.fontSizePx();
    style.lineHeight = s.lineSpacing == ReaderLineSpacing::tight ? 1.4 : s.lineSpacing == ReaderLineSpacing::relaxed ? 1.95 : 1.65;
    style.paddingPx = s.margin == ReaderMargin::narrow ? 12 : s.margin == ReaderMargin::wide ? 40 : 22;
    style.maxWidthPx = s.margin == ReaderMargin::narrow ? 920 : s.margin == ReaderMargin::wide ? 620 : 760;
    style.justify = s.justify;
    style.bold = s.bold;
    style.backgroundCss = colors.backgroundCss();
    style.foregroundCss = colors.foregroundCss();
    style.linkCss = colors.linkCss();
    return style;
}

kindle::BookDocumentTheme themeOf(const ReaderThemeColors &colors)
{
    return colors.isDark ? kindle::BookDocumentTheme::dark : kindle::BookDocumentTheme::light;
}

// A chapter's document built and made safe (off the UI thread). A book's
// chapters are built as they are first wanted: building and making safe all
// 40 chapters of a 5 MB book took 60 ms of the 150 ms to its first page.
QString buildChapter(const kindle::EpubBook &book, int index, const kindle::BookDocumentStyle &style,
                     kindle::BookDocumentTheme theme)
{
    return sanitizeChapterHtml(book.chapterHtml(index, style, theme));
}

} // namespace

EpubReaderState::EpubReaderState(BookReaderScreenModel &session) : QObject(&session), m_session(session)
{
    connect(m_session.look(), &ReaderLookState::chapterStyleChanged, this,
            [this] { runDetached(refreshTheme(), lcBookReader, "re-styling the book"); });
}

EpubReaderState::~EpubReaderState()
{
    m_lifetime.close();
    m_chapterStyling.close();
    m_chapterPrefetch.close();
}

void EpubReaderState::reset()
{
    setChapters(0, {}, kindle::BookDocumentTheme::light);
    m_toc.clear();
    m_chapterIndex = 0;
    m_book.reset();
}

QCoro::Task<> EpubReaderState::prepare(QList<QUrl> candidates, QMap<QString, QString> headers, bool kindle)
{
    const FlowTicket ticket = m_lifetime.join(this);
    BookReaderServices *services = m_session.services();
    const std::shared_ptr<BookFetcher> fetcher = services->fetcher;
    const std::shared_ptr<PreferenceStore> store = services->store;
    QByteArray bytes = co_await fetcher->downloadBytes(candidates, headers);
    if (!ticket)
        co_return;
    if (kindle) {
        QFuture<QByteArray> converting = kindle::BookDocumentService::convertKindleToEpubOnWorker(bytes);
        bytes = co_await converting;
        if (!ticket)
            co_return;
    }
    const ReaderLookState *look = m_session.look();
    const ReaderThemeColors colors = look->pageColors();
    const kindle::BookDocumentStyle style = epubStyle(look->readerSettings(), colors);
    const kindle::BookDocumentTheme theme = themeOf(colors);
    int wanted = m_session.initialPositionFor("epub").value_or(0);
    if (!m_session.initialPositionFor("epub") && store) {
        try {
            wanted = int(store->getInt(m_session.epubProgressKey()).value_or(0));
        } catch (const std::exception &error) {
            qCInfo(lcBookReader) << "stored chapter unreadable:" << error.what();
        }
    }
    const ChapterLook firstLook = chapterLook();
    struct Built {
        std::shared_ptr<const kindle::EpubBook> book;
        QList<kindle::TocEntry> toc;
        int start = 0;
        QString html;        // the start chapter's document
        StyledChapter first; // and the same styled for the view
    };
    // Futures and their work are named: g++ 12 may destroy temporaries of an
    // awaited expression twice. Only the chapter the book opens at is built,
    // and styled in the same pass.
    auto building = onReaderWorker([bytes, style, theme, wanted, firstLook] {
        Built built;
        built.book = std::make_shared<const kindle::EpubBook>(kindle::EpubBook::open(bytes));
        built.toc = built.book->tocEntries();
        built.start = std::clamp(wanted, 0, built.book->chapterCount() - 1);
        built.html = buildChapter(*built.book, built.start, style, theme);
        built.first = styledChapter(built.html, firstLook);
        return built;
    });
    auto builtResult = co_await building;
    Built built = builtResult.take();
    if (!ticket)
        co_return;
    m_toc.clear();
    for (const kindle::TocEntry &entry : built.toc)
        m_toc.append({entry.chapterIndex, {entry.depth, entry.title}});
    const int start = built.start;
    m_book = built.book;
    setChapters(m_book->chapterCount(), style, theme);
    m_chapters[start] = built.html;
    m_styledChapters.append({start, m_chaptersVersion, firstLook, built.first});
    m_chapterIndex = start;
    m_landAtBottom = false;
    m_session.setMode(BookReaderScreenModel::Mode::Epub);
    m_session.writeInt(m_session.epubProgressKey(), start);
}

// The chapter shown is built again in the new style before the position is
// told; the others are built as they are wanted.
QCoro::Task<> EpubReaderState::refreshTheme()
{
    if (!m_book || m_session.mode() != BookReaderScreenModel::Mode::Epub)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const auto styleNow = [this] {
        const ReaderThemeColors colors = m_session.look()->pageColors();
        return std::pair(epubStyle(m_session.look()->readerSettings(), colors), themeOf(colors));
    };
    const std::pair wanted = styleNow();
    const kindle::BookDocumentStyle style = wanted.first;
    const kindle::BookDocumentTheme theme = wanted.second;
    const std::shared_ptr<const kindle::EpubBook> book = m_book;
    const int index = std::clamp(m_chapterIndex, 0, book->chapterCount() - 1);
    QString html;
    try {
        auto building = onReaderWorker([book, index, style, theme] { return buildChapter(*book, index, style, theme); });
        auto built = co_await building;
        html = built.take();
    } catch (const std::exception &error) {
        qCWarning(lcBookReader) << "the chapter could not be re-styled:" << error.what();
        co_return;
    }
    if (!ticket || book != m_book || styleNow() != wanted) // a newer book or style came meanwhile
        co_return;
    setChapters(book->chapterCount(), style, theme);
    m_chapters[index] = html;
    m_chapterIndex = std::clamp(m_chapterIndex, 0, int(m_chapters.size()) - 1);
    m_landAtBottom = false;
    m_session.announcePosition();
}

QString EpubReaderState::chapterHtml() const
{
    if (m_session.mode() != BookReaderScreenModel::Mode::Epub || m_chapters.isEmpty())
        return {};
    return m_chapters.at(std::clamp(m_chapterIndex, 0, int(m_chapters.size()) - 1));
}

QString EpubReaderState::chapterSubtitle() const
{
    return m_chapters.size() >= 2 ? currentAppLocalizations().chapterNumber(m_chapterIndex + 1) : QString();
}

QString EpubReaderState::minutesLabel() const
{
    if (m_chapterIndex < 0 || m_chapterIndex >= m_chapters.size())
        return {};
    const int minutes = estimateChapterMinutes(m_chapters.at(m_chapterIndex));
    return minutes >= 1 ? QStringLiteral("~%1 min").arg(minutes) : QString();
}

void EpubReaderState::setScroll(double offset, double maxExtent, double viewport, bool attached)
{
    m_offset = offset;
    m_maxExtent = std::max(0.0, maxExtent);
    m_viewport = viewport;
    m_attached = attached;
}

void EpubReaderState::setChapter(int index, bool landAtBottom)
{
    if (m_chapters.isEmpty())
        return;
    m_chapterIndex = std::clamp(index, 0, int(m_chapters.size()) - 1);
    m_landAtBottom = landAtBottom;
    m_landPending = landAtBottom;
    m_offset = 0;
    m_session.announcePosition();
    m_session.writeInt(m_session.epubProgressKey(), m_chapterIndex);
}

void EpubReaderState::loadChapter(int index) { setChapter(index, false); }

void EpubReaderState::setChapters(int count, const kindle::BookDocumentStyle &style, kindle::BookDocumentTheme theme)
{
    m_chapters = QStringList(count);
    m_chapterStyle = style;
    m_chapterTheme = theme;
    ++m_chaptersVersion;
    m_styledChapters.clear();
    m_shownChapter.reset();
    m_chapterStyling.cancel();
    m_chapterPrefetch.cancel();
    m_stylingFor.reset();
}

ChapterLook EpubReaderState::chapterLook() const
{
    const ReaderLookState *look = m_session.look();
    const ReaderSettings s = look->readerSettings().forLayout();
    const ReaderThemeColors colors = look->pageColors();
    return {s.fontSizePx(), look->fontFamilyName(), look->lineHeight(), s.justify, s.bold, colors.foreground, colors.link};
}

void EpubReaderState::attachChapterView(QQuickTextDocument *document)
{
    m_chapterView = document;
    m_shownChapter.reset();
    // Pictures are drawn no wider than the view.
    if (auto *view = document ? qobject_cast<QQuickItem *>(document->parent()) : nullptr) {
        m_chapterFill.setImageWidthLimit(int(view->width()));
        connect(view, &QQuickItem::widthChanged, this, [this, view] { m_chapterFill.setImageWidthLimit(int(view->width())); });
    }
    refreshChapterView();
}

// Shows the current chapter in the text view once it is styled; a chapter
// not styled yet goes to a worker, and the view keeps what it shows until
// the styled one comes back. A shown chapter has its neighbours styled next.
void EpubReaderState::refreshChapterView()
{
    if (!m_chapterView || m_session.mode() != BookReaderScreenModel::Mode::Epub || m_chapters.isEmpty())
        return;
    const int index = std::clamp(m_chapterIndex, 0, int(m_chapters.size()) - 1);
    const ChapterLook look = chapterLook();
    if (m_shownChapter == std::pair(index, m_chaptersVersion) && m_shownLook == look)
        return;
    const auto styled = [&](int i) {
        return std::find_if(m_styledChapters.cbegin(), m_styledChapters.cend(), [&](const ChapterReady &c) {
            return c.index == i && c.chapters == m_chaptersVersion && c.look == look;
        });
    };
    const auto ready = styled(index);
    if (ready == m_styledChapters.cend()) {
        const std::tuple wanted(index, m_chaptersVersion, look);
        if (m_stylingFor != wanted) {
            m_stylingFor = wanted;
            runDetached(styleChapters({index}, true), lcBookReader, "styling the chapter");
        }
        return;
    }
    // What covers the view goes in now; paging back lands at the end, so the
    // whole chapter does.
    QObject::disconnect(m_chapterFrames);
    const QQuickItem *view = qobject_cast<QQuickItem *>(m_chapterView->parent());
    const qreal viewport = m_viewport > 0 ? m_viewport : (view && view->window() ? view->window()->height() : 0);
    m_chapterFill.start(m_chapterView->textDocument(), ready->text, look, m_landPending ? 0 : viewport);
    fillChapterAfterFrames();
    m_shownChapter = std::pair(index, m_chaptersVersion);
    m_shownLook = look;
    emit chapterShown(std::exchange(m_landPending, false));
    QList<int> neighbours;
    for (const int i : {index + 1, index - 1}) {
        if (i >= 0 && i < m_chapters.size() && styled(i) == m_styledChapters.cend())
            neighbours.append(i);
    }
    if (!neighbours.isEmpty())
        runDetached(styleChapters(neighbours, false), lcBookReader, "styling the next chapters");
}

// The chapter's next slice goes in once the frame that shows the last one
// has taken it from the view. A view in no window shown draws no frames: it
// takes the rest at once.
void EpubReaderState::fillChapterAfterFrames()
{
    if (m_chapterFill.done())
        return;
    const QQuickItem *view = m_chapterView ? qobject_cast<QQuickItem *>(m_chapterView->parent()) : nullptr;
    QQuickWindow *window = view ? view->window() : nullptr;
    if (!window || !window->isExposed()) {
        m_chapterFill.finish();
        return;
    }
    // Emitted on the render thread while the UI thread waits for it; queued,
    // the slice goes in after the frame's scene has been taken.
    m_chapterFrames = connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [this] {
            if (!m_chapterFill.step())
                QObject::disconnect(m_chapterFrames);
        },
        Qt::QueuedConnection);
}

void EpubReaderState::completeChapter()
{
    QObject::disconnect(m_chapterFrames);
    m_chapterFill.finish();
}

// Styles the chapters on a worker, building first those not built yet.
QCoro::Task<> EpubReaderState::styleChapters(QList<int> indexes, bool current)
{
    const FlowTicket ticket = current ? m_chapterStyling.start(this) : m_chapterPrefetch.start(this);
    const quint64 version = m_chaptersVersion;
    const ChapterLook look = chapterLook();
    QStringList chapters;
    for (const int i : indexes)
        chapters.append(m_chapters.at(i));
    struct Styled {
        QStringList html;
        QList<StyledChapter> text;
    };
    auto styling = onReaderWorker([book = m_book, indexes, chapters, style = m_chapterStyle, theme = m_chapterTheme, look] {
        Styled out{chapters, {}};
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (out.html.at(i).isNull())
                out.html[i] = buildChapter(*book, indexes.at(i), style, theme);
            out.text.append(styledChapter(out.html.at(i), look));
        }
        return out;
    });
    auto styledResult = co_await styling;
    if (!ticket)
        co_return;
    if (current)
        m_stylingFor.reset();
    const Styled styled = styledResult.take();
    for (qsizetype i = 0; i < indexes.size(); ++i)
        keepChapterHtml(indexes.at(i), version, styled.html.at(i));
    if (version != m_chaptersVersion || look != chapterLook())
        co_return;
    // Kept: these, and what is still beside the chapter shown.
    const int at = m_chapterIndex;
    m_styledChapters.removeIf([&](const ChapterReady &c) {
        return c.chapters != version || !(c.look == look) || std::abs(c.index - at) > 1 || indexes.contains(c.index);
    });
    for (qsizetype i = 0; i < indexes.size(); ++i)
        m_styledChapters.append({indexes.at(i), version, look, styled.text.at(i)});
    refreshChapterView();
}

// A chapter built for the chapters of `version` is kept while they are the
// book's; the chapter shown tells its text.
void EpubReaderState::keepChapterHtml(int index, quint64 version, const QString &html)
{
    if (version != m_chaptersVersion || !m_chapters.at(index).isNull())
        return;
    m_chapters[index] = html;
    if (index == m_chapterIndex)
        emit positionChanged();
}

void EpubReaderState::pageForward()
{
    if (!m_attached)
        return;
    // While the chapter is still going in, the end of the view is not its end.
    const bool partial = !m_chapterFill.done();
    completeChapter();
    if (!partial && m_offset >= m_maxExtent - 8) {
        if (m_chapterIndex + 1 < m_chapters.size())
            setChapter(m_chapterIndex + 1, false);
        return;
    }
    emit scrollRequested(0.9);
}

void EpubReaderState::pageBack()
{
    if (!m_attached)
        return;
    if (m_offset <= 8) {
        if (m_chapterIndex > 0)
            setChapter(m_chapterIndex - 1, true);
        return;
    }
    emit scrollRequested(-0.9);
}

void EpubReaderState::tap(double x, double width)
{
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    if (x < 0.3 * width)
        rtl ? pageForward() : pageBack();
    else if (x > width - 0.3 * width)
        rtl ? pageBack() : pageForward();
    else
        m_session.toggleOverlay();
}

bool EpubReaderState::handleKey(int key, int modifiers, bool autoRepeat)
{
    if (m_session.mode() != BookReaderScreenModel::Mode::Epub || autoRepeat)
        return false;
    // Every form turns pages by keys: a phone-sized window still has a
    // keyboard. On TV, Select shows and hides the bars, and the page keys
    // turn pages at once, bars shown or not; while the bars are shown only
    // Up and Down are left to move between them.
    if (PlatformDetection::isTV()) {
        if (key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_session.toggleOverlay();
            return true;
        }
        if (m_session.overlayVisible() && (key == Qt::Key_Up || key == Qt::Key_Down))
            return false;
    }
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Right: rtl ? pageBack() : pageForward(); return true;
    case Qt::Key_Left: rtl ? pageForward() : pageBack(); return true;
    case Qt::Key_PageDown: pageForward(); return true;
    case Qt::Key_PageUp: pageBack(); return true;
    case Qt::Key_Space: shift ? pageBack() : pageForward(); return true;
    case Qt::Key_Down:
        completeChapter();
        emit scrollRequested(0.4);
        return true;
    case Qt::Key_Up: emit scrollRequested(-0.4); return true;
    case Qt::Key_Home:
        if (!m_attached)
            return false;
        emit jumpRequested(false);
        return true;
    case Qt::Key_End:
        if (!m_attached)
            return false;
        completeChapter();
        emit jumpRequested(true);
        return true;
    default: return false;
    }
}

} // namespace tarvo
