/*
 * Walks the objects below the window's content item with an explicit stack and returns one line
 * for each distinct description of a running part; an empty list means none was found.
 */
#pragma once

// What keeps a window drawing: its running animations and timers and its
// playing animated images, each named by its path of classes and object
// names up to the window.

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo::bench {

inline QString describeObjectPath(QObject *object)
{
    QString path;
    for (QObject *o = object; o; o = o->parent()) {
        QString part = QString::fromLatin1(o->metaObject()->className());
        // Types defined in QML carry a generated suffix: "Card_QMLTYPE_12" becomes "Card".
        part = part.section(QStringLiteral("_QML"), 0, 0);
        if (!o->objectName().isEmpty())
            part += QLatin1Char('"') + o->objectName() + QLatin1Char('"');
        path = path.isEmpty() ? part : part + QStringLiteral(" > ") + path;
        if (qobject_cast<QQuickWindow *>(o))
            break;
    }
    return path;
}

inline QStringList runningParts(QQuickWindow *window)
{
    QStringList out;
    std::vector<QObject *> todo{window->contentItem()};
    while (!todo.empty()) {
        QObject *o = todo.back();
        todo.pop_back();
        // Matched by class name, derived classes included, because Qt declares these classes in
        // private headers.
        const bool animation = o->inherits("QQuickAbstractAnimation");
        const bool timer = o->inherits("QQmlTimer");
        const bool animatedImage = o->inherits("QQuickAnimatedImage");
        if ((animation || timer) && o->property("running").toBool())
            out << (timer ? QStringLiteral("timer ") : QStringLiteral("animation ")) + describeObjectPath(o);
        if (animatedImage && o->property("playing").toBool() && !o->property("paused").toBool())
            out << QStringLiteral("animated image ") + describeObjectPath(o);
        for (QObject *child : o->children())
            todo.push_back(child);
        if (auto *item = qobject_cast<QQuickItem *>(o)) {
            for (QQuickItem *child : item->childItems()) {
                // Children owned by this item were pushed above; this adds those only shown in it,
                // with another QObject parent or none.
                if (child->parent() != o)
                    todo.push_back(child);
            }
        }
    }
    // An item whose owner and visual parent differ can be reached from both. Separate parts with
    // equal paths also become one line, so the length is no exact count.
    out.removeDuplicates();
    return out;
}

} // namespace tarvo::bench
