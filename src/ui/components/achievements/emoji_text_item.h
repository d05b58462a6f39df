#pragma once

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Chat text drawn with its emoji runs in the emoji font and the rest in the
// given font, always as plain text: a thread's preview line and a message
// bubble's text. It wraps at its width (a width of 0 keeps one line of the
// natural width, its implicit width), keeps at most `maximumLineCount` lines
// and cuts the last with an ellipsis. A screen reader reads the text.
class EmojiTextItem : public DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(EmojiText)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY maximumLineCountChanged)
    // The emoji runs of the text (for tests and screen models: how it is drawn).
    Q_PROPERTY(int emojiRunCount READ emojiRunCount NOTIFY textChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged)

public:
    explicit EmojiTextItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int maximumLineCount() const { return m_maxLines; }
    void setMaximumLineCount(int lines);
    int emojiRunCount() const { return m_emojiRuns; }
    bool truncated() const { return m_truncated; }

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();
    void maximumLineCountChanged();
    void truncatedChanged();

protected:
    void prepareDraw() override;
    void drawImages(QList<DrawnImage> &images) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
    int m_maxLines = 0;
    int m_emojiRuns = 0;
    bool m_truncated = false;
    QImage m_image;
    qreal m_laidOutWidth = -1;
    bool m_dirty = true;
};

} // namespace tarvo
