/*
 * Maps route patterns, screen names and shell names to QML component URLs. Explicit registrations
 * are looked up first, then an index of the screens folder that is built on the first lookup to
 * need it, and last a placeholder, so a lookup always has an answer. Registering a name again
 * replaces its earlier URL.
 */
#include "ui/navigation/page_registry.h"

#include <QDirIterator>
#include <QFileInfo>

namespace tarvo {

PageRegistry::PageRegistry()
    : m_screensFolder(QStringLiteral(":/TarvoTV/ui/screens"))
{
}

void PageRegistry::registerScreen(const QString &screen, const QUrl &component) { m_screens.insert(screen, component); }

void PageRegistry::registerRoute(const QString &pattern, const QUrl &component) { m_routes.insert(pattern, component); }

void PageRegistry::registerShell(const QString &shell, const QUrl &component) { m_shells.insert(shell, component); }

void PageRegistry::setScreensFolder(const QString &resourceFolder)
{
    m_screensFolder = resourceFolder;
    // Dropping the index makes the next lookup that needs it scan the new folder.
    m_scanned.clear();
    m_scanDone = false;
}

QUrl PageRegistry::scanned(const QString &screen) const
{
    if (!m_scanDone) {
        // Set before scanning, so an empty or switched-off folder is not tried again on every
        // lookup.
        m_scanDone = true;
        if (!m_screensFolder.isEmpty()) {
            QDirIterator it(m_screensFolder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const QString name = QFileInfo(file).completeBaseName();
                // When two subfolders hold a file of the same name, the first one the iterator
                // meets wins. Files are listed as ":/...", so putting "qrc" in front gives a
                // "qrc:/..." URL.
                if (!m_scanned.contains(name))
                    m_scanned.insert(name, QUrl(QStringLiteral("qrc") + file));
            }
        }
    }
    // An unknown name gives a default QUrl, which is invalid; callers test for that.
    return m_scanned.value(screen);
}

QUrl PageRegistry::componentFor(const QString &pattern, const QString &screen) const
{
    if (const auto it = m_routes.constFind(pattern); it != m_routes.constEnd())
        return *it;
    if (const auto it = m_screens.constFind(screen); it != m_screens.constEnd())
        return *it;
    if (const QUrl found = scanned(screen); found.isValid())
        return found;
    return placeholderPage();
}

QUrl PageRegistry::shellComponent(const QString &shell) const
{
    if (const auto it = m_shells.constFind(shell); it != m_shells.constEnd())
        return *it;
    QString screen = shell;
    // Indexing an empty string is out of range, hence the check. A shell named "main" is looked up
    // as "MainShellScreen".
    if (!screen.isEmpty())
        screen[0] = screen[0].toUpper();
    if (const QUrl found = scanned(screen + QStringLiteral("ShellScreen")); found.isValid())
        return found;
    return placeholderShell();
}

QUrl PageRegistry::placeholderPage() { return QUrl(QStringLiteral("qrc:/TarvoTV/ui/navigation/PlaceholderPage.qml")); }

QUrl PageRegistry::errorPage() { return QUrl(QStringLiteral("qrc:/TarvoTV/ui/navigation/ErrorPage.qml")); }

QUrl PageRegistry::placeholderShell()
{
    return QUrl(QStringLiteral("qrc:/TarvoTV/ui/navigation/PlaceholderShell.qml"));
}

} // namespace tarvo
