// Trees of large answers are built by the builder threads, and on the
// application's allocator each part goes back to the builder that made it
// when it is let go of. This program runs on that allocator (the other test
// programs keep the C library's), so the hand-over is taken here: every part
// let go of is freed, once, and what is still held stays intact.
#include <server_core/answer_json.h>
#include <server_core/json_release.h>

#include "compare_eq.h"
#include "test_registry.h"

#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

// A list answer of about size bytes: large enough to be built side by side.
std::string handoverAnswer(std::size_t size)
{
    std::string text = R"({"Items":[)";
    for (int i = 0; text.size() < size; ++i)
        text += std::string(i ? "," : "") + R"({"Id":"item-)" + std::to_string(i)
            + R"(","Name":"A name longer than sixteen bytes","UserData":{"Played":true,"Key":"key-)" + std::to_string(i)
            + R"("},"Tags":["a tag longer than sixteen bytes"]})";
    return text + R"(],"TotalRecordCount":1})";
}

bool intactItem(const json &item, int i)
{
    return item.is_object() && item.value("Id", "") == "item-" + std::to_string(i)
        && item["UserData"].value("Key", "") == "key-" + std::to_string(i)
        && item["Tags"][0] == "a tag longer than sixteen bytes";
}

class TreeHandoverTest : public QObject {
    Q_OBJECT

private slots:
    void partsGoBackToTheirBuilders_data();
    void partsGoBackToTheirBuilders();
};

void TreeHandoverTest::partsGoBackToTheirBuilders_data()
{
    QTest::addColumn<bool>("takeItems");
    QTest::newRow("whole answer let go of") << false;
    QTest::newRow("items taken into shared trees first") << true;
}

void TreeHandoverTest::partsGoBackToTheirBuilders()
{
    QFETCH(bool, takeItems);
    for (int round = 0; round < 3; ++round) {
        const std::string text = handoverAnswer(3 << 20);
        auto answer = std::make_unique<json>();
        QVERIFY(!tarvo::parseAnswerJson(text.data(), text.data() + text.size(), *answer));
        json &items = (*answer)["Items"];
        const int count = int(items.size());
        QVERIFY(count > 1000);

        // Shared trees as records keep them, let go of from several threads.
        std::vector<std::shared_ptr<const json>> kept;
        if (takeItems) {
            std::vector<std::shared_ptr<const json>> shared;
            for (json &item : items)
                shared.push_back(tarvo::shareReleasedInBackground(std::move(item)));
            for (int i = 0; i < count; i += 3)
                kept.push_back(shared[std::size_t(i)]);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([t, &shared] {
                    for (std::size_t i = std::size_t(t); i < shared.size(); i += 4)
                        shared[i].reset();
                });
            }
            for (std::thread &thread : threads)
                thread.join();
        } else {
            // A few items held by copy, the rest go with the answer.
            for (int i = 0; i < count; i += 97)
                kept.push_back(std::make_shared<const json>(items[std::size_t(i)]));
        }
        tarvo::releaseInBackground(std::move(answer));
        tarvo::waitForBackgroundReleases();

        const int step = takeItems ? 3 : 97;
        for (std::size_t k = 0; k < kept.size(); ++k)
            QVERIFY2(intactItem(*kept[k], int(k) * step), std::to_string(k).c_str());
        kept.clear();
        tarvo::waitForBackgroundReleases();
    }
}

} // namespace

TARVO_TEST_GUILESS_MAIN(TreeHandoverTest)
#include "test_tree_handover.moc"
