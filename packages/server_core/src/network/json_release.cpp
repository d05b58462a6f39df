#include "server_core/json_release.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace tarvo {

namespace {

using json = nlohmann::json;

// Deeper parts of a tree are left to nlohmann's own destructor.
constexpr int kReleaseDepth = 64;

// Answers are shallow: deeper levels are left to nlohmann's destructor.
void releaseTree(json &value, int depth)
{
    if (depth >= kReleaseDepth)
        return;
    if (auto *members = value.get_ptr<json::object_t *>()) {
        for (auto &member : *members) {
            if (member.second.is_structured())
                releaseTree(member.second, depth + 1);
        }
        members->clear();
    } else if (auto *elements = value.get_ptr<json::array_t *>()) {
        for (auto &element : *elements) {
            if (element.is_structured())
                releaseTree(element, depth + 1);
        }
        elements->clear();
    }
}

// The background thread and its queue. A list of 10,000 records hands over
// 10,000 trees in one go: the thread is woken only when it sleeps, and takes
// everything queued at once.
class Releaser {
public:
    Releaser()
    {
        std::thread([this] { run(); }).detach();
    }

    void post(std::unique_ptr<json> tree)
    {
        bool wake = false;
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(tree));
            wake = m_sleeping;
            m_sleeping = false;
        }
        if (wake)
            m_work.notify_one();
    }

    void wait()
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t wanted = m_posted();
        m_done.wait(lock, [&] { return m_freed >= wanted; });
    }

private:
    std::uint64_t m_posted() const { return m_freed + m_taken + m_queue.size(); }

    void run()
    {
        std::vector<std::unique_ptr<json>> batch;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_freed += m_taken;
                m_taken = 0;
                m_done.notify_all();
                while (m_queue.empty()) {
                    m_sleeping = true;
                    m_work.wait(lock);
                }
                m_sleeping = false;
                batch.swap(m_queue);
                m_taken = batch.size();
            }
            for (std::unique_ptr<json> &tree : batch) {
                releaseNow(*tree);
                tree.reset();
            }
            batch.clear();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::vector<std::unique_ptr<json>> m_queue;
    std::uint64_t m_freed = 0; // trees freed so far
    std::uint64_t m_taken = 0; // trees being freed now
    bool m_sleeping = false;
};

// Never destroyed: records may still be let go of while the process ends.
Releaser &releaser()
{
    static Releaser *const instance = new Releaser;
    return *instance;
}

} // namespace

void releaseInBackground(std::unique_ptr<json> tree)
{
    if (!tree)
        return;
    if (!tree->is_structured()) {
        tree.reset();
        return;
    }
    try {
        releaser().post(std::move(tree));
    } catch (const std::bad_alloc &) {
        // No room in the queue: the tree was freed here, on the way out.
    }
}

std::shared_ptr<const json> shareReleasedInBackground(json tree)
{
    return std::shared_ptr<const json>(new json(std::move(tree)), [](const json *shared) {
        releaseInBackground(std::unique_ptr<json>(const_cast<json *>(shared)));
    });
}

void releaseNow(json &tree) { releaseTree(tree, 0); }

void waitForBackgroundReleases() { releaser().wait(); }

} // namespace tarvo
