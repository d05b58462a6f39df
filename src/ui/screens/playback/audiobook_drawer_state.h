#pragma once

// The audiobook view's drawer: beside the player from 760 px (the split
// layout), a sheet below it; its tabs (the chapters tab only when the book
// has chapters), the tab kept between books, which tabs export, and the
// queue tab's rows.

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AudiobookPlayerState;

struct AudiobookQueueRow {
    int index = 0;
    QString name;
    bool current = false;
    bool operator==(const AudiobookQueueRow &) const = default;
};

class AudiobookDrawerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of AudiobookPlayerState")

    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
    Q_PROPERTY(Tab tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QList<int> tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool tabHasExport READ tabHasExport NOTIFY tabHasExportChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *queue READ queueModel CONSTANT)
    // The drawer's sheet in the stacked layout.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)

public:
    enum class Tab { Timeline, Chapters, Bookmarks, Notes, Queue };
    Q_ENUM(Tab)

    static constexpr int kWideFrom = 760;

    explicit AudiobookDrawerState(AudiobookPlayerState &player);

    // The stored tab, and the drawer open where keys lead (TV and desktop).
    void restore();

    bool wide() const { return m_wide; }
    void setWide(bool wide);
    // The layout pass: the split layout from 760 px.
    Q_INVOKABLE void setAvailableWidth(double width) { setWide(width >= kWideFrom); }
    bool open() const { return m_open; }
    // The inline drawer shows beside the player.
    bool split() const { return m_wide && m_open; }
    Tab tab() const;
    QList<int> tabs() const;
    int tabIndex() const { return int(tabs().indexOf(int(tab()))); }
    bool tabHasExport() const;
    // The rows of the shown tab.
    int itemCount() const;
    RecordListModelBase *queueModel() const { return m_queueModel; }
    bool sheetOpen() const { return m_sheetOpen; }

    Q_INVOKABLE void selectTab(tarvo::AudiobookDrawerState::Tab tab) { setTab(tab, true); }
    // The header's drawer control: the inline drawer opens or closes, the
    // stacked layout opens the sheet.
    Q_INVOKABLE void toggle();
    // The chapter strip: the chapters tab, in the sheet or the inline drawer.
    Q_INVOKABLE void openChapters();
    Q_INVOKABLE void closeSheet();
    Q_INVOKABLE void playQueueIndex(int index);

    // For the keys: the tab (stored when asked), the drawer shown the
    // layout's way, the inline drawer closed.
    void setTab(Tab tab, bool store);
    void reveal();
    void close() { m_open = false; }
    void refreshQueue();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void wideChanged();
    void openChanged();
    void tabChanged();
    void tabsChanged();
    void tabIndexChanged();
    void tabHasExportChanged();
    void sheetOpenChanged();

private:
    AudiobookPlayerState &m_player;
    RecordListModel<AudiobookQueueRow> *m_queueModel;
    bool m_wide = false;
    bool m_open = false;
    Tab m_tab = Tab::Chapters;
    bool m_sheetOpen = false;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
