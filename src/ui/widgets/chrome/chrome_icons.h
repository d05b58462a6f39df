#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// The chrome's glyphs: the design system's icon set where it has the icon,
// and the few navigation glyphs it lacks (people, remote, skip, cloud off...).
class ChromeIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static ChromeIcons *create(QQmlEngine *, QJSEngine *) { return new ChromeIcons; }

    // {path, stroked} in a 24 x 24 box; an empty path for unknown names.
    Q_INVOKABLE static QVariantMap glyph(const QString &icon, bool apple = false);
    static bool known(const QString &icon);
};

} // namespace tarvo
