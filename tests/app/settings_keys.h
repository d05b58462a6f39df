#pragma once

// The settings panel walked by keys as a user does: opened from the
// toolbar (on the phone as the page of "/settings", whose panel gives no
// first focus), a category chosen, rows passed with Down.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "quick_items.h"

#include <QQuickWindow>
#include <QTest>

namespace tarvo::test {

class SettingsKeys {
public:
    SettingsKeys(TarvoApplication &app, QQuickWindow *window, QString form)
        : m_app(app), m_window(window), m_form(std::move(form))
    {
    }

    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void press(Qt::Key key) const { QTest::keyClick(m_window, key); }
    bool pressDownUntil(const QString &name, int limit) const
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(Qt::Key_Down);
            QTest::qWait(80);
        }
        return focusedName() == name;
    }

    // The panel's category `category` ("settingsCategory_N") chosen.
    bool openCategory(int category) const
    {
        if (m_form == QLatin1String("phone")) {
            m_app.navigation().router().push(QStringLiteral("/settings"));
            QQuickItem *first = nullptr;
            if (!QTest::qWaitFor([&] { return (first = named(QStringLiteral("settingsCategory_1"))); }, 10000))
                return false;
            QTest::qWait(400);
            first->forceActiveFocus();
        } else {
            if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings"))) {
                QTest::qWait(1000); // home may still be placing its first focus
                if (!focusToolbarEntry(m_window, QStringLiteral("toolbar_settings")))
                    return false;
            }
            press(Qt::Key_Return);
        }
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("settingsCategory_1"); }, 10000))
            return false;
        if (!pressDownUntil(QStringLiteral("settingsCategory_") + QString::number(category), 6))
            return false;
        press(Qt::Key_Return);
        return true;
    }
    // Personalization, General Style, then its row `tile` chosen.
    bool openFromGeneralStyle(const QString &tile) const
    {
        if (!openCategory(2))
            return false;
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("generalStyleEntry"); }, 5000))
            return false;
        QTest::qWait(300);
        press(Qt::Key_Return);
        if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("interfaceStyleTile"); }, 5000))
            return false;
        QTest::qWait(300);
        if (!pressDownUntil(tile, 12))
            return false;
        press(Qt::Key_Return);
        return true;
    }
    // Playback, then its row `entry` chosen.
    bool openFromPlayback(const QString &entry) const
    {
        if (!openCategory(3))
            return false;
        if (!QTest::qWaitFor([this] { return named(QStringLiteral("videoPlaybackEntry")) != nullptr; }, 10000))
            return false;
        QTest::qWait(300);
        if (!pressDownUntil(entry, 16))
            return false;
        press(Qt::Key_Return);
        return true;
    }

private:
    TarvoApplication &m_app;
    QQuickWindow *m_window;
    QString m_form;
};

} // namespace tarvo::test
