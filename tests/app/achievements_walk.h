#pragma once

// What the achievements and social walks share: the fake server with the
// achievements plugin, the guest signed in at home, the form the walk runs
// in, and the window's key and lookup helpers.

#include "application_start.h"
#include "data/services/achievements_poller.h"
#include "data/services/achievements_service.h"
#include "util/services/service_registry.h"

#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tarvo::test {

class AchievementsWalk : public QObject {
protected:
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAchievementsPlugin> m_plugin;
    GuestAtHome m_guest;
    QString m_form;

    QQuickWindow *window() const { return m_guest.window; }
    QString focused() const { return focusedItemName(window()); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(window()->contentItem(), name); }
    void press(Qt::Key key) { QTest::keyClick(window(), key); }
    bool sheetOpen() const { return named(QStringLiteral("settingsPanelPage")) != nullptr; }
    std::shared_ptr<AchievementsService> achievements() { return m_guest.registry().get<AchievementsService>(); }
    std::shared_ptr<AchievementsPoller> poller() { return m_guest.registry().get<AchievementsPoller>(); }
};

} // namespace tarvo::test
