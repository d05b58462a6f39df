#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// Colours and shapes of the on-screen keyboard and the field. The defaults
// are a neutral dark look. One object per engine: provided by the
// composition root, else made for the engine on first use.
class TvKeyboardTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The colours of one keyboard theme, applied together.
    Q_PROPERTY(QColor panelColor MEMBER panelColor NOTIFY changed)
    Q_PROPERTY(QColor panelBorder MEMBER panelBorder NOTIFY changed)
    Q_PROPERTY(double panelRadius MEMBER panelRadius NOTIFY changed)
    Q_PROPERTY(QColor keyColor MEMBER keyColor NOTIFY changed)
    Q_PROPERTY(QColor keyBorder MEMBER keyBorder NOTIFY changed)
    Q_PROPERTY(QColor keyFocusedColor MEMBER keyFocusedColor NOTIFY changed)
    Q_PROPERTY(QColor keyFocusedBorder MEMBER keyFocusedBorder NOTIFY changed)
    Q_PROPERTY(QColor labelColor MEMBER labelColor NOTIFY changed)
    Q_PROPERTY(QColor focusedLabelColor MEMBER focusedLabelColor NOTIFY changed)
    Q_PROPERTY(QColor chipColor MEMBER chipColor NOTIFY changed)
    Q_PROPERTY(QColor chipBorder MEMBER chipBorder NOTIFY changed)
    Q_PROPERTY(double keyRadius MEMBER keyRadius NOTIFY changed)
    Q_PROPERTY(QColor focusGlow MEMBER focusGlow NOTIFY changed)
    Q_PROPERTY(QColor accentColor MEMBER accentColor NOTIFY changed)
    Q_PROPERTY(QColor canvasColor MEMBER canvasColor NOTIFY changed)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily NOTIFY changed)

public:
    // No default constructor: QML takes the engine's object through create().
    explicit TvKeyboardTheme(QObject *parent)
        : QObject(parent)
    {
    }
    static TvKeyboardTheme *create(QQmlEngine *engine, QJSEngine *);

    QColor panelColor = QColor::fromRgba(0xFF1C1C22);
    QColor panelBorder = QColor::fromRgba(0x33FFFFFF);
    double panelRadius = 16;
    QColor keyColor = QColor::fromRgba(0xEB2C2C34);
    QColor keyBorder = QColor::fromRgba(0x1FFFFFFF);
    QColor keyFocusedColor = QColor::fromRgba(0xFFFFFFFF);
    QColor keyFocusedBorder = QColor::fromRgba(0xFFFFFFFF);
    QColor labelColor = QColor::fromRgba(0xFFECECF2);
    QColor focusedLabelColor = QColor::fromRgba(0xFF101014);
    QColor chipColor = QColor::fromRgba(0xFF26262E);
    QColor chipBorder = QColor::fromRgba(0x1FFFFFFF);
    double keyRadius = 8;
    QColor focusGlow = QColor::fromRgba(0x66FFFFFF);
    QColor accentColor = QColor::fromRgba(0xFF7C9CFF);
    QColor canvasColor = QColor::fromRgba(0xFF101014);
    QString fontFamily;

signals:
    void changed();
};

} // namespace tarvo
