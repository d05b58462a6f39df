#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct KeyboardShortcut {
    QStringList keys; // one chip each
    QString description;
};

struct KeyboardShortcutSection {
    QString title;
    QString scope;
    QString icon;
    QList<QList<KeyboardShortcut>> groups;
};

enum class KeyboardShortcutContext { Settings, Player, Reader, Browse };

enum class PlayerAction {
    PlayPause, Play, Pause, ShowControlsOrPlayPause, Stop, Escape, Next, Previous, SeekBack, SkipBack,
    SeekForward, SkipForward, SlowDown, SpeedUp, VolumeUp, VolumeDown, Mute, ToggleSubtitles,
    ToggleFullscreen, PlaybackInfo, MpvStats
};

struct KeyBinding {
    int key = 0;
    bool shift = false;
};

// The video player's binding table, in table order.
using PlayerKeyBindings = QList<QPair<PlayerAction, QList<KeyBinding>>>;

class KeyboardShortcuts {
public:
    // The player's table until the player installs its own.
    static PlayerKeyBindings playerKeyBindings();
    static void setPlayerKeyBindings(const PlayerKeyBindings &bindings);
    static PlayerKeyBindings defaultPlayerKeyBindings();

    static QList<KeyboardShortcutSection> sections(KeyboardShortcutContext context, bool desktop,
                                                   const PlayerKeyBindings &bindings);
    static QString keyBindingLabel(const KeyBinding &binding);
    // "?", F1, or "/" while Shift is held.
    static bool isShowShortcutsKey(int key, bool shiftHeld);
};

// Sections for QML: maps of title, scope, icon and groups (lists of maps
// with keys and description).
class KeyboardShortcutsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Context context READ context WRITE setContext NOTIFY contextChanged)
    // The sections follow the context.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY contextChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    enum Context { Settings, Player, Reader, Browse };
    Q_ENUM(Context)

    using QObject::QObject;
    Context context() const { return m_context; }
    void setContext(Context context);
    QVariantList sections() const;
    QString title() const;
    Q_INVOKABLE static bool isShowShortcutsKey(int key, int modifiers);

signals:
    void contextChanged();

private:
    Context m_context = Settings;
};

} // namespace tarvo
