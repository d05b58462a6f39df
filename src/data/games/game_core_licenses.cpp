/*
 * Gathers licence notices from registered sources and supplies the one for installed emulator
 * cores. That source asks for the installed ids, maps them to labels and reads the matching texts
 * from the application's resources. Nothing is cached, so each call to notices reflects the state
 * at that moment.
 */
#include "data/games/game_core_licenses.h"

#include <QFile>
#include <QHash>
#include <QSet>

namespace tarvo {

void LicenceRegistry::addSource(Source source)
{
    std::lock_guard lock(m_mutex);
    m_sources.append(std::move(source));
}

// The sources are copied under the lock and called after it is released. A slow source therefore
// does not hold up addSource, and a source may itself use the registry without deadlocking on the
// mutex.
QList<LicenceNotice> LicenceRegistry::notices() const
{
    QList<Source> sources;
    {
        std::lock_guard lock(m_mutex);
        sources = m_sources;
    }
    QList<LicenceNotice> out;
    for (const Source &source : sources)
        out += source();
    return out;
}

namespace games {

QString coreLicenceLabel(const QString &coreId)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("fceumm"), QStringLiteral("fceumm (NES core)")},
        {QStringLiteral("snes9x"), QStringLiteral("Snes9x (SNES core)")},
        {QStringLiteral("gambatte"), QStringLiteral("Gambatte (Game Boy core)")},
        {QStringLiteral("mgba"), QStringLiteral("mGBA (Game Boy Advance core)")},
        {QStringLiteral("genesis_plus_gx"), QStringLiteral("Genesis Plus GX (Sega core)")},
        {QStringLiteral("pcsx_rearmed"), QStringLiteral("PCSX ReARMed (PlayStation core)")},
        {QStringLiteral("mupen64plus_next"), QStringLiteral("Mupen64Plus-Next (Nintendo 64 core)")},
        {QStringLiteral("ppsspp"), QStringLiteral("PPSSPP (PSP core)")},
        {QStringLiteral("melonds"), QStringLiteral("melonDS (Nintendo DS core)")},
        {QStringLiteral("stella"), QStringLiteral("Stella (Atari 2600 core)")},
        {QStringLiteral("prosystem"), QStringLiteral("ProSystem (Atari 7800 core)")},
        {QStringLiteral("handy"), QStringLiteral("Handy (Atari Lynx core)")},
        {QStringLiteral("mednafen_pce_fast"), QStringLiteral("Mednafen PCE Fast (PC Engine core)")},
        {QStringLiteral("mednafen_wswan"), QStringLiteral("Mednafen (WonderSwan core)")},
        {QStringLiteral("mednafen_ngp"), QStringLiteral("Mednafen (Neo Geo Pocket core)")},
        {QStringLiteral("mednafen_vb"), QStringLiteral("Mednafen (Virtual Boy core)")},
        {QStringLiteral("fbneo"), QStringLiteral("FinalBurn Neo (Arcade core)")},
    };
    // An unknown id yields an empty string, which coreLicenceNotices takes as having no notice.
    return labels.value(coreId);
}

QString coreLicenceAsset(const QString &coreId)
{
    return QStringLiteral(":/assets/licenses/cores/") + coreId + QStringLiteral(".txt");
}

QList<LicenceNotice> coreLicenceNotices(const QStringList &installed)
{
    QList<LicenceNotice> out;
    QSet<QString> seen;
    for (const QString &id : installed) {
        if (seen.contains(id))
            continue;
        // Marked as seen before the label and file checks, so a repeated id is dropped even when
        // its first occurrence gave no notice.
        seen.insert(id);
        const QString label = coreLicenceLabel(id);
        if (label.isEmpty())
            continue;
        QFile file(coreLicenceAsset(id));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        out.append({label, QString::fromUtf8(file.readAll())});
    }
    return out;
}

void registerGameCoreLicenses(LicenceRegistry &registry, std::function<std::optional<QStringList>()> installed)
{
    // The callback is stored and run on each request, so cores installed later appear without
    // registering again. It must stay callable as long as the registry may ask; an empty callback
    // gives no notices.
    registry.addSource([installed = std::move(installed)] {
        const std::optional<QStringList> ids = installed ? installed() : std::nullopt;
        return ids ? coreLicenceNotices(*ids) : QList<LicenceNotice>{};
    });
}

} // namespace games
} // namespace tarvo
