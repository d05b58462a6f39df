#pragma once

#include "ui/components/buttons/osd_buttons.h"
#include "ui/screens/playback/player_focus.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class ButtonLayout;
class PlaybackManager;
class PlayerPanels;
class PlayerSessionFacts;
class PlayerVolume;
class PlayerWindowState;
class QueueEntry;
class UserPreferences;

// One built button of the row: what QML draws and the tooltip it shows.
struct OsdControl {
    QString id;
    QString icon;
    // The speed button shows its text instead of an icon.
    QString text;
    QString tooltip;
    // Accent colour (a bitrate cap), or the error colour (a favourite).
    bool accent = false;
    bool danger = false;
    bool operator==(const OsdControl &) const = default;
};

// The transport buttons of the row, in their order.
enum class OsdTransport { previous, seekBack, playPause, seekForward, next };

// What the row reads: the playing item and the viewer's lists, the parts of
// the screen whose state its buttons show, and the session around it.
struct OsdControlsParts {
    PlaybackManager &manager;
    std::shared_ptr<UserPreferences> preferences;
    const PlayerVolume &volume;
    const PlayerWindowState &window;
    // Absent: no cast target, no group, no subtitle rights.
    std::shared_ptr<const PlayerSessionFacts> session;
    PlayerLayout layout;
};

// The on-screen button set of the player for QML: the secondary row built
// per layout from the current item and the viewer's hidden and order lists,
// the transport buttons' icons and tooltips, the button sizes, the speed
// picker's choices and the volume menu, and the focus moves of the TV bottom
// row. Every press asks the screen for its action by a signal, then tells it
// the display is wanted again (interacted).
class OsdControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")

    Q_PROPERTY(RecordListModelBase *secondary READ secondary CONSTANT)
    // Sizes follow the window's shape and the scale preference together.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY sizesChanged)
    Q_PROPERTY(double buttonScale READ buttonScale NOTIFY sizesChanged)
    Q_PROPERTY(double buttonSize READ buttonSize NOTIFY sizesChanged)
    Q_PROPERTY(double iconSize READ iconSize NOTIFY sizesChanged)
    Q_PROPERTY(double speedTextSize READ speedTextSize NOTIFY sizesChanged)
    // The transport: both skip icons follow the skip lengths.
    Q_PROPERTY(QString seekBackIcon READ seekBackIcon NOTIFY transportChanged)
    Q_PROPERTY(QString seekForwardIcon READ seekForwardIcon NOTIFY transportChanged)
    Q_PROPERTY(QString previousTooltip READ previousTooltip CONSTANT)
    Q_PROPERTY(QString nextTooltip READ nextTooltip CONSTANT)
    Q_PROPERTY(QString seekBackTooltip READ seekBackTooltip CONSTANT)
    Q_PROPERTY(QString seekForwardTooltip READ seekForwardTooltip CONSTANT)
    Q_PROPERTY(QString playPauseTooltip READ playPauseTooltip NOTIFY playPauseTooltipChanged)
    Q_PROPERTY(bool tooltips READ tooltips CONSTANT)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedTextChanged)
    // The volume menu's icon and mute tooltip move with the volume.
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY volumeChanged)
    Q_PROPERTY(QString muteTooltip READ muteTooltip NOTIFY volumeChanged)
    Q_PROPERTY(double osdVolume READ osdVolume NOTIFY volumeChanged)

public:
    static constexpr double kSpacing = 8;

    explicit OsdControls(OsdControlsParts parts, QObject *parent = nullptr);
    ~OsdControls() override;

    // What the screen decides and the row shows: the zoom, whether playback
    // shows as playing (the play/pause tooltip), and the panels that know an
    // item's cast and crew (none until they exist).
    void setZoomMode(pref::ZoomMode mode);
    void setDisplayPlaying(bool playing);
    void setPanels(const PlayerPanels *panels);

    RecordListModelBase *secondary() const { return m_secondary; }
    const QList<OsdControl> &controls() const { return m_rows; }
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    double buttonScale() const;
    double buttonSize() const { return (m_landscape ? 56 : 48) * buttonScale(); }
    double iconSize() const { return (m_landscape ? 28 : 24) * buttonScale(); }
    double speedTextSize() const { return m_landscape ? 16 : 14; }
    QString seekBackIcon() const;
    QString seekForwardIcon() const;
    QString previousTooltip() const;
    QString nextTooltip() const;
    QString seekBackTooltip() const;
    QString seekForwardTooltip() const;
    QString playPauseTooltip() const;
    bool tooltips() const;
    QString speedText() const;
    QString volumeIcon() const;
    QString muteTooltip() const;
    double osdVolume() const;

    // The skip icon for a length in milliseconds: its own for 5, 10 and 30
    // whole seconds, else the plain one.
    static QString seekIcon(qint64 lengthMs, bool forward);
    // "1.0x", "1.25x".
    static QString speedLabel(double speed);
    // The text with its shortcut in parentheses, except on TV.
    static QString tooltipMessage(const QString &text, const QString &shortcut, PlayerLayout layout);
    // The speed picker's choices, and the one within 0.001 of the speed.
    static const QList<double> &speedChoices();
    static std::optional<int> speedChoiceFor(double speed);
    // The favourite mark of a queue entry.
    static bool isFavorite(const QueueEntry &entry);
    // The server can fetch subtitles for the entry, for a user who may.
    static bool canDownloadRemoteSubtitles(const QueueEntry &entry, bool userCanManageSubtitles);

    // A press of the row's button with the id (or of a transport button:
    // "previous", "seekBack", "playPause", "seekForward", "next").
    Q_INVOKABLE void press(const QString &id);
    // The speed picker: its labels, the preselected row (-1 for none), a choice.
    Q_INVOKABLE QStringList speedOptionLabels() const;
    Q_INVOKABLE int speedPreselected() const;
    Q_INVOKABLE void chooseSpeed(int index);
    Q_INVOKABLE void setOsdVolume(double value);
    Q_INVOKABLE void toggleMute();

    // The TV bottom row in focus order: the seek bar, the transport, the row.
    QList<PlayerFocusStop> tvFocusOrder() const;
    // Where Left, Right or Up moves the focus from a button of the TV row, in
    // the layout's direction (Left and Right go to the neighbour the screen
    // shows on that side): the stop, PlayerFocus::None when the key is
    // consumed without a move, or none when the key is left to the screen.
    std::optional<PlayerFocusStop> tvFocusMove(PlayerFocusStop from, int key,
                                               Qt::LayoutDirection direction = Qt::LeftToRight) const;
    // The first button of a secondary row of more than one.
    bool isFirstOfRow(PlayerFocusStop stop) const;
    // A QML KeyEvent on a button of the TV row (`button` its place in the
    // secondary row, -1 for the other stops); moves the focus itself.
    Q_INVOKABLE bool handleTvButtonKey(tarvo::PlayerFocus from, int button, QObject *keyEvent);

signals:
    void sizesChanged();
    void transportChanged();
    void playPauseTooltipChanged();
    void speedTextChanged();
    void volumeChanged();
    // The speed picker, drawn by the view.
    void speedPickerRequested();
    // A button whose action belongs to the screen or its panels ("zoom",
    // "fullscreen", "floatOnTop", "info", "subtitles", "audio", "chapters",
    // "quality", "favorite", "castAndCrew", "cast", "castControls", "syncPlay").
    void actionRequested(const QString &id);
    void transportPressed(tarvo::OsdTransport button);
    void speedChosen(double speed);
    // The volume menu: a level from 0 to 1, and mute.
    void volumeChosen(double level);
    void muteToggled();
    // After any press: the display is wanted again.
    void interacted();
    // A focus move of the TV row for the view to carry out.
    void focusRequested(tarvo::PlayerFocus target, int button);

public:
    // Reads the row again (the screen learned the item's cast and crew).
    void rebuild();

private:
    PlayerLayout layout() const { return m_layout; }
    void publish() { m_notifier.publish(); }
    bool castActive() const;
    std::optional<OsdControl> build(OsdButton button, const std::optional<QueueEntry> &item,
                                    const QSet<QString> &hidden) const;

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    const PlayerVolume &m_volume;
    const PlayerWindowState &m_window;
    std::shared_ptr<const PlayerSessionFacts> m_session;
    PlayerLayout m_layout;
    const PlayerPanels *m_panels = nullptr;
    pref::ZoomMode m_zoomMode = pref::ZoomMode::fit;
    bool m_displayPlaying = false;
    RecordListModel<OsdControl> *m_secondary;
    QList<OsdControl> m_rows;
    bool m_landscape = true;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
