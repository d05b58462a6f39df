#pragma once

// The anime marker badges' state: what the companion plugin says of an
// episode (its kind, a recap, its audio), of a season's audio and of an
// item's audio, read from the session's marker repository. The badges only
// read its caches and start its fetches; without a signed-in session there
// is no repository and they show nothing.

#include "async_support/flow_guard.h"
#include <qml_singletons/engine_parts.h>

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AnimeMarkerRepository;
class MediaServices;
struct AnimeEpisodeMarker;
enum class AnimeAudioKind;
enum class AnimeMarkerPlacement;

namespace anime_pills {

// Pill keys in drawing order: the episode kind ("mangaCanon", "animeCanon",
// "mixed", "filler"), "recap", then the audio kind ("subbed", "dubbed",
// "subbedAndDubbed"); empty for a marker with none of them.
QStringList forMarker(const AnimeEpisodeMarker &marker);
QString forAudio(AnimeAudioKind kind);
// The catalogue message of a pill key ("animeMarkerRecap"), empty for an unknown key.
QString message(const QString &key);
// Its colour; grey for "pending" and unknown keys.
QColor color(const QString &key);

} // namespace anime_pills

// What the badges share: the services of their engine (or the ones given),
// and a load started once the component is complete and again whenever an
// id changes.
class AnimeBadgeStateBase : public TakesEngineParts<QmlMade<>, MediaServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    void componentComplete() override;
    // A look-up waits for the plugin.
    bool loading() const { return m_loading; }

protected:
    AnimeBadgeStateBase(MediaServices *services, QObject *parent);
    std::shared_ptr<AnimeMarkerRepository> repository() const;
    // Starts the load again (once complete).
    void reload();
    virtual void load() = 0;
    void setLoading(bool on) { m_loading = on; }

private:
    void takeFromEngine(MediaServices *services) override;

    bool m_complete = true;
    bool m_loading = false;
};

// An episode's markers: the pills to show, or "pending" while the plugin
// prepares the series. A badge with a placement shows pills only while the
// plugin's placement is that one.
class AnimeMarkerBadgeState : public AnimeBadgeStateBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY seriesIdChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(Placement placement READ placement WRITE setPlacement NOTIFY placementChanged)
    // Pill keys to draw ("pending" alone while the series is prepared).
    Q_PROPERTY(QStringList pills READ pills NOTIFY pillsChanged)

public:
    enum Placement { AnyPlacement = -1, Below, Beside, Thumbnail };
    Q_ENUM(Placement)

    explicit AnimeMarkerBadgeState(QObject *parent = nullptr);
    // For C++ and tests: the services are given, not asked of the engine.
    explicit AnimeMarkerBadgeState(MediaServices *services, QObject *parent = nullptr);

    QString seriesId() const { return m_seriesId; }
    void setSeriesId(const QString &id);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    Placement placement() const { return m_placement; }
    void setPlacement(Placement placement);
    QStringList pills() const { return m_pills; }

signals:
    void seriesIdChanged();
    void itemIdChanged();
    void placementChanged();
    void pillsChanged();

private:
    void load() override;
    QCoro::Task<> loadMarker();
    // Shows a marker (or the pending pill) as the repository's placement allows.
    void show(const std::optional<AnimeEpisodeMarker> &marker, bool pending, const AnimeMarkerRepository *repository);
    void setPills(const QStringList &pills);

    QString m_seriesId;
    QString m_itemId;
    Placement m_placement = AnyPlacement;
    QStringList m_pills;
    FlowGeneration m_loads;
};

// The audio kind of a season (season id and series id) or of an item (item
// id alone): the pill key, or empty until it is known.
class AnimeAudioBadgeState : public AnimeBadgeStateBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(QString seasonId READ seasonId WRITE setSeasonId NOTIFY seasonIdChanged)
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY seriesIdChanged)
    Q_PROPERTY(QString audio READ audio NOTIFY audioChanged)

public:
    explicit AnimeAudioBadgeState(QObject *parent = nullptr);
    explicit AnimeAudioBadgeState(MediaServices *services, QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QString seasonId() const { return m_seasonId; }
    void setSeasonId(const QString &id);
    QString seriesId() const { return m_seriesId; }
    void setSeriesId(const QString &id);
    QString audio() const { return m_audio; }

signals:
    void itemIdChanged();
    void seasonIdChanged();
    void seriesIdChanged();
    void audioChanged();

private:
    void load() override;
    QCoro::Task<> loadSeason();
    QCoro::Task<> loadItem();
    void setAudio(const std::optional<AnimeAudioKind> &kind);

    QString m_itemId;
    QString m_seasonId;
    QString m_seriesId;
    QString m_audio;
    FlowGeneration m_loads;
};

} // namespace tarvo
