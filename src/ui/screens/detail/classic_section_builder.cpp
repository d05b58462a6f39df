/*
 * Builds the bodies of a page's sections in steps, reaching the sections through SectionColumn,
 * which FrameColumn implements over a QML item. Before the first frame, buildInView() works down
 * from the top, laying out after each body it builds. The first frameSwapped of the window, or
 * start() when no window is visible, leads to frameShown(), which sets off a chain of queued
 * buildNext() calls. The steps share no list of pending work: they ask the column again which
 * bodies are built, so they can overlap in any order.
 */
#include "ui/screens/detail/classic_section_builder.h"

#include "ui/screens/detail/classic_section_frame.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace tarvo {

namespace {

// The sections of a QML column: its ClassicSectionFrame children in the order
// of their rows.
class FrameColumn final : public SectionColumn {
public:
    explicit FrameColumn(QQuickItem *column) : m_column(column) {}

    int count() const override { return int(frames().size()); }
    // An index outside the column counts as built, so a caller looking for work finds none there.
    bool built(int index) const override
    {
        const QList<ClassicSectionFrame *> all = frames();
        return index < 0 || index >= all.size() || all.at(index)->built();
    }
    double bodyTop(int index) const override
    {
        const QList<ClassicSectionFrame *> all = frames();
        if (index < 0 || index >= all.size())
            return 0;
        return all.at(index)->y() + all.at(index)->bodyTop();
    }
    void build(int index) override
    {
        const QList<ClassicSectionFrame *> all = frames();
        if (index >= 0 && index < all.size())
            all.at(index)->build();
    }
    // A Qt Quick positioner moves its children at the next polish, so without this call bodyTop()
    // would still return the old position right after a build.
    void layout() override
    {
        if (m_column)
            QMetaObject::invokeMethod(m_column, "forceLayout");
    }

private:
    // Collected anew on each call, so added, removed or renumbered sections are seen without any
    // bookkeeping. Children that aren't sections, such as a Repeater, are skipped.
    QList<ClassicSectionFrame *> frames() const
    {
        QList<ClassicSectionFrame *> found;
        if (!m_column)
            return found;
        for (QQuickItem *child : m_column->childItems())
            if (auto *frame = qobject_cast<ClassicSectionFrame *>(child))
                found.append(frame);
        // The order of childItems() need not follow the model's rows, and the builder relies on
        // index order to stop at the view's bottom.
        std::stable_sort(found.begin(), found.end(),
                         [](const ClassicSectionFrame *a, const ClassicSectionFrame *b) { return a->index() < b->index(); });
        return found;
    }

    // Becomes null when the QML item is destroyed; the column then reads as having no sections.
    QPointer<QQuickItem> m_column;
};

} // namespace

ClassicSectionBuilder::ClassicSectionBuilder(QObject *parent) : QObject(parent) {}

ClassicSectionBuilder::ClassicSectionBuilder(std::unique_ptr<SectionColumn> column, QObject *parent)
    : QObject(parent)
    , m_column(std::move(column))
{
}

QQuickItem *ClassicSectionBuilder::column() const
{
    return m_columnItem;
}

ClassicSectionBuilder::~ClassicSectionBuilder() = default;

void ClassicSectionBuilder::setColumn(QQuickItem *column)
{
    if (column == m_columnItem)
        return;
    QObject::disconnect(m_windowChanged);
    m_columnItem = column;
    m_column = column ? std::make_unique<FrameColumn>(column) : nullptr;
    if (column)
        m_windowChanged = connect(column, &QQuickItem::windowChanged, this, &ClassicSectionBuilder::watchWindow);
    // The column may already be in a window, and then no windowChanged comes to report it.
    watchWindow();
    emit columnChanged();
}

void ClassicSectionBuilder::setViewBottom(double bottom)
{
    if (bottom == m_viewBottom)
        return;
    m_viewBottom = bottom;
    emit viewBottomChanged();
    buildInView();
}

void ClassicSectionBuilder::watchWindow()
{
    QQuickWindow *window = m_columnItem ? m_columnItem->window() : nullptr;
    if (window == m_window)
        return;
    // Frames of the window the column has left must not count as the page's first frame.
    QObject::disconnect(m_frameSwapped);
    m_window = window;
    // Emitted on the render thread by a threaded render loop.
    if (window && !m_firstFrameShown)
        m_frameSwapped = connect(window, &QQuickWindow::frameSwapped, this, &ClassicSectionBuilder::frameShown,
                                 Qt::QueuedConnection);
}

void ClassicSectionBuilder::buildInView()
{
    // layout() can make the column call this method again while the loop runs. The inner call
    // returns here, and the loop goes on with the new positions.
    if (m_buildingInView || !m_column)
        return;
    m_buildingInView = true;
    for (int i = 0; i < m_column->count(); ++i) {
        // Bottom 1080, bodies at 400 and 460: building the first with a height of 700 moves the
        // second to 1160, and the loop ends there. A body starting exactly at the bottom stays
        // unbuilt.
        if (m_column->bodyTop(i) >= m_viewBottom)
            break;
        if (!m_column->built(i)) {
            m_column->build(i);
            m_column->layout(); // where the next section starts follows from this body
        }
    }
    m_buildingInView = false;
}

void ClassicSectionBuilder::buildThrough(int index)
{
    if (!m_column)
        return;
    bool built = false;
    // No position is read in this loop, so one layout at the end is enough. A negative index
    // builds nothing, one past the end builds every section.
    for (int i = 0; i <= index && i < m_column->count(); ++i) {
        if (!m_column->built(i)) {
            m_column->build(i);
            built = true;
        }
    }
    if (built)
        m_column->layout();
}

void ClassicSectionBuilder::sectionAdded()
{
    // Before the first frame nothing needs scheduling: frameShown() starts the chain, and its scan
    // finds this section too.
    if (m_firstFrameShown)
        scheduleNext();
}

void ClassicSectionBuilder::start()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked a turn later, so a window shown in the meantime is left to report its own
            // frame.
            if (!m_window || !m_window->isVisible())
                frameShown();
        },
        Qt::QueuedConnection);
}

void ClassicSectionBuilder::frameShown()
{
    // Both start() and frameSwapped lead here, and a queued call already posted still arrives
    // after the disconnect. Only the first one counts.
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    QObject::disconnect(m_frameSwapped);
    emit firstFrameShownChanged();
    scheduleNext();
}

void ClassicSectionBuilder::scheduleNext()
{
    // One pending call at most: ten sections added in one turn still get one body per turn, not
    // ten in the next.
    if (m_nextScheduled)
        return;
    m_nextScheduled = true;
    QMetaObject::invokeMethod(this, &ClassicSectionBuilder::buildNext, Qt::QueuedConnection);
}

void ClassicSectionBuilder::buildNext()
{
    // Cleared before the work, or the scheduleNext() below would return at once and the chain
    // would end after one body.
    m_nextScheduled = false;
    if (!m_column)
        return;
    // The scan starts from the top each time, since other calls may have built or added sections
    // between turns. When it finds nothing unbuilt the chain stops, until sectionAdded() starts it
    // again.
    for (int i = 0; i < m_column->count(); ++i) {
        if (!m_column->built(i)) {
            m_column->build(i);
            scheduleNext();
            return;
        }
    }
}

} // namespace tarvo
