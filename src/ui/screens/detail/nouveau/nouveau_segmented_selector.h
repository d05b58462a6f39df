#pragma once

// One segment of the nouveau segmented selector (the season selector, the
// person page's tabs): a focus stop of its own, reached by the selector's
// requests, never by Tab. The focus arriving selects it; Left and Right
// (mirrored right to left) step along the strip, the last segment keeping
// the focus, the first one too unless the strip releases its leading edge
// (towards a navigation bar); Up and Down go to the owner's actions and are
// taken only when those say so. It draws its label.

#include "ui/screens/detail/nouveau/nouveau_vertical_actions.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class NouveauSegmentItem : public NouveauVerticalActionsItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged FINAL)
    Q_PROPERTY(int position READ index WRITE setIndex NOTIFY placeChanged FINAL)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY placeChanged FINAL)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged FINAL)
    Q_PROPERTY(bool releaseLeftEdge MEMBER m_releaseLeftEdge NOTIFY placeChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool pointerOver READ hovered NOTIFY pointerOverChanged FINAL)
    // Room kept before the label for a small mark of the owner's (0: none).
    Q_PROPERTY(double leadingWidth READ leadingWidth WRITE setLeadingWidth NOTIFY placeChanged FINAL)
    // The label's one-line width (the segment is at least this plus its padding).
    Q_PROPERTY(double labelWidth READ labelWidth NOTIFY labelWidthChanged FINAL)

public:
    explicit NouveauSegmentItem(QQuickItem *parent = nullptr);
    ~NouveauSegmentItem() override;
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    int index() const { return m_index; }
    void setIndex(int index);
    int count() const { return m_count; }
    void setCount(int count);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double labelWidth() const { return m_labelWidth; }
    double leadingWidth() const { return m_leadingWidth; }
    void setLeadingWidth(double width);

signals:
    void labelChanged();
    void placeChanged();
    void selectedChanged();
    void lookChanged();
    void pointerOverChanged();
    void labelWidthChanged();
    // The owner focuses the segment `delta` places along (-1 or +1).
    void stepRequested(int delta);
    // The segment was chosen (focus arrived, a tap or select) and is not
    // the selected one yet.
    void chosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    KeyPressRules keyPressRules() const override { return {.select = true}; }
    void pointerTap() override;
    void hoverChanged() override { emit pointerOverChanged(); }
    void drawImages(QList<DrawnImage> &images) override;
    void updateAccessibility() override;

private:
    void measure();

    QString m_label;
    int m_index = 0;
    int m_count = 0;
    bool m_selected = false;
    bool m_releaseLeftEdge = false;
    QFont m_font;
    QColor m_color = Qt::white;
    double m_labelWidth = 0;
    double m_leadingWidth = 0;
};

} // namespace tarvo
