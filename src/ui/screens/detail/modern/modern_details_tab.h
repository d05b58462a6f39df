#pragma once

// The details tab of the modern layout: the facts of the file playback
// would use (DetailFileInformation) and the server's verdict whether it
// plays directly here, asked once per item, version and track choice
// (DirectPlayCheck). The page builds it while the tab is open; the view
// shows what it says as plain text.

#include "data/viewmodels/detail_file_information.h"
#include "data/viewmodels/direct_play_check.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class ItemDetailServices;
class ItemDetailViewModel;

struct ModernReasonRow {
    QString text;
    QString hint;
    bool operator==(const ModernReasonRow &) const = default;
};

class ModernDetailsTab : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ModernDetailPage")
    // All of these follow from one build of the tab (or one step of the
    // check) and change together.
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed FINAL)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed FINAL)
    Q_PROPERTY(QString dateLine READ dateLine NOTIFY changed FINAL)
    Q_PROPERTY(QString videoLine READ videoLine NOTIFY changed FINAL)
    Q_PROPERTY(QObject *audioLines READ audioLinesObject CONSTANT FINAL)
    Q_PROPERTY(QObject *subtitleLines READ subtitleLinesObject CONSTANT FINAL)
    Q_PROPERTY(QString audioToggle READ audioToggle NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitleToggle READ subtitleToggle NOTIFY changed FINAL)
    // More than two audio or subtitle tracks: the frame scrolls.
    Q_PROPERTY(bool scrollable READ scrollable NOTIFY changed FINAL)
    Q_PROPERTY(Verdict verdict READ verdict NOTIFY changed FINAL)
    Q_PROPERTY(QObject *reasons READ reasonsObject CONSTANT FINAL)
    // Why the check failed, in the user's words (empty unless Failed).
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed FINAL)
    // The reasons' texts alone, in order.
    Q_PROPERTY(QStringList reasonTexts READ reasonTexts NOTIFY changed FINAL)

public:
    enum class Verdict { None, Checking, Failed, DirectPlay, NoDirectPlay };
    Q_ENUM(Verdict)

    explicit ModernDetailsTab(QObject *parent = nullptr);
    ~ModernDetailsTab() override;

    bool shown() const { return m_shown; }
    QString fileName() const { return m_info.fileName; }
    QString sizeLine() const { return m_info.sizeLine; }
    QString dateLine() const { return m_info.dateLine; }
    QString videoLine() const { return m_info.videoLine; }
    QObject *audioLinesObject() const;
    QObject *subtitleLinesObject() const;
    QString audioToggle() const { return m_info.audioToggle; }
    QString subtitleToggle() const { return m_info.subtitleToggle; }
    bool scrollable() const { return m_info.audioCount > 2 || m_info.subtitleCount > 2; }
    Verdict verdict() const { return m_verdict; }
    QObject *reasonsObject() const;
    QString failureText() const { return m_failureText; }
    QStringList reasonTexts() const;
    const DirectPlayCheck *check() const { return m_check.get(); }

    // Builds the tab for the page's item and chosen version (empty: the
    // first), and asks for the verdict when it is not known for them.
    // `described`: the item whose file is shown instead of the page's (a
    // series page shows an episode's).
    void build(ItemDetailViewModel &vm, const QString &mediaSourceId, ItemDetailServices *services,
               std::optional<AggregatedItem> described = std::nullopt);

    // The toggles under the track lists, and Retry after a failed check.
    // Every track listed from the next build on, without the toggles (the
    // nouveau details section lists them all).
    void listEveryTrack() { m_showAllAudio = m_showAllSubtitles = true; }
    Q_INVOKABLE void toggleAudio();
    Q_INVOKABLE void toggleSubtitles();
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    void rebuild();
    void updateVerdict();

    QPointer<ItemDetailViewModel> m_viewModel;
    QString m_mediaSourceId;
    QPointer<ItemDetailServices> m_services;
    bool m_shown = false;
    bool m_showAllAudio = false;
    bool m_showAllSubtitles = false;
    DetailFileInformation m_info;
    Verdict m_verdict = Verdict::None;
    std::optional<DirectPlayKey> m_key;
    std::optional<AggregatedItem> m_item;
    std::optional<AggregatedItem> m_described;
    QString m_failureText;
    std::unique_ptr<RecordListModel<DetailTrackLine>> m_audio;
    std::unique_ptr<RecordListModel<DetailTrackLine>> m_subtitles;
    std::unique_ptr<RecordListModel<ModernReasonRow>> m_reasons;
    std::unique_ptr<DirectPlayCheck> m_check;
};

} // namespace tarvo
