// The settings panel's model without a window: its category list under each
// layout, the user's rights and kids mode; the query and its results; kids
// mode switched on and off through the PIN prompt.
#include "data/services/plugin_sync_service.h"
#include "l10n/app_localizations.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/pin/pin_entry_state.h"
#include "ui/components/pin/pin_prompts.h"
#include "ui/screens/settings/account_security_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "settings_fakes.h"
#include "util/device/platform_detection.h"
#include "util/pin/pin_code_util.h"

#include <typed_preference_store/preference_store.h>

#include "await_task.h"
#include "compare_eq.h"
#include "test_registry.h"

#include <algorithm>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>

using namespace tarvo;

namespace {

// The panel's services over a store of their own; the PIN prompt is
// answered by the test's script: digits to type, then cancel when they
// do not close it.
struct PanelWorld {
    // Members are destroyed in reverse order, so the directory has to be declared before the store
    // that writes into it, and the store before the preferences built on it.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> prefs;
    std::shared_ptr<PluginSyncService> plugin;
    PinPrompts prompts{nullptr};
    SettingsServices services{nullptr};
    std::shared_ptr<test::FakeSettingsAccount> account = std::make_shared<test::FakeSettingsAccount>();
    // admin and userId are references into the shared account. Setting `w.admin` therefore changes
    // what the panel reads through its services. `account` has to stay declared above them, as
    // they are bound to it during construction.
    bool &admin = account->administrator;
    QString &userId = account->userId;
    // One list of entries per prompt shown.
    QList<QStringList> answers;
    // One mode is recorded for each prompt shown, however many entries are typed into it.
    QList<PinEntryState::Mode> asked;
    QStringList shownErrors;

    PanelWorld()
    {
        // The file lies in this world's own temporary directory, so nothing set in one test
        // carries over to the next.
        store = std::make_unique<PreferenceStore>(dir.filePath("prefs.json"));
        store->initBlocking();
        prefs = std::make_shared<UserPreferences>(*store, std::make_shared<MemorySecretStore>());
        // The plugin service gets the preferences and nothing else; its other two collaborators
        // are left empty.
        plugin = std::make_shared<PluginSyncService>(PluginSyncService::Collaborators{prefs, {}, {}});
        services.preferences = prefs;
        services.plugin = plugin;
        // A plain pointer to a member of this world, so the world has to outlive the panel model.
        // The tests keep to that by declaring the model after it.
        services.pinPrompts = &prompts;
        userId = QStringLiteral("u1");
        services.account = account;
        QObject::connect(&prompts, &PinPrompts::requested, &prompts, [this](PinEntryState *state) {
            asked.append(state->mode());
            // A prompt without a script gets an empty list and is cancelled, so an unexpected
            // prompt shows up as a failed check and not as a test that hangs.
            const QStringList entries = answers.isEmpty() ? QStringList{} : answers.takeFirst();
            typeEntries(state, entries, 0);
        });
    }
    // Types one entry at a time, each once the dialog waits for input again.
    void typeEntries(QPointer<PinEntryState> state, QStringList entries, int next)
    {
        // The timer returns to the event loop first, so the code that asked for the prompt can
        // start waiting before the first key arrives. The QPointer turns null if the state is
        // destroyed in the meantime.
        QTimer::singleShot(1, &prompts, [this, state, entries, next] {
            // Once an entry has closed the prompt, the rest of its script is dropped.
            if (!state || !state->isOpen())
                return;
            // While the last entry is still being checked, the same position is tried again a
            // moment later and no entry is lost.
            if (state->busy()) {
                typeEntries(state, entries, next);
                return;
            }
            // Reads the outcome of the previous entry, hence next > 0. With "1111", "2468" the
            // error for "1111" is noted at next = 1, just before "2468" is typed.
            if (next > 0 && !state->errorMessage().isEmpty())
                shownErrors.append(state->errorMessage());
            // This comes after the error check, so the last entry's error is still noted before
            // the prompt is cancelled.
            if (next >= entries.size()) {
                state->cancel();
                return;
            }
            // Works for digits alone: '2' minus '0' is 2, which gives Key_0 + 2 = Key_2. No
            // confirming key follows, so an entry has to be accepted on its last digit.
            for (const QChar c : entries.at(next))
                state->handleKey(Qt::Key_0 + (c.unicode() - '0'), QString(c), 0);
            typeEntries(state, entries, next + 1);
        });
    }
    // A destructor's body runs before its members are destroyed, so the pending writes finish
    // while the store and its directory still exist.
    ~PanelWorld() { test::awaitTask(store->flushPendingWrites()); }

    // Built anew on each call from the store and the current userId, so a check reads the lock as
    // it is stored now and not an earlier state of it.
    PinCodeUtil kidsLock() const { return PinCodeUtil(*store, QStringLiteral("kids"), userId); }
    // Writes the preference directly, past the panel and its PIN prompt, to set up a starting
    // state.
    void setKids(bool on) { test::awaitTask(prefs->set(UserPreferences::kidsModeEnabled, on)); }
    bool kids() const { return prefs->get(UserPreferences::kidsModeEnabled); }
};

QList<int> categoriesOf(const SettingsPanelModel &model)
{
    QList<int> out;
    auto *entries = model.entries();
    // Read through the model's index and role, the way a view gets it, so this covers what is
    // shown along with its order.
    for (int i = 0; i < entries->rowCount(); ++i)
        out.append(entries->index(i, 0).data(Qt::UserRole + 1).toInt());
    return out;
}

} // namespace

class TestSettingsPanel : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }

    void categories_data()
    {
        using M = SettingsPanelModel;
        QTest::addColumn<InterfaceLayout>("layout");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("kids");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<bool>("firstTakesFocus");
        // These five come in the same order in each full list; an administrator's desktop or phone
        // puts Administration in front of them.
        const QList<int> five{M::AccountSecurity, M::Personalization, M::Playback, M::Integrations, M::About};
        QTest::newRow("desktop administrator") << InterfaceLayout::desktop << true << false
                                               << (QList<int>{M::Administration} + five) << true;
        QTest::newRow("desktop user") << InterfaceLayout::desktop << false << false << five << true;
        // Same rights as the first row, but on TV the Administration entry is left out.
        QTest::newRow("tv administrator") << InterfaceLayout::tv << true << false << five << true;
        QTest::newRow("phone administrator") << InterfaceLayout::phone << true << false
                                             << (QList<int>{M::Administration} + five) << false;
        // The user is an administrator here, so kids mode has to outrank the rights: one entry is
        // left, the way out.
        QTest::newRow("kids mode") << InterfaceLayout::desktop << true << true << QList<int>{M::ExitKidsMode} << true;
    }
    void categories()
    {
        QFETCH(InterfaceLayout, layout);
        QFETCH(bool, admin);
        QFETCH(bool, kids);
        QFETCH(QList<int>, expected);
        QFETCH(bool, firstTakesFocus);
        // Layout, rights and kids mode are all in place before the model is built, so its first
        // list already has to reflect them.
        PlatformDetection::setInterfaceLayout(layout);
        PanelWorld w;
        w.admin = admin;
        w.setKids(kids);
        SettingsPanelModel model(w.services);
        // Checks the model's signals and indexes against Qt's rules for as long as it lives, and
        // fails the test when they disagree.
        QAbstractItemModelTester tester(model.entries());
        TARVO_COMPARE_EQ(categoriesOf(model), expected);
        TARVO_COMPARE_EQ(model.firstEntryTakesFocus(), firstTakesFocus);
        // Opened by keys, the phone's first entry takes them too.
        QVERIFY(model.firstEntryTakesFocusByKeys(true));
        TARVO_COMPARE_EQ(model.firstEntryTakesFocusByKeys(false), firstTakesFocus);
        // Typing in kids mode never shows results.
        QVERIFY(model.setSearchText(QStringLiteral("ssl")));
        // In kids mode the text is still accepted, as the call above returned true; it just leads
        // to no results.
        TARVO_COMPARE_EQ(model.showingResults(), !kids);
        TARVO_COMPARE_EQ(model.results()->rowCount() > 0, !kids);
        // For an administrator the gate is open on desktop and phone, and closed on TV and in kids
        // mode, in step with whether the Administration entry is listed.
        TARVO_COMPARE_EQ(model.searchGates().administrator, admin && !kids && layout != InterfaceLayout::tv);
    }

    void queryFollowsTrimmedText()
    {
        PanelWorld w;
        SettingsPanelModel model(w.services);
        QAbstractItemModelTester tester(model.results());
        QSignalSpy shown(&model, &SettingsPanelModel::showingResultsChanged);
        // The return value tells whether the trimmed query changed. Three blanks trim to the empty
        // query the model started with, so the answer is false.
        QVERIFY(!model.setSearchText(QStringLiteral("   ")));
        QVERIFY(!model.showingResults());
        QVERIFY(model.setSearchText(QStringLiteral("radar")));
        QVERIFY(model.showingResults());
        // Counted after both calls: the blank text must not have signalled, and the first real
        // query signals once.
        TARVO_COMPARE_EQ(shown.size(), 1);
        QVERIFY(!model.setSearchText(QStringLiteral("radar ")));
        // Without the request service no calendar entries: nothing matches.
        TARVO_COMPARE_EQ(model.results()->rowCount(), 0);
        TARVO_COMPARE_EQ(model.noResultsText(), QString("No results for \"radar\""));
        // The query is shown as typed, never as markup.
        QVERIFY(model.setSearchText(QStringLiteral("<b>x</b>")));
        TARVO_COMPARE_EQ(model.noResultsText(), QString("No results for \"<b>x</b>\""));
        QVERIFY(model.setSearchText(QStringLiteral("ssl")));
        // value(0) gives a default row when there are no results, so an empty list fails on the id
        // instead of reading out of range.
        TARVO_COMPARE_EQ(model.resultRows().value(0).id, QString("account.pref_allow_self_signed_certs"));
        // Choosing a setting opens the screen it lives on.
        QSignalSpy opened(&model, &SettingsPanelModel::screenRequested);
        model.chooseResult(0);
        TARVO_COMPARE_EQ(opened.size(), 1);
        // The arguments are the screen's id, its title and the key of the row to focus. The
        // result's id, "account.pref_allow_self_signed_certs", is made of the first and the last,
        // joined by a dot.
        TARVO_COMPARE_EQ(opened.at(0).at(0).toString(), QString("account"));
        TARVO_COMPARE_EQ(opened.at(0).at(1).toString(), QString("Account & Security"));
        // ... with the focus on the setting's own row, known by its key.
        TARVO_COMPARE_EQ(opened.at(0).at(2).toString(), QString("pref_allow_self_signed_certs"));
        // A screen opens on its own first row.
        QVERIFY(model.setSearchText(QStringLiteral("account")));
        // The row is looked up by id because its position among the other matches is not fixed
        // here. begin() and end() come from separate calls, so resultRows() has to hand out the
        // same container each time.
        const auto screenRow = std::find_if(model.resultRows().begin(), model.resultRows().end(),
                                            [](const auto &row) { return row.id == QLatin1String("account"); });
        QVERIFY(screenRow != model.resultRows().end());
        model.chooseResult(int(screenRow - model.resultRows().begin()));
        TARVO_COMPARE_EQ(opened.size(), 2);
        TARVO_COMPARE_EQ(opened.at(1).at(0).toString(), QString("account"));
        TARVO_COMPARE_EQ(opened.at(1).at(2).toString(), QString());
        QVERIFY(model.setSearchText(QString()));
        QVERIFY(!model.showingResults());
        TARVO_COMPARE_EQ(model.results()->rowCount(), 0);
    }

    // Typing on keeps the rows of the entries that stay (keyed by id), so
    // their tiles and the focus inside them survive a reordering.
    void resultsAreKeyedById()
    {
        PanelWorld w;
        SettingsPanelModel model(w.services);
        QAbstractItemModelTester tester(model.results());
        model.setSearchText(QStringLiteral("audio"));
        // A persistent index follows its row through inserts, moves and removals, and turns
        // invalid when the row is removed or the model is reset. Rebuilding the list by a reset
        // would therefore fail below.
        QHash<QString, QPersistentModelIndex> before;
        for (int i = 0; i < model.results()->rowCount(); ++i)
            before.insert(model.resultRows().at(i).id, QPersistentModelIndex(model.results()->index(i, 0)));
        model.setSearchText(QStringLiteral("audio passthrough"));
        int kept = 0;
        for (int i = 0; i < model.results()->rowCount(); ++i) {
            const QString id = model.resultRows().at(i).id;
            // Entries that are new under the longer query had no row before, so there is nothing
            // to follow.
            if (!before.contains(id))
                continue;
            ++kept;
            QVERIFY2(before.value(id).isValid(), qPrintable(id));
            // Still being valid is not enough: the old index has to point to the place where the
            // entry with this id is now.
            TARVO_COMPARE_EQ(before.value(id).row(), i);
        }
        // Keeps the loop from passing on nothing, and asks for at least two kept rows, since a
        // single one says little about reordering.
        QVERIFY(kept > 1);
    }

    void choosingEntries()
    {
        PanelWorld w;
        w.admin = true;
        SettingsPanelModel model(w.services);
        QSignalSpy admin(&model, &SettingsPanelModel::administrationRequested);
        QSignalSpy opened(&model, &SettingsPanelModel::screenRequested);
        // For an administrator the indexes are 0 Administration, 1 Account & Security, 2
        // Personalization. Entry 0 has a signal of its own and opens no settings screen.
        model.chooseEntry(0);
        TARVO_COMPARE_EQ(admin.size(), 1);
        model.chooseEntry(2);
        TARVO_COMPARE_EQ(opened.size(), 1);
        TARVO_COMPARE_EQ(opened.at(0).at(0).toString(), QString("personalization"));
        // The list has six entries, so 99 is out of range and has to be ignored without a signal.
        model.chooseEntry(99);
        TARVO_COMPARE_EQ(opened.size(), 1);
    }

    void exitKidsMode_data()
    {
        // `typed` is the script for a single prompt, and `prompts` counts prompts shown, not
        // tries: a wrong PIN followed by the right one still makes one.
        QTest::addColumn<bool>("pinSet");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("stillKids");
        QTest::addColumn<int>("prompts");
        QTest::newRow("no kids PIN: at once") << false << QStringList{} << false << 0;
        QTest::newRow("right PIN") << true << QStringList{"2468"} << false << 1;
        QTest::newRow("wrong PIN keeps kids mode") << true << QStringList{"1111"} << true << 1;
        QTest::newRow("wrong then right") << true << QStringList{"1111", "2468"} << false << 1;
        QTest::newRow("cancelled") << true << QStringList{} << true << 1;
    }
    void exitKidsMode()
    {
        QFETCH(bool, pinSet);
        QFETCH(QStringList, typed);
        QFETCH(bool, stillKids);
        QFETCH(int, prompts);
        PanelWorld w;
        w.setKids(true);
        if (pinSet)
            test::awaitTask(w.kidsLock().setPin(QStringLiteral("2468")));
        // The user's own sign-in PIN is another lock and stays as it is.
        test::awaitTask(PinCodeUtil(*w.store, QStringLiteral("user"), w.userId).setPin(QStringLiteral("2468")));
        // One list for the one prompt expected. Without a kids PIN no prompt comes and the list
        // stays unused.
        w.answers.append(typed);
        SettingsPanelModel model(w.services);
        // The task yields true when kids mode was left. The ! applies to that result before the
        // comparison, so the check reads: not left equals still in kids mode.
        QVERIFY(!test::awaitTask(model.runExitKidsMode()) == stillKids);
        TARVO_COMPARE_EQ(w.asked.size(), prompts);
        if (prompts)
            TARVO_COMPARE_EQ(w.asked.at(0), PinEntryState::Verify);
        TARVO_COMPARE_EQ(w.kids(), stillKids);
        TARVO_COMPARE_EQ(model.kidsMode(), stillKids);
        // Leaving removes the kids PIN and its failures; staying keeps it.
        TARVO_COMPARE_EQ(w.kidsLock().isPinEnabled(), pinSet && stillKids);
        // The user's PIN has the same digits as the kids PIN, so the two differ in their scope
        // alone; removing the wrong one shows here.
        QVERIFY(PinCodeUtil(*w.store, QStringLiteral("user"), w.userId).isPinEnabled());
        if (typed.contains("1111"))
            TARVO_COMPARE_EQ(w.shownErrors.value(0), currentAppLocalizations().pinIncorrect());
        // This matters most for the row that types 1111 before the right PIN: that failure must
        // not count against a kids PIN set later.
        if (!stillKids)
            TARVO_COMPARE_EQ(w.store->value(w.kidsLock().failedKey()).has_value(), false);
        // The account is no administrator and the layout is desktop, so leaving gives the five
        // common entries; staying gives the exit alone.
        TARVO_COMPARE_EQ(categoriesOf(model).size(), stillKids ? 1 : 5);
    }

    // The sixth wrong kids PIN locks the exit; entries are refused meanwhile.
    void wrongPinsLockTheExit()
    {
        PanelWorld w;
        w.setKids(true);
        test::awaitTask(w.kidsLock().setPin(QStringLiteral("2468")));
        // Six wrong entries reach the limit. The seventh is the right PIN, which has to be refused
        // as well while the lock lasts.
        w.answers.append(QStringList{"1111", "1111", "1111", "1111", "1111", "1111", "2468"});
        SettingsPanelModel model(w.services);
        QVERIFY(!test::awaitTask(model.runExitKidsMode()));
        QVERIFY(w.kids());
        // A lower bound and not an exact figure, as the remaining time shrinks while the test
        // runs.
        QVERIFY(w.kidsLock().lockoutRemaining().count() > 29'000);
        // The last error belongs to the right PIN: it has to name the lockout and not call the PIN
        // incorrect.
        QVERIFY(w.shownErrors.constLast().startsWith(QStringLiteral("Too many attempts")));
    }

    void interfaceLanguages()
    {
        // English is passed in explicitly, so the expected labels do not depend on the language of
        // the machine.
        const auto options = interfaceLanguageOptions(lookupAppLocalizations(LocaleTag::parse(u"en")));
        // One more than the supported locales, for the "system" option at the front.
        TARVO_COMPARE_EQ(options.size(), AppLocalizations::supportedLocales().size() + 1);
        TARVO_COMPARE_EQ(options.first().first, QString("system"));
        TARVO_COMPARE_EQ(options.first().second, QString("System Default"));
        QHash<QString, QString> labels;
        QStringList order;
        // The hash serves lookups but forgets the order, so the labels go into a list as well, in
        // lower case so that capitals do not affect the sorting.
        for (const auto &[value, label] : options) {
            labels.insert(value, label);
            order.append(label.toLower());
        }
        TARVO_COMPARE_EQ(labels.value("pt-BR"), QString("Português (Brasil)"));
        TARVO_COMPARE_EQ(labels.value("zh-Hant"), QString("中文 (繁體)"));
        TARVO_COMPARE_EQ(labels.value("en-GB"), QString("English (UK)"));
        // The underscore form is no option of its own (a stored "pt_BR" is the option "pt-BR").
        QVERIFY(!labels.contains("pt_BR"));
        // "System Default" stays on top whatever its letters, so it is taken out before the rest
        // is compared with a sorted copy.
        order.removeFirst();
        QStringList sorted = order;
        // QString's < compares code units, not a language's alphabet, so the options have to
        // follow that order of their lower-case labels; Chinese names, for instance, come after
        // Latin ones.
        std::sort(sorted.begin(), sorted.end());
        TARVO_COMPARE_EQ(order, sorted);
    }

    // A stored language in either spelling is the option of its locale, so
    // the tile shows its name; what names no locale stays as stored.
    void interfaceLanguageOptionKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("option");
        QTest::newRow("region with underscore") << "en_GB" << "en-GB";
        QTest::newRow("region with hyphen") << "en-GB" << "en-GB";
        QTest::newRow("numeric region") << "es_419" << "es-419";
        QTest::newRow("script") << "zh_Hant" << "zh-Hant";
        QTest::newRow("language alone") << "de" << "de";
        QTest::newRow("system") << "system" << "system";
        QTest::newRow("no such locale") << "xx_YY" << "xx_YY";
        // The spelling of the region has to match: en_gb names no known locale, so even its
        // underscore is kept, unlike that of en_GB.
        QTest::newRow("lower-case region") << "en_gb" << "en_gb";
        QTest::newRow("empty") << "" << "";
    }
    void interfaceLanguageOptionKeys()
    {
        QFETCH(QString, stored);
        QFETCH(QString, option);
        TARVO_COMPARE_EQ(interfaceLanguageOptionKey(stored), option);
    }

    // Every locale, stored as the catalogue names it or with "-", finds its
    // own option and label.
    void everyStoredLocaleShowsItsName()
    {
        QHash<QString, QString> labels;
        for (const auto &[value, label] : interfaceLanguageOptions(lookupAppLocalizations(LocaleTag::parse(u"en"))))
            labels.insert(value, label);
        for (const QString &name : AppLocalizations::supportedLocales()) {
            // For a name without an underscore, such as "de", both spellings are the same and the
            // check simply runs twice.
            for (const QString &stored : {name, QString(name).replace(u'_', u'-')}) {
                const QString option = interfaceLanguageOptionKey(stored);
                QVERIFY2(labels.contains(option), qPrintable(stored));
                // Names with an underscore also need a label that differs from the stored code, so
                // a raw "pt_BR" on the tile would fail. For the others it is enough that the
                // option exists.
                if (name.contains(u'_'))
                    QVERIFY2(labels.value(option) != stored, qPrintable(stored));
            }
        }
        TARVO_COMPARE_EQ(labels.value(interfaceLanguageOptionKey("en_GB")), QString("English (UK)"));
    }

    void autoLoginLabels_data()
    {
        // `isTarget` tells whether the signed-in user is the one who is logged in automatically.
        // It matters for "currentUser" alone among these rows; the first two labels ignore the
        // name "Ann".
        QTest::addColumn<QString>("behavior");
        QTest::addColumn<bool>("isTarget");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("label");
        QTest::newRow("disabled") << "disabled" << false << "Ann" << "Disabled";
        QTest::newRow("last user") << "lastUser" << false << "Ann" << "Last User";
        QTest::newRow("another user is the target") << "currentUser" << false << "Ann" << "Ann";
        QTest::newRow("the signed-in user is the target") << "currentUser" << true << "Ann" << "Current User";
        // With nobody named, the label falls back to "Current User" although isTarget is false.
        QTest::newRow("no target") << "currentUser" << false << QString() << "Current User";
    }
    void autoLoginLabels()
    {
        QFETCH(QString, behavior);
        QFETCH(bool, isTarget);
        QFETCH(QString, targetName);
        QFETCH(QString, label);
        // isNull() tells QString() from an empty text, so a null name in the data stands for "no
        // target" and becomes nullopt.
        const std::optional<QString> name = targetName.isNull() ? std::nullopt : std::optional<QString>(targetName);
        TARVO_COMPARE_EQ(autoLoginTileLabel(lookupAppLocalizations(LocaleTag::parse(u"en")), behavior, isTarget, name),
                         label);
    }

    void enableKidsMode_data()
    {
        // Setting a PIN takes two entries in the same prompt, the new PIN and its confirmation, so
        // both stand in one script.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("kids");
        QTest::newRow("set and confirmed") << QStringList{"1357", "1357"} << true;
        QTest::newRow("cancelled") << QStringList{} << false;
        // A differing confirmation leaves the prompt open. The script has then run out and
        // cancels, so kids mode stays off.
        QTest::newRow("confirmation differs, then cancelled") << QStringList{"1357", "2222"} << false;
    }
    void enableKidsMode()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, kids);
        PanelWorld w;
        // An earlier kids PIN is replaced by the new one.
        test::awaitTask(w.kidsLock().setPin(QStringLiteral("9999")));
        w.answers.append(typed);
        SettingsPanelModel model(w.services);
        QSignalSpy entered(&model, &SettingsPanelModel::kidsModeEntered);
        TARVO_COMPARE_EQ(test::awaitTask(model.runEnableKidsMode()), kids);
        // The prompt has to be in Set mode although a kids PIN already exists: the old PIN is not
        // asked for first.
        TARVO_COMPARE_EQ(w.asked.value(0), PinEntryState::Set);
        TARVO_COMPARE_EQ(w.kids(), kids);
        TARVO_COMPARE_EQ(entered.size(), kids ? 1 : 0);
        // Together with the next check this shows that the PIN is replaced as a whole or not at
        // all: after a cancel 9999 still opens the lock and 1357, though typed once, does not.
        TARVO_COMPARE_EQ(w.kidsLock().verifyPin(QStringLiteral("1357")), kids);
        TARVO_COMPARE_EQ(w.kidsLock().verifyPin(QStringLiteral("9999")), !kids);
        TARVO_COMPARE_EQ(categoriesOf(model).size(), kids ? 1 : 5);
    }
};

TARVO_TEST_MAIN(TestSettingsPanel)
#include "test_settings_panel.moc"
