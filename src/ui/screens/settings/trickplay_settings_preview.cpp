/*
 * Computes what the trickplay settings preview draws: a small imitation of the player with a
 * position that can be moved, and the tiles shown over it. Preference changes, new sizes and seeks
 * all lead to rebuild(), which asks the TrickplayPreviewLayout for a plan, turns it into tile rows
 * and then publishes. The tiles carry frame numbers rather than pictures; logoAt() turns such a
 * number into a place for the logo, so the same frame looks the same wherever it appears.
 */
#include "ui/screens/settings/trickplay_settings_preview.h"

#include "data/models/trickplay_info.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

using D = PreferenceDeclarations;

namespace trickplay_preview {

double windowAspect(double screenWidth, double screenHeight)
{
    // Written as negated comparisons so that NaN also ends in the 16:9 default.
    if (!(screenWidth > 0) || !(screenHeight > 0))
        return 16.0 / 9.0;
    // Long side over short side, so a phone held upright gives the same shape as one held
    // sideways: 1080 x 2400 gives 2.22. The clamp widens a 1024 x 768 screen from 1.33 to 1.78.
    return std::clamp(std::max(screenWidth, screenHeight) / std::min(screenWidth, screenHeight), 16.0 / 9.0, 21.0 / 9.0);
}

// At least 1, because frameIndex() divides by it.
qint64 stepMs(qint64 skipForwardMs) { return std::max<qint64>(skipForwardMs, 1); }

// Rounds to the nearest step, halves upwards for positions from zero: 45000 ms at a step of 30000
// is 1.5 and gives frame 2.
qint64 frameIndex(qint64 positionMs, qint64 step) { return std::llround(double(positionMs) / double(stepMs(step))); }

namespace {

// A 24-bit hash of the seed, in 64-bit wrapping arithmetic with arithmetic
// shifts.
qint64 hash24(qint64 seed)
{
    // Multiplied as unsigned numbers, where overflow wraps; in signed arithmetic it would be
    // undefined.
    const auto times = [](qint64 v) { return qint64(quint64(v) * quint64(0x45D9F3B)); };
    qint64 h = seed;
    h = times((h >> 16) ^ h);
    h = times((h >> 16) ^ h);
    h = (h >> 16) ^ h;
    return h & 0xFFFFFF;
}

} // namespace

QPointF logoAlignment(qint64 n)
{
    // Division by 3 rounded down, also below zero: frames 0 to 2 form group 0 and frames -3 to -1
    // group -1. Plain division would put -2 to 2 in one group.
    const qint64 g = n >= 0 ? n / 3 : -((-n + 2) / 3);
    // Three neighbouring frames share a hashed spot, and the sine moves the logo slightly between
    // them. The hash is scaled from 0..16777215 to -1..1; seeds 2g+1 and 2g+2 keep x and y apart
    // and are not reused by another group. The sine can push the sum past 1, hence the clamp.
    const double x = double(hash24(2 * g + 1)) / 16777215.0 * 2 - 1 + 0.08 * std::sin(2.7 * double(n));
    const double y = double(hash24(2 * g + 2)) / 16777215.0 * 2 - 1 + 0.08 * std::sin(3.3 * double(n) + 1.5);
    return {std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0)};
}

} // namespace trickplay_preview

namespace {

QList<RecordListModel<TrickplayPreviewTileRow>::Role> previewTileRoles()
{
    using M = RecordListModel<TrickplayPreviewTileRow>;
    return {M::field("offset", &TrickplayPreviewTileRow::offset), M::field("frame", &TrickplayPreviewTileRow::frame)};
}

} // namespace

TrickplaySettingsPreviewModel::TrickplaySettingsPreviewModel(QObject *parent)
    : TakesEngineParts(parent), m_tiles(new RecordListModel<TrickplayPreviewTileRow>(previewTileRoles(), this))
{
    // The other constructor delegates to this one, so the notifier has started before attach()
    // publishes for the first time.
    m_notifier.start();
}

TrickplaySettingsPreviewModel::TrickplaySettingsPreviewModel(SettingsServices &services, QObject *parent)
    : TrickplaySettingsPreviewModel(parent)
{
    attach(services);
}

void TrickplaySettingsPreviewModel::takeFromEngine(SettingsServices *services)
{
    if (!m_preferences)
        attach(*services);
}

void TrickplaySettingsPreviewModel::attach(SettingsServices &services)
{
    m_preferences = services.preferences;
    if (m_preferences) {
        // The zoom mode doesn't affect the tiles, but zoom() depends on it and rebuild() ends by
        // publishing.
        m_preferences->watch(this, [this] { rebuild(); }, D::trickPlayMode, D::trickPlayPreviewScalePercent,
                             D::trickPlayVerticalPositionPercent, D::trickPlayFollowScrubPosition, D::skipForwardLength,
                             D::playerZoomMode);
    }
    // Runs without preferences too, which leaves an empty strip and zero sizes.
    rebuild();
}

void TrickplaySettingsPreviewModel::setScreenWidth(double width)
{
    if (width == m_screenWidth)
        return;
    m_screenWidth = width;
    rebuild();
}

void TrickplaySettingsPreviewModel::setScreenHeight(double height)
{
    if (height == m_screenHeight)
        return;
    m_screenHeight = height;
    rebuild();
}

void TrickplaySettingsPreviewModel::setWindowWidth(double width)
{
    if (width == m_windowWidth)
        return;
    m_windowWidth = width;
    rebuild();
}

bool TrickplaySettingsPreviewModel::shown() const
{
    return m_preferences && m_preferences->get(D::trickPlayMode) != pref::TrickplayMode::disabled;
}

bool TrickplaySettingsPreviewModel::fullPicture() const
{
    return m_preferences && m_preferences->get(D::trickPlayMode) == pref::TrickplayMode::full;
}

TrickplaySettingsPreviewModel::Zoom TrickplaySettingsPreviewModel::zoom() const
{
    if (!m_preferences)
        return Zoom::Fit;
    switch (m_preferences->get(D::playerZoomMode)) {
    case pref::ZoomMode::autoCrop: return Zoom::Crop;
    case pref::ZoomMode::stretch: return Zoom::Stretch;
    case pref::ZoomMode::fit: break;
    }
    return Zoom::Fit;
}

double TrickplaySettingsPreviewModel::windowHeight() const
{
    return m_windowWidth / trickplay_preview::windowAspect(m_screenWidth, m_screenHeight);
}

// The preview against the screen it imitates.
double TrickplaySettingsPreviewModel::scale() const
{
    // The track leaves 8 on either side. With a window of 976 and a screen of 1920 the scale is
    // 960 / 1920 = 0.5; a screen width not yet known gives 1.
    const double track = std::max(m_windowWidth - 16, 0.0);
    return m_screenWidth > 0 ? std::clamp(track / m_screenWidth, 0.2, 1.0) : 1.0;
}

double TrickplaySettingsPreviewModel::bottomArea() const
{
    const double s = scale();
    // Only part of this shrinks with the preview: at scale 0.5 it is 28 + 2 + 24 = 54.
    return 28 + 4 * s + 48 * s;
}

double TrickplaySettingsPreviewModel::frame() const
{
    const qint64 step = m_preferences ? m_preferences->get(D::skipForwardLength) : 30000;
    return double(trickplay_preview::frameIndex(m_positionMs, step));
}

void TrickplaySettingsPreviewModel::seek(double positionMs)
{
    // NaN and infinity become 0 first, since llround() has no defined result for them.
    const qint64 at = std::clamp<qint64>(std::llround(std::isfinite(positionMs) ? positionMs : 0), 0,
                                         trickplay_preview::kDurationMs);
    if (at == m_positionMs)
        return;
    m_positionMs = at;
    rebuild();
}

void TrickplaySettingsPreviewModel::step(int direction)
{
    const qint64 step =
        trickplay_preview::stepMs(m_preferences ? m_preferences->get(D::skipForwardLength) : 30000);
    // Only the sign of direction counts. seek() clamps at both ends, and a direction of 0 changes
    // nothing.
    seek(double(m_positionMs + (direction < 0 ? -step : direction > 0 ? step : 0)));
}

QPointF TrickplaySettingsPreviewModel::logoAt(double frame) const
{
    return trickplay_preview::logoAlignment(std::isfinite(frame) ? std::llround(frame) : 0);
}

void TrickplaySettingsPreviewModel::rebuild()
{
    QList<TrickplayPreviewTileRow> rows;
    // Cleared first, so a hidden or full-picture preview keeps no sizes from an earlier plan.
    m_tileWidth = m_tileHeight = m_stripX = m_stripRise = 0;
    // shown() is false without preferences, which is what allows the block to use m_preferences
    // unchecked.
    if (shown() && !fullPicture() && m_windowWidth > 0) {
        const double s = scale();
        const double track = std::max(m_windowWidth - 16, 0.0);
        const qint64 step = trickplay_preview::stepMs(m_preferences->get(D::skipForwardLength));
        TrickplayPreviewInputs in;
        in.followsPosition = m_preferences->get(D::trickPlayFollowScrubPosition);
        in.stripMode = m_preferences->get(D::trickPlayMode) == pref::TrickplayMode::strip;
        in.scalePercent = int(m_preferences->get(D::trickPlayPreviewScalePercent));
        in.position = std::chrono::milliseconds(m_positionMs);
        in.stripStepMs = step;
        in.duration = std::chrono::milliseconds(trickplay_preview::kDurationMs);
        in.frameAspect = 0.5625;
        in.durationMs = double(trickplay_preview::kDurationMs);
        in.positionMs = double(m_positionMs);
        // What remains above the bottom area: a window of 976 for a 1920 x 1080 screen is 549
        // high, so 549 - 54 - 60 = 435. The floor of 32 keeps a tiny window from giving zero or a
        // negative height.
        in.availableHeight = std::max(windowHeight() - bottomArea() - 120 * s, 32.0);
        in.stripOverscan = 8;
        in.availableWidth = track;
        in.verticalPercent = int(m_preferences->get(D::trickPlayVerticalPositionPercent));
        const TrickplayPreviewPlan plan = TrickplayPreviewLayout::plan(in);
        m_tileWidth = plan.tileWidth;
        m_tileHeight = plan.tileHeight;
        // The plan measures from the track's left edge, which lies 8 inside the window.
        m_stripX = 8 + plan.left;
        m_stripRise = bottomArea() + plan.verticalTravel;
        // One row for each offset, even without a slot: 2 before and 2 after give -2 to 2, five
        // rows. A row whose slot is absent or has no position keeps its default frame.
        for (int offset = -plan.slotsBefore; offset <= plan.slotsAfter; ++offset) {
            TrickplayPreviewTileRow row;
            row.offset = offset;
            const auto slot = plan.slotsByOffset.find(offset);
            // The slot's position is divided by 1000 to get the milliseconds frameIndex() expects.
            // The step is the one given to the plan, so tiles and frame() count in the same unit.
            if (slot != plan.slotsByOffset.end() && slot->second.position)
                row.frame = trickplay_preview::frameIndex(slot->second.position->count() / 1000, step);
            rows << row;
        }
    }
    m_tiles->setRows(rows);
    // Last, so that whoever reads on this signal finds rows and sizes from the same plan.
    m_notifier.publish();
}

} // namespace tarvo
