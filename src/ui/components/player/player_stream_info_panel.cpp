/*
 * Turns the titled sections given to show() into one flat list of lines for the model, and passes
 * the statistics overlay's state and toggle on to the mpv engine. Each show() hands over the whole
 * list. Without an engine the statistics count as hidden and toggling does nothing.
 */
#include "ui/components/player/player_stream_info_panel.h"

#include "playback/backend/mpv_player_backend.h"

namespace tarvo {

namespace {

using Lines = RecordListModel<StreamInfoLine>;

} // namespace

// m_lines is a plain pointer to a model parented to owner, so the panel must not be used once
// owner is destroyed.
PlayerStreamInfoPanel::PlayerStreamInfoPanel(std::shared_ptr<MpvPlayerBackend> mpv, QObject *owner)
    : m_mpv(std::move(mpv)),
      m_lines(new Lines({Lines::field("heading", &StreamInfoLine::heading), Lines::field("label", &StreamInfoLine::label),
                         Lines::field("value", &StreamInfoLine::value),
                         Lines::field("highlight", &StreamInfoLine::highlight)},
                        owner))
{
}

void PlayerStreamInfoPanel::show(const QList<StreamInfoSection> &sections)
{
    QList<StreamInfoLine> lines;
    for (const StreamInfoSection &section : sections) {
        // A heading has no value and is never highlighted; a section with two rows becomes three
        // lines.
        lines << StreamInfoLine{true, section.title, {}, false};
        for (const StreamInfoRow &row : section.rows)
            lines << StreamInfoLine{false, row.label, row.value, row.highlight};
    }
    m_lines->setRows(lines);
}

bool PlayerStreamInfoPanel::statsShown() const { return m_mpv && m_mpv->mpvStatsVisible(); }

void PlayerStreamInfoPanel::toggleStats()
{
    if (m_mpv)
        m_mpv->toggleMpvStats();
}

} // namespace tarvo
