#pragma once

// The playback information panel every video player shows: its lines (the
// sections' headings and rows, filled when the panel opens) and the libmpv
// engine's statistics overlay the panel turns on and off. The player's own
// pickers gather the sections; this part holds what the panel lists.

#include "ui/components/player/stream_info.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QString>

#include <memory>

class QObject;

namespace tarvo {

class MpvPlayerBackend;

// One line of the playback information panel: a section heading or a row.
struct StreamInfoLine {
    bool heading = false;
    QString label;
    QString value;
    bool highlight = false;
    bool operator==(const StreamInfoLine &) const = default;
};

class PlayerStreamInfoPanel {
public:
    // mpv: the engine whose statistics the panel toggles (none: no statistics).
    // The lines' model is a child of owner.
    PlayerStreamInfoPanel(std::shared_ptr<MpvPlayerBackend> mpv, QObject *owner);

    RecordListModelBase *lines() const { return m_lines; }
    // The panel opens on these sections: each its heading, then its rows.
    void show(const QList<StreamInfoSection> &sections);

    bool statsShown() const;
    void toggleStats();

private:
    std::shared_ptr<MpvPlayerBackend> m_mpv;
    RecordListModel<StreamInfoLine> *m_lines;
};

} // namespace tarvo
