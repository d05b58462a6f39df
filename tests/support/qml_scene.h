#pragma once

// A window made from a few lines of QML over the application's own module,
// for the tests of single items: load the items, find them by name.

#include <QByteArray>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSize>
#include <QTest>
#include <QUrl>

#include <memory>

#include "quick_items.h"

namespace tarvo::test {

struct QmlScene {
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    // The items inside a shown Window of `size`; false (the errors logged)
    // when they do not load or the window is not shown. `activate` makes it
    // the active window, for the tests of focus.
    bool load(const QByteArray &items, QSize size = {600, 400}, bool activate = false)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport TarvoTV\nWindow { width: " + QByteArray::number(size.width())
                              + "; height: " + QByteArray::number(size.height()) + "; visible: true\n" + items + "\n}",
                          QUrl());
        root.reset(component.create());
        if (!root)
            qWarning().noquote() << component.errorString();
        window = qobject_cast<QQuickWindow *>(root.get());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        if (activate)
            window->requestActivate();
        return true;
    }
    QQuickItem *item(const QString &name) const { return findNamedItem(window->contentItem(), name); }
};

} // namespace tarvo::test
