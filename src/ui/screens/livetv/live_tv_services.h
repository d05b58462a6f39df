#pragma once

// What the live TV screens are made with; the composition root fills it. An
// engine given none gets an empty one, and its screens show nothing.

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AppRouter;
class Clock;
class GlobalKeyFilter;
class LiveTvGuideViewModel;
class LiveTvPlayerState;
class MpvPlayerBackend;
class PlayerPage;
struct GuideChannel;
class RecordingsViewModel;
class ScheduleViewModel;
class SeriesRecordingsViewModel;
class UserPreferences;

class LiveTvServices : public QmlServices<LiveTvServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // Each none without a signed-in server.
    std::function<std::unique_ptr<LiveTvGuideViewModel>()> makeGuide;
    std::function<std::unique_ptr<RecordingsViewModel>()> makeRecordings;
    std::function<std::unique_ptr<ScheduleViewModel>()> makeSchedule;
    std::function<std::unique_ptr<SeriesRecordingsViewModel>()> makeSeriesRecordings;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock; // the system's when none
    // The channel player over a list, on its page; none without a signed-in server.
    std::function<std::unique_ptr<LiveTvPlayerState>(QList<GuideChannel> channels, int startIndex, bool startInGuide,
                                                     std::shared_ptr<PlayerPage> page)>
        makePlayer;
    // The engine whose picture the player and the mini player show; may be none.
    std::shared_ptr<MpvPlayerBackend> mpvBackend;
    QPointer<AppRouter> router;
    QPointer<GlobalKeyFilter> keys;
};

} // namespace tarvo
