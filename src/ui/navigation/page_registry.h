#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

namespace tarvo {

// Which QML component shows a screen. Lookup order: a component registered for
// the route pattern, one registered for the screen name, a file named after the
// screen ("HomeScreen.qml") anywhere under the screens resource folder, and
// last the placeholder page. A screen that lands in ui/screens/ under its own
// name therefore appears without any registration.
class PageRegistry {
public:
    PageRegistry();

    void registerScreen(const QString &screen, const QUrl &component);
    void registerRoute(const QString &pattern, const QUrl &component);
    void registerShell(const QString &shell, const QUrl &component);

    // Resource folder scanned for screen files; empty switches the scan off.
    void setScreensFolder(const QString &resourceFolder);

    QUrl componentFor(const QString &pattern, const QString &screen) const;
    QUrl shellComponent(const QString &shell) const;

    static QUrl placeholderPage();
    static QUrl errorPage();
    static QUrl placeholderShell();

private:
    QUrl scanned(const QString &screen) const;

    QHash<QString, QUrl> m_screens;
    QHash<QString, QUrl> m_routes;
    QHash<QString, QUrl> m_shells;
    QString m_screensFolder;
    mutable QHash<QString, QUrl> m_scanned;
    mutable bool m_scanDone = false;
};

} // namespace tarvo
