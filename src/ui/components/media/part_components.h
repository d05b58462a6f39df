#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <span>
#include <vector>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace tarvo::cards {

// Items that make some of their parts only while those parts show (a
// card's marks and badges) compile each part's QML file once per engine and
// keep the component as long as the engine lives. A set is found by its
// name among the engine's children; its files are a static table, and a
// part is asked for by its place in that table.
class PartComponents : public QObject {
public:
    // The set `name` of the engine, made on first use from the files of
    // `folder` (a "qrc:/" folder ending in '/').
    static PartComponents *of(QQmlEngine *engine, const QString &name, const char *folder,
                              std::span<const char *const> files);

    // Null when the file did not load; its errors are logged once.
    QQmlComponent *component(std::size_t index);

private:
    PartComponents(QQmlEngine *engine, const QString &name, const char *folder, std::span<const char *const> files);

    QQmlEngine *m_engine;
    const char *m_folder;
    std::span<const char *const> m_files;
    std::vector<QQmlComponent *> m_components;
};

// Makes a part of `owner` from its component, in the owner's context (the
// engine's when it has none), with the initial properties set before its
// bindings first run; it belongs to C++ and lies under `parent`. `place`
// runs on it before its creation completes. Null when the component makes
// no item.
QQuickItem *createPart(QQmlComponent *component, QQuickItem *owner, QQuickItem *parent,
                       const QVariantMap &initialProperties, const std::function<void(QQuickItem *)> &place = {});

// A part no longer shown: hidden and taken out of the scene at once, and
// deleted later, as the part may be sending the signal that hid it.
void dropPart(QQuickItem *part);

} // namespace tarvo::cards
