/*
 * Hands QML the screensaver's collaborators and runs one showing of it. ScreensaverServices holds
 * the shared controller, preferences and clock; a ScreensaverSlideshow takes what it needs in
 * takeFromEngine() or through its constructor, and start() then reads the settings once. With the
 * library backdrop a coroutine loads the first batch and creates a repeating timer, whose
 * advance() steps the index and asks for another batch after the last slide. The URL and name
 * getters derive from the item list and the index, so those two must change together.
 */
#include "ui/components/screensaver/screensaver_slideshow.h"

#include "platform/screensaver_controller.h"
#include "preference/user_preferences.h"
#include "ui/components/screensaver/screensaver_drawing.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcScreensaverView, "tarvotv.ui.screensaver")
using D = PreferenceDeclarations;
} // namespace

ScreensaverServices::ScreensaverServices(QObject *parent) : QObject(parent), m_clock(Clock::system()) {}

ScreensaverServices::~ScreensaverServices() = default;

ScreensaverServices *ScreensaverServices::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine is the parent, so the instance goes away with it.
    return qmlSingletonFor<ScreensaverServices>(engine, [engine] { return new ScreensaverServices(engine); });
}

void ScreensaverServices::setController(std::shared_ptr<ScreensaverController> controller)
{
    // Without this a replaced controller that something else keeps alive would go on raising
    // visibleChanged here.
    if (m_controller)
        disconnect(m_controller.get(), nullptr, this, nullptr);
    m_controller = std::move(controller);
    if (m_controller)
        connect(m_controller.get(), &ScreensaverController::visibleChanged, this, &ScreensaverServices::visibleChanged);
    emit visibleChanged();
}

void ScreensaverServices::setPreferences(std::shared_ptr<UserPreferences> preferences)
{
    m_preferences = std::move(preferences);
    if (m_preferences)
        m_preferences->watch(this, [this] { emit use24HourClockChanged(); }, D::use24HourClock);
    emit use24HourClockChanged();
}

// Null is swapped for the system clock because clockText() uses m_clock without a check.
void ScreensaverServices::setClock(std::shared_ptr<Clock> clock) { m_clock = clock ? std::move(clock) : Clock::system(); }

bool ScreensaverServices::visible() const { return m_controller && m_controller->isVisible(); }

bool ScreensaverServices::use24HourClock() const { return m_preferences && m_preferences->get(D::use24HourClock); }

void ScreensaverServices::dismiss()
{
    if (m_controller)
        m_controller->dismiss();
}

QString ScreensaverServices::clockText() const { return ScreensaverChoices::clockText(m_clock->now(), use24HourClock()); }

ScreensaverSlideshow::ScreensaverSlideshow(QObject *parent) : TakesEngineParts(parent), m_notifier(this) { m_notifier.start(); }

ScreensaverSlideshow::ScreensaverSlideshow(Collaborators collaborators, QObject *parent)
    : TakesEngineParts(parent), m_c(std::move(collaborators)), m_notifier(this)
{
    m_notifier.start();
    start();
}

ScreensaverSlideshow::~ScreensaverSlideshow() = default;

void ScreensaverSlideshow::takeFromEngine(ScreensaverServices *services)
{
    // Without services m_c stays empty, and start() falls back to the system clock, the member
    // defaults and no slides.
    if (!services)
        return;
    m_c.preferences = services->preferences();
    m_c.clock = services->clock();
    if (services->newSlideSource)
        m_c.slides = services->newSlideSource();
}

void ScreensaverSlideshow::componentComplete() { start(); }

void ScreensaverSlideshow::start()
{
    // The collaborators constructor and componentComplete() both lead here; a second run would
    // start a second slideshow.
    if (m_started)
        return;
    m_started = true;
    if (!m_c.clock)
        m_c.clock = Clock::system();
    if (const std::shared_ptr<UserPreferences> &p = m_c.preferences) {
        m_backdrop = int(p->get(D::screensaverBackdrop));
        m_dimming = ScreensaverChoices::drawnDimming(int(p->get(D::screensaverDimming)));
        m_component = int(p->get(D::screensaverComponent));
        m_movement = int(p->get(D::screensaverMovement));
        m_position = int(p->get(D::screensaverPosition));
        m_size = int(p->get(D::screensaverSize));
    }
    m_notifier.publish();
    if (m_backdrop == ScreensaverChoices::Library && m_c.slides)
        runDetached(startSlideshow(), lcScreensaverView, "screensaver slideshow");
}

QCoro::Task<void> ScreensaverSlideshow::startSlideshow()
{
    const FlowTicket ticket = m_batches.start(this);
    // Held in a local because this object may be destroyed while the coroutine is suspended.
    const std::shared_ptr<Clock> clock = m_c.clock;
    // The load begins before the delay is awaited, so the two overlap: a load of 0.5 s shows its
    // slide after 2 s, one of 3 s after 3 s.
    QCoro::Task<QList<ScreensaverItem>> load = m_c.slides();
    co_await clock->after(kFirstSlideDelay);
    const QList<ScreensaverItem> batch = co_await std::move(load);
    // Tested before a member is touched again, since the object or the batch's turn may have gone
    // during the awaits.
    if (!ticket)
        co_return;
    // No timer is created on this path, so an empty first batch is not asked for again in this
    // showing.
    if (batch.isEmpty()) {
        m_noContent = true;
        m_notifier.publish();
        co_return;
    }
    m_items = batch;
    m_index = 0;
    m_notifier.publish();
    m_slideTimer = m_c.clock->repeating(kSlideInterval, [this] { advance(); });
}

void ScreensaverSlideshow::advance()
{
    if (m_items.isEmpty())
        return;
    // A batch of three moves on at the first and second tick, and the third asks for the next
    // batch. The last slide stays up until that arrives.
    if (m_index + 1 < m_items.size()) {
        ++m_index;
        m_notifier.publish();
        return;
    }
    runDetached(reload(), lcScreensaverView, "screensaver batch");
}

QCoro::Task<void> ScreensaverSlideshow::reload()
{
    const FlowTicket ticket = m_batches.start(this);
    const QList<ScreensaverItem> batch = co_await m_c.slides();
    if (!ticket)
        co_return;
    if (!batch.isEmpty())
        m_items = batch;
    // The timer kept running during the load, so after a load of 4 s the first slide of the new
    // batch gets 26 s.
    m_index = 0;
    m_notifier.publish();
}

// The pointer refers into m_items and holds only until the list is replaced, so the getters copy
// from it at once. The starting index of -1 gives null.
const ScreensaverItem *ScreensaverSlideshow::slideAt(int index) const
{
    return index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
}

QString ScreensaverSlideshow::backdropUrl() const
{
    const ScreensaverItem *slide = slideAt(m_index);
    return slide ? slide->backdropUrl : QString();
}

QString ScreensaverSlideshow::logoUrl() const
{
    const ScreensaverItem *slide = slideAt(m_index);
    return slide ? slide->logoUrl.value_or(QString()) : QString();
}

QString ScreensaverSlideshow::name() const
{
    const ScreensaverItem *slide = slideAt(m_index);
    return slide ? slide->name : QString();
}

// Empty on the last slide, as the batch after it is not known yet.
QString ScreensaverSlideshow::nextBackdropUrl() const
{
    const ScreensaverItem *slide = slideAt(m_index + 1);
    return slide ? slide->backdropUrl : QString();
}

} // namespace tarvo
