/*
 * Keeps the state behind the chrome's dialogs, message inbox, floating cards, snack bars and
 * offline banner, and announces it by signals. AppDialogs is the hub: the shortcut scope and the
 * connectivity listener are attached to it, and their requests become dialog signals, snack bars
 * or cards. A tapped card comes back to it as an action name. The exit prompt and the inbox each
 * have an open flag, which the matching closed call must clear before they can open again. A
 * timed-out card or banner is first marked as leaving and goes away only with a second call, which
 * leaves room for an animation.
 */
#include "ui/components/chrome/app_notices.h"

#include "data/text/markdown_images.h"
#include "platform/external_url.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/components/chrome/chrome_format.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/navigation_chrome.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QLocale>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QUrl>

namespace tarvo {

// ---- dialogs --------------------------------------------------------------------------------

AppDialogs::AppDialogs(NavigationChrome &chrome, SnackBarQueue &snackBars, FloatingNotifications &notifications,
                       QObject *parent)
    : QObject(parent)
    , m_chrome(chrome)
    , m_snackBars(snackBars)
    , m_notifications(notifications)
{
    // The clock is fetched when an address is opened, not when the lambda is made. The chrome is
    // held by reference and must outlive this object.
    m_launcher = [this](const QString &address) { external_url::open(address, m_chrome.services().clock()); };
    m_fileOpener = [this](const QString &path, const QStringList &suffixes) {
        return external_url::openFile(path, suffixes, m_chrome.services().clock());
    };
    // A tapped unlock notice opens the achievements page of the settings panel.
    connect(&m_notifications, &FloatingNotifications::actionRequested, this,
            [this](const QString &action, const QString &argument) {
                // Action names without a branch here are ignored. A "chat" action with an empty
                // argument also opens nothing, since there would be no chat to show.
                if (action == QLatin1String("achievements"))
                    emit panelRequested(QStringLiteral("achievements"));
                else if (action == QLatin1String("chat") && !argument.isEmpty())
                    emit chatRequested(argument);
            });
}

AppDialogs *AppDialogs::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AppDialogs>(engine, [engine] {
        return new AppDialogs(*qmlSingleton<NavigationChrome>(engine), *qmlSingleton<SnackBarQueue>(engine),
                              *qmlSingleton<FloatingNotifications>(engine));
    });
}

// Returns true only when this call opened the prompt. The flag is set before the signals go out,
// so a slot that asks again gets false instead of a second prompt.
bool AppDialogs::showExitConfirmation()
{
    if (m_exitOpen)
        return false;
    m_exitOpen = true;
    emit guardsChanged();
    emit exitConfirmationRequested();
    return true;
}

// The single way out of the open state, whether the user answered or a route change dismissed the
// prompt. A call without an open prompt does nothing, so a repeated close report is harmless.
void AppDialogs::exitConfirmationClosed(bool exit)
{
    if (!m_exitOpen)
        return;
    m_exitOpen = false;
    emit guardsChanged();
    // The scope is told in every case, before the early returns, because it waits for the end of
    // the prompt whatever the answer was.
    if (m_scope)
        m_scope->exitPromptClosed();
    // Reading the flag also clears it, so the next prompt starts fresh. After a dismissal the exit
    // argument no longer counts.
    if (std::exchange(m_exitDismissed, false))
        return; // the page now shown keeps its focus
    if (exit) {
        emit closeAppRequested();
        return;
    }
    // Queued, so the focus moves only after the current handlers have returned and the closing
    // dialog has had its turn.
    QMetaObject::invokeMethod(this, [this] { m_chrome.focusNavbarAvatarOrBar(); }, Qt::QueuedConnection);
}

// While no prompt is open this only remembers the location. With the prompt open over "/home",
// another report of "/home" is ignored, but "/server-select" asks the dialog to go away. The open
// flag stays set until exitConfirmationClosed reports back.
void AppDialogs::routeChanged(const QString &location)
{
    if (!m_exitOpen) {
        m_location = location;
        return;
    }
    // One dismissal per prompt is enough; further route changes are ignored until the dialog has
    // closed.
    if (m_exitDismissed || location == m_location)
        return;
    m_location = location;
    m_exitDismissed = true;
    emit exitConfirmationDismissRequested();
}

// Follows the same pattern as the exit prompt: false means the inbox is already open, and
// serverMessagesClosed must be called before it can open again.
bool AppDialogs::showServerMessages()
{
    if (m_messagesOpen)
        return false;
    m_messagesOpen = true;
    emit guardsChanged();
    emit serverMessagesRequested();
    return true;
}

void AppDialogs::serverMessagesClosed()
{
    if (!m_messagesOpen)
        return;
    m_messagesOpen = false;
    emit guardsChanged();
}

void AppDialogs::showQrOrLaunch(const QString &title, const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    // A TV shows the address as a QR code for another device; elsewhere it is opened directly.
    if (!m_chrome.isTV()) {
        launch(address);
        return;
    }
    emit qrRequested(title, address);
}

void AppDialogs::launch(const QString &address)
{
    // Blank addresses are dropped here too, because launch can be called without passing through
    // showQrOrLaunch.
    if (m_launcher && !address.trimmed().isEmpty())
        m_launcher(address.trimmed());
}

// The path and suffixes are taken by value, so they stay valid in the coroutine while the opener
// is awaited. Without an opener the answer is false.
QCoro::Task<bool> AppDialogs::openFile(QString path, QStringList suffixes)
{
    if (!m_fileOpener)
        co_return false;
    co_return co_await m_fileOpener(path, suffixes);
}

QString AppDialogs::supportAddress()
{
#ifdef TARVO_SUPPORT_ADDRESS
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    return QStringLiteral(TARVO_SUPPORT_ADDRESS);
#else
    return QStringLiteral("https://tarvotv.example.org/support");
#endif
}

void AppDialogs::showSupport()
{
    showQrOrLaunch(QStringLiteral("Support upstream project"), supportAddress());
}

void AppDialogs::attach(GlobalShortcutScope &scope)
{
    m_scope = &scope;
    // A request that arrives while the prompt is already up opens nothing. The scope is then told
    // at once that its prompt is closed, so it does not wait for a dialog that never came.
    connect(&scope, &GlobalShortcutScope::exitPromptRequested, this, [this] {
        if (!showExitConfirmation() && m_scope)
            m_scope->exitPromptClosed();
    });
    connect(&scope, &GlobalShortcutScope::closeAppRequested, this, &AppDialogs::closeAppRequested);
}

void AppDialogs::attach(ConnectivityListener &listener)
{
    connect(&listener, &ConnectivityListener::serverMessagesDialogRequested, this, [this] { showServerMessages(); });
    connect(&listener, &ConnectivityListener::accessDeniedDialogRequested, this, &AppDialogs::alertRequested);
    // The listener's third argument has no use here and is dropped; the duration goes on to the
    // queue, which replaces zero or less with its default.
    connect(&listener, &ConnectivityListener::snackBarRequested, this,
            [this](const QString &text, int durationMs, bool) { m_snackBars.show(text, durationMs); });
    connect(&listener, &ConnectivityListener::clearSnackBarsRequested, this, [this] { m_snackBars.clear(); });
    connect(&listener, &ConnectivityListener::notificationRequested, this,
            [this](const QString &title, const QString &body, const QString &icon, const QString &action,
                   const QString &argument) { m_notifications.showNotice(title, body, icon, action, argument); });
}

// ---- server messages ------------------------------------------------------------------------

ServerMessagesModel::ServerMessagesModel(QObject *parent) : TakesEngineParts(parent) {}

ServerMessagesModel::ServerMessagesModel(ChromeServices &services, QObject *parent)
    : TakesEngineParts(parent)
{
    attach(services);
}

void ServerMessagesModel::takeFromEngine(ChromeServices *services)
{
    // Services given to the constructor win. The test also prevents a second attach, which would
    // connect reload twice and run it twice per change.
    if (!m_services)
        attach(*services);
}

void ServerMessagesModel::attach(ChromeServices &services)
{
    m_services = &services;
    // The ids are recorded before connecting, so the first change is compared with what the model
    // already reports and not with an empty list.
    m_ids = currentIds();
    connect(&services.messages(), &ChromeMessagesSource::changed, this, &ServerMessagesModel::reload);
}

QStringList ServerMessagesModel::currentIds() const
{
    QStringList ids;
    if (m_services) {
        for (const ChromeServerMessage &message : m_services->messages().messages())
            ids.append(message.id);
    }
    return ids;
}

void ServerMessagesModel::reload()
{
    // The same messages again (read marks, a refresh from the server) change
    // the cards in place: a reset would rebuild them and take the focus and
    // the opened card away from the inbox while it is open.
    QStringList ids = currentIds();
    // Compares ids and their order. With "a", "b" before and after, rows 0 and 1 are only
    // refreshed; "b", "a" or an added "c" resets the model.
    if (ids == m_ids) {
        // An empty list has no valid first or last row to name in dataChanged.
        if (!ids.isEmpty())
            emit dataChanged(index(0), index(int(ids.size()) - 1));
    } else {
        beginResetModel();
        m_ids = std::move(ids);
        endResetModel();
    }
    // Sent even when the rows are the same, because read marks can change the unread count while
    // the ids stay equal.
    emit countChanged();
}

int ServerMessagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

// Counts the recorded ids and not the live source, so the row count changes only inside the reset
// that reload announces.
int ServerMessagesModel::count() const
{
    return static_cast<int>(m_ids.size());
}

int ServerMessagesModel::unreadCount() const
{
    return m_services ? m_services->messages().unreadCount() : 0;
}

// An alert raised before anyone listens to the signal would be lost, so it is kept and delivered
// by connectNotify. There is one slot: if two alerts come early, the later one replaces the first.
void AppDialogs::alert(const QString &title, const QString &message, const QString &okLabel)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&AppDialogs::alertRequested))) {
        m_pendingAlert = PendingAlert{title, message, okLabel};
        return;
    }
    emit alertRequested(title, message, okLabel);
}

void AppDialogs::connectNotify(const QMetaMethod &signal)
{
    // Runs for a connection to any signal of this object; only a listener for alerts matters, and
    // only while an alert is waiting.
    if (signal != QMetaMethod::fromSignal(&AppDialogs::alertRequested) || !m_pendingAlert)
        return;
    // Sent once the connection is complete (connectNotify runs within it).
    QMetaObject::invokeMethod(this, [this] {
        // Two connections made before the event loop runs queue two calls. The first takes the
        // alert, and the second finds nothing and stops here.
        if (!m_pendingAlert)
            return;
        // Emptied before the signal goes out, so the alert is delivered once even if a slot causes
        // another connection.
        const PendingAlert pending = *std::exchange(m_pendingAlert, std::nullopt);
        emit alertRequested(pending.title, pending.message, pending.okLabel);
    }, Qt::QueuedConnection);
}

QString ServerMessagesModel::bodyWithoutImages(const QString &body) { return markdownWithoutImages(body); }

QVariant ServerMessagesModel::data(const QModelIndex &index, int role) const
{
    if (!m_services)
        return {};
    const ChromeMessagesSource &source = m_services->messages();
    const QList<ChromeServerMessage> list = source.messages();
    // The row is checked against the live list, which may already be shorter than the recorded ids
    // if data is asked for before reload has run.
    if (!index.isValid() || index.row() >= list.size())
        return {};
    const ChromeServerMessage &m = list.at(index.row());
    switch (role) {
    case IdRole: return m.id;
    case TitleRole: return m.title;
    case BodyRole: return bodyWithoutImages(m.body.trimmed());
    case PlainBodyRole: return ChromeFormat::stripMarkdown(m.body);
    case DateRole:
        return m.created.isValid() ? QLocale().toString(m.created.toLocalTime(), QLocale::ShortFormat) : QString();
    case ColorRole: return static_cast<int>(m.color);
    case ReadRole: return source.readIds().contains(m.id);
    case ActionLabelRole: return m.actionLabel;
    case ActionUrlRole: return ChromeFormat::webLink(m.actionUrl);
    default: return {};
    }
}

QHash<int, QByteArray> ServerMessagesModel::roleNames() const
{
    return {{IdRole, "messageId"}, {TitleRole, "title"}, {BodyRole, "body"}, {PlainBodyRole, "plainBody"},
            {DateRole, "dateText"}, {ColorRole, "colorIndex"}, {ReadRole, "read"},
            {ActionLabelRole, "actionLabel"}, {ActionUrlRole, "actionUrl"}};
}

void ServerMessagesModel::markAllRead()
{
    if (m_services)
        m_services->messages().markAllRead();
}

void ServerMessagesModel::markRead(const QString &id)
{
    if (m_services)
        m_services->messages().markRead(id);
}

// ---- floating notifications -----------------------------------------------------------------

FloatingNotifications::FloatingNotifications(const NavigationChrome &chrome, QObject *parent)
    : QAbstractListModel(parent)
    , m_chrome(chrome)
{
}

FloatingNotifications *FloatingNotifications::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<FloatingNotifications>(
        engine, [engine] { return new FloatingNotifications(*qmlSingleton<NavigationChrome>(engine)); });
}

int FloatingNotifications::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant FloatingNotifications::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const Card &c = m_cards.at(index.row());
    switch (role) {
    case CardIdRole: return c.id;
    case TitleRole: return c.title;
    case BodyRole: return c.body;
    case IconRole: return c.icon.isEmpty() ? QStringLiteral("notifications") : c.icon;
    // Matches the test in tap: on a TV a card does not offer its action, even when it has one.
    case TappableRole: return bool(c.action) && !m_chrome.isTV();
    case LeavingRole: return c.leaving;
    default: return {};
    }
}

QHash<int, QByteArray> FloatingNotifications::roleNames() const
{
    return {{CardIdRole, "cardId"}, {TitleRole, "title"}, {BodyRole, "body"}, {IconRole, "icon"},
            {TappableRole, "tappable"}, {LeavingRole, "leaving"}};
}

// Rows shift when an earlier card is removed, so timers and callers keep the id and look up the
// row when they need it. Unknown ids give -1.
int FloatingNotifications::rowOf(int id) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int FloatingNotifications::show(const QString &title, const QString &body, const QString &icon,
                                std::function<void()> action)
{
    Card card{m_nextId++, title, body, icon, std::move(action)};
    const int id = card.id;
    // The callback captures the id, not the row. If the card is gone when the timer fires, dismiss
    // finds no row and does nothing.
    card.timer = m_chrome.services().timers().singleShot(std::chrono::milliseconds(kDismissMs), [this, id] { dismiss(id); });
    const int row = static_cast<int>(m_cards.size());
    beginInsertRows({}, row, row);
    m_cards.append(card);
    endInsertRows();
    emit countChanged();
    return id;
}

int FloatingNotifications::showNotice(const QString &title, const QString &body, const QString &icon,
                                      const QString &action, const QString &argument)
{
    // Stays empty without an action name, and an empty function is what makes the card not
    // tappable.
    std::function<void()> run;
    if (!action.isEmpty()) {
        QPointer<FloatingNotifications> self = this;
        // The model is held weakly, so running the action after the model is gone does nothing.
        // The strings are captured by value because the arguments end with this call.
        run = [self, action, argument] {
            if (self)
                emit self->actionRequested(action, argument);
        };
    }
    return show(title, body, icon, std::move(run));
}

void FloatingNotifications::tap(int id)
{
    const int row = rowOf(id);
    if (row < 0 || m_cards.at(row).leaving)
        return;
    if (m_chrome.isTV())
        return;
    // Copied out of the list first: the action may add or remove cards, which could move or
    // destroy the stored function while it runs. dismiss then looks the card up again by its id.
    const std::function<void()> action = m_cards.at(row).action;
    if (action)
        action();
    dismiss(id);
}

// Only marks the card as leaving; the row stays, and still counts, until remove is called. A
// second call for the same card has no effect, so a timer and a tap cannot start the leaving
// twice.
void FloatingNotifications::dismiss(int id)
{
    const int row = rowOf(id);
    if (row < 0 || m_cards.at(row).leaving)
        return;
    Card &card = m_cards[row];
    card.leaving = true;
    if (card.timer)
        card.timer->stop();
    const QModelIndex index = this->index(row);
    emit dataChanged(index, index, {LeavingRole});
}

bool FloatingNotifications::isLeaving(int id) const
{
    const int row = rowOf(id);
    return row >= 0 && m_cards.at(row).leaving;
}

void FloatingNotifications::remove(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    // The card is moved into a local and destroyed at the end of the method, after the views have
    // been told about the removal.
    Card card = m_cards.takeAt(row);
    endRemoveRows();
    emit countChanged();
}

// Takes all cards away at once, without the leaving step. Ids continue from where they were, so a
// late call with an old id cannot hit a new card.
void FloatingNotifications::clear()
{
    beginResetModel();
    m_cards.clear();
    endResetModel();
    emit countChanged();
}

// ---- snack bars -----------------------------------------------------------------------------

SnackBarQueue::SnackBarQueue(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : Clock::system()), m_timer(m_clock->createTimer())
{
}

SnackBarQueue::~SnackBarQueue() = default;

SnackBarQueue *SnackBarQueue::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<SnackBarQueue>(
        engine, [engine] { return new SnackBarQueue(qmlSingleton<ChromeServices>(engine)->clock(), nullptr); });
}

int SnackBarQueue::show(const QString &text, int durationMs, bool busy)
{
    const int id = m_nextId++;
    // Zero or a negative duration becomes 4000 ms; show with 0 stays for 4000, with 1500 for 1500.
    m_queue.append({id, text, durationMs > 0 ? durationMs : 4000, busy});
    if (!m_current)
        showNext();
    else
        emit currentChanged();
    return id;
}

int SnackBarQueue::show(const QString &text, int durationMs, Tone tone)
{
    const int id = m_nextId++;
    m_queue.append({id, text, durationMs > 0 ? durationMs : 4000, false, tone});
    if (!m_current)
        showNext();
    else
        emit currentChanged();
    return id;
}

// Expects that no bar is current; the callers reset it first. With an empty queue only the signal
// is sent, which tells listeners that nothing is shown any more.
void SnackBarQueue::showNext()
{
    if (m_queue.isEmpty()) {
        emit currentChanged();
        return;
    }
    m_current = m_queue.takeFirst();
    // The time starts when the bar appears, not when it was queued. With two bars of 4000 ms
    // queued together, the second ends after about 8000 ms.
    m_timer->start(std::chrono::milliseconds(m_current->durationMs), false, [this] {
        m_current.reset();
        showNext();
    });
    emit currentChanged();
}

// Works for the bar shown and for those still waiting. Hiding the current one moves on to the next
// at once, hiding a waiting one leaves the timer alone, and an unknown id does nothing and sends
// no signal.
void SnackBarQueue::hide(int id)
{
    if (m_current && m_current->id == id) {
        m_timer->stop();
        m_current.reset();
        showNext();
        return;
    }
    const auto before = m_queue.size();
    m_queue.removeIf([id](const Entry &e) { return e.id == id; });
    if (m_queue.size() != before)
        emit currentChanged();
}

// The timer is stopped first, so the callback of a dropped bar does not later end a newer one
// early.
void SnackBarQueue::clear()
{
    m_timer->stop();
    m_queue.clear();
    m_current.reset();
    emit currentChanged();
}

// ---- offline banner ---------------------------------------------------------------------------

OfflineBannerState::OfflineBannerState(QObject *parent) : TakesEngineParts(parent) {}

OfflineBannerState::OfflineBannerState(NavigationChrome &chrome, QObject *parent)
    : OfflineBannerState(parent)
{
    keepPart(&chrome);
}

OfflineBannerState::~OfflineBannerState() = default;

void OfflineBannerState::setOnline(bool online)
{
    // Repeated reports of the same value must stop here, since onInputs would bring a dismissed
    // banner back.
    if (online == m_online)
        return;
    m_online = online;
    emit inputsChanged();
    onInputs();
}

void OfflineBannerState::setServerReachable(bool reachable)
{
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit inputsChanged();
    onInputs();
}

// Each real change starts over: an earlier dismissal is forgotten and the old timer dropped. If
// the user is offline and has dismissed the banner, a server that then becomes unreachable shows
// it again for the full time.
void OfflineBannerState::onInputs()
{
    m_dismissed = false;
    m_leaving = false;
    ++m_showCounter;
    m_timer.reset();
    if (shown()) {
        // Without a chrome the system clock is used, so the banner still times out.
        Clock &clock = part<NavigationChrome>() ? part<NavigationChrome>()->services().timers() : *Clock::system();
        m_timer = clock.singleShot(std::chrono::milliseconds(kDismissMs), [this] { dismiss(); });
    }
    emit stateChanged();
}

// One failing input is enough. The banner still counts as shown while it is leaving, because only
// leaveFinished or a swipe sets the dismissed flag.
bool OfflineBannerState::shown() const
{
    return !(m_online && m_reachable) && !m_dismissed;
}

void OfflineBannerState::dismiss()
{
    m_timer.reset();
    if (!shown() || m_leaving)
        return;
    m_leaving = true;
    emit stateChanged();
}

void OfflineBannerState::leaveFinished()
{
    // If the inputs changed during the animation, onInputs has cleared the leaving flag. The late
    // report then stops here and does not hide the new banner.
    if (!m_leaving)
        return;
    m_leaving = false;
    m_dismissed = true;
    emit stateChanged();
}

// Goes straight to dismissed, without the leaving step or a wait for leaveFinished. On a TV the
// call is ignored.
void OfflineBannerState::swipeDismiss()
{
    if (part<NavigationChrome>() && part<NavigationChrome>()->isTV())
        return;
    m_timer.reset();
    m_leaving = false;
    m_dismissed = true;
    emit stateChanged();
}

} // namespace tarvo
