// The players' shared picker: the bitrate list with the cap in force marked
// and a chosen cap asked of the manager; each answer goes once to the picker
// opened last.

#include "playback_core/playback_manager.h"
#include "ui/components/player/track_picker.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace tarvo;

namespace {

QStringList labelsOf(const QVariantList &options)
{
    QStringList out;
    for (const QVariant &option : options)
        out << option.toMap().value(QStringLiteral("label")).toString();
    return out;
}

} // namespace

class TestTrackPicker : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeClock> m_clock = std::make_shared<FakeClock>();

private slots:
    void bitrateList_data()
    {
        QTest::addColumn<std::optional<double>>("cap");
        QTest::addColumn<QVariant>("selected");
        QTest::newRow("automatic") << std::optional<double>() << QVariant(0);
        QTest::newRow("8 Mbps") << std::optional<double>(8.0) << QVariant(4);
        QTest::newRow("a cap not listed") << std::optional<double>(15.0) << QVariant();
    }
    void bitrateList()
    {
        QFETCH(std::optional<double>, cap);
        QFETCH(QVariant, selected);
        PlaybackManager manager(m_clock);
        manager.setBitrateCap(cap);
        TrackPicker picker(manager);
        QSignalSpy asked(&picker, &TrackPicker::pickerRequested);
        picker.openBitrate();
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("bitrate"));
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("Bitrate"));
        QCOMPARE(labelsOf(asked.at(0).at(2).toList()),
                 (QStringList{"Auto", "40 Mbps", "20 Mbps", "12 Mbps", "8 Mbps", "4 Mbps", "2 Mbps"}));
        QCOMPARE(asked.at(0).at(3), selected);
    }

    // A chosen cap reaches the manager; a dismissed list keeps the cap.
    void bitrateChoice()
    {
        PlaybackManager manager(m_clock);
        TrackPicker picker(manager);
        QSignalSpy chosen(&picker, &TrackPicker::chosen);
        picker.openBitrate();
        picker.choose(QStringLiteral("bitrate"), 4);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(1).toInt(), 4);
        QTRY_COMPARE(manager.bitrateMbps(), std::optional<double>(8.0));
        picker.openBitrate();
        picker.choose(QStringLiteral("bitrate"), QVariant());
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(1).at(1).toInt(), -1);
        picker.openBitrate();
        picker.choose(QStringLiteral("bitrate"), 0);
        QTRY_COMPARE(manager.bitrateMbps(), std::nullopt);
    }

    // An answer counts once, and only for the picker open last: a list
    // closing after another opened, or a second answer, changes nothing.
    void answersGoToTheLastPickerOnce()
    {
        PlaybackManager manager(m_clock);
        TrackPicker picker(manager);
        QSignalSpy chosen(&picker, &TrackPicker::chosen);
        picker.open(QStringLiteral("audio"), QStringLiteral("Audio"), {TrackOption{QStringLiteral("One")}}, 0);
        picker.openBitrate();
        QCOMPARE(picker.openKind(), QStringLiteral("bitrate"));
        picker.choose(QStringLiteral("audio"), 0);
        QCOMPARE(chosen.count(), 0);
        picker.choose(QStringLiteral("bitrate"), 5);
        picker.choose(QStringLiteral("bitrate"), 6);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(picker.openKind(), QString());
        QTRY_COMPARE(manager.bitrateMbps(), std::optional<double>(4.0));
    }
};

TARVO_TEST_GUILESS_MAIN(TestTrackPicker)
#include "test_track_picker.moc"
