// The achievements tiles' rules: colours of a tile drawn focused on a TV,
// rarity and tier colours, texts and actions of the shop, power-up,
// cosmetic, leaderboard, friend, thread, message and badge rows, the
// showcase measures, the watch clock and the library-completion order.
#include "ui/components/achievements/achievement_icons.h"
#include "ui/components/achievements/achievement_rules.h"

#include "l10n/app_localizations.h"
#include "l10n/locale_tag.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
namespace rules = achievement_rules;

// Feeds plain model values to the tile rules and compares the colours, texts, numbers and actions
// that come back, without building a tile. Texts are resolved through one English localisation and
// times are measured against one fixed moment, so the results do not follow the machine's language
// or clock. Table-driven slots take their rows from the _data slot of the same name, while the
// others change one object step by step, so the order of their statements is part of the case.
class TestAchievementRules : public QObject {
    Q_OBJECT

    AppLocalizations m_l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
    // The last evening of a year: an earlier date can then share the day and month and still
    // differ in the year, which the messageTime rows use.
    const QDateTime m_now{QDate(2026, 12, 31), QTime(21, 0)};

private slots:
    // Each rule is asked twice, plain and inverted. The plain answer derives from the colour
    // passed in, while inverted text and tracks are black at a fixed opacity whatever that colour
    // is.
    void colourRulesOnlyChangeWhenInverted()
    {
        const QColor accent(0x33, 0x99, 0xFF);
        const QColor onSurface(Qt::white);
        const QColor surface(0x10, 0x10, 0x10);
        QCOMPARE(rules::hueOn(accent, false), accent);
        // Inverting darkens the accent by scaling its channels: red 51 × 0.65 = 33.15 gives 33,
        // blue 255 × 0.65 = 165.75 gives 166.
        const QColor dark = rules::hueOn(accent, true);
        QCOMPARE(dark.red(), qRound(0x33 * 0.65));
        QCOMPARE(dark.blue(), qRound(0xFF * 0.65));
        // QColor keeps its alpha as a 16-bit integer, so 0.7 does not come back exactly and needs
        // a tolerance.
        QVERIFY(qAbs(rules::secondaryText(false, onSurface).alphaF() - 0.7f) < 0.001f);
        QCOMPARE(rules::secondaryText(true, onSurface), QColor::fromRgbF(0, 0, 0, 0.54f));
        QCOMPARE(rules::primaryText(false, onSurface), onSurface);
        QCOMPARE(rules::primaryText(true, onSurface), QColor::fromRgbF(0, 0, 0, 0.87f));
        QColor halfWhite = onSurface;
        halfWhite.setAlphaF(0.5f);
        // The track's opacity multiplies the alpha already there instead of replacing it: 0.5 ×
        // 0.15 = 0.075.
        QVERIFY(qAbs(rules::trackColor(false, halfWhite).alphaF() - 0.5f * 0.15f) < 0.001f);
        QCOMPARE(rules::trackColor(true, onSurface), QColor::fromRgbF(0, 0, 0, 0.15f));
        // 18 % of the colour over the surface, or over white when inverted.
        const QColor tinted = rules::tintedSurface(QColor(Qt::red), false, surface);
        // Red is 255 × 0.18 + 16 × 0.82 = 59.02, so 59; green has only the surface's share, 13.12,
        // so 13.
        QCOMPARE(tinted.red(), qRound(255 * 0.18 + 0x10 * 0.82));
        QCOMPARE(tinted.green(), qRound(0x10 * 0.82));
        const QColor tintedWhite = rules::tintedSurface(QColor(Qt::red), true, surface);
        // Red is full in both the colour and the white below it, so mixing leaves it at 255, while
        // green drops to 209.
        QCOMPARE(tintedWhite.red(), 255);
        QCOMPARE(tintedWhite.green(), qRound(255 * 0.82));
    }

    // Rarity names are matched without regard to case or outer blanks, and an unknown name gets
    // the colour and points of common, so neither rule can fail on new data.
    void rarityColour_data()
    {
        QTest::addColumn<QString>("rarity");
        QTest::addColumn<uint>("argb");
        QTest::addColumn<int>("points");
        QTest::newRow("uncommon") << "uncommon" << 0xFF4CAF50u << 20;
        QTest::newRow("rare") << "rare" << 0xFF2196F3u << 35;
        QTest::newRow("epic in capitals with spaces") << "  EPIC " << 0xFF9C27B0u << 60;
        QTest::newRow("legendary") << "Legendary" << 0xFFFF9800u << 100;
        QTest::newRow("mythic") << "mythic" << 0xFFE91E63u << 150;
        QTest::newRow("common") << "common" << 0xFF9AA5B1u << 10;
        QTest::newRow("unknown") << "shiny" << 0xFF9AA5B1u << 10;
    }
    void rarityColour()
    {
        QFETCH(QString, rarity);
        QFETCH(uint, argb);
        QFETCH(int, points);
        QCOMPARE(rules::rarityColor(rarity).rgba(), QRgb(argb));
        QCOMPARE(rules::scoreForRarity(rarity), points);
    }

    // Exactly six hex digits must remain once blanks and leading hashes are gone. The eight-digit
    // form is refused, so a text cannot carry its own alpha and a parsed colour is opaque.
    void hexColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<uint>("argb");
        QTest::newRow("hash") << "#FFB300" << true << 0xFFFFB300u;
        QTest::newRow("lower case") << "ffb300" << true << 0xFFFFB300u;
        QTest::newRow("spaces") << "  #00ff7f " << true << 0xFF00FF7Fu;
        QTest::newRow("two hashes") << "##123456" << true << 0xFF123456u;
        // The colour of a refused row is not read, but the cell must still be filled with the
        // column's type: 0u, since a plain 0 would be an int.
        QTest::newRow("eight digits") << "#FF123456" << false << 0u;
        QTest::newRow("five digits") << "12345" << false << 0u;
        QTest::newRow("not hex") << "#GGGGGG" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
    }
    void hexColour()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(uint, argb);
        const std::optional<QColor> c = rules::parseHexColor(text);
        QCOMPARE(c.has_value(), parses);
        // A failed QCOMPARE returns from the slot, so the optional holds a value whenever it is
        // dereferenced here.
        if (parses)
            QCOMPARE(c->rgba(), QRgb(argb));
    }

    // Power-up types are matched by their exact spelling, unlike rarities and icon names. The
    // bundle size appears in the title only above one.
    void shopAndPowerUps()
    {
        ShopPowerUp offer;
        offer.type = QStringLiteral("XpBoost");
        offer.bundleSize = 3;
        QCOMPARE(rules::shopTitle(offer, m_l10n), QStringLiteral("XP Boost ×3"));
        offer.bundleSize = 1;
        QCOMPARE(rules::shopTitle(offer, m_l10n), QStringLiteral("XP Boost"));
        offer.type = QStringLiteral("xpboost");
        // An unrecognised type is shown as it was received, and its body is empty rather than a
        // substitute text.
        QCOMPARE(rules::shopTitle(offer, m_l10n), QStringLiteral("xpboost"));
        QCOMPARE(rules::powerUpBody(offer.type, m_l10n), QString());
        QCOMPARE(rules::powerUpName(QStringLiteral("StreakFreeze"), m_l10n), QStringLiteral("Streak Freeze"));

        PowerUpSlot slot;
        // A fresh slot holds nothing. The running note is appended to the count, so both facts
        // share one line.
        QCOMPARE(rules::heldLine(slot, m_l10n), QStringLiteral("None held"));
        slot.count = 1;
        QCOMPARE(rules::heldLine(slot, m_l10n), QStringLiteral("1 held"));
        slot.count = 2;
        slot.active = true;
        QCOMPARE(rules::heldLine(slot, m_l10n), QStringLiteral("2 held · Running now"));
    }

    // Each row pairs a cosmetic and a loadout with the expected view. Action and status are
    // separate answers: being busy removes the action but leaves the status, and a price that is
    // too high removes the action but still shows the price.
    void cosmetics_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("milestone");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("equipped");
        QTest::addColumn<qint64>("bank");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("price_shown");
        using A = rules::CosmeticAction;
        using S = rules::CosmeticStatus;
        // Without a price or a milestone the item counts as owned although the loadout does not
        // list it, so it can be equipped straight away.
        QTest::newRow("free: owned at once") << 0ll << 0ll << false << false << 0ll << false << int(A::equip) << int(S::owned) << false << false;
        QTest::newRow("paid, affordable") << 200ll << 0ll << false << false << 540ll << false << int(A::buy) << int(S::nothing) << false << true;
        // The bank of 540 covers the price of 200 in the row above but not 900 here.
        QTest::newRow("paid, too dear") << 900ll << 0ll << false << false << 540ll << false << int(A::none) << int(S::nothing) << false << true;
        // A milestone is measured against the lifetime score, not the bank: 99999 in the bank does
        // not unlock it while the lifetime score is 1250.
        QTest::newRow("milestone not reached") << 0ll << 5000ll << false << false << 99999ll << false << int(A::none) << int(S::milestone) << false << false;
        QTest::newRow("equipped equips again") << 200ll << 0ll << true << true << 0ll << false << int(A::equip) << int(S::equipped) << true << false;
        QTest::newRow("busy offers nothing") << 0ll << 0ll << true << false << 999ll << true << int(A::none) << int(S::owned) << false << false;
    }
    void cosmetics()
    {
        // QFETCH finds a column by the variable's name and type, so renaming one means renaming
        // the column in cosmetics_data too.
        QFETCH(qint64, price);
        QFETCH(qint64, milestone);
        QFETCH(bool, owned);
        QFETCH(bool, equipped);
        QFETCH(qint64, bank);
        QFETCH(bool, busy);
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(bool, check);
        QFETCH(bool, price_shown);
        Cosmetic c;
        c.id = QStringLiteral("c1");
        c.priceScore = price;
        c.milestoneScore = milestone;
        CosmeticLoadout loadout;
        if (owned)
            loadout.owned.insert(c.id);
        if (equipped)
            loadout.equippedAvatarId = c.id;
        loadout.equippedTitleId = c.id; // another kind's slot does not count
        loadout.scoreBank = bank;
        loadout.lifetimeScore = 1250;
        const rules::CosmeticView v = rules::cosmeticView(c, loadout, busy);
        // The columns hold plain ints, so the enums are cast on both sides.
        QCOMPARE(int(v.action), action);
        QCOMPARE(int(v.status), status);
        QCOMPARE(v.showsCheck, check);
        QCOMPARE(v.showsPrice, price_shown);
        // Lifetime score over milestone: 1250 / 5000 = 0.25. Rows without a milestone leave the
        // progress unchecked.
        if (milestone > 0)
            QCOMPARE(v.milestoneProgress, 0.25);
    }

    // The entry is filled up step by step, and each new field takes over from the one before: a
    // set value hides the score, and a custom title hides the badge count.
    void leaderboard()
    {
        LeaderboardEntry e;
        QCOMPARE(rules::leaderboardValue(e), qint64(0));
        QCOMPARE(rules::leaderboardSubtitle(e, m_l10n), QString());
        e.score = 40;
        QCOMPARE(rules::leaderboardValue(e), qint64(40));
        e.value = 7;
        QCOMPARE(rules::leaderboardValue(e), qint64(7));
        e.unlocked = 5;
        // The subtitle appears as soon as the unlocked count is set, even while the total is still
        // 0.
        QCOMPARE(rules::leaderboardSubtitle(e, m_l10n), QStringLiteral("5 of 0 badges"));
        e.total = 40;
        QCOMPARE(rules::leaderboardSubtitle(e, m_l10n), QStringLiteral("5 of 40 badges"));
        e.customTitle = QStringLiteral("Night Owl");
        QCOMPARE(rules::leaderboardSubtitle(e, m_l10n), QStringLiteral("Night Owl"));
    }

    // Fields are added from the weakest to the strongest and never cleared, which proves the
    // precedence: now playing, online, last watched, last seen, then offline.
    void friendStatus()
    {
        Friend f;
        QCOMPARE(rules::friendStatus(f, m_now, m_l10n), QStringLiteral("Offline"));
        f.lastSeen = m_now.addSecs(-2 * 3600);
        QVERIFY(rules::friendStatus(f, m_now, m_l10n).startsWith(QStringLiteral("Last seen ")));
        f.lastWatched = FriendMedia{QStringLiteral("e1"), QStringLiteral("The Harbour"), QStringLiteral("Tideline")};
        // The third field of the media goes in front of the title when it is set; without it, as
        // for Dune below, the title stands alone.
        QCOMPARE(rules::friendStatus(f, m_now, m_l10n), QStringLiteral("Last watched Tideline · The Harbour"));
        f.online = true;
        QCOMPARE(rules::friendStatus(f, m_now, m_l10n), QStringLiteral("Online"));
        f.nowPlaying = FriendMedia{QStringLiteral("m1"), QStringLiteral("Dune"), std::nullopt};
        QCOMPARE(rules::friendStatus(f, m_now, m_l10n), QStringLiteral("Watching Dune"));

        // Five equipped badges go in and three icons come out, in the order given. The unknown
        // name takes the third place as the trophy instead of being skipped, so movie and star are
        // the ones dropped.
        for (const char *icon : {"Bolt", "crown", "nope", "movie", "star"}) {
            AchievementBadge b;
            b.icon = QLatin1String(icon);
            b.rarity = QStringLiteral("rare");
            f.equipped.push_back(b);
        }
        const auto icons = rules::friendBadgeIcons(f);
        QCOMPARE(icons.size(), size_t(3));
        QCOMPARE(icons[0].first, QStringLiteral("bolt"));
        QCOMPARE(icons[2].first, QStringLiteral("emoji_events"));
    }

    // The photo label replaces the text only if there is an attachment and the text is empty or
    // the [image] marker. A typed [image] without an attachment stays as written.
    void threadPreview_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("fromMe");
        QTest::addColumn<bool>("attachment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own photo") << "[image]" << true << true << "You: Photo";
        QTest::newRow("photo without text") << "" << false << true << "Photo";
        QTest::newRow("attachment with text") << "look" << false << true << "look";
        QTest::newRow("plain own") << "hi 👋" << true << false << "You: hi 👋";
        QTest::newRow("[image] without attachment") << "[image]" << false << false << "[image]";
    }
    void threadPreview()
    {
        QFETCH(QString, last);
        QFETCH(bool, fromMe);
        QFETCH(bool, attachment);
        QFETCH(QString, expected);
        ChatThread t;
        t.lastMessage = last;
        t.lastFromMe = fromMe;
        t.hasAttachment = attachment;
        QCOMPARE(rules::threadPreview(t, m_l10n), expected);
    }

    void messageTime_data()
    {
        QTest::addColumn<QDateTime>("sent");
        QTest::addColumn<bool>("use24");
        QTest::addColumn<QString>("expected");
        const QLocale en(QStringLiteral("en_US"));
        QTest::newRow("today, 24 h") << QDateTime(QDate(2026, 12, 31), QTime(15, 7)) << true << "15:07";
        // The expected text is built with the same locale, because details such as the kind of
        // space before PM depend on Qt's locale data.
        QTest::newRow("today, 12 h") << QDateTime(QDate(2026, 12, 31), QTime(15, 7)) << false
                                     << en.toString(QTime(15, 7), en.timeFormat(QLocale::ShortFormat));
        QTest::newRow("same day of another month") << QDateTime(QDate(2026, 11, 31 - 1), QTime(9, 5)) << true << "11/30 09:05";
        // Day and month equal those of the fixed moment, so a comparison without the year would
        // take this for today and leave out the date.
        QTest::newRow("same day a year before") << QDateTime(QDate(2025, 12, 31), QTime(9, 5)) << true << "12/31 09:05";
    }
    void messageTime()
    {
        QFETCH(QDateTime, sent);
        QFETCH(bool, use24);
        QFETCH(QString, expected);
        QCOMPARE(rules::messageTime(sent, m_now, use24, QLocale(QStringLiteral("en_US"))), expected);
    }

    // The line joins the parts that exist: without a sending time only the edited mark is left,
    // with no separator in front of it.
    void messageTimeLine()
    {
        ChatMessage m;
        m.editedAt = m_now;
        QCOMPARE(rules::messageTimeLine(m, m_now, true, m_l10n), QStringLiteral("edited"));
        m.sentAt = QDateTime(QDate(2026, 12, 31), QTime(20, 41));
        QCOMPARE(rules::messageTimeLine(m, m_now, true, m_l10n), QStringLiteral("20:41 · edited"));
        m.editedAt.reset();
        QCOMPARE(rules::messageTimeLine(m, m_now, true, m_l10n), QStringLiteral("20:41"));
    }

    void badges()
    {
        AchievementBadge b;
        b.title = QStringLiteral(" ??? ");
        b.description = QStringLiteral("???");
        b.targetValue = 0;
        QCOMPARE(rules::badgeTitle(b, m_l10n), QStringLiteral("Hidden achievement"));
        QVERIFY(!rules::badgeShowsDescription(b));
        // A target of zero gives no progress bar, even on a locked badge.
        QVERIFY(!rules::badgeShowsProgress(b));
        b.targetValue = 10;
        QVERIFY(rules::badgeShowsProgress(b));
        b.unlocked = true;
        QCOMPARE(rules::badgeTitle(b, m_l10n), QStringLiteral(" ??? "));
        QVERIFY(rules::badgeShowsDescription(b));
        QVERIFY(!rules::badgeShowsProgress(b));
        // Unlocked without a date is a valid state and gives an empty line.
        QCOMPARE(rules::badgeUnlockedLine(b, m_l10n), QString());
        b.unlockedAt = QDateTime(QDate(2026, 12, 3), QTime(12, 0));
        const QString line = rules::badgeUnlockedLine(b, m_l10n);
        QCOMPARE(line, QStringLiteral("Unlocked Dec 3, 2026"));
    }

    void rank()
    {
        const QColor accent(Qt::cyan);
        // The accent stands in both when there is no rank and when the tier's colour does not
        // parse, as with the five digits below.
        QCOMPARE(rules::tierColor(std::nullopt, accent), accent);
        AchievementRank r;
        r.score = 1300;
        r.tier.color = QStringLiteral("#12345");
        r.tier.name = QStringLiteral("Gold");
        r.tier.icon = QStringLiteral("Crown");
        QCOMPARE(rules::tierColor(r, accent), accent);
        r.tier.color = QStringLiteral("#FFB300");
        QCOMPARE(rules::tierColor(r, accent), QColor(0xFF, 0xB3, 0x00));
        QCOMPARE(rules::rankNextLine(r, m_l10n), QStringLiteral("Top rank reached"));
        RankTier next;
        next.name = QStringLiteral("Legend");
        next.minScore = 1200;
        r.nextTier = next;
        // The score of 1300 is already past 1200, so the difference of -100 is held at 0. With
        // 1560 below, 1560 - 1300 = 260 remain.
        QCOMPARE(rules::rankNextLine(r, m_l10n), QStringLiteral("0 points to Legend"));
        r.nextTier->minScore = 1560;
        QCOMPARE(rules::rankNextLine(r, m_l10n), QStringLiteral("260 points to Legend"));
        QCOMPARE(rules::rankIconKey(r, nullptr), QStringLiteral("crown"));
        QCOMPARE(rules::rankTitle(r, nullptr), QStringLiteral("Gold"));
    }

    // Tiles share the width within bounds: 84 is the widest expected here, even for one tile in
    // 1000, and 56 the narrowest. An infinite width must give the widest tile and no scrolling.
    void showcase_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("tile");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("five in 400") << 400.0 << 5 << 64.0 << 22.0 << false;
        QTest::newRow("eight in 400") << 400.0 << 8 << 56.0 << 22.0 << true;
        QTest::newRow("one in a wide strip") << 1000.0 << 1 << 84.0 << 22.0 << false;
        QTest::newRow("unbounded") << std::numeric_limits<double>::infinity() << 3 << 84.0 << 22.0 << false;
    }
    void showcase()
    {
        QFETCH(double, available);
        QFETCH(int, count);
        QFETCH(double, tile);
        QFETCH(double, radius);
        QFETCH(bool, scrolls);
        const rules::ShowcaseMeasures m = rules::showcaseMeasures(available, count);
        QCOMPARE(m.tileWidth, tile);
        QCOMPARE(m.avatarRadius, radius);
        QCOMPARE(m.scrolls, scrolls);
        // Eight tiles would get only 35.5 each. That is under 56, so the tile stays at 56 and the
        // strip scrolls instead.
        if (count == 8)
            QCOMPARE(m.naturalWidth, 35.5);
        // Tiles of 30 and 40 both give 14, so the radius stops shrinking there; at 50 it is 19,
        // and the rows from 56 upwards all expect 22.
        QCOMPARE(rules::showcaseAvatarRadius(30), 14.0);
        QCOMPARE(rules::showcaseAvatarRadius(40), 14.0);
        QCOMPARE(rules::showcaseAvatarRadius(50), 19.0);
    }

    void watchClock()
    {
        QVERIFY(rules::watchClockBars({}).empty());
        // Hours with a count of zero are the same as no data: an empty result, not 24 flat bars.
        QVERIFY(rules::watchClockBars({{3, 0}, {4, 0}}).empty());
        // Bars are relative to the busiest hour: 8 / 8 = 1 and 4 / 8 = 0.5. Hour 99 is outside the
        // day and is dropped without lengthening the result.
        const std::vector<double> bars = rules::watchClockBars({{20, 8}, {21, 4}, {99, 1}});
        QCOMPARE(bars.size(), size_t(24));
        QCOMPARE(bars[20], 1.0);
        QCOMPARE(bars[21], 0.5);
        QCOMPARE(bars[0], 0.0);
        QCOMPARE(rules::clockBarHeight(1, 56), 56.0);
        // An hour without watching keeps a bar 2 high.
        QCOMPARE(rules::clockBarHeight(0, 56), 2.0);
    }

    void libraryCompletion()
    {
        // Rows are ordered by name, not by size: Films with 5 comes before Series with 40. The
        // numbers are percentages, so 40 becomes 0.4 and 120 is held at 1.0.
        const auto rows = rules::libraryCompletionRows(
            {{QStringLiteral("Series"), 40}, {QStringLiteral("Anime"), 120}, {QStringLiteral("Films"), 5}});
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].name, QStringLiteral("Anime"));
        QCOMPARE(rows[0].fraction, 1.0);
        QCOMPARE(rows[1].name, QStringLiteral("Films"));
        QCOMPARE(rows[2].fraction, 0.4);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAchievementRules)
#include "test_achievement_rules.moc"
