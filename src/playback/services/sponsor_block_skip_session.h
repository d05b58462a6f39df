#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

// A skippable part of a trailer from the public segment-skipping service.
struct SponsorSegment {
    QString id;
    QString category;
    double startSeconds = 0;
    double endSeconds = 0;
};

struct SponsorBlockSkipDecision {
    std::optional<double> targetSeconds;
};

// The segments of one trailer and the one skipped last: a position inside a
// segment of at least 0.8 s skips to its end once; leaving every segment
// forgets the last skip.
class SponsorBlockSkipSession {
public:
    static constexpr double kMinimumSeconds = 0.8;

    void setSegments(QList<SponsorSegment> segments);
    void clear();
    SponsorBlockSkipDecision checkPosition(double seconds);

private:
    QList<SponsorSegment> m_segments;
    std::optional<int> m_lastSkipped;
};

} // namespace tarvo
