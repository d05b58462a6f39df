/*
 * Asks registered handlers, stage by stage, who takes a back press, keeps a browser-like list of
 * visited locations, and counts pop requests to swallow. A BackInterceptor puts a lambda into the
 * BackChain of its engine's navigation; run() calls it, the lambda passes a BackEvent out through
 * a signal, and the event's flags become the answer. The pop count is shared by the whole process.
 */
#include "ui/navigation/back_handling.h"

#include "ui/navigation/navigation_system.h"

#include <QJSEngine>

#include <algorithm>

namespace tarvo {

namespace back_handling_detail {
int &suppressedPops()
{
    static int count = 0;
    return count;
}
} // namespace back_handling_detail

DialogBackSuppressor *DialogBackSuppressor::create(QQmlEngine *, QJSEngine *)
{
    // Made on the first call and handed out again on later ones. CppOwnership keeps the QML engine
    // from deleting it.
    static auto *qmlFace = new DialogBackSuppressor();
    QJSEngine::setObjectOwnership(qmlFace, QJSEngine::CppOwnership);
    return qmlFace;
}

void DialogBackSuppressor::suppressNextPopRoute() { ++back_handling_detail::suppressedPops(); }

bool DialogBackSuppressor::consumeIfSuppressed()
{
    int &count = back_handling_detail::suppressedPops();
    if (count < 1)
        return false;
    --count;
    return true;
}

void DialogBackSuppressor::reset() { back_handling_detail::suppressedPops() = 0; }

int DialogBackSuppressor::count() { return back_handling_detail::suppressedPops(); }

void RouteHistory::record(const QString &location)
{
    // advance() has already moved the index to the pending entry, so its arrival must not be
    // recorded again. Any other location clears the pending mark and goes on to the checks below.
    if (!m_pending.isEmpty()) {
        const QString pending = std::exchange(m_pending, QString());
        if (pending == location)
            return;
    }
    if (m_index >= 0 && m_index < m_entries.size() && m_entries.at(m_index) == location)
        return;
    if (m_entries.isEmpty()) {
        m_entries.append(location);
        m_index = 0;
        return;
    }
    // The entry behind is tried before the one ahead: in [A, B, A] at index 1, recording A steps
    // to index 0, not 2.
    if (m_index > 0 && m_entries.at(m_index - 1) == location) {
        --m_index;
        return;
    }
    if (m_index + 1 < m_entries.size() && m_entries.at(m_index + 1) == location) {
        ++m_index;
        return;
    }
    // A new location drops everything ahead of the index: [A, B, C] at index 1 plus D becomes [A,
    // B, D] at index 2.
    m_entries.resize(m_index + 1);
    m_entries.append(location);
    m_index = static_cast<int>(m_entries.size()) - 1;
    if (m_entries.size() > kMaxEntries) {
        // At 201 entries the oldest one goes and the index moves from 200 to 199, still on the
        // same location.
        const auto excess = m_entries.size() - kMaxEntries;
        m_entries.remove(0, excess);
        m_index -= static_cast<int>(excess);
    }
}

QString RouteHistory::advance()
{
    if (m_index < 0 || m_index + 1 >= m_entries.size())
        return {};
    ++m_index;
    m_pending = m_entries.at(m_index);
    return m_pending;
}

BackChain *BackChain::of(const QObject *item)
{
    NavigationSystem *navigation = NavigationSystem::of(item);
    return navigation ? &navigation->backChain() : nullptr;
}

int BackChain::add(Stage stage, Handler handler)
{
    const int id = m_nextId++;
    m_entries.push_back({id, stage, std::move(handler)});
    return id;
}

void BackChain::remove(int id)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; }),
                    m_entries.end());
}

bool BackChain::has(Stage stage) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [stage](const Entry &e) { return e.stage == stage; });
}

BackAnswer BackChain::run(Stage stage, const BackRequest &request) const
{
    // A handler may remove itself while it runs, so walk a copy.
    const std::vector<Entry> entries = m_entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->stage != stage)
            continue;
        const BackAnswer answer = it->handler(request);
        if (answer != BackAnswer::Pass)
            return answer;
    }
    return BackAnswer::Pass;
}

BackEvent::BackEvent(const BackRequest &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
}

BackAnswer BackEvent::answer() const
{
    // Wins over accepted when both flags are set.
    if (m_leaveUnhandled)
        return BackAnswer::LeaveUnhandled;
    return m_accepted ? BackAnswer::Handled : BackAnswer::Pass;
}

BackInterceptor::BackInterceptor(QObject *parent)
    : TakesEngineParts(parent)
{
}

BackInterceptor::BackInterceptor(BackChain &chain, QObject *parent)
    : TakesEngineParts(parent)
    , m_chain(&chain)
    , m_complete(true)
{
    reRegister();
}

void BackInterceptor::takeFromEngine() { m_chain = BackChain::of(this); }

// Its bindings are evaluated by now. A part built between frames is made
// long before that, with `enabled` still at its default: it must not take a
// back press meanwhile.
void BackInterceptor::componentComplete()
{
    m_complete = true;
    reRegister();
}

BackInterceptor::~BackInterceptor()
{
    if (m_id && m_chain)
        m_chain->remove(m_id);
}

void BackInterceptor::setStage(Stage stage)
{
    if (m_stage == stage)
        return;
    m_stage = stage;
    reRegister();
    emit stageChanged();
}

void BackInterceptor::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    reRegister();
    emit enabledChanged();
}

// Removing and adding again yields a new id at the end of the chain, so a changed stage or a
// re-enable makes this the first one asked in its stage.
void BackInterceptor::reRegister()
{
    if (!m_chain)
        return;
    BackChain &chain = *m_chain;
    if (m_id)
        chain.remove(m_id);
    m_id = 0;
    if (!m_enabled || !m_complete)
        return;
    // The cast goes by number, so both Stage enums must list the same stages in the same order.
    // The event lives on the stack: receivers must set its flags before the signal returns and
    // must not keep the pointer.
    m_id = chain.add(static_cast<BackChain::Stage>(m_stage), [this](const BackRequest &request) {
        BackEvent event(request);
        emit backRequested(&event);
        return event.answer();
    });
}

} // namespace tarvo
