#pragma once

// The pace of a card title that scrolls back and forth while the pointer
// rests on it: one pixel every 34 ms, each sweep between 1.8 and 8 s.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class CardMarqueeTiming : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // How far the line overflows its box, in pixels.
    Q_PROPERTY(double overflow READ overflow WRITE setOverflow NOTIFY overflowChanged)
    // One sweep's length; 0 while the line fits.
    Q_PROPERTY(int sweepMs READ sweepMs NOTIFY overflowChanged)

public:
    explicit CardMarqueeTiming(QObject *parent = nullptr) : QObject(parent) {}

    double overflow() const { return m_overflow; }
    void setOverflow(double overflow);
    int sweepMs() const;

signals:
    void overflowChanged();

private:
    double m_overflow = 0;
};

} // namespace tarvo
