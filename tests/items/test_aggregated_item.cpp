#include "data/models/aggregated_item.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {
AggregatedItem item(json raw) { return AggregatedItem(QStringLiteral("1"), QStringLiteral("s"), std::move(raw)); }
}

TEST(AggregatedItem, MissingUserDataReadsDefaults)
{
    auto i = item({{"Name", "X"}});
    EXPECT_FALSE(i.isPlayed());
    EXPECT_FALSE(i.isFavorite());
    EXPECT_FALSE(i.playbackPosition());
    EXPECT_FALSE(i.playedPercentage());
}

TEST(AggregatedItem, RunTimeTicksTolerant)
{
    for (const json &v : {json(36000000000LL), json(36000000000.0), json("36000000000")}) {
        auto i = item({{"RunTimeTicks", v}});
        ASSERT_TRUE(i.runTimeTicks()) << v.dump();
        EXPECT_EQ(*i.runTimeTicks(), 36000000000LL);
        EXPECT_EQ(i.runtime()->count(), 3600LL * 1000 * 1000);
    }
    EXPECT_FALSE(item({{"RunTimeTicks", "abc"}}).runTimeTicks());
}
