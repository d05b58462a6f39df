// The requests hub's arithmetic and card rules without a window: the poster
// grid, the snap of a focused tile's row, paging near the end, the insets, a
// request's status label and colour and its actions, and an issue's kind line.

#include "l10n/app_localizations.h"
#include "ui/screens/seerr/seerr_hub_layout.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::seerr_hub;
using pref::NavbarPosition;

namespace {

SeerrRequest hubRequestOf(qint64 status, std::optional<qint64> mediaStatus, bool downloading = false, bool is4k = false)
{
    // The media status and the download go to the side that is4k selects, and the other side keeps
    // its defaults. A lookup on the wrong side then finds no status, which the 4K case relies on.
    SeerrRequest request;
    request.id = 5;
    request.status = status;
    request.is4k = is4k;
    SeerrMedia media;
    (is4k ? media.status4k : media.status) = mediaStatus;
    if (downloading)
        (is4k ? media.downloadStatus4k : media.downloadStatus) = std::vector<SeerrDownloadingItem>(1);
    // Media is attached even when it has no status, so a test may reach through request.media
    // without checking it first.
    request.media = media;
    return request;
}

} // namespace

// The expected values are worked out by hand or from short formulas, so a changed constant in the
// layout shows up here as a failed row. Labels are compared as English text, so the current
// localizations must be English when these tests run.
class TestSeerrHubLayout : public QObject {
    Q_OBJECT

private slots:
    void tileGrid_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        // Seven columns have six gaps of 16, which leaves 1000 - 96 = 904 to share. A desktop of
        // the same width gets five columns and four gaps: (1000 - 64) / 5 = 187.2.
        QTest::newRow("tv, 1000 px") << 1.0 << 1000.0 << true << 7 << 904.0 / 7;
        QTest::newRow("desktop, 1000 px") << 1.0 << 1000.0 << false << 5 << 187.2;
        // The gaps scale too: two of 24 leave 952 for three columns, about 317.33 each.
        QTest::newRow("desktop, 1000 px, scale 1.5") << 1.5 << 1000.0 << false << 3 << (1000.0 - 48) / 3;
        // There is at least one column however narrow the page is. It has no gap, so the tile
        // takes the full 100.
        QTest::newRow("narrow") << 1.0 << 100.0 << false << 1 << 100.0;
    }
    void tileGrid()
    {
        QFETCH(double, scale);
        QFETCH(double, width);
        QFETCH(bool, tv);
        // The qualified name is needed here, as in the other slots named after the function they
        // test: the slot would otherwise hide the free function.
        const TileGrid g = seerr_hub::tileGrid(scale, width, tv);
        QTEST(g.columns, "columns");
        QFETCH(double, tile);
        // Sevenths and thirds have no exact double, so the width is compared to within a
        // hundredth.
        QVERIFY2(qAbs(g.tileWidth - tile) < 0.01, qPrintable(QString::number(g.tileWidth)));
        // The first part grows with the tile's width, the 165 with the scale, and the last 24 with
        // neither. On the 1000 px desktop this is 280.8 + 165 + 24 = 469.8.
        QCOMPARE(g.tileHeight, 1.5 * g.tileWidth + 165 * scale + 24);
        QCOMPARE(g.rowSpacing, 24 * scale);
    }

    // A tile in the third row of five columns scrolls its row to the top,
    // or as far as the list goes.
    void snapAndPaging()
    {
        const TileGrid g = seerr_hub::tileGrid(1, 1000, false);
        // The two 12s are unrelated: the argument is the tile's index, the other the offset of the
        // first row, as tile 0 below shows. Index 12 in five columns is row 2, so the offset is 12
        // + 2 × (469.8 + 24) = 999.6.
        QCOMPARE(snapOffset(g, 12, 10000), 12 + 2 * (g.tileHeight + g.rowSpacing));
        QCOMPARE(snapOffset(g, 12, 300), 300.0);
        QCOMPARE(snapOffset(g, 0, 10000), 12.0);
        QVERIFY(nearEnd(1601, 2000));
        // The limit itself does not count: 1600 of 2000 is not near the end, 1601 is.
        QVERIFY(!nearEnd(1600, 2000));
        // A list too short to scroll counts as near its end. Otherwise a first page that does not
        // fill the window would never lead to the next one.
        QVERIFY(nearEnd(0, 0));
    }

    void insets()
    {
        QCOMPARE(leftInset(NavbarPosition::left, false), 72.0);
        QCOMPARE(tabsLeft(NavbarPosition::left, false), 128.0);
        QCOMPARE(leftInset(NavbarPosition::top, false), 16.0);
        QCOMPARE(tabsLeft(NavbarPosition::top, false), 16.0);
        // The flag outweighs the bar's side: the inset falls from 72 to 16, the same as with the
        // bar on top.
        QCOMPARE(leftInset(NavbarPosition::left, true), 16.0);
        // A bar on top costs the tabs 80, from 16 to 96, and 3 more when the first flag is set.
        QCOMPARE(tabsTop(NavbarPosition::top, true, false, 0), 99.0);
        QCOMPARE(tabsTop(NavbarPosition::top, false, false, 0), 96.0);
        QCOMPARE(tabsTop(NavbarPosition::left, false, false, 0), 16.0);
    }

    void requestStatus_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<std::optional<qint64>>("media");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<QString>("label");
        QTest::addColumn<SeerrStatusTone>("tone");
        using T = SeerrStatusTone;
        // The empty value needs a typed variable: a bare std::nullopt has a type of its own, and
        // Qt Test would refuse it for this column.
        const std::optional<qint64> none;
        // A declined or failed request is settled before the media is looked at, so neither the
        // processing status nor the running download shows.
        QTest::newRow("declined, media processing") << qint64(3) << std::optional<qint64>(3) << true << false << "Declined" << T::Error;
        QTest::newRow("failed") << qint64(4) << none << false << false << "Failed" << T::Error;
        // After that the media status outranks the request's own: this request is approved (2),
        // but its media is pending, and the label says so.
        QTest::newRow("media pending") << qint64(2) << std::optional<qint64>(2) << false << false << "Pending" << T::Pending;
        QTest::newRow("processing, nothing fetched") << qint64(2) << std::optional<qint64>(3) << false << false << "Requested"
                                                     << T::Requested;
        // For media status 3 a running download changes the label from Requested to Processing,
        // but not the tone.
        QTest::newRow("processing, downloading") << qint64(2) << std::optional<qint64>(3) << true << false << "Processing"
                                                 << T::Requested;
        QTest::newRow("partly there") << qint64(2) << std::optional<qint64>(4) << false << false << "Partially Available"
                                      << T::Available;
        // For status 4 a download changes both: the label becomes Processing and the tone drops
        // from Available to Requested.
        QTest::newRow("partly there, downloading") << qint64(2) << std::optional<qint64>(4) << true << false << "Processing"
                                                   << T::Requested;
        QTest::newRow("available") << qint64(2) << std::optional<qint64>(5) << false << false << "Available" << T::Available;
        QTest::newRow("blocklisted") << qint64(2) << std::optional<qint64>(6) << false << false << "Blocklisted" << T::Error;
        QTest::newRow("deleted") << qint64(2) << std::optional<qint64>(7) << false << false << "Deleted" << T::Error;
        QTest::newRow("no media status, pending") << qint64(1) << none << false << false << "Pending" << T::Pending;
        // A media status of 1 is treated like none at all: the request's own status, here 5,
        // decides.
        QTest::newRow("no media status, completed") << qint64(5) << std::optional<qint64>(1) << false << false << "Available"
                                                    << T::Available;
        QTest::newRow("no media status, approved") << qint64(2) << none << false << false << "Approved" << T::Accent;
        // The HD status is unset in this request, so reading the wrong side would give "Approved"
        // from the request's own status.
        QTest::newRow("4K reads its own status") << qint64(2) << std::optional<qint64>(5) << false << true << "Available"
                                                 << T::Available;
    }
    void requestStatus()
    {
        QFETCH(qint64, status);
        QFETCH(std::optional<qint64>, media);
        QFETCH(bool, downloading);
        QFETCH(bool, is4k);
        const StatusInfo info = seerr_hub::requestStatus(hubRequestOf(status, media, downloading, is4k),
                                                         currentAppLocalizations());
        QTEST(info.label, "label");
        QTEST(info.tone, "tone");
    }
    // An HD request whose only downloads run in 4K shows the HD status.
    void hdRequestIgnores4kDownloads()
    {
        SeerrRequest request = hubRequestOf(2, 3);
        // The download is put on the 4K side by hand, since the helper fills one side at a time.
        // Counting it for the HD request would turn the label into Processing.
        request.media->downloadStatus4k = std::vector<SeerrDownloadingItem>(1);
        QCOMPARE(seerr_hub::requestStatus(request, currentAppLocalizations()).label, QStringLiteral("Requested"));
    }

    void requestActions_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<SeerrCardActions>("actions");
        using A = SeerrCardActions;
        QTest::newRow("pending, manager") << qint64(1) << true << false << A::ApproveDecline;
        QTest::newRow("pending, no rights") << qint64(1) << false << false << A::None;
        // Busy replaces the buttons while a decision is under way, so a second one cannot be
        // started from the card.
        QTest::newRow("pending, approving") << qint64(1) << true << true << A::Busy;
        // Retry belongs to a failed request, approve and decline to a pending one. An approved
        // request offers nothing, even to a manager.
        QTest::newRow("failed, manager") << qint64(4) << true << false << A::Retry;
        QTest::newRow("approved, manager") << qint64(2) << true << false << A::None;
    }
    void requestActions()
    {
        QFETCH(qint64, status);
        QFETCH(bool, manage);
        QFETCH(bool, busy);
        QTEST(seerr_hub::requestActions(hubRequestOf(status, std::nullopt), manage, busy), "actions");
    }

    void names()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        SeerrUser nameless;
        QCOMPARE(userName(nameless, l10n), QStringLiteral("Unknown"));
        SeerrUser mailed;
        // The email address stands in when the user has no other name. A user without that either,
        // or no user at all, gets the localized "Unknown".
        mailed.email = QStringLiteral("ada@example.org");
        QCOMPARE(userName(mailed, l10n), QStringLiteral("ada@example.org"));
        QCOMPARE(userName(std::nullopt, l10n), l10n.unknown());
        SeerrMediaSummary summary{QStringLiteral("From summary"), QStringLiteral("/s.jpg")};
        SeerrMedia media;
        media.name = QStringLiteral("A series");
        // The media's own name wins over the summary, which fills in for the title and poster when
        // the media lacks them.
        QCOMPARE(requestTitle(media, summary, l10n), QStringLiteral("A series"));
        QCOMPARE(requestTitle(SeerrMedia{}, summary, l10n), QStringLiteral("From summary"));
        QCOMPARE(posterPath(SeerrMedia{}, summary), std::optional<QString>(QStringLiteral("/s.jpg")));
        // A fixed locale keeps the expected text independent of the machine's settings. A missing
        // or unreadable date gives an empty string, not an error.
        const QLocale german(QStringLiteral("de_DE"));
        QCOMPARE(shortDate(QStringLiteral("not a date"), german), QString());
        QCOMPARE(shortDate(std::nullopt, german), QString());
        QCOMPARE(shortDate(QStringLiteral("2024-05-17T10:00:00.000"), german), QStringLiteral("17. Mai 2024"));
    }

    void issueKindLine_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<qint64>("season");
        QTest::addColumn<qint64>("episode");
        QTest::addColumn<QString>("line");
        QTest::newRow("episode") << qint64(1) << qint64(2) << qint64(5) << "VIDEO · S2 E5";
        // Episode 0 means the whole season, so the line names the season in words instead of the
        // short S2 E5 form.
        QTest::newRow("season") << qint64(1) << qint64(2) << qint64(0) << "VIDEO · Season 2";
        // Without a season the episode number is ignored: episode 3 of season 0 leaves just the
        // kind.
        QTest::newRow("whole title") << qint64(2) << qint64(0) << qint64(3) << "AUDIO";
        QTest::newRow("subtitles") << qint64(3) << qint64(0) << qint64(0) << "SUBTITLES";
        QTest::newRow("other") << qint64(4) << qint64(0) << qint64(0) << "OTHER";
        // A number outside the known kinds, 9 or 0 here, falls back to OTHER, so the line is not
        // left blank.
        QTest::newRow("unknown kind") << qint64(9) << qint64(0) << qint64(0) << "OTHER";
        QTest::newRow("no kind") << qint64(0) << qint64(0) << qint64(0) << "OTHER";
    }
    void issueKindLine()
    {
        QFETCH(qint64, type);
        QFETCH(qint64, season);
        QFETCH(qint64, episode);
        SeerrIssue issue;
        issue.issueType = type;
        issue.problemSeason = season;
        issue.problemEpisode = episode;
        QTEST(seerr_hub::issueKindLine(issue, currentAppLocalizations(), true), "line");
    }
};

TARVO_TEST_MAIN(TestSeerrHubLayout)
#include "test_seerr_hub_layout.moc"
