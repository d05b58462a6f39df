#pragma once

// The chat composer's emoji panel: the recently used emoji first, then
// Unicode's groups, a search by Unicode's names, and the skin tone applied
// to the emoji that take one. Picked emoji are remembered (the newest first,
// at most kRecentLimit) for the session's pages.

#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AchievementsScreenServices;

class ChatEmojiPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The tabs' emoji (a group's first), after the recent tab.
    Q_PROPERTY(QStringList groupIcons READ groupIcons CONSTANT)
    Q_PROPERTY(QStringList groupNames READ groupNames CONSTANT)
    // 0: the recently used; 1 + n: group n.
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // 0: none; 1 to 5: light to dark.
    Q_PROPERTY(int skinTone READ skinTone WRITE setSkinTone NOTIFY skinToneChanged)
    // What the grid shows: the search's matches while a query is typed, else the tab's.
    Q_PROPERTY(QStringList emoji READ emoji NOTIFY emojiChanged)
    Q_PROPERTY(bool showsNoRecent READ showsNoRecent NOTIFY showsNoRecentChanged)

public:
    static constexpr int kRecentLimit = 28;

    explicit ChatEmojiPanelModel(QObject *parent = nullptr);

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    static QStringList groupIcons();
    static QStringList groupNames();
    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    int skinTone() const { return m_tone; }
    void setSkinTone(int tone);
    QStringList emoji() const;
    bool showsNoRecent() const;

    // Remembers a picked emoji (as shown, tone included).
    Q_INVOKABLE void pick(const QString &emoji);
    // `text` without its last character (a whole emoji, flag or accented letter).
    Q_INVOKABLE static QString withoutLast(const QString &text);
    // The emoji with skin tone `tone` (1 to 5) on each of its parts that takes one.
    static QString withTone(const QString &emoji, int tone);
    // The emoji whose names hold every word of `query`, in the groups' order.
    static QStringList search(const QString &query);

signals:
    void servicesChanged();
    void currentTabChanged();
    void queryChanged();
    void skinToneChanged();
    void emojiChanged();
    void showsNoRecentChanged();

private:
    QStringList recent() const;

    AchievementsScreenServices *m_services = nullptr;
    int m_tab = 0;
    QString m_query;
    int m_tone = 0;
    // Bumped when the recent list moved, so the notifier sees it.
    int m_recentVersion = 0;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
