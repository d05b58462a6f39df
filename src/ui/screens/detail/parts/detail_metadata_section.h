#pragma once

// The framed block of directors, writers and studios, as a few items of its
// own: the section, one cell per group and one chip per name, each drawing
// its box and text into an image of the texture atlas and taking its keys,
// hover and taps itself, where the section was a tree of focus scopes,
// positioners, rectangles, texts, handlers and repeaters.
//
// Off compact layouts the groups stand side by side and focus moves between
// whole groups: select enters a group (or opens its only entry), the arrows
// then move between its chips, select opens one, and back (exitGroup) leaves
// the group again. Compact layouts stack the groups and every chip is an
// ordinary focus stop. Mirrored, the groups and their chips stand from the
// right and Left and Right follow what is seen. A screen reader finds each
// group (off compact layouts) and each chip as a button named by its text.

#include <QColor>
#include <QImage>
#include <QJSValue>
#include <QPointer>
#include "ui/components/drawn/drawn_item.h"
#include "ui/screens/detail/parts/detail_themed_item.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QAbstractItemModel;
class QFont;
class QPainter;
class QTextLayout;

namespace tarvo {

class DetailMetadataSectionItem;

namespace metadata_section {

// One group as the section shows it.
struct Group {
    QString label;
    QStringList names;
    QStringList routes; // per name; missing or empty: opens nothing
    bool operator==(const Group &) const = default;
};

// Where the chips of a group stand in a wrap `width` wide, `spacing` apart
// both ways, from the left (a chip wider than the line gets a line of its
// own); the wrap's height is the last rectangle's bottom.
QList<QRectF> wrapChips(const QList<QSizeF> &sizes, qreal width, qreal spacing);

// A line of text shaped once, for measuring and drawing.
class ShapedLine {
public:
    ShapedLine(const QString &text, const QFont &font);
    ~ShapedLine();
    ShapedLine(const ShapedLine &) = delete;
    ShapedLine &operator=(const ShapedLine &) = delete;

    // Its advance and its height, up to whole pixels, as a text item sizes itself.
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    void draw(QPainter &painter, const QColor &color, const QPointF &topLeft) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_width = 0;
    qreal m_height = 0;
};

} // namespace metadata_section

// A name of a group: its rounded box, lit while focused or hovered.
class DetailMetadataChip : public DrawnItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT FINAL)
    Q_PROPERTY(QString route READ route CONSTANT FINAL)
    Q_PROPERTY(bool lit READ lit NOTIFY litChanged FINAL)

public:
    DetailMetadataChip(DetailMetadataSectionItem *section, int group, int index, const QString &text,
                       const QString &route, QQuickItem *parent);

    QString text() const { return m_text; }
    QString route() const { return m_route; }
    int group() const { return m_group; }
    int index() const { return m_index; }
    bool lit() const { return hovered() || hasActiveFocus(); }
    // The chip's size for its text.
    QSizeF naturalSize() const { return m_natural; }
    void restyle();

signals:
    void litChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void drawImages(QList<DrawnImage> &images) override;
    PressRules pressRules() const override { return {Qt::LeftButton, false, false, false}; }
    void pointerTap() override;
    void hoverChanged() override;

private:
    void redraw();

    DetailMetadataSectionItem *m_section;
    int m_group;
    int m_index;
    QString m_text;
    QString m_route;
    metadata_section::ShapedLine m_line;
    QSizeF m_natural;
    bool m_wasLit = false;
};

// A group: its label over its chips, the focus look while it holds the
// focus itself, and the divider before every cell but the first.
class DetailMetadataCell : public DrawnItem {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(int chipCount READ chipCount CONSTANT FINAL)
    Q_PROPERTY(bool entered READ entered NOTIFY enteredChanged FINAL)

public:
    DetailMetadataCell(DetailMetadataSectionItem *section, int index, const metadata_section::Group &group,
                       QQuickItem *parent);

    QString label() const { return m_group.label; }
    const metadata_section::Group &group() const { return m_group; }
    int index() const { return m_index; }
    int chipCount() const { return int(m_chips.size()); }
    Q_INVOKABLE QQuickItem *chipAt(int index) const;
    Q_INVOKABLE void focusChip(int index);
    bool entered() const;
    // The height of the label and the chips for a cell `width` wide (lays
    // the chips out).
    qreal layOut(qreal width);
    void restyle();
    void enteredMayHaveChanged();

signals:
    void enteredChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void prepareDraw() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    bool focusLook() const;
    void redraw();
    void updateAccessibility() override;

    DetailMetadataSectionItem *m_section;
    int m_index;
    metadata_section::Group m_group;
    metadata_section::ShapedLine m_label;
    QList<DetailMetadataChip *> m_chips;
    QImage m_labelImage;
    QRectF m_labelRect;
    QImage m_focusImage;
    bool m_imagesChanged = false;
    bool m_wasEntered = false;
    bool m_wasFocusLook = false;
};

class DetailMetadataSectionItem : public DetailThemedItem {
    Q_OBJECT
    QML_ELEMENT
    // The groups: a list model with the roles label, names and routes.
    Q_PROPERTY(QObject *groups READ groups WRITE setGroups NOTIFY groupsChanged FINAL)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged FINAL)
    // Up and Down out of the section (functions returning nothing).
    Q_PROPERTY(QJSValue focusUp READ focusUp WRITE setFocusUp NOTIFY focusUpChanged FINAL)
    Q_PROPERTY(QJSValue focusDown READ focusDown WRITE setFocusDown NOTIFY focusDownChanged FINAL)
    // The entered group, -1 while focus moves between groups.
    Q_PROPERTY(int activeGroup READ activeGroup NOTIFY activeGroupChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    explicit DetailMetadataSectionItem(QQuickItem *parent = nullptr);
    ~DetailMetadataSectionItem() override;

    QObject *groups() const;
    void setGroups(QObject *groups);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    QJSValue focusUp() const { return m_focusUp; }
    void setFocusUp(const QJSValue &action);
    QJSValue focusDown() const { return m_focusDown; }
    void setFocusDown(const QJSValue &action);
    int activeGroup() const { return m_activeGroup; }
    int count() const { return int(m_cells.size()); }

    Q_INVOKABLE QQuickItem *cellAt(int index) const;
    // Enters the section: its first chip when compact, else its focused cell.
    Q_INVOKABLE void enterFirst();
    // Leaves the entered group, its cell taking the focus.
    Q_INVOKABLE void exitGroup();

    // For the cells and chips.
    void open(const QString &route);
    void enter(int group);
    bool moveUp();
    bool moveDown();
    bool compactKey(DetailMetadataChip *chip, int key);
    qreal devicePixelRatio() const;

signals:
    void groupsChanged();
    void compactChanged();
    void focusUpChanged();
    void focusDownChanged();
    void activeGroupChanged();
    void countChanged();
    // A chip with a route was chosen.
    void openRequested(const QString &route);

protected:
    void themeMoved(bool accent) override;
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QList<metadata_section::Group> readGroups() const;
    void rebuild();
    void relayout();
    void setActiveGroup(int group);
    QList<DetailMetadataChip *> compactChips() const;
    DetailMetadataChip *chipToward(DetailMetadataChip *chip, int key) const;
    bool call(const QJSValue &action);

    QPointer<QAbstractItemModel> m_groups;
    QList<QMetaObject::Connection> m_modelConnections;
    QList<DetailMetadataCell *> m_cells;
    QList<metadata_section::Group> m_shown;
    QJSValue m_focusUp;
    QJSValue m_focusDown;
    int m_activeGroup = -1;
    bool m_compact = false;
    bool m_completed = false;
};

} // namespace tarvo
