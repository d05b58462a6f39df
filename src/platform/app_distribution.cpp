/*
 * Answers two questions about the build: which channel it was distributed through, and whether it
 * is a numbered beta. The channel is worked out on each call from a compile-time macro or, without
 * one, from the target platform. The beta number is parsed from manifest text and kept in one
 * process-wide optional, so number and label report no beta until load or loadFromText has run.
 */
#include "platform/app_distribution.h"

#include <QFile>
#include <QStringList>

namespace tarvo {

// The name is trimmed and lower-cased before the lookup, so table entries must be lower case. For
// example " TarvoTV-Linux " becomes "tarvotv-linux", loses its 8-character prefix and matches
// "linux".
DistributionChannel AppDistribution::channelFrom(const QString &buildChannel)
{
    static const std::pair<const char *, DistributionChannel> names[] = {
        {"apk", DistributionChannel::Apk},
        {"aab", DistributionChannel::Aab},
        {"android_tv_apk", DistributionChannel::AndroidTvApk},
        {"android_tv_aab", DistributionChannel::AndroidTvAab},
        {"macos_dmg", DistributionChannel::MacosDmg},
        {"macos_pkg", DistributionChannel::MacosPkg},
        {"windows", DistributionChannel::Windows},
        {"msstore", DistributionChannel::MicrosoftStore},
        {"linux", DistributionChannel::Linux},
        {"linux_aur", DistributionChannel::LinuxAur},
        {"ios_signed", DistributionChannel::IosSigned},
        {"ios_unsigned", DistributionChannel::IosUnsigned},
    };
    QString key = buildChannel.trimmed().toLower();
    // The build names its channel after the application ("tarvotv-linux").
    if (key.startsWith(QLatin1String("tarvotv-")))
        key = key.mid(8);
    for (const auto &[name, value] : names) {
        if (key == QLatin1String(name))
            return value;
    }
    return platformChannel();
}

DistributionChannel AppDistribution::platformChannel()
{
#if defined(Q_OS_WIN)
    return DistributionChannel::Windows;
#elif defined(Q_OS_MACOS)
    return DistributionChannel::MacosDmg;
#else
    return DistributionChannel::Linux;
#endif
}

DistributionChannel AppDistribution::channel()
{
#ifdef TARVO_DISTRIBUTION_CHANNEL
    // The macro must expand to a string literal, because QStringLiteral needs one at compile time.
    return channelFrom(QStringLiteral(TARVO_DISTRIBUTION_CHANNEL));
#else
    return platformChannel();
#endif
}

bool AppDistribution::supportsInAppUpdates(DistributionChannel channel)
{
    switch (channel) {
    case DistributionChannel::Apk:
    case DistributionChannel::AndroidTvApk:
    case DistributionChannel::MacosDmg:
    case DistributionChannel::Windows:
    case DistributionChannel::Linux:
        return true;
    // A channel added to the enum gets no in-app updates until it is listed above.
    default:
        return false;
    }
}

namespace {
std::optional<int> &betaNumber()
{
    static std::optional<int> value;
    return value;
}
} // namespace

// Reads a small part of YAML: unindented lines choose the section, and lines indented with a space
// are split at their first colon. A number comes back only when beta is true; "beta: true" alone
// gives 1, and a beta_number that is not an integer leaves the number as it was.
std::optional<int> AppBeta::parseManifest(const QString &manifest)
{
    bool inSection = false;
    bool beta = false;
    int number = 1;
    const QStringList lines = manifest.split(QLatin1Char('\n'));
    for (QString line : lines) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Any other unindented line, a tab-indented one included, ends the section.
        if (!line.startsWith(QLatin1Char(' '))) {
            inSection = line.trimmed() == QLatin1String("velkora:");
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("beta")) {
            beta = value.toLower() == QLatin1String("true");
        } else if (key == QLatin1String("beta_number")) {
            bool ok = false;
            const int parsed = value.toInt(&ok);
            if (ok)
                number = parsed;
        }
    }
    if (!beta)
        return std::nullopt;
    return number;
}

void AppBeta::loadFromText(const QString &manifest) { betaNumber() = parseManifest(manifest); }

void AppBeta::load()
{
    QFile file(QStringLiteral(":/TarvoTV/app/build_manifest.yaml"));
    if (!file.open(QIODevice::ReadOnly)) {
        // A number from an earlier load is dropped, so a failed load reads as no beta.
        betaNumber().reset();
        return;
    }
    loadFromText(QString::fromUtf8(file.readAll()));
}

std::optional<int> AppBeta::number() { return betaNumber(); }

QString AppBeta::label(const QString &version)
{
    if (const auto n = betaNumber())
        return version + QStringLiteral(" beta ") + QString::number(*n);
    return version;
}

void AppBeta::resetForTesting() { betaNumber().reset(); }

} // namespace tarvo
