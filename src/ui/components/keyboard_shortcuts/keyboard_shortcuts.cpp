/*
 * Keeps the video player's key table and builds from it, together with fixed rows for other
 * screens, the lists of keyboard shortcuts shown to the user. One table serves the whole process:
 * it starts as the defaults and can be replaced. Player rows are read from it and so follow a
 * changed binding, while the app and reader rows are literal text that has to be edited by hand.
 * The model supplies the context and the desktop flag, hands them to the builder with a copy of
 * the table, and converts the result to variant lists and maps for QML.
 */
#include "ui/components/keyboard_shortcuts/keyboard_shortcuts.h"

#include "util/focus/focus_environment.h"
#include "util/focus/focus_texts.h"
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <QKeySequence>

namespace tarvo {

namespace {

// Some keys recur, such as keyNameEnter and shortcutToggleFullscreen, with the same English at
// each use; a change of wording has to be made at all of them.
#define TXT(key, english) FocusTexts::text(key, english)

// The static is filled from the defaults on the first call, whichever function makes it. The
// reference is mutable so that setPlayerKeyBindings can assign over the table.
PlayerKeyBindings &installedBindings()
{
    static PlayerKeyBindings bindings = KeyboardShortcuts::defaultPlayerKeyBindings();
    return bindings;
}

// Labels follow the order of the table, not of `actions`, and within an entry the order of its
// bindings. With the defaults, SeekBack and SkipBack give ←, J, ⏪. If the table has none of the
// actions the list is empty, and the row built from it still appears, without keys.
QStringList labelsFor(const PlayerKeyBindings &table, std::initializer_list<PlayerAction> actions)
{
    QStringList labels;
    for (const auto &entry : table) {
        if (std::find(actions.begin(), actions.end(), entry.first) == actions.end())
            continue;
        for (const KeyBinding &binding : entry.second) {
            const QString label = KeyboardShortcuts::keyBindingLabel(binding);
            // Different keys can share a label: Return and Select both read Enter, so the default
            // ShowControlsOrPlayPause row shows Enter once.
            if (!labels.contains(label))
                labels.append(label);
        }
    }
    return labels;
}

} // namespace

// The order of keys within an entry is the order in which the list shows them. A binding's second
// value is its shift flag, which alone tells PlaybackInfo (I) from MpvStats (Shift+I).
PlayerKeyBindings KeyboardShortcuts::defaultPlayerKeyBindings()
{
    using A = PlayerAction;
    return {
        {A::PlayPause, {{Qt::Key_Space}, {Qt::Key_K}, {Qt::Key_MediaTogglePlayPause}}},
        {A::Play, {{Qt::Key_MediaPlay}}},
        {A::Pause, {{Qt::Key_MediaPause}}},
        {A::ShowControlsOrPlayPause, {{Qt::Key_Return}, {Qt::Key_Select}}},
        {A::Stop, {{Qt::Key_H}, {Qt::Key_MediaStop}}},
        {A::Escape, {{Qt::Key_Escape}}},
        {A::Next, {{Qt::Key_MediaNext}}},
        {A::Previous, {{Qt::Key_MediaPrevious}}},
        {A::SeekBack, {{Qt::Key_Left}, {Qt::Key_J}}},
        {A::SkipBack, {{Qt::Key_AudioRewind}}},
        {A::SeekForward, {{Qt::Key_Right}, {Qt::Key_L}}},
        {A::SkipForward, {{Qt::Key_AudioForward}}},
        {A::SlowDown, {{Qt::Key_Comma}}},
        {A::SpeedUp, {{Qt::Key_Period}}},
        {A::VolumeUp, {{Qt::Key_Up}}},
        {A::VolumeDown, {{Qt::Key_Down}}},
        {A::Mute, {{Qt::Key_M}}},
        {A::ToggleSubtitles, {{Qt::Key_C}}},
        {A::ToggleFullscreen, {{Qt::Key_F}}},
        {A::PlaybackInfo, {{Qt::Key_I}}},
        {A::MpvStats, {{Qt::Key_I, true}}},
    };
}

// Returns a copy: editing it leaves the installed table as it was until it is passed to
// setPlayerKeyBindings.
PlayerKeyBindings KeyboardShortcuts::playerKeyBindings()
{
    return installedBindings();
}

// Replaces the whole table without merging in defaults, so an action left out of `bindings` has no
// keys. To change one action, edit the copy from playerKeyBindings() and pass it back. No signal
// is sent here: a list already read keeps its labels until sections() is called again.
void KeyboardShortcuts::setPlayerKeyBindings(const PlayerKeyBindings &bindings)
{
    installedBindings() = bindings;
}

QString KeyboardShortcuts::keyBindingLabel(const KeyBinding &binding)
{
    QString label;
    switch (binding.key) {
    case Qt::Key_Space: label = TXT("keyNameSpace", "Space"); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select: label = TXT("keyNameEnter", "Enter"); break;
    case Qt::Key_Escape: label = TXT("keyNameEsc", "Esc"); break;
    case Qt::Key_Left: label = QStringLiteral("←"); break;
    case Qt::Key_Right: label = QStringLiteral("→"); break;
    case Qt::Key_Up: label = QStringLiteral("↑"); break;
    case Qt::Key_Down: label = QStringLiteral("↓"); break;
    case Qt::Key_MediaTogglePlayPause: label = QStringLiteral("⏯"); break;
    case Qt::Key_MediaPlay: label = QStringLiteral("▶"); break;
    case Qt::Key_MediaPause: label = QStringLiteral("⏸"); break;
    case Qt::Key_MediaStop: label = QStringLiteral("⏹"); break;
    case Qt::Key_MediaNext: label = QStringLiteral("⏭"); break;
    case Qt::Key_MediaPrevious: label = QStringLiteral("⏮"); break;
    case Qt::Key_AudioForward: label = QStringLiteral("⏩"); break;
    case Qt::Key_AudioRewind: label = QStringLiteral("⏪"); break;
    default:
        // Key 0 gives an empty label. Other keys get the platform's name in capitals, so Qt::Key_K
        // reads K.
        label = binding.key ? QKeySequence(binding.key).toString(QKeySequence::NativeText).toUpper() : QString();
        break;
    }
    // Added after the key's own label is chosen, so it works for symbols too: {Qt::Key_I, true}
    // reads Shift+I, a shifted Left reads Shift+←.
    if (binding.shift)
        return TXT("keyNameShift", "Shift") + QLatin1Char('+') + label;
    return label;
}

// A question mark may be reported as Key_Question or as Key_Slash with Shift held, so both match;
// a slash without Shift does not.
bool KeyboardShortcuts::isShowShortcutsKey(int key, bool shiftHeld)
{
    return key == Qt::Key_Question || key == Qt::Key_F1 || (key == Qt::Key_Slash && shiftHeld);
}

// Sections come in the order app, player, reader. Settings gets all three on desktop, Player the
// first two, Reader the app section and, on desktop, its own; any other context gets the app
// section alone.
QList<KeyboardShortcutSection> KeyboardShortcuts::sections(KeyboardShortcutContext context, bool desktop,
                                                           const PlayerKeyBindings &table)
{
    using C = KeyboardShortcutContext;
    using A = PlayerAction;
    QList<KeyboardShortcutSection> out;

    KeyboardShortcutSection app;
    app.title = TXT("keyboardShortcutsSectionApp", "Everywhere");
    app.scope = TXT("keyboardShortcutsSectionAppScope", "On any screen");
    app.icon = QStringLiteral("apps");
    app.groups.append({
        {{TXT("keyNameArrowKeys", "Arrow keys")}, TXT("shortcutMoveFocus", "Move between items")},
        {{TXT("keyNameEnter", "Enter")}, TXT("shortcutActivate", "Open the selected item")},
        {{TXT("keyNameEsc", "Esc"), TXT("keyNameBackspace", "Backspace")}, TXT("shortcutGoBack", "Go back")},
    });
    QList<KeyboardShortcut> appSecond;
    if (desktop)
        appSecond.append({{QStringLiteral("F11"), TXT("keyNameAlt", "Alt") + QLatin1Char('+') + TXT("keyNameEnter", "Enter")},
                          TXT("shortcutToggleFullscreen", "Fullscreen on or off")});
    appSecond.append({{TXT("keyNameCtrl", "Ctrl") + QStringLiteral("+Q")}, TXT("shortcutQuit", "Quit TarvoTV")});
    if (context == C::Settings)
        appSecond.append({{QStringLiteral("?"), QStringLiteral("F1")}, TXT("shortcutShowShortcuts", "Show this list")});
    app.groups.append(appSecond);
    out.append(app);

    if (context == C::Settings || context == C::Player) {
        KeyboardShortcutSection player;
        player.title = TXT("keyboardShortcutsSectionPlayer", "Video player");
        player.scope = TXT("keyboardShortcutsSectionPlayerScope", "While a video is open, playing or paused");
        player.icon = QStringLiteral("play_circle_outline");
        // Holds `table` by reference, which is sound because the lambda is used only within this
        // call.
        const auto row = [&table](std::initializer_list<A> actions, const QString &description) {
            return KeyboardShortcut{labelsFor(table, actions), description};
        };
        // Each append adds one group of rows. Off the desktop, Escape has the same text as Stop,
        // as there is no fullscreen to leave.
        player.groups.append({
            row({A::PlayPause}, TXT("shortcutPlayPause", "Play or pause")),
            row({A::ShowControlsOrPlayPause},
                TXT("shortcutShowControlsOrPlayPause", "Show controls, or play/pause if shown")),
            row({A::Stop}, TXT("shortcutStopPlayback", "Stop playback")),
            row({A::Escape}, desktop ? TXT("shortcutLeaveFullscreenOrStop", "Exit fullscreen, or stop if not fullscreen")
                                     : TXT("shortcutStopPlayback", "Stop playback")),
            row({A::Next}, TXT("shortcutNextItem", "Next item")),
            row({A::Previous}, TXT("shortcutPreviousItem", "Previous item")),
        });
        // Seeking and skipping are separate actions, but share one row per direction, with their
        // labels joined.
        player.groups.append({
            row({A::SeekBack, A::SkipBack}, TXT("shortcutSeekBack", "Seek back (hold for bigger jumps)")),
            row({A::SeekForward, A::SkipForward}, TXT("shortcutSeekForward", "Seek forward (hold for bigger jumps)")),
            row({A::SlowDown}, TXT("shortcutSlower", "Slow down")),
            row({A::SpeedUp}, TXT("shortcutFaster", "Speed up")),
        });
        player.groups.append({
            row({A::VolumeUp}, TXT("shortcutVolumeUp", "Volume up")),
            row({A::VolumeDown}, TXT("shortcutVolumeDown", "Volume down")),
            row({A::Mute}, TXT("shortcutMute", "Mute or unmute")),
            row({A::ToggleSubtitles}, TXT("shortcutToggleSubtitles", "Subtitles on or off")),
        });
        QList<KeyboardShortcut> fourth;
        if (desktop)
            fourth.append(row({A::ToggleFullscreen}, TXT("shortcutToggleFullscreen", "Fullscreen on or off")));
        fourth.append(row({A::PlaybackInfo}, TXT("shortcutPlaybackInfo", "Show playback information")));
        fourth.append(row({A::MpvStats}, TXT("shortcutMpvStats", "mpv statistics on or off")));
        player.groups.append(fourth);
        out.append(player);
    }

    // These rows do not come from `table`; replacing the player's bindings leaves them unchanged.
    if (desktop && (context == C::Settings || context == C::Reader)) {
        KeyboardShortcutSection reader;
        reader.title = TXT("keyboardShortcutsSectionReader", "Book and comic reader");
        reader.scope = TXT("keyboardShortcutsSectionReaderScope", "While reading a book or comic");
        reader.icon = QStringLiteral("menu_book");
        reader.groups.append({
            {{QStringLiteral("→"), TXT("keyNamePageDown", "Page Down"), TXT("keyNameSpace", "Space")},
             TXT("shortcutNextPage", "Next page")},
            {{QStringLiteral("←"), TXT("keyNamePageUp", "Page Up")}, TXT("shortcutPreviousPage", "Previous page")},
            {{TXT("keyNameHome", "Home")}, TXT("shortcutFirstPage", "First page, or start of chapter")},
            {{TXT("keyNameEnd", "End")}, TXT("shortcutLastPage", "Last page, or end of chapter")},
            {{QStringLiteral("↑"), QStringLiteral("↓")}, TXT("shortcutScrollPage", "Scroll the page (ebooks)")},
        });
        reader.groups.append({
            {{QStringLiteral("+"), QStringLiteral("−"),
              TXT("keyNameCtrl", "Ctrl") + QLatin1Char('+') + TXT("keyNameScrollWheel", "Scroll wheel")},
             TXT("shortcutZoom", "Zoom in or out (comics)")},
            {{QStringLiteral("0")}, TXT("shortcutResetZoom", "Reset zoom (comics)")},
        });
        out.append(reader);
    }
    return out;
}

void KeyboardShortcutsModel::setContext(Context context)
{
    if (context == m_context)
        return;
    // Stored before the signal, so a handler that calls sections() gets the new context's list.
    m_context = context;
    emit contextChanged();
}

QString KeyboardShortcutsModel::title() const
{
    return TXT("keyboardShortcutsTitle", "Keyboard shortcuts");
}

QVariantList KeyboardShortcutsModel::sections() const
{
    QVariantList out;
    // The desktop layout of the engine's focus environment; outside an engine
    // an environment's own answer.
    const FocusEnvironment *environment = qmlSingleton<FocusEnvironment>(qmlEngine(this));
    const bool desktop = environment ? environment->isDesktop() : FocusEnvironment(nullptr).isDesktop();
    // The cast keeps the number, so both context types have to give the same value to the same
    // context.
    const auto sections = KeyboardShortcuts::sections(KeyboardShortcutContext(m_context), desktop,
                                                      KeyboardShortcuts::playerKeyBindings());
    for (const auto &section : sections) {
        QVariantList groups;
        for (const auto &group : section.groups) {
            QVariantList rows;
            for (const auto &shortcut : group)
                rows.append(QVariantMap{{QStringLiteral("keys"), shortcut.keys},
                                        {QStringLiteral("description"), shortcut.description}});
            // Wrapped in a QVariant so that the group is added as one nested list; appending the
            // bare list would join its rows to `groups`, and three rows would become three groups.
            groups.append(QVariant(rows));
        }
        out.append(QVariantMap{{QStringLiteral("title"), section.title},
                               {QStringLiteral("scope"), section.scope},
                               {QStringLiteral("icon"), section.icon},
                               {QStringLiteral("groups"), groups}});
    }
    return out;
}

// Only Shift is looked at; other modifiers do not prevent a match.
bool KeyboardShortcutsModel::isShowShortcutsKey(int key, int modifiers)
{
    return KeyboardShortcuts::isShowShortcutsKey(key, Qt::KeyboardModifiers(modifiers) & Qt::ShiftModifier);
}

} // namespace tarvo
