// What the play-start service hands the playback manager for a request, per
// kind of caller: the queue with any pre-rolls in front of the start entry,
// the start entry's choices (waiting for it behind pre-rolls), the stream
// methods and the external player.
#include "playback/services/play_start_service.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

AggregatedItem handoverItem(const char *id, bool preroll = false)
{
    nlohmann::json raw{{"Id", id}, {"Type", "Movie"}};
    if (preroll)
        raw["__velkoraIsPreroll"] = true;
    return AggregatedItem(QString::fromLatin1(id), QStringLiteral("s1"), raw);
}

QStringList handoverIds(const QList<QueueEntry> &entries)
{
    QStringList out;
    for (const QueueEntry &e : entries)
        out << e.id();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(tarvo::PlayRequest)

class TestPlayStartHandover : public QObject {
    Q_OBJECT

private slots:
    void handover_data()
    {
        QTest::addColumn<PlayRequest>("request");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<int>("audio");    // -2: none
        QTest::addColumn<int>("subtitle"); // -2: none
        QTest::addColumn<QString>("laterFor");
        QTest::addColumn<QList<bool>>("methods");
        QTest::addColumn<bool>("external");

        PlayRequest library; // the grid's Play: the queue at the pressed item, defaults otherwise
        library.queue = {handoverItem("a"), handoverItem("b"), handoverItem("c")};
        library.startIndex = 2;
        QTest::newRow("library, defaults") << library << QStringList{"a", "b", "c"} << 2 << -2 << -2 << QString()
                                           << QList<bool>{true, true, true} << false;

        PlayRequest film; // a detail page's film with the page's choices
        film.queue = {handoverItem("film")};
        film.audioStreamIndex = 2;
        film.subtitleStreamIndex = -1;
        film.audioSelectionExplicit = true;
        film.methods = StreamMethods{false, false, true};
        QTest::newRow("film, choices, transcode") << film << QStringList{"film"} << 0 << 2 << -1 << QString()
                                                  << QList<bool>{false, false, true} << false;

        PlayRequest intro = film; // the same film behind two intros: the choices wait for it
        intro.prerolls = {handoverItem("i1", true), handoverItem("i2", true)};
        QTest::newRow("pre-rolls, choices wait") << intro << QStringList{"i1", "i2", "film"} << 0 << -2 << -2
                                                 << QString("film") << QList<bool>{false, false, true} << false;

        PlayRequest episodes; // an episode list with an intro before the pressed one, no choices
        episodes.queue = {handoverItem("e1"), handoverItem("e2"), handoverItem("e3")};
        episodes.startIndex = 1;
        episodes.prerolls = {handoverItem("i1", true)};
        QTest::newRow("pre-rolls, no choices") << episodes << QStringList{"e1", "i1", "e2", "e3"} << 1 << -2 << -2
                                               << QString() << QList<bool>{true, true, true} << false;

        PlayRequest live; // a remote command for a channel played directly
        live.queue = {handoverItem("channel")};
        live.methods = StreamMethods{true, true, false};
        live.player = PlayerChoice::external;
        QTest::newRow("remote live, external") << live << QStringList{"channel"} << 0 << -2 << -2 << QString()
                                               << QList<bool>{true, true, false} << true;
    }

    void handover()
    {
        QFETCH(PlayRequest, request);
        QFETCH(QStringList, entries);
        QFETCH(int, startIndex);
        QFETCH(int, audio);
        QFETCH(int, subtitle);
        QFETCH(QString, laterFor);
        QFETCH(QList<bool>, methods);
        QFETCH(bool, external);

        const PlayStartHandover h = PlayStartService::handoverOf(request);
        TARVO_COMPARE_EQ(handoverIds(h.entries), entries);
        TARVO_COMPARE_EQ(h.options.startIndex, startIndex);
        TARVO_COMPARE_EQ(h.options.audioStreamIndex.value_or(-2), audio);
        TARVO_COMPARE_EQ(h.options.subtitleStreamIndex.value_or(-2), subtitle);
        TARVO_COMPARE_EQ(h.options.laterEntryChoices ? h.options.laterEntryChoices->itemId : QString(), laterFor);
        if (h.options.laterEntryChoices) {
            TARVO_COMPARE_EQ(h.options.laterEntryChoices->audioStreamIndex, request.audioStreamIndex);
            TARVO_COMPARE_EQ(h.options.laterEntryChoices->subtitleStreamIndex, request.subtitleStreamIndex);
        }
        // Pre-rolls start unchosen: the viewer's choice is remembered for the start entry only.
        TARVO_COMPARE_EQ(h.options.audioSelectionExplicit, request.prerolls.isEmpty() && request.audioSelectionExplicit);
        TARVO_COMPARE_EQ((QList<bool>{h.options.methods.directPlay, h.options.methods.directStream,
                                      h.options.methods.transcoding}),
                         methods);
        TARVO_COMPARE_EQ(h.options.player == PlayerChoice::external, external);
        // The start entry keeps its place behind the pre-rolls.
        TARVO_COMPARE_EQ(h.entries.value(startIndex + int(request.prerolls.size())).id(),
                         request.queue[request.startIndex].id());
    }
};

TARVO_TEST_MAIN(TestPlayStartHandover)
#include "test_play_start_handover.moc"
