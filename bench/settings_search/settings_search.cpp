// Typing 200 keystrokes into the settings panel's search field.
//
// Ours: the panel's first page as the side sheet shows it (the search field,
// the panel's model building the search index anew at each change, and the
// result tiles keyed by entry), offscreen. Bare: a TextInput above a ListView
// whose delegates are two plain Texts, given at each keystroke the rows the
// filter finds for the same text. Both windows get the same keystrokes; the
// time from a key's press to the next frame swapped is collected for each.
// Beside them, the time to build the index with every gate open and filter
// it for each query typed. Prints the 95th percentiles and the median of
// each, and the last line is the ratio of the 95th percentiles of the
// keystroke times.
//
// Usage: settings_search [rounds]
#include "design/theme_system.h"
#include "l10n/app_localizations.h"
#include "preference/secret_store.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "ui/screens/settings/settings_search_index.h"
#include "util/focus/focus_system.h"

#include <qml_singletons/qml_singletons.h>
#include <typed_preference_store/preference_store.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include "../support/bench_figures.h"
#include "../support/frame_bench_platform.h"

#include <cstdio>
#include <memory>
#include <vector>

// Links the statically built QML plugin into the program. The `import TarvoTV` line in kPanel
// resolves through it, together with the qrc:/ import path that main adds to the engine.
Q_IMPORT_QML_PLUGIN(TarvoTVPlugin)

using namespace tarvo;
using tarvo::bench::median;
using tarvo::bench::percentile;

namespace {

// An administrator signed in, and every setting offered: the largest index.
struct BenchAdministrator : SettingsAccount {
    QString currentUserId() const override { return {}; }
    bool isAdministrator() const override { return true; }
    bool activeUserIsAutoLoginTarget() const override { return false; }
    std::optional<QString> autoLoginTargetName() const override { return std::nullopt; }
    // A bare co_return is enough to make this a coroutine, so the returned task completes without
    // changing anything.
    QCoro::Task<void> applyAutoLogin(pref::UserSelectBehavior) override { co_return; }
    QString serverSortBy() const override { return QStringLiteral("lastUsed"); }
    QCoro::Task<void> setServerSortBy(QString) override { co_return; }
};

// Goes into SettingsServices beside the administrator account; the model gatesOf in main is built
// from those same services and yields the gates for the bare side's rows.
struct EveryFeature : SettingsFeatures {
    bool socialAvailable() const override { return true; }
    bool glassTheme() const override { return true; }
    bool inAppUpdates() const override { return true; }
    bool coreDownloads() const override { return true; }
};

// Length of the typed script. Each round adds this many samples to both `ours` and `bare`, so the
// default 3 rounds give 600 of each.
constexpr int kKeystrokes = 200;

// The size equals that of the window show() opens, so the page fills it exactly.
const char *const kPanel = R"(
import QtQuick
import TarvoTV
SettingsPanelPage { width: 420; height: 800 }
)";

// The field and the list are not tied together here: `rows` starts as null and main assigns and
// refills the model itself. The delegate's required properties must carry the same names as the
// roles main sets, "title" and "subtitle", and main finds the field by its objectName.
const char *const kBare = R"(
import QtQuick
Rectangle {
    width: 420; height: 800; color: "#101014"
    property alias input: field
    property var rows: null
    TextInput { id: field; objectName: "bareInput"; focus: true; x: 16; y: 64; width: 388; height: 50; color: "white"; font.pixelSize: 16 }
    ListView {
        y: 122; width: parent.width; height: parent.height - 122; clip: true
        model: rows
        delegate: Column {
            required property string title
            required property string subtitle
            width: ListView.view.width; height: 60
            Text { textFormat: Text.PlainText; text: title; color: "white"; font.pixelSize: 14 }
            Text { textFormat: Text.PlainText; text: subtitle; color: "#b0b0b0"; font.pixelSize: 12 }
        }
    }
}
)";

// What is typed: words, each deleted again, until 200 keystrokes.
std::vector<std::pair<int, QString>> keystrokes()
{
    // Use lowercase letters and spaces only, since the key codes below are computed from the
    // letter. One pass over the list is 68 characters, so 136 keystrokes with the deletions.
    const QStringList words{QStringLiteral("audio passthrough"), QStringLiteral("subtitles"), QStringLiteral("radarr"),
                            QStringLiteral("theme"), QStringLiteral("kids"), QStringLiteral("home rows"),
                            QStringLiteral("ssl"), QStringLiteral("personalization")};
    std::vector<std::pair<int, QString>> out;
    for (int w = 0; int(out.size()) < kKeystrokes; ++w) {
        const QString word = words.at(w % words.size());
        // Letter keys are consecutive in Qt, so the distance from 'a' gives the key: 'd' is 3 past
        // 'a' and becomes Qt::Key_A + 3. A space has no place in that row and is mapped by itself.
        for (const QChar c : word)
            out.push_back({c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A + (c.toLower().unicode() - 'a'), QString(c)});
        // One Backspace per character, so the next word starts in an empty field.
        for (qsizetype i = 0; i < word.size(); ++i)
            out.push_back({Qt::Key_Backspace, QString()});
    }
    // The loop adds whole words and may overshoot the limit. With the present list it ends exactly
    // on it: 136 for the first pass, then 34, 18 and 12 for the first three words again make 200,
    // and the last text is empty.
    out.resize(kKeystrokes);
    return out;
}

// The texts the field holds after each keystroke.
QStringList typedTexts(const std::vector<std::pair<int, QString>> &keys)
{
    // Replays the keys on a plain string, so texts[i] is what the field holds after keys[i].
    // Typing "ssl" and deleting it gives s, ss, ssl, ss, s and an empty text. Main relies on both
    // lists having the same length and order.
    QStringList texts;
    QString text;
    for (const auto &[key, character] : keys) {
        if (key == Qt::Key_Backspace)
            text.chop(1);
        else
            text += character;
        texts.append(text);
    }
    return texts;
}

// Waits with an event loop running, so timers, animations and frames go on meanwhile; a sleep
// would hold them up.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns true if a frame was swapped within the limit, false if the timer ended the wait.
bool waitForFrame(QQuickWindow &window, int limitMs = 2000)
{
    QEventLoop loop;
    bool swapped = false;
    // The loop is the context object, so a signal sent from a render thread is queued to this
    // thread and `swapped` is written here only. Connecting comes before the update request so
    // that its frame cannot be missed.
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    // Asks for a frame even when nothing in the scene has changed; an idle window would otherwise
    // swap none and the wait would last until the limit.
    window.update();
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

// sendEvent delivers at once, so the press has been handled when it returns. The window passes
// keys to the item with active focus, which is why main gives the field focus first. The events
// stay owned by this function.
void sendKey(QQuickWindow &window, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &release);
}

// Members are destroyed in reverse order: the root item goes first, while the window that shows it
// still exists.
struct Window {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

// Opens a window on the given QML and returns it after two frames, or prints the QML errors and
// returns null.
std::unique_ptr<Window> show(QQmlEngine &engine, const char *qml)
{
    auto w = std::make_unique<Window>();
    w->window.resize(420, 800);
    w->window.setColor(Qt::black);
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    w->root.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!w->root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    // Puts the item into the window's scene only; the unique_ptr remains its owner.
    w->root->setParentItem(w->window.contentItem());
    w->window.show();
    // Two frames pass before returning, so the work of first showing the window falls outside the
    // timed keystrokes.
    waitForFrame(w->window);
    waitForFrame(w->window);
    return w;
}

// Searches depth first through the visual children, which also reaches items that are not QObject
// children of their visual parent. The first match wins; null means there is none.
QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, because Qt chooses its platform plugin while
    // constructing it.
    bench::useFrameBenchPlatform();
    QGuiApplication app(argc, argv);
    // At least one round, so no sample list is ever empty: "0" or a word that is not a number
    // gives 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    // Declared before the store, so the folder is removed only after the store is gone.
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<UserPreferences>(store, std::make_shared<MemorySecretStore>());
    FocusSystem focus(&app);
    ThemeSystem theme;
    PreferencesQml preferencesQml(preferences.get());
    SettingsServices services(nullptr);
    services.preferences = preferences;
    services.account = std::make_shared<BenchAdministrator>();
    services.features = std::make_shared<EveryFeature>();
    // Declared after the objects it is given below, so it is destroyed before them and QML never
    // outlives what it refers to.
    QQmlEngine engine;
    focus.provideTo(&engine);
    theme.provideTo(&engine);
    provideQmlSingleton(&engine, &preferencesQml);
    provideQmlSingleton(&engine, &services);
    engine.addImportPath(QStringLiteral("qrc:/"));

    const std::vector<std::pair<int, QString>> keys = keystrokes();
    const QStringList texts = typedTexts(keys);
    const AppLocalizations l10n = currentAppLocalizations();

    // Build and filter with every gate open.
    SettingsSearchGates open;
    // Set by hand instead of being read from a panel model, so this index does not depend on the
    // services above.
    open.glassTheme = open.coreDownloads = open.nativeEmulator = open.inAppUpdates = open.administrator = true;
    open.seerr = open.plugin = open.pluginLists = open.social = true;
    std::vector<double> buildFilter;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : texts) {
            QElapsedTimer timer;
            timer.start();
            // The index is a temporary, so building, filtering and freeing it all fall inside the
            // measured time; the result in `found` is freed after the clock is read.
            const auto found = filterSettingsIndex(buildSettingsSearchIndex(l10n, open), text);
            buildFilter.push_back(double(timer.nsecsElapsed()) / 1e6);
            Q_UNUSED(found)
        }
    }

    std::vector<double> ours;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        // Ours.
        {
            std::unique_ptr<Window> w = show(engine, kPanel);
            if (!w)
                return 1;
            QQuickItem *input = findNamed(w->root.get(), QStringLiteral("settingsSearchInput"));
            // The model is looked up among QObject children, unlike the field, which is found
            // through the visual tree.
            auto *model = w->root->findChild<SettingsPanelModel *>();
            if (!input || !model) {
                std::fprintf(stderr, "the panel page has no search field\n");
                return 1;
            }
            // The panel gives its first entry focus a few frames after it
            // shows; the field takes it from there.
            settle(400);
            input->forceActiveFocus();
            waitForFrame(w->window);
            // Without focus the keys would go to another item and the times would say nothing
            // about the search.
            if (!input->hasActiveFocus()) {
                std::fprintf(stderr, "the search field did not take focus\n");
                return 1;
            }
            for (size_t i = 0; i < keys.size(); ++i) {
                QElapsedTimer timer;
                timer.start();
                sendKey(w->window, keys[i].first, keys[i].second);
                waitForFrame(w->window);
                ours.push_back(double(timer.nsecsElapsed()) / 1e6);
                // Checked after the time is stored, so it costs the sample nothing. The model's
                // query is expected trimmed: after "home " is typed it must be "home".
                if (model->query() != texts.at(qsizetype(i)).trimmed()) {
                    std::fprintf(stderr, "keystroke %zu: the panel searched \"%s\", not \"%s\"\n", i,
                                 qPrintable(model->query()), qPrintable(texts.at(qsizetype(i))));
                    return 1;
                }
            }
        }
        // Bare, with the rows the panel's gates give.
        {
            // Built only to read the gates the panel itself would use, so the bare list shows the
            // same finds as ours and not those of the wide-open index above.
            SettingsPanelModel gatesOf(services);
            const std::vector<SettingsSearchEntry> index = buildSettingsSearchIndex(l10n, gatesOf.searchGates());
            // Filtered in advance, one row set per keystroke, so the bare side's times contain no
            // searching.
            std::vector<std::vector<SettingsSearchEntry>> rows;
            for (const QString &text : texts)
                rows.push_back(filterSettingsIndex(index, text));
            std::unique_ptr<Window> w = show(engine, kBare);
            if (!w)
                return 1;
            QStandardItemModel listModel;
            // These role numbers must match those used in setData below; the names fill the
            // delegate's required properties.
            listModel.setItemRoleNames({{Qt::UserRole + 1, "title"}, {Qt::UserRole + 2, "subtitle"}});
            w->root->setProperty("rows", QVariant::fromValue(static_cast<QObject *>(&listModel)));
            QQuickItem *input = findNamed(w->root.get(), QStringLiteral("bareInput"));
            input->forceActiveFocus();
            waitForFrame(w->window);
            for (size_t i = 0; i < keys.size(); ++i) {
                QElapsedTimer timer;
                timer.start();
                sendKey(w->window, keys[i].first, keys[i].second);
                // Replacing the rows belongs to the measured time, as the panel's own list update
                // does. The model owns its items, so clear() deletes the old ones.
                listModel.clear();
                for (const SettingsSearchEntry &entry : rows[i]) {
                    auto *item = new QStandardItem;
                    item->setData(entry.title, Qt::UserRole + 1);
                    item->setData(entry.subtitle, Qt::UserRole + 2);
                    listModel.appendRow(item);
                }
                waitForFrame(w->window);
                bare.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }

    std::printf("keystrokes: %d x %d rounds, allocator %s\n", kKeystrokes, rounds, qPrintable(bench::allocatorName()));
    std::printf("build + filter (every gate open): median %.3f ms, p95 %.3f ms\n", median(buildFilter),
                percentile(buildFilter, 0.95));
    std::printf("panel keystroke -> frame: median %.3f ms, p95 %.3f ms\n", median(ours), percentile(ours, 0.95));
    std::printf("bare keystroke -> frame: median %.3f ms, p95 %.3f ms\n", median(bare), percentile(bare, 0.95));
    // Above 1 the panel is slower: 12 ms against 8 ms prints 1.50.
    std::printf("ratio keystroke_p95/bare_p95: %.2f\n", percentile(ours, 0.95) / percentile(bare, 0.95));
    return 0;
}
