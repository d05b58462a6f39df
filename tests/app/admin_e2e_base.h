#pragma once

// What the administration end-to-end tests share: the fake server with its
// administration answers, the application as main composes it, signed in as
// the demo administrator at home in the layout TARVO_E2E_LAYOUT names (or the
// test's own), and the window's lookups and keys. A test derives it, names
// its screenshots' prefix, and starts in its initTestCase:
//
//     QVERIFY(startServers());
//     ... the fake's answers the test needs ...
//     QVERIFY(startAdministrator());

#include "admin_e2e_start.h"
#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/screens/admin/shell/admin_shell_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tarvo::test {

class AdminEndToEndBase : public QObject {
protected:
    // `shotPrefix` begins the screenshots' names ("admin-users"); without
    // TARVO_E2E_LAYOUT the window takes `defaultLayout` (none: as it opens).
    explicit AdminEndToEndBase(QString shotPrefix, QString defaultLayout = {})
        : m_layout(qEnvironmentVariable("TARVO_E2E_LAYOUT", defaultLayout))
        , m_shotPrefix(std::move(shotPrefix))
    {
    }

    // The fake server on loopback, with its administration answers.
    bool startServers()
    {
        if (!m_dir.isValid())
            return false;
        m_server = std::make_unique<FakeMediaServer>();
        if (!m_server->start())
            return false;
        m_admin = std::make_unique<FakeAdminServer>(*m_server);
        return true;
    }
    // The application, the administrator at home.
    bool startAdministrator() { return startAdministratorAtHome(m_dir, *m_server, m_layout, m_app, m_window); }
    void stopApplication()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        m_window = nullptr;
    }

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    bool keyTo(int k, const QString &name, int times = 30) { return pressUntilFocused(m_window, k, name, times); }
    AdminShellModel *shellModel() const
    {
        QQuickItem *shell = named(QStringLiteral("adminShell"));
        return shell ? qobject_cast<AdminShellModel *>(shell->property("shellModel").value<QObject *>()) : nullptr;
    }
    // With TARVO_E2E_SHOTS naming a folder, the settled window saved there as
    // "<prefix>-<layout>-<name>.png".
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (!folder.isEmpty())
            saveSettledShot(m_window, folder,
                            m_shotPrefix + u'-' + (m_layout.isEmpty() ? QStringLiteral("desktop") : m_layout) + u'-'
                                + name + QStringLiteral(".png"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    const QString m_layout;

private:
    const QString m_shotPrefix;
};

} // namespace tarvo::test
