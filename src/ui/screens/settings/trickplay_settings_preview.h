#pragma once

// The trick play section's preview: a simulated player, one hour long, whose
// seek preview follows the stored trick play choices (mode, size, height,
// following the scrub position, the zoom of the full picture) as the
// player's own seek preview would lay them out, with drawn frames in place of
// thumbnails. The slider moves the simulated position by drags or, by keys,
// one skip-forward length at a time.

#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointF>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsServices;
class UserPreferences;

namespace trickplay_preview {
inline constexpr qint64 kDurationMs = 3600000;
inline constexpr qint64 kStartMs = 1800000;
// The window's proportions: the screen's longer side over its shorter one,
// within 16:9 .. 21:9; 16:9 without a screen size.
double windowAspect(double screenWidth, double screenHeight);
// One key press moves this far: the skip-forward length, at least 1 ms.
qint64 stepMs(qint64 skipForwardMs);
// The simulated frame's number at a position.
qint64 frameIndex(qint64 positionMs, qint64 stepMs);
// Where frame n draws its logo, each coordinate -1 (left, top) .. 1: a new
// spot every three frames, a small wobble between them.
QPointF logoAlignment(qint64 n);
} // namespace trickplay_preview

// One tile of the strip (or the single tile): its offset from the current
// one and the simulated frame it shows (-1: none at that time).
struct TrickplayPreviewTileRow {
    int offset = 0;
    qint64 frame = -1;
    bool operator==(const TrickplayPreviewTileRow &) const = default;
};

class TrickplaySettingsPreviewModel : public TakesEngineParts<QmlMade<>, SettingsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The screen the preview imitates, and the preview window's width.
    Q_PROPERTY(double screenWidth READ screenWidth WRITE setScreenWidth NOTIFY screenWidthChanged FINAL)
    Q_PROPERTY(double screenHeight READ screenHeight WRITE setScreenHeight NOTIFY screenHeightChanged FINAL)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    Q_PROPERTY(bool fullPicture READ fullPicture NOTIFY fullPictureChanged FINAL)
    Q_PROPERTY(Zoom zoom READ zoom NOTIFY zoomChanged FINAL)
    Q_PROPERTY(double windowHeight READ windowHeight NOTIFY windowHeightChanged FINAL)
    Q_PROPERTY(double bottomArea READ bottomArea NOTIFY bottomAreaChanged FINAL)
    Q_PROPERTY(double positionMs READ positionMs NOTIFY positionMsChanged FINAL)
    Q_PROPERTY(double durationMs READ durationMs CONSTANT FINAL)
    Q_PROPERTY(double frame READ frame NOTIFY frameChanged FINAL)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY tileWidthChanged FINAL)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY tileHeightChanged FINAL)
    // The strip's left edge and its bottom's height above the window's bottom.
    Q_PROPERTY(double stripX READ stripX NOTIFY stripXChanged FINAL)
    Q_PROPERTY(double stripRise READ stripRise NOTIFY stripRiseChanged FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *tiles READ tiles CONSTANT FINAL)

public:
    enum class Zoom { Fit, Crop, Stretch };
    Q_ENUM(Zoom)

    explicit TrickplaySettingsPreviewModel(QObject *parent = nullptr);
    TrickplaySettingsPreviewModel(SettingsServices &services, QObject *parent = nullptr);

    double screenWidth() const { return m_screenWidth; }
    void setScreenWidth(double width);
    double screenHeight() const { return m_screenHeight; }
    void setScreenHeight(double height);
    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    bool shown() const;
    bool fullPicture() const;
    Zoom zoom() const;
    double windowHeight() const;
    double bottomArea() const;
    double positionMs() const { return double(m_positionMs); }
    double durationMs() const { return double(trickplay_preview::kDurationMs); }
    double frame() const;
    double tileWidth() const { return m_tileWidth; }
    double tileHeight() const { return m_tileHeight; }
    double stripX() const { return m_stripX; }
    double stripRise() const { return m_stripRise; }
    RecordListModel<TrickplayPreviewTileRow> *tiles() const { return m_tiles; }

    // A drag of the slider to a position (clamped into the hour).
    Q_INVOKABLE void seek(double positionMs);
    // Left (-1) or Right (+1): one step, clamped into the hour.
    Q_INVOKABLE void step(int direction);
    // Where a drawn frame's mark stands (trickplay_preview::logoAlignment).
    Q_INVOKABLE QPointF logoAt(double frame) const;

signals:
    void screenWidthChanged();
    void screenHeightChanged();
    void windowWidthChanged();
    void shownChanged();
    void fullPictureChanged();
    void zoomChanged();
    void windowHeightChanged();
    void bottomAreaChanged();
    void positionMsChanged();
    void frameChanged();
    void tileWidthChanged();
    void tileHeightChanged();
    void stripXChanged();
    void stripRiseChanged();

private:
    void takeFromEngine(SettingsServices *services) override;
    void attach(SettingsServices &services);
    void rebuild();
    double scale() const;

    std::shared_ptr<UserPreferences> m_preferences;
    double m_screenWidth = 0;
    double m_screenHeight = 0;
    double m_windowWidth = 0;
    qint64 m_positionMs = trickplay_preview::kStartMs;
    double m_tileWidth = 0;
    double m_tileHeight = 0;
    double m_stripX = 0;
    double m_stripRise = 0;
    RecordListModel<TrickplayPreviewTileRow> *m_tiles;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
