#pragma once

// One row of a track list (an album, a playlist, the songs of a library):
// its texts, what its keys do and which thumbnail a playlist row shows; the
// view draws and forwards.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AggregatedItem;
class ImageApi;
class KeyPressTracker;
class Timer;

// The texts of one row of a track list.
struct TrackTileText {
    QString number;
    QString title;
    QString subtitle;
    bool operator==(const TrackTileText &) const = default;
};
struct TrackTileOptions {
    int position = 1; // 1-based
    bool isPlaylist = false;
    bool isAudiobook = false;
    bool showAlbum = false;
};
// The number (the track's own, else its place; a playlist's place), the
// title (an episode's series), and the subtitle: an episode's "S1:E2 - name",
// else the artists (the album first with showAlbum; none for an audiobook),
// then the length ("3:07" for a song, "1h 5m" otherwise), joined by " • ".
TrackTileText trackTileText(const AggregatedItem &track, const TrackTileOptions &options);

// The thumbnail of a playlist row, from the item named by
// "PrimaryImageItemId" (else the track): its thumb, its first backdrop, its
// primary image, else its logo, which is fitted inside rather than cropped.
// Requested at 120 pixels. An empty url: the placeholder.
struct TrackThumbnail {
    QString url;
    bool fitInside = false;
    bool operator==(const TrackThumbnail &) const = default;
};
TrackThumbnail trackTileThumbnail(const AggregatedItem &track, const ImageApi &images);

// The keys of a focused track row, in this order: Up runs the row's Up action
// when it has one; on a reorderable row Left and Right move the entry one
// place (and are used even where it cannot move): the key toward the side the
// move-up arrow stands at (Left, or Right in a mirrored row) moves it up;
// everything else goes to the
// select key's tap and long press, the long press asking for the row's
// actions. Unused keys travel on to the normal focus movement.
class TrackTileLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Which actions the owner gave the row (each a signal below).
    Q_PROPERTY(bool hasUp MEMBER m_hasUp NOTIFY inputsChanged)
    Q_PROPERTY(bool hasMoveUp MEMBER m_hasMoveUp NOTIFY inputsChanged)
    Q_PROPERTY(bool hasMoveDown MEMBER m_hasMoveDown NOTIFY inputsChanged)
    Q_PROPERTY(bool reorderable MEMBER m_reorderable NOTIFY inputsChanged)
    // Right to left: the move-up arrow stands at the right.
    Q_PROPERTY(bool mirrored MEMBER m_mirrored NOTIFY inputsChanged)
    // The row's place: index from 0 among count rows.
    Q_PROPERTY(int index MEMBER m_index NOTIFY inputsChanged)
    Q_PROPERTY(int count MEMBER m_count NOTIFY inputsChanged)

public:
    explicit TrackTileLogic(QObject *parent = nullptr);
    // Tests: the long press on a timer they drive.
    explicit TrackTileLogic(std::unique_ptr<Timer> timer, QObject *parent = nullptr);
    ~TrackTileLogic() override;

    // The key with its phase (DpadKeys.phaseOf); true when it was used.
    Q_INVOKABLE bool handleKey(int key, int phase);
    // A pointer's long press: the row's actions, except on a reorderable row.
    Q_INVOKABLE void pointerLongPress();
    // Where this row, dragged by `offset` with rows `pitch` apart, drops
    // (the index before which it lands, counted before it was taken out).
    Q_INVOKABLE int dropIndex(double offset, double pitch) const;

signals:
    void inputsChanged();
    void up();
    void moveUp(int index);
    void moveDown(int index);
    // After a move: the row stays in view.
    void keepVisible();
    void activated();
    void actionsRequested();

private:
    std::unique_ptr<KeyPressTracker> m_press;
    bool m_hasUp = false;
    bool m_hasMoveUp = false;
    bool m_hasMoveDown = false;
    bool m_reorderable = false;
    bool m_mirrored = false;
    int m_index = 0;
    int m_count = 0;
};

} // namespace tarvo
