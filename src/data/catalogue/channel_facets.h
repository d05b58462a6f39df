#pragma once

#include "server_core/json_readers.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo {

// Country, package and tag facets of one live TV channel (ordered, no exact repeats).
struct ChannelFacets {
    QStringList countries;
    QStringList packages;
    QStringList tags;

    static ChannelFacets fromChannel(const QString &channelName, const Json &raw);
};

struct ChannelFilterOption {
    QString label;
    int count = 0;
    bool operator==(const ChannelFilterOption &) const = default;
};

std::vector<ChannelFilterOption> channelFilterOptions(const std::vector<QStringList> &facetSets);

} // namespace tarvo
