#pragma once

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

namespace tarvo::test {

// Answers of an awaited collaborator (a prompt, a counter) that the test
// hands out itself, in the order it picks: each ask() waits until
// answer(n, value) lets the n-th asker go (on the next turn of the event
// loop). The asker's flow resumes right after answered() counted it, so once
// the count is seen, that flow has gone on as far as it will without waiting.
template <class T>
class HeldAnswers {
public:
    QCoro::Task<T> ask()
    {
        // An active timer, so the wait really waits; answer() restarts it at zero.
        auto slot = std::make_shared<Slot>();
        slot->gate.setSingleShot(true);
        slot->gate.start(std::chrono::hours(1));
        m_slots.push_back(slot);
        co_await qCoro(&slot->gate).waitForTimeout();
        ++m_answered;
        T value = slot->value;
        co_return value;
    }
    void answer(size_t n, T value)
    {
        m_slots.at(n)->value = value;
        m_slots.at(n)->gate.start(0);
    }
    int asked() const { return int(m_slots.size()); }
    int answered() const { return m_answered; }

private:
    struct Slot {
        QTimer gate;
        T value{};
    };
    std::vector<std::shared_ptr<Slot>> m_slots;
    int m_answered = 0;
};

} // namespace tarvo::test
