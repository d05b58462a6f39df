#pragma once

#include "data/services/screensaver_content_service.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class ScreensaverController;
class Timer;
class UserPreferences;

// Loads one batch of slides.
using ScreensaverSlideSource = std::function<QCoro::Task<QList<ScreensaverItem>>()>;

// What the screensaver's views are made with: the composition root fills it
// before QML loads. An engine given none gets an empty one (never visible,
// the default settings, no slides).
class ScreensaverServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool use24HourClock READ use24HourClock NOTIFY use24HourClockChanged)

public:
    explicit ScreensaverServices(QObject *parent);
    ~ScreensaverServices() override;
    static ScreensaverServices *create(QQmlEngine *engine, QJSEngine *);

    void setController(std::shared_ptr<ScreensaverController> controller);
    void setPreferences(std::shared_ptr<UserPreferences> preferences);
    std::shared_ptr<UserPreferences> preferences() const { return m_preferences; }
    void setClock(std::shared_ptr<Clock> clock);
    std::shared_ptr<Clock> clock() const { return m_clock; }
    // Gives each showing a source of its own (a new content service).
    std::function<ScreensaverSlideSource()> newSlideSource;
    // The choices the settings page's source pickers offer (the active server's).
    std::function<QCoro::Task<ScreensaverSourceList>(ScreensaverSourceKind)> sources;

    bool visible() const;
    bool use24HourClock() const;
    // Hides the screensaver (a press on it).
    Q_INVOKABLE void dismiss();
    // The time now, as the clock shows it.
    Q_INVOKABLE QString clockText() const;

signals:
    void visibleChanged();
    void use24HourClockChanged();

private:
    std::shared_ptr<ScreensaverController> m_controller;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
};

// One showing of the screensaver: the settings as they were when it came up
// and, with the library backdrop, the slideshow: the first slide 2 s after
// the start or when the first batch arrives if later, then one slide every
// 30 s; at the end of a batch the next one is loaded (the old one plays
// again when it comes back empty). The newest batch asked for wins.
class ScreensaverSlideshow : public TakesEngineParts<QmlMade<>, ScreensaverServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int backdrop READ backdrop NOTIFY settingsChanged)
    Q_PROPERTY(int dimming READ dimming NOTIFY settingsChanged)
    Q_PROPERTY(int component READ component NOTIFY settingsChanged)
    Q_PROPERTY(int movement READ movement NOTIFY settingsChanged)
    Q_PROPERTY(int position READ position NOTIFY settingsChanged)
    Q_PROPERTY(int size READ size NOTIFY settingsChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool noContent READ noContent NOTIFY noContentChanged)
    Q_PROPERTY(int slideCount READ slideCount NOTIFY slidesChanged)
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY slideChanged)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY slideChanged)
    Q_PROPERTY(QString name READ name NOTIFY slideChanged)
    Q_PROPERTY(QString nextBackdropUrl READ nextBackdropUrl NOTIFY nextBackdropUrlChanged)

public:
    static constexpr std::chrono::milliseconds kFirstSlideDelay{2000};
    static constexpr std::chrono::milliseconds kSlideInterval{30000};

    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<Clock> clock;
        ScreensaverSlideSource slides;
    };

    // From QML: the collaborators come from the engine's ScreensaverServices.
    explicit ScreensaverSlideshow(QObject *parent = nullptr);
    // Starts at once.
    explicit ScreensaverSlideshow(Collaborators collaborators, QObject *parent = nullptr);
    ~ScreensaverSlideshow() override;

    void componentComplete() override;

    int backdrop() const { return m_backdrop; }
    int dimming() const { return m_dimming; }
    int component() const { return m_component; }
    int movement() const { return m_movement; }
    int position() const { return m_position; }
    int size() const { return m_size; }
    int index() const { return m_index; }
    bool noContent() const { return m_noContent; }
    int slideCount() const { return int(m_items.size()); }
    QString backdropUrl() const;
    QString logoUrl() const;
    QString name() const;
    QString nextBackdropUrl() const;

signals:
    void settingsChanged();
    void indexChanged();
    void noContentChanged();
    void slidesChanged();
    void slideChanged();
    void nextBackdropUrlChanged();

private:
    void takeFromEngine(ScreensaverServices *services) override;

    void start();
    QCoro::Task<void> startSlideshow();
    void advance();
    QCoro::Task<void> reload();
    const ScreensaverItem *slideAt(int index) const;

    Collaborators m_c;
    PropertyNotifier m_notifier;
    FlowGeneration m_batches;
    std::unique_ptr<Timer> m_slideTimer;
    QList<ScreensaverItem> m_items;
    int m_backdrop = 0;
    int m_dimming = 30;
    int m_component = 1;
    int m_movement = 3;
    int m_position = 4;
    int m_size = 2;
    int m_index = -1;
    bool m_noContent = false;
    bool m_started = false;
};

} // namespace tarvo
