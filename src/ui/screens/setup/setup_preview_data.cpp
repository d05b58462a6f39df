/*
 * Chooses between two sources of preview titles and loads them with retries. items() asks the
 * media bar afresh on each call and falls back to the stored fetch, so a bar that becomes ready
 * later takes over by itself. ensureLoaded() fills that store when the bar yields nothing, and
 * itemsChanged tells listeners to read again. The text helpers at the end also serve the preview
 * rules.
 */
#include "ui/screens/setup/setup_preview_data.h"

#include "ui/screens/setup/setup_preview_rules.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSetupPreview, "tarvotv.setup.preview")
} // namespace

SetupPreviewData::SetupPreviewData(std::shared_ptr<SetupPreviewSources> sources, std::shared_ptr<Clock> clock,
                                   QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_clock(std::move(clock))
{
    if (m_sources)
        connect(m_sources.get(), &SetupPreviewSources::barChanged, this, &SetupPreviewData::itemsChanged);
}

SetupPreviewData::~SetupPreviewData() { m_lifetime.close(); }

std::vector<MediaBarSlideItem> SetupPreviewData::items() const
{
    if (m_sources && m_sources->hasMediaBar() && m_sources->barState() == SetupPreviewSources::BarState::ready) {
        // A ready bar may still have no slides; the fetched items then stand in.
        std::vector<MediaBarSlideItem> slides = m_sources->barSlides();
        if (!slides.empty())
            return slides;
    }
    return m_fallback;
}

QVariantList SetupPreviewData::itemsVariant() const { return setup_preview::itemMaps(items()); }

QString SetupPreviewData::clockText() const { return setup_preview::clockText(m_clock->now().toLocalTime().time()); }

QCoro::Task<void> SetupPreviewData::ensureLoaded()
{
    // Tested after each co_await before a member is touched, since this object may be destroyed
    // while the coroutine is suspended.
    const FlowTicket alive = m_lifetime.join(this);
    if (m_loading || !items().empty() || !m_sources || !m_sources->hasMediaBar())
        co_return;
    // Set before the first co_await, so a call that arrives during a suspension returns at the
    // check above.
    m_loading = true;
    const std::shared_ptr<SetupPreviewSources> sources = m_sources;
    std::chrono::milliseconds wait(2000);
    try {
        for (int attempt = 0; attempt < 4; ++attempt) {
            co_await sources->loadBar(attempt > 0);
            if (!alive)
                co_return;
            const SetupPreviewSources::BarState state = sources->barState();
            if (state == SetupPreviewSources::BarState::ready && !sources->barSlides().empty()) {
                m_loading = false;
                co_return;
            }
            // The fourth attempt leaves here instead of waiting again, so the waits are 2000, 4000
            // and 8000 ms.
            if (state == SetupPreviewSources::BarState::disabled || attempt == 3)
                break;
            co_await m_clock->after(wait);
            if (!alive)
                co_return;
            wait *= 2;
        }
    } catch (...) {
        if (alive)
            m_loading = false;
        throw;
    }
    if (std::optional<QCoro::Task<std::vector<MediaBarSlideItem>>> fetch = sources->fetchPreviewItems()) {
        std::vector<MediaBarSlideItem> fetched = co_await std::move(*fetch);
        if (!alive)
            co_return;
        if (!fetched.empty()) {
            m_fallback = std::move(fetched);
            emit itemsChanged();
        }
    }
    // After an empty fetch the flag is clear and the list still empty, so the next call starts a
    // whole new run.
    m_loading = false;
    qCDebug(lcSetupPreview) << "preview items:" << m_fallback.size();
}

namespace setup_preview {

QString runtimeText(const std::optional<std::chrono::microseconds> &runtime)
{
    if (!runtime)
        return {};
    // The cast drops the seconds: 95 min 59 s counts as 95 and gives "1h 35m", and less than a
    // minute gives "0m".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(*runtime).count();
    const auto hours = minutes / 60;
    const auto rest = minutes - 60 * hours;
    if (hours == 0)
        return QStringLiteral("%1m").arg(rest);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

int itemIndex(int index, int count)
{
    // In C++ the remainder takes the sign of the dividend: -1 % 5 is -1, which the next line turns
    // into 4.
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

QStringList metaParts(const MediaBarSlideItem &item)
{
    QStringList parts;
    if (item.productionYear)
        parts << QString::number(*item.productionYear);
    if (item.officialRating)
        parts << *item.officialRating;
    if (item.runtime)
        parts << runtimeText(item.runtime);
    // The genres form a single part with bullets inside it, so metadataWrap() makes one piece of
    // them.
    if (!item.genres.isEmpty())
        parts << QStringList(item.genres.mid(0, 3)).join(QStringLiteral(" • "));
    return parts;
}

} // namespace setup_preview

} // namespace tarvo
