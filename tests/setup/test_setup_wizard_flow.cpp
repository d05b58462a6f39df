/*
 * Drives the setup wizard's view model through whole visits over a real gate and preferences on a
 * fake rig: answer, advance, go back, skip or finish. FlowRig opens the page and records the
 * signals, after which each test checks which keys were written, whether the completion mark was
 * stored and whether the page left for /home exactly once. Answers stay in the page until Done,
 * while the theme is written as soon as it is picked. The later tests move the fake clock to cover
 * a page that is still waiting for plugin settings when it leaves or is closed.
 */
#include "setup_rig.h"

#include "l10n/app_localizations.h"
#include "ui/screens/setup/setup_wizard_view_model.h"

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

using VM = SetupWizardViewModel;

// The setup answers as preference keys. writtenAnswers() reports in this order, so expected lists
// must follow it too, and a key absent from here, such as the theme's, goes unnoticed by both
// counting helpers.
const QStringList kAnswerKeys{
    QStringLiteral("pref_navbar_position"),  QStringLiteral("pref_bottom_navbar_style"),
    QStringLiteral("mediaBarMode"),          QStringLiteral("pref_home_rows_style"),
    QStringLiteral("pref_detail_screen_style"), QStringLiteral("pref_subtitle_mode"),
    QStringLiteral("pref_subtitle_language"), QStringLiteral("pref_audio_language"),
    QStringLiteral("pref_prefer_default_audio_track")};

// The wizard page over a rig's gate, with what it asks the view to do.
struct FlowRig {
    // Declared first and so destroyed last: the view model and both spies go before the gate,
    // preferences and client they were built over.
    SetupRig rig;
    // Stays empty until the page publishes a navbar position, which lets a test tell no publishing
    // from publishing the value 0.
    std::optional<int> published;
    std::unique_ptr<VM> vm;
    std::unique_ptr<QSignalSpy> goes;
    std::unique_ptr<QSignalSpy> batches;
    bool noClient = false;

    // Rig fields such as phone or withPlugin are set before this call, because the gate is made
    // here and start() already consults it. The callbacks capture this, so a FlowRig must stay
    // where it was built.
    VM &open()
    {
        if (!rig.gate)
            rig.makeGate();
        SetupWizardCollaborators parts;
        parts.gate = rig.gate;
        parts.preferences = rig.preferences;
        parts.activeClient = [this]() -> std::shared_ptr<MediaServerClient> {
            return noClient ? nullptr : rig.client;
        };
        parts.publishNavbarPosition = [this](int position) { published = position; };
        vm = std::make_unique<VM>(parts);
        // Both spies are attached before start(), since the page can leave within that call, as it
        // does when there is no client.
        goes = std::make_unique<QSignalSpy>(vm.get(), &VM::goRequested);
        batches = std::make_unique<QSignalSpy>(rig.preferences.get(), &UserPreferences::keysChanged);
        vm->start();
        return *vm;
    }
    // The answers' keys that were written (each write notifies its key), in
    // the order of the answers.
    QStringList writtenAnswers() const
    {
        // The union over all notifications, so a key written twice is still listed once.
        QSet<QString> notified;
        for (const QList<QVariant> &call : *batches)
            notified.unite(call.at(0).value<QSet<QString>>());
        QStringList out;
        for (const QString &key : kAnswerKeys)
            if (notified.contains(key))
                out.append(key);
        return out;
    }
    // Counts the notifications that carry at least one answer key, which shows whether Done wrote
    // in one batch: four answers written together give 1, written one by one they would give 4.
    int answerNotifications() const
    {
        int n = 0;
        for (const QList<QVariant> &call : *batches) {
            const QSet<QString> keys = call.at(0).value<QSet<QString>>();
            for (const QString &key : kAnswerKeys)
                if (keys.contains(key)) {
                    ++n;
                    // One match is enough; without the break a batch of four answers would count
                    // as 4.
                    break;
                }
        }
        return n;
    }
    // The key ends in the gate's setup key, here server id srv and user id u1. A missing mark
    // reads as 0, thus as not marked.
    bool marked() const { return rig.store->getInt(QStringLiteral("pref_setup_wizard_version_srv_u1")).value_or(0) == 1; }
    bool wentHomeOnce() const
    {
        return goes->size() == 1 && goes->at(0).at(0).toString() == QLatin1String("/home");
    }
    void walkToTheEnd()
    {
        // Stops on the last step without pressing it, because one more advance() there finishes
        // the wizard.
        while (!vm->lastStep())
            vm->advance();
    }
    void done()
    {
        walkToTheEnd();
        vm->advance();
        // Leaving comes after asynchronous writes, so the check keeps the event loop running until
        // the flag turns true.
        QTRY_VERIFY(vm->leaving());
    }
};

} // namespace

class TestSetupWizardFlow : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each test row. The layout is process-wide, so the phone layout forced
    // by one test would otherwise change the steps of the next.
    void cleanup() { PlatformDetection::setInterfaceLayout(pref::InterfaceLayout::automatic); }

    // Answers three of the four choice steps plus the audio language on the tour. The untouched
    // home rows key must be missing from the written list, so passing a step is not the same as
    // answering it.
    void doneWritesTheAnswersInOneBatch()
    {
        FlowRig f;
        VM &vm = f.open();
        QVERIFY(vm.ready());
        QCOMPARE(vm.steps(), (QList<SetupStep>{SetupStep::navbar, SetupStep::mediaBar, SetupStep::homeRows,
                                               SetupStep::detailStyle, SetupStep::tour}));
        QCOMPARE(vm.navbarOptions().size(), 2); // top and left off a phone
        vm.chooseNavbar(int(pref::NavbarPosition::left));
        vm.advance();
        vm.chooseMediaBar(QStringLiteral("tovrin"));
        vm.advance();
        vm.advance(); // rows left as they are
        vm.chooseDetailStyle(VM::ClassicDetail);
        vm.advance();
        QCOMPARE(vm.currentStep(), SetupStep::tour);
        QVERIFY(vm.lastStep());
        vm.chooseAudioLanguage(QStringLiteral("fra"));
        f.done();
        QCOMPARE(f.writtenAnswers(), (QStringList{QStringLiteral("pref_navbar_position"), QStringLiteral("mediaBarMode"),
                                                  QStringLiteral("pref_detail_screen_style"),
                                                  QStringLiteral("pref_audio_language")}));
        QCOMPARE(f.rig.preferences->get(UserPreferences::mediaBarMode()), QStringLiteral("tovrin"));
        QCOMPARE(f.rig.preferences->get(UserPreferences::navbarPosition), pref::NavbarPosition::left);
        QCOMPARE(f.rig.preferences->get(UserPreferences::detailScreenStyle), pref::DetailScreenStyle::classic);
        // All four keys arrive in a single keysChanged, so listeners never see a half-applied set
        // of answers.
        QCOMPARE(f.answerNotifications(), 1);
        QCOMPARE(f.published, std::optional<int>(int(pref::NavbarPosition::left)));
        QVERIFY(f.marked());
        QVERIFY(f.wentHomeOnce());
        vm.advance(); // a late press changes nothing
        vm.skip();
        QCOMPARE(f.goes->size(), 1);
    }

    // Both ways out must leave the same traces: no answer written, the mark set, one trip home.
    void exitsWithoutAnswersWriteOnlyTheMark_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("Done untouched") << false;
        QTest::newRow("Skip") << true;
    }
    void exitsWithoutAnswersWriteOnlyTheMark()
    {
        QFETCH(bool, skip);
        FlowRig f;
        VM &vm = f.open();
        if (skip) {
            vm.chooseNavbar(int(pref::NavbarPosition::left)); // an answer Skip drops
            vm.advance();
            vm.skip();
            QTRY_VERIFY(vm.leaving());
        } else {
            f.done();
        }
        QCOMPARE(f.writtenAnswers(), QStringList());
        QVERIFY(f.marked());
        QVERIFY(f.wentHomeOnce());
        // The skipped row chose left, yet nothing was published: the navbar hears of a position
        // only when Done writes it.
        QVERIFY(!f.published.has_value());
        // The mark alone keeps the wizard from being offered to this user again.
        QVERIFY(!f.rig.gate->shouldRun(f.rig.client.get()));
    }

    // The step list is worked out anew from the chosen position: 5 steps with top, 6 once bottom
    // adds the bar style, 5 again after going back to top.
    void barStyleComesAndGoesWithTheBottomPosition()
    {
        // The layout override and the rig's own phone flag are set together, so that the view
        // model and the gate see the same kind of device.
        PlatformDetection::setInterfaceLayout(pref::InterfaceLayout::phone);
        FlowRig f;
        f.rig.phone = true;
        VM &vm = f.open();
        QCOMPARE(vm.navbarOptions().size(), 3);
        QCOMPARE(vm.steps().size(), 5); // stored top: no bar-style step yet
        vm.chooseNavbar(int(pref::NavbarPosition::bottom));
        QCOMPARE(vm.steps().size(), 6);
        vm.advance();
        QCOMPARE(vm.currentStep(), SetupStep::navbarStyle);
        vm.chooseBarStyle(VM::SplitBar);
        vm.goBack();
        vm.chooseNavbar(int(pref::NavbarPosition::top));
        QCOMPARE(vm.steps().size(), 5);
        f.done();
        // The split style was answered while its step was visible. Once the step is gone the
        // answer must not be written, even though the page still went through Done.
        QVERIFY(!f.writtenAnswers().contains(QStringLiteral("pref_bottom_navbar_style")));
        QCOMPARE(f.rig.preferences->get(UserPreferences::navbarPosition), pref::NavbarPosition::top);
    }

    // The chosen subtitle mode decides whether the language counts, and the stored mode decides
    // when none was chosen.
    void subtitleLanguageFollowsTheMode_data()
    {
        QTest::addColumn<QString>("storedMode"); // empty: default (flagged)
        QTest::addColumn<int>("chosenMode");     // -1: unanswered
        QTest::addColumn<bool>("languageWritten");
        QTest::newRow("mode chosen none drops the language") << QString() << int(VM::SubtitlesNone) << false;
        QTest::newRow("mode chosen always keeps it") << QString() << int(VM::SubtitlesAlways) << true;
        QTest::newRow("unanswered, stored none decides") << QStringLiteral("none") << -1 << false;
        QTest::newRow("unanswered, stored flagged decides") << QString() << -1 << true;
    }
    void subtitleLanguageFollowsTheMode()
    {
        QFETCH(QString, storedMode);
        QFETCH(int, chosenMode);
        QFETCH(bool, languageWritten);
        FlowRig f;
        // Has to be stored before the page opens, as it stands for an earlier setting rather than
        // an answer.
        if (!storedMode.isEmpty())
            f.rig.storeText(QStringLiteral("pref_subtitle_mode"), storedMode);
        VM &vm = f.open();
        f.walkToTheEnd();
        // The language is picked before the mode, so the first row shows that a later choice of
        // none drops a language already answered.
        vm.chooseSubtitleLanguage(QStringLiteral("deu"));
        if (chosenMode >= 0)
            vm.chooseSubtitleMode(chosenMode);
        // The summary must agree with what Done will write: it names the language in exactly the
        // rows where the language is saved.
        QVERIFY2(vm.playbackSummary().contains(vm.subtitleLanguageLabel(QStringLiteral("deu"))) == languageWritten,
                 qPrintable(vm.playbackSummary()));
        f.done();
        QCOMPARE(f.rig.preferences->get(UserPreferences::defaultSubtitleLanguage) == QLatin1String("deu"),
                 languageWritten);
    }

    // Choosing the current value again means different things: for the pickers on the tour it is
    // no answer, while pressing the selected media bar card confirms it and records one.
    void pickerRepeatsChangeNothingButCardsRecord()
    {
        FlowRig f;
        VM &vm = f.open();
        vm.chooseAudioLanguage(vm.audioLanguage()); // "auto" again
        vm.chooseSubtitleMode(vm.subtitleMode());
        QVERIFY(!vm.answered(SetupStep::tour));
        vm.chooseMediaBar(vm.mediaBarMode()); // the selected card, pressed
        QVERIFY(vm.answered(SetupStep::mediaBar));
        // An unknown mode is ignored, so the default confirmed just before stays selected.
        vm.chooseMediaBar(QStringLiteral("not-a-mode"));
        QCOMPARE(vm.mediaBarMode(), UserPreferences::mediaBarMode().defaultValue());
    }

    // A language code the picker does not list is shown raw instead of as a blank or as the
    // automatic entry.
    void aStoredCodeOutsideTheListShowsAsItIs()
    {
        FlowRig f;
        awaitTask(f.rig.preferences->set(UserPreferences::defaultAudioLanguage, QStringLiteral("xqz")));
        VM &vm = f.open();
        QCOMPARE(vm.audioLabel(vm.audioLanguage()), QStringLiteral("xqz"));
        // The summary puts the audio label first, followed by a middle dot.
        QVERIFY2(vm.playbackSummary().startsWith(QStringLiteral("xqz \u00b7 ")), qPrintable(vm.playbackSummary()));
        QCOMPARE(vm.audioLabel(QStringLiteral("auto")), currentAppLocalizations().autoServerDefault());
    }

    // With false, back only asks the view to focus Skip and the page stays; with true it acts as
    // Skip, so the mark is set and no answer is written.
    void backShowsSkipThenSkips()
    {
        FlowRig f;
        VM &vm = f.open();
        QSignalSpy focusSkip(&vm, &VM::focusSkipRequested);
        vm.backPressed(false);
        QCOMPARE(focusSkip.size(), 1);
        QVERIFY(!vm.leaving());
        vm.backPressed(true);
        QTRY_VERIFY(vm.leaving());
        QVERIFY(f.marked());
        QCOMPARE(f.writtenAnswers(), QStringList());
    }

    // The theme bypasses the batch of answers, so Skip has nothing to drop and the picked theme
    // remains.
    void themeIsWrittenAtOnceAndKeptOnSkip()
    {
        FlowRig f;
        VM &vm = f.open();
        QSignalSpy themeChanged(&vm, &VM::themeChanged);
        vm.pickTheme(VM::ThemeGlass);
        QTRY_COMPARE(f.rig.preferences->get(UserPreferences::visualTheme), pref::VisualThemeId::glass);
        QTRY_COMPARE(vm.theme(), int(VM::ThemeGlass));
        QTRY_VERIFY(themeChanged.size() >= 1);
        vm.skip();
        QTRY_VERIFY(vm.leaving());
        QCOMPARE(f.rig.preferences->get(UserPreferences::visualTheme), pref::VisualThemeId::glass);
    }

    // Without a client there is no user to set up or to mark. The page goes home during start()
    // and defers, leaving the wizard unfinished for that user.
    void noClientDefersTheLaunch()
    {
        FlowRig f;
        f.noClient = true;
        VM &vm = f.open();
        QVERIFY(vm.leaving());
        QVERIFY(!vm.ready());
        QVERIFY(f.rig.gate->deferredThisLaunch());
        QVERIFY(f.wentHomeOnce());
        QVERIFY(!f.marked());
    }

    void pluginSettingsThatDoNotArriveDeferTheLaunch()
    {
        FlowRig f;
        f.rig.withPlugin = true;
        f.rig.plugin->available = true;
        VM &vm = f.open();
        QVERIFY(!vm.ready());
        // The wait ends at 3000 ms: at 2900 the page must still be there, and the next 200 ms
        // carry the clock to 3100, past the limit.
        f.rig.clock->advance(2900);
        QVERIFY(!vm.leaving());
        f.rig.clock->advance(200);
        QTRY_VERIFY(vm.leaving());
        QVERIFY(!vm.ready());
        QVERIFY(f.rig.gate->deferredThisLaunch());
        QVERIFY(!f.marked());
        // Nothing is marked here, so it is the deferral that keeps the wizard from being offered
        // again in this launch.
        QVERIFY(!f.rig.gate->shouldRun(f.rig.client.get()));
    }

    // When the synced settings already answer each question, the page never becomes ready, but it
    // marks the setup complete and goes home.
    void settingsArrivingDuringTheWaitAnswerEverything()
    {
        FlowRig f;
        f.rig.withPlugin = true;
        f.rig.plugin->available = true;
        VM &vm = f.open();
        f.rig.clock->advance(500);
        // The bar style is left out because this rig is not a phone and does not ask for it. The
        // four values are stored before synced turns true, so the poll that sees the flag also
        // finds the answers.
        for (const char *key : {"pref_navbar_position", "mediaBarMode", "pref_home_rows_style", "pref_detail_screen_style"})
            f.rig.storeText(QLatin1String(key), QLatin1String(key) == QLatin1String("mediaBarMode") ? QStringLiteral("off")
                                                : QLatin1String(key) == QLatin1String("pref_navbar_position") ? QStringLiteral("top")
                                                : QLatin1String(key) == QLatin1String("pref_home_rows_style") ? QStringLiteral("v2")
                                                                                                              : QStringLiteral("modern"));
        f.rig.plugin->synced = true;
        // Polls come 120 ms apart, at 480 and then 600, so moving from 500 to 620 takes in exactly
        // one that sees the flag.
        f.rig.clock->advance(120);
        QTRY_VERIFY(vm.leaving());
        QVERIFY(!vm.ready());
        QTRY_VERIFY(f.marked());
        QVERIFY(f.wentHomeOnce());
    }

    // Closes the page 1000 ms into the wait, then runs the clock to 4000, well past the limit. The
    // abandoned wait must neither defer the launch nor write a mark.
    void aPageClosedDuringTheWaitChangesNothing()
    {
        FlowRig f;
        f.rig.withPlugin = true;
        f.rig.plugin->available = true;
        f.open();
        f.rig.clock->advance(1000);
        // The spy goes before the view model it watches.
        f.goes.reset();
        f.vm.reset();
        f.rig.clock->advance(3000);
        QVERIFY(!f.rig.gate->deferredThisLaunch());
        QVERIFY(!f.marked());
    }
};

// The generated moc file is included after it because the Q_OBJECT class is declared in this
// source file and not in a header.
TARVO_TEST_GUILESS_MAIN(TestSetupWizardFlow)
#include "test_setup_wizard_flow.moc"
