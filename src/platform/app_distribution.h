#pragma once

#include <QString>

#include <optional>

namespace tarvo {

enum class DistributionChannel {
    Apk, Aab, AndroidTvApk, AndroidTvAab, MacosDmg, MacosPkg, Windows, MicrosoftStore, Linux, LinuxAur,
    IosSigned, IosUnsigned
};

// How this build was distributed, fixed when it was built.
namespace AppDistribution {
// The channel a build names (a "tarvotv-" prefix is ignored); the platform's
// own channel for an unknown name.
DistributionChannel channelFrom(const QString &buildChannel);
// The channel of the platform this build runs on: Windows, macOS or Linux.
DistributionChannel platformChannel();
DistributionChannel channel();
bool supportsInAppUpdates(DistributionChannel channel);
inline bool supportsInAppUpdates() { return supportsInAppUpdates(channel()); }
} // namespace AppDistribution

// The beta number of a pre-release build, read once from the build manifest.
class AppBeta {
public:
    // Reads the manifest resource; any failure leaves no beta number.
    static void load();
    static void loadFromText(const QString &manifest);
    static std::optional<int> number();
    static QString label(const QString &version);
    // The beta number a manifest declares, or none.
    static std::optional<int> parseManifest(const QString &manifest);
    static void resetForTesting();
};

} // namespace tarvo
