// Which ratings a ratings row shows, in which order and with which text, and
// the model that hands them to QML.
#include "ui/components/media/media_qml.h"
#include "ui/components/media/rating_marks.h"

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <QAbstractItemModelTester>
#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::ratings;

namespace {

// "source=text" per mark, in order.
QStringList describeMarks(const QList<RatingMark> &marks)
{
    // One string per mark lets a single comparison check order, source and text together.
    QStringList out;
    for (const RatingMark &mark : marks)
        out << mark.source + QLatin1Char('=') + mark.valueText;
    return out;
}

} // namespace

// collectMarks() turns a RatingInputs into the ordered marks, detailScreenInputs() builds such
// inputs from an item, and RatingsRowModel offers the result to QML. The tests take them in that
// order, the first and second with tables of rows.
class MediaRatingsTest : public QObject {
    Q_OBJECT

private slots:
    void collect_data()
    {
        // Comma-separated source names; their order is the order of the marks.
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("additional");
        QTest::addColumn<QVariantList>("external"); // [key, value, key, value, ...]
        // The server and personal ratings are plain variants, so a row can leave one out, which is
        // not the same as giving 0.
        QTest::addColumn<QVariant>("community");
        QTest::addColumn<QVariant>("critic");
        QTest::addColumn<QVariant>("personal");
        QTest::addColumn<QStringList>("marks");
        const QString defaults = QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic");
        // A default QVariant is invalid, and collect() then leaves the optional unset.
        const QVariant none;
        // The personal 9.0 is given but not listed, so it stays out. The texts also show the
        // scales: imdb 7.8 keeps one decimal, tmdb 81.0 becomes "81%".
        QTest::newRow("defaults hide personal")
            << defaults << true << QVariantList{"imdb", 7.8, "tmdb", 81.0} << QVariant(7.4) << none << QVariant(9.0)
            << QStringList{"stars=7.4", "imdb=7.8", "tmdb=81%"};
        // Once listed, personal sits at its own index, between imdb and stars.
        QTest::newRow("personal listed takes its place")
            << "imdb,personal,stars" << true << QVariantList{"imdb", 7.8} << QVariant(7.4) << none << QVariant(9.0)
            << QStringList{"imdb=7.8", "personal=9.0", "stars=7.4"};
        // The external 89 and the server's critic 91 both belong to tomatoes. The server's value
        // wins and the source appears once.
        QTest::newRow("critic beats external tomatoes")
            << defaults << true << QVariantList{"tomatoes", 89.0} << none << QVariant(91) << none
            << QStringList{"tomatoes=91%"};
        // The same rule for stars: the external 3.0 gives way to the server's 6.5.
        QTest::newRow("server community beats external stars")
            << defaults << true << QVariantList{"stars", 3.0} << QVariant(6.5) << none << none
            << QStringList{"stars=6.5"};
        // Personal needs no place in the list here: it comes first although only tomatoes and
        // stars are named, and these two keep their listed order.
        QTest::newRow("without additional only server and personal, personal first")
            << "tomatoes,stars" << false << QVariantList{"imdb", 7.8, "metacritic", 70.0} << QVariant(7.4) << QVariant(88)
            << QVariant(6.0) << QStringList{"personal=6.0", "tomatoes=88%", "stars=7.4"};
        // Both the list and the external ratings say "popcorn", while the mark comes out under the
        // source "tomatoes_audience".
        QTest::newRow("popcorn is the audience score")
            << "popcorn,imdb" << true << QVariantList{"imdb", 8.0, "popcorn", 88.0} << none << none << none
            << QStringList{"tomatoes_audience=88%", "imdb=8.0"};
        // The key "tmdb_episode" takes the index of "tmdb" in the list. Its 7.5 is written on a
        // scale of ten, not as a percentage like tmdb itself.
        QTest::newRow("episode rating at TMDB's place")
            << "tmdb,imdb" << true << QVariantList{"imdb", 8.0, "tmdb_episode", 7.5} << none << none << none
            << QStringList{"tmdb_episode=7.5", "imdb=8.0"};
        // trakt has a value but is not in the list, so the row holds imdb alone.
        QTest::newRow("unlisted sources last, in collected order")
            << "imdb" << true << QVariantList{"trakt", 70.0, "imdb", 8.0} << none << none << none
            << QStringList{"imdb=8.0"};
        // imdb stands at index 0 and again at index 2. The last one counts, so tmdb at index 1
        // comes first, and imdb is still shown only once.
        QTest::newRow("twice listed takes the last index")
            << "imdb,tmdb,imdb" << true << QVariantList{"imdb", 8.0, "tmdb", 70.0} << none << none << none
            << QStringList{"tmdb=70%", "imdb=8.0"};
        // Names are trimmed and blank ones skipped, which leaves imdb, tmdb. The external values
        // come in the opposite order, so the result can only follow the list.
        QTest::newRow("blank parts and spaces")
            << " imdb , ,tmdb" << true << QVariantList{"tmdb", 70.0, "imdb", 8.0} << none << none << none
            << QStringList{"imdb=8.0", "tmdb=70%"};
        QTest::newRow("nothing collected") << defaults << true << QVariantList{} << none << none << none << QStringList{};
        // NaN gives no mark at all, even though the source is listed and present.
        QTest::newRow("a value that is not a number is left out")
            << defaults << true << QVariantList{"imdb", qQNaN()} << none << none << none << QStringList{};
    }
    void collect()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, additional);
        QFETCH(QVariantList, external);
        QFETCH(QVariant, community);
        QFETCH(QVariant, critic);
        QFETCH(QVariant, personal);
        RatingInputs inputs;
        // Keys and values alternate, so the index moves by two; the bound i + 1 keeps a key
        // without a value from being read past the end.
        for (int i = 0; i + 1 < external.size(); i += 2)
            inputs.external.append({external[i].toString(), external[i + 1].toDouble()});
        // Set only when the row gives a value, because an unset optional means "no such rating".
        if (community.isValid())
            inputs.community = community.toDouble();
        if (critic.isValid())
            inputs.critic = critic.toInt();
        if (personal.isValid())
            inputs.personal = personal.toDouble();
        inputs.enabled = enabled;
        inputs.enableAdditional = additional;
        QTEST(describeMarks(collectMarks(inputs)), "marks");
    }

    void personalStyleAndSizes()
    {
        // Personal ratings are kept on a scale of ten; the star style halves them, so 7 reads
        // "3.5/5" and otherwise "7.0".
        QCOMPARE(formatPersonal(7, true), QStringLiteral("3.5/5"));
        QCOMPARE(formatPersonal(7, false), QStringLiteral("7.0"));
        RatingInputs inputs;
        inputs.personal = 7;
        inputs.enabled = QStringLiteral("personal");
        inputs.enableAdditional = true;
        // The star style has to reach the text through the inputs as well, with the same result as
        // calling formatPersonal directly.
        inputs.personalStars = true;
        QCOMPARE(describeMarks(collectMarks(inputs)), QStringList{"personal=3.5/5"});
        // At a width of 800 the shape decides: 600 high is large, 900 high is not. A width of 1000
        // is large even at 1400 high.
        QVERIFY(largeLayout(800, 600));
        QVERIFY(!largeLayout(800, 900));
        QVERIFY(largeLayout(1000, 1400));
    }

    // Icons and labels per source: star sources draw a glyph, others the
    // provider's image; a source without an image still shows its value.
    void iconsAndLabels()
    {
        RatingInputs inputs;
        inputs.enableAdditional = true;
        // This order fixes the indexes used below: 0 stars, 1 imdb, 2 tomatoes, 3 myanimelist.
        inputs.enabled = QStringLiteral("stars,imdb,tomatoes,myanimelist");
        inputs.community = 7.0;
        inputs.critic = 40;
        inputs.external = {{QStringLiteral("imdb"), 8.1}, {QStringLiteral("myanimelist"), 8.5}};
        const QList<RatingMark> marks = collectMarks(inputs);
        // Checked before any mark is read by index, since QCOMPARE leaves the test on a mismatch.
        QCOMPARE(marks.size(), 4);
        QCOMPARE(marks[0].iconPath, QString());
        QCOMPARE(marks[1].label, QStringLiteral("IMDb"));
        QVERIFY(marks[1].iconPath.startsWith(QLatin1String("assets/icons/ratings/")));
        // The path has no resource prefix of its own, so ":/" is added here to find the file in
        // the Qt resources.
        QVERIFY(QFile::exists(QStringLiteral(":/") + marks[1].iconPath));
        QCOMPARE(marks[2].valueText, QStringLiteral("40%"));
        QVERIFY(QFile::exists(QStringLiteral(":/") + marks[2].iconPath));
    }

    void detailScreen_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("external");
        // Only the two server ratings are written out, so "|" means that the row exists but has
        // neither of them.
        QTest::addColumn<QString>("expected"); // "-" for no row, else community|critic
        QTest::newRow("in range") << QByteArray(R"({"CommunityRating":7.5,"CriticRating":91})") << false << "7.5|91";
        // Community 0 and critic 101 are both out of range, and nothing else is left to justify a
        // row.
        QTest::newRow("zero and eleven dropped") << QByteArray(R"({"CommunityRating":0,"CriticRating":101})") << false << "-";
        // A critic rating of 0 is dropped like a missing one, so with community 11 also gone there
        // is no row.
        QTest::newRow("eleven dropped") << QByteArray(R"({"CommunityRating":11,"CriticRating":0})") << false << "-";
        // The external rating keeps the row alive, but the 11 is still not passed on.
        QTest::newRow("dropped but external") << QByteArray(R"({"CommunityRating":11})") << true << "|";
        // The user's own rating is reason enough for a row.
        QTest::newRow("personal alone") << QByteArray(R"({"UserData":{"Rating":6}})") << false << "|";
        // A number sent as text is read as a number.
        QTest::newRow("critic as text") << QByteArray(R"({"CriticRating":"88"})") << false << "|88";
    }
    void detailScreen()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, external);
        QFETCH(QString, expected);
        const AggregatedItem item(QStringLiteral("i1"), QStringLiteral("s1"), nlohmann::json::parse(fields.constData()));
        QList<QPair<QString, double>> map;
        if (external)
            map.append({QStringLiteral("imdb"), 7.0});
        // An empty optional means that the screen shows no ratings row.
        const auto inputs = detailScreenInputs(map, item);
        if (expected == QLatin1String("-")) {
            QVERIFY(!inputs);
            // Leaves before the lines below, which read through the optional.
            return;
        }
        QVERIFY(inputs);
        // QString::number drops needless decimals: 7.5 stays "7.5", and 91 gives "91".
        const QString got = (inputs->community ? QString::number(*inputs->community) : QString()) + QLatin1Char('|')
                            + (inputs->critic ? QString::number(*inputs->critic) : QString());
        QCOMPARE(got, expected);
    }

    // The QML model follows each input and keeps its rows when nothing moved.
    void model()
    {
        RatingsRowModel model;
        // The tester follows the model's signals through every change below and reports a broken
        // model rule as a test failure. Declared after the model, it is destroyed first.
        QAbstractItemModelTester tester(model.marks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEnableAdditionalRatings(true);
        model.setRatings({{QStringLiteral("imdb"), 7.9}, {QStringLiteral("popcorn"), 90}});
        model.setCommunityRating(QVariant());
        model.setCriticRating(71);
        // imdb and the critic score. The popcorn value is set too, but no list has been given yet
        // and it is not shown by default.
        QCOMPARE(model.marks()->count(), 2);
        QCOMPARE(model.marks()->get(0).value(QStringLiteral("source")).toString(), QStringLiteral("imdb"));
        QCOMPARE(model.marks()->get(1).value(QStringLiteral("valueText")).toString(), QStringLiteral("71%"));
        // QML needs a URL, so the model puts "qrc:/" in front of the relative icon path.
        QVERIFY(model.marks()->get(0).value(QStringLiteral("icon")).toString().startsWith(QLatin1String("qrc:/")));
        model.setEnabledRatings(QStringLiteral("tomatoes,popcorn,imdb"));
        // The same ratings as before; naming popcorn in the list is what adds the third row.
        QCOMPARE(model.marks()->count(), 3);
        QCOMPARE(model.marks()->get(1).value(QStringLiteral("source")).toString(), QStringLiteral("tomatoes_audience"));
        model.setCommunityRating(QStringLiteral("not a number"));
        QCOMPARE(model.marks()->count(), 3);
        model.setPersonalRating(8);
        model.setPersonalStars(true);
        model.setEnabledRatings(QStringLiteral("personal"));
        // The list now names personal alone, so the other rows go although their values are still
        // set.
        QCOMPARE(model.marks()->count(), 1);
        // 8 on a scale of ten, halved for the star style.
        QCOMPARE(model.marks()->get(0).value(QStringLiteral("valueText")).toString(), QStringLiteral("4.0/5"));
        QVERIFY(model.marks()->get(0).value(QStringLiteral("star")).toBool());
    }
};

TARVO_TEST_GUILESS_MAIN(MediaRatingsTest)
#include "test_media_ratings.moc"
