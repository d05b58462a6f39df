#pragma once

// The text lines of a classic page's header as one item: the title (in at
// most two lines) or the room its logo takes, then the facts line, the room
// of the ratings row and the tagline, each only when it has a text (the
// ratings' room when it has a height). They are laid
// out at once (the header's height follows them) and drawn into images
// kept in the scene graph's texture atlas; the texts are plain text. A
// screen reader reads them as one static text. Under a mirrored layout the
// lines stand at the right; otherwise each at the start of its own
// direction.

#include <QColor>
#include <QFont>
#include <QImage>
#include "ui/components/drawn/drawn_item.h"

#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class DetailHeaderLines : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The title; `textFormat` tells that it, like the other lines, is never
    // read as rich text.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY linesChanged FINAL)
    Q_PROPERTY(int textFormat READ textFormat CONSTANT FINAL)
    // The logo stands in the title's place: `logoSpace` is kept for it.
    Q_PROPERTY(bool showTitle READ showTitle WRITE setShowTitle NOTIFY linesChanged FINAL)
    Q_PROPERTY(qreal logoSpace READ logoSpace WRITE setLogoSpace NOTIFY linesChanged FINAL)
    Q_PROPERTY(QString facts READ facts WRITE setFacts NOTIFY linesChanged FINAL)
    // The ratings row stands in its room, at `ratingsTop`; 0 keeps none.
    Q_PROPERTY(qreal ratingsSpace READ ratingsSpace WRITE setRatingsSpace NOTIFY linesChanged FINAL)
    Q_PROPERTY(QString tagline READ tagline WRITE setTagline NOTIFY linesChanged FINAL)
    Q_PROPERTY(bool centred READ centred WRITE setCentred NOTIFY linesChanged FINAL)
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY linesChanged FINAL)
    Q_PROPERTY(QFont factsFont READ factsFont WRITE setFactsFont NOTIFY linesChanged FINAL)
    Q_PROPERTY(QFont taglineFont READ taglineFont WRITE setTaglineFont NOTIFY linesChanged FINAL)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY linesChanged FINAL)
    Q_PROPERTY(QColor factsColor READ factsColor WRITE setFactsColor NOTIFY linesChanged FINAL)
    Q_PROPERTY(QColor taglineColor READ taglineColor WRITE setTaglineColor NOTIFY linesChanged FINAL)
    // The copy one pixel below the title, the facts and the tagline.
    Q_PROPERTY(QColor raisedColor READ raisedColor WRITE setRaisedColor NOTIFY linesChanged FINAL)
    // Where the logo's room starts.
    Q_PROPERTY(qreal logoTop READ logoTop NOTIFY layoutChanged FINAL)
    Q_PROPERTY(qreal ratingsTop READ ratingsTop NOTIFY layoutChanged FINAL)

public:
    explicit DetailHeaderLines(QQuickItem *parent = nullptr);

    QString text() const { return m_title; }
    void setText(const QString &text) { set(m_title, text); }
    int textFormat() const { return int(Qt::PlainText); }
    bool showTitle() const { return m_showTitle; }
    void setShowTitle(bool show) { set(m_showTitle, show); }
    qreal logoSpace() const { return m_logoSpace; }
    void setLogoSpace(qreal space) { set(m_logoSpace, space); }
    QString facts() const { return m_facts; }
    void setFacts(const QString &facts) { set(m_facts, facts); }
    qreal ratingsSpace() const { return m_ratingsSpace; }
    void setRatingsSpace(qreal space) { set(m_ratingsSpace, space); }
    QString tagline() const { return m_tagline; }
    void setTagline(const QString &tagline) { set(m_tagline, tagline); }
    bool centred() const { return m_centred; }
    void setCentred(bool centred) { set(m_centred, centred); }
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font) { set(m_titleFont, font); }
    QFont factsFont() const { return m_factsFont; }
    void setFactsFont(const QFont &font) { set(m_factsFont, font); }
    QFont taglineFont() const { return m_taglineFont; }
    void setTaglineFont(const QFont &font) { set(m_taglineFont, font); }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color) { set(m_titleColor, color); }
    QColor factsColor() const { return m_factsColor; }
    void setFactsColor(const QColor &color) { set(m_factsColor, color); }
    QColor taglineColor() const { return m_taglineColor; }
    void setTaglineColor(const QColor &color) { set(m_taglineColor, color); }
    QColor raisedColor() const { return m_raisedColor; }
    void setRaisedColor(const QColor &color) { set(m_raisedColor, color); }
    qreal logoTop() const { return m_logoTop; }
    qreal ratingsTop() const { return m_ratingsTop; }

signals:
    // The texts and their look are set together as the page fills its header.
    void linesChanged();
    void layoutChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    enum Line { TitleLine, FactsLine, TaglineLine, LineCount };
    template <typename T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        emit linesChanged();
        invalidate();
    }
    void invalidate();
    void relayout();

    QString m_title;
    bool m_showTitle = true;
    qreal m_logoSpace = 0;
    QString m_facts;
    qreal m_ratingsSpace = 0;
    QString m_tagline;
    bool m_centred = false;
    QFont m_titleFont;
    QFont m_factsFont;
    QFont m_taglineFont;
    QColor m_titleColor = Qt::white;
    QColor m_factsColor = Qt::white;
    QColor m_taglineColor = Qt::white;
    QColor m_raisedColor = Qt::transparent;
    qreal m_logoTop = 0;
    qreal m_ratingsTop = 0;
    qreal m_tops[LineCount] = {};
    bool m_completed = false;
};

} // namespace tarvo
