// An achievement unlock posted to the application's event relay shows its
// notice with the icon of the achievements' icon-name table: a name in any
// case and with blanks, the plain star for "award_star", the crown from its
// own font and the trophy for a name the table lacks.
#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/components/achievements/achievement_icons.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/navigation_system.h"
#include "util/services/service_registry.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The notice icons drawn in the window: their keys, in no order.
void collectIconKeys(QQuickItem *item, QStringList &keys)
{
    if (item->isVisible() && item->property("iconKey").isValid() && item->objectName() == QLatin1String("noticeIcon"))
        keys.append(item->property("iconKey").toString());
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectIconKeys(child, keys);
}

QStringList noticeIcons(QQuickWindow *window)
{
    QStringList keys;
    collectIconKeys(window->contentItem(), keys);
    keys.sort();
    return keys;
}

} // namespace

class AchievementNoticeEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeMediaServer> m_server;
    test::GuestAtHome m_session;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        QVERIFY(m_session.start(m_server->origin()));
    }
    void cleanupTestCase()
    {
        m_session.stop();
        m_server.reset();
    }

    void unlockNoticesShowTheTablesIcons()
    {
        auto navigation = m_session.registry().maybeGet<NavigationSystem>();
        QVERIFY(navigation);
        AchievementUnlocks unlocks;
        unlocks.grouped = false;
        for (const char *icon : {"  Award_Star ", "crown", "no_such_icon"}) {
            AchievementBadge badge;
            badge.title = QStringLiteral("Badge ") + QLatin1String(icon).trimmed();
            badge.icon = QLatin1String(icon);
            unlocks.badges.append(badge);
        }
        navigation->events().postAchievementUnlocks(unlocks);
        // The first notice shows at once; the others follow, spaced.
        QTRY_VERIFY_WITH_TIMEOUT(noticeIcons(m_session.window).contains(QStringLiteral("star")), 20000);
        QVERIFY(!noticeIcons(m_session.window).contains(QStringLiteral("award_star")));
        QTRY_VERIFY_WITH_TIMEOUT(noticeIcons(m_session.window).contains(QStringLiteral("crown")), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(noticeIcons(m_session.window).contains(QStringLiteral("emoji_events")), 30000);
        // Every one is a glyph to draw, the crown from the crown's font.
        QVERIFY(!achievement_icons::glyphOf(QStringLiteral("crown")).text.isEmpty());
        test::saveShot(m_session.window, "TARVO_E2E_SHOTS", QStringLiteral("achievement-notice"));
    }
};

TARVO_TEST_MAIN(AchievementNoticeEndToEndTest)
#include "test_achievement_notice_e2e.moc"
