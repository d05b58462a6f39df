#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// What the fake media server answers live TV with, on both server kinds: the
// programmes of "/LiveTv/Programs" (by channel and window, GET or POST), the
// recordings by category, the timers and series timers (created by POST,
// removed by DELETE). A programme with a timer is answered with its
// "TimerId", one a series timer covers with its "SeriesTimerId".
struct FakeLiveTv {
    // What "/LiveTv/Channels" lists (by "StartIndex" and "Limit").
    nlohmann::json channels = nlohmann::json::array();
    nlohmann::json programs = nlohmann::json::array();
    nlohmann::json recordings = nlohmann::json::array();
    nlohmann::json timers = nlohmann::json::array();
    nlohmann::json seriesTimers = nlohmann::json::array();
    int nextId = 1;
};

struct FakeGuideData {
    nlohmann::json channels = nlohmann::json::array();
    nlohmann::json programs = nlohmann::json::array();
};

// `channels` channels numbered from 1 ("ch-1", ...), some with a country or
// package in their name or tags, and `hours` hours of programmes on each from
// `start`: lengths of 25 to 90 minutes, every kind of flag, some overlapping
// their predecessor, and among them placeholder titles ("TBA", "No Title"),
// a missing end and an end before the start.
FakeGuideData generateFakeGuide(int channels, const QDateTime &start, int hours);

// ISO-8601 in UTC as the servers write it.
std::string fakeIsoDate(const QDateTime &t);

} // namespace tarvo::test
