#pragma once

// The episode number over a minimalist episode card's picture: the number
// on a dark rounded plate, sized to its text. A screen reader reads it as
// the episode's number.

#include "ui/components/drawn/drawn_item.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class MinimalistNumberBadge : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY numberChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged FINAL)

public:
    explicit MinimalistNumberBadge(QQuickItem *parent = nullptr);

    int number() const { return m_number; }
    void setNumber(int number);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

signals:
    void numberChanged();
    void textColorChanged();

protected:
    void componentComplete() override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    void updateAccessibility() override;
    void measure();
    QFont font() const;

    int m_number = 0;
    QColor m_textColor = Qt::white;
};

} // namespace tarvo
