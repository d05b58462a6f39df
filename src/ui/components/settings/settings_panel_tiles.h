#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// The rules of the settings panel's own tiles (the double slider, the
// navigation bar colour picker, the shuffle content type picker, the
// editable text row) and the label helper of the category screens, kept out
// of QML so that they can be tested without a window.
class SettingsPanelTiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML makes the singleton through create().
    explicit SettingsPanelTiles(QObject *parent) : QObject(parent) {}
    static SettingsPanelTiles *create(QQmlEngine *engine, QJSEngine *);

    // One arrow press on the double slider: a fortieth of the range, 1 when
    // that is not positive.
    Q_INVOKABLE static double doubleSliderStep(double minimum, double maximum);
    // The value after an arrow press (direction -1 or +1), clamped.
    Q_INVOKABLE static double doubleSliderValue(double current, double minimum, double maximum, int direction);
    // The value's line: rounded, with the millisecond unit.
    Q_INVOKABLE static QString millisecondsLabel(double value);

    // The navigation bar colours in picker order.
    Q_INVOKABLE static QStringList navbarColorKeys();
    // A stored colour key made valid: trimmed, known keys in any letter
    // case and the aliases; anything else (and empty) is "gray".
    Q_INVOKABLE static QString normalizeNavbarColor(const QString &stored);
    Q_INVOKABLE static QColor navbarSwatchColor(const QString &key);
    // Black at 38 % around a very light swatch, else the text colour at 24 %.
    Q_INVOKABLE static QColor swatchBorderColor(const QColor &swatch, const QColor &onSurface);
    Q_INVOKABLE static QString navbarColorLabel(const QString &key);

    // "movies", "tvshows" or "both" (anything else).
    Q_INVOKABLE static QStringList shuffleContentTypes();
    Q_INVOKABLE static QString normalizeShuffleContentType(const QString &stored);
    Q_INVOKABLE static QString shuffleContentTypeLabel(const QString &stored);

    // The editable row's subtitle: the trimmed value, or "Not set".
    Q_INVOKABLE static QString editableValueLabel(const QString &value);

    // "darkBlue" -> "Dark Blue": the first character upper-cased and a space
    // before every later upper-case letter.
    Q_INVOKABLE static QString formatCamelCaseLabel(const QString &name);
};

} // namespace tarvo
