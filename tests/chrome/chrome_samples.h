/*
 * Fills a new ChromeFixture with fixed content and sets the preferences that place and style the
 * bar. The ids are chosen to fit the fakes' own starting values, so that the signed-in user and
 * server also appear among the stored accounts. Fields are assigned directly and emit nothing, so
 * views should be created after install, which then read the finished state.
 */
#pragma once

// Sample data for the chrome's views: libraries, a signed-in user with
// stored accounts, server messages, a friend request and a track playing.

#include "chrome_fixture.h"

namespace tarvo::test {

struct ChromeSamples {
    // Null until install has run. Another install replaces it, which leaves references into the
    // earlier fixture dangling.
    std::unique_ptr<ChromeFixture> fixture;

    void install(int formFactor, const QString &position, const QString &style)
    {
        fixture = std::make_unique<ChromeFixture>(formFactor);
        ChromeFixture &f = *fixture;
        // All four belong to s1, the server the fake session is signed in to.
        f.libraries->libraries = {{QStringLiteral("m"), QStringLiteral("Movies"), QStringLiteral("movies"), QStringLiteral("s1")},
                                  {QStringLiteral("t"), QStringLiteral("Shows"), QStringLiteral("tvshows"), QStringLiteral("s1")},
                                  {QStringLiteral("u"), QStringLiteral("Music"), QStringLiteral("music"), QStringLiteral("s1")},
                                  {QStringLiteral("b"), QStringLiteral("Books"), QStringLiteral("books"), QStringLiteral("s1")}};
        f.session->userName = QStringLiteral("Ada");
        // Read once, so the ages below are exact against each other: two and five days for the
        // accounts, one hour for the first message.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        f.session->servers = {{QStringLiteral("s1"), QStringLiteral("Living Room"), QStringLiteral("http://127.0.0.1:1"), ChromeServerKind::Jellyfin},
                              {QStringLiteral("s2"), QStringLiteral("Cabin"), QStringLiteral("http://127.0.0.1:2"), ChromeServerKind::Emby}};
        // u1 on s1 is the session's current user; u2 is a second account on the same server, and
        // u3 lives on the other server. The keys must equal the server ids above, or usersFor
        // finds nothing.
        f.session->users[QStringLiteral("s1")] = {{QStringLiteral("u1"), QStringLiteral("Ada"), {}, now, {}},
                                                   {QStringLiteral("u2"), QStringLiteral("Grace"), {}, now.addDays(-2), {}}};
        f.session->users[QStringLiteral("s2")] = {{QStringLiteral("u3"), QStringLiteral("Linus"), {}, now.addDays(-5), {}}};
        ChromeServerMessage first;
        first.id = QStringLiteral("1");
        first.title = QStringLiteral("Maintenance tonight");
        first.body = QStringLiteral("The server restarts at **23:00** for an update.\n\n- Downloads keep working");
        first.color = ChromeMessageColor::Yellow;
        first.created = now.addSecs(-3600);
        ChromeServerMessage second;
        second.id = QStringLiteral("2");
        second.title = QStringLiteral("New films added");
        second.body = QStringLiteral("Twelve new films are in the Movies library.");
        second.color = ChromeMessageColor::Green;
        second.actionLabel = QStringLiteral("See what's new");
        second.actionUrl = QStringLiteral("https://example.org/news");
        f.messages->list = {first, second};
        // Message 2 is read and message 1 is not, so the views have one of each state to show.
        f.messages->read = {QStringLiteral("2")};
        f.social->on = true;
        f.social->badge = 2;
        f.saved->isSaved = true;
        NowPlayingItem track;
        track.id = QStringLiteral("track");
        track.name = QStringLiteral("Blue in Green");
        track.type = QStringLiteral("Audio");
        track.artists = {QStringLiteral("Miles Davis")};
        // item and playingNow are independent in the fake, so both are needed for a track that is
        // present and playing.
        f.playback->item = track;
        f.playback->playingNow = true;

        UserPreferences &p = *f.prefs;
        // Unknown words do not fail: a position such as "right" ends as top, and an unknown style
        // below ends as dock.
        p.set(UserPreferences::navbarPosition, position == QLatin1String("left") ? pref::NavbarPosition::left
                                                   : position == QLatin1String("bottom") ? pref::NavbarPosition::bottom
                                                                                         : pref::NavbarPosition::top);
        p.set(UserPreferences::bottomNavbarStyle, style == QLatin1String("split") ? pref::BottomNavbarStyle::split
                                                  : style == QLatin1String("strip") ? pref::BottomNavbarStyle::strip
                                                                                    : pref::BottomNavbarStyle::dock);
        p.set(UserPreferences::showServerMessagesButton, true);
        p.set(UserPreferences::showFriendsButton, true);
    }
};

} // namespace tarvo::test
