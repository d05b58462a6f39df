#pragma once

// The order in which the classic detail page builds its sections' bodies. A
// body starts unbuilt (its section costs one item); the bodies of the leading
// sections that start inside the view are built while the page lays itself
// out, so the first frame shows the page without waiting for what lies below
// it; once that frame is shown the other bodies follow one per turn of the
// event loop, so frames keep coming in between; a focus request builds its
// section and those above it at once.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace tarvo {

// What the builder reads of the page's column of sections and does to it.
class SectionColumn {
public:
    virtual ~SectionColumn() = default;
    virtual int count() const = 0;
    virtual bool built(int index) const = 0;
    // Where the section's body starts in the column, as last laid out.
    virtual double bodyTop(int index) const = 0;
    virtual void build(int index) = 0;
    // Lays the column out again: a body's height moves what lies below it.
    virtual void layout() = 0;
};

class ClassicSectionBuilder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The column whose ClassicSectionFrame children are the sections.
    Q_PROPERTY(QQuickItem *column READ column WRITE setColumn NOTIFY columnChanged FINAL)
    // The bottom of the view in the column's coordinates (the scroll
    // position plus the view's height): bodies starting above it are built.
    Q_PROPERTY(double viewBottom READ viewBottom WRITE setViewBottom NOTIFY viewBottomChanged FINAL)
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged FINAL)

public:
    explicit ClassicSectionBuilder(QObject *parent = nullptr);
    // Over a column given by its owner (tests).
    explicit ClassicSectionBuilder(std::unique_ptr<SectionColumn> column, QObject *parent = nullptr);
    ~ClassicSectionBuilder() override;

    QQuickItem *column() const;
    void setColumn(QQuickItem *column);
    double viewBottom() const { return m_viewBottom; }
    void setViewBottom(double bottom);
    bool firstFrameShown() const { return m_firstFrameShown; }

    // Builds the bodies of the leading sections that start inside the view,
    // laying the column out after each; the column calls it again when a
    // later layout pass moved the sections.
    Q_INVOKABLE void buildInView();
    // Builds every body up to the section at `index` at once.
    Q_INVOKABLE void buildThrough(int index);
    // A section arrived: built on a later turn once the first frame was shown.
    Q_INVOKABLE void sectionAdded();
    // The page is complete: without a shown window no frame comes, so the
    // bodies below the view are built from the next turn on.
    Q_INVOKABLE void start();
    // A frame with the page was shown: the rest follows, one body per turn.
    void frameShown();

signals:
    void columnChanged();
    void viewBottomChanged();
    void firstFrameShownChanged();

private:
    void watchWindow();
    void scheduleNext();
    void buildNext();

    std::unique_ptr<SectionColumn> m_column;
    QPointer<QQuickItem> m_columnItem;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameSwapped;
    QMetaObject::Connection m_windowChanged;
    double m_viewBottom = 0;
    bool m_firstFrameShown = false;
    bool m_buildingInView = false;
    bool m_nextScheduled = false;
};

} // namespace tarvo
