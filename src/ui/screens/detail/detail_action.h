#pragma once

// What a press on a button of a detail page's action row does
// (`DetailAction.Play` in QML). A row entry carries its action; the entry's
// key, which names its controls (`detailAction_<key>`), is the action's name
// with a small first letter ("play", "seerrRequest4k").

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace DetailActions {
Q_NAMESPACE
QML_NAMED_ELEMENT(DetailAction)
enum class Action {
    Play, // the primary press: play, resume, read or view
    Restart,
    Shuffle,
    Audio,
    Subtitles,
    Version,
    Cast,
    Trailer,
    WatchWithGroup,
    Watched,
    Favorite,
    PersonalRating,
    Playlist,
    Download,
    DeleteFiles,
    GoToSeries,
    Admin,
    Display, // a person's display options
    SeerrRequest,
    SeerrRequest4k,
    SeerrCancel,
    SeerrCancel4k,
    SeerrWatchlist,
    SeerrReportIssue,
    SeerrManage,
    SeerrPerson,
    // An album's or playlist's row.
    DeleteDownloaded,
    Delete
};
Q_ENUM_NS(Action)

// The key of an entry with this action ("play", "watchWithGroup").
QString keyOf(Action action);
} // namespace DetailActions
using DetailAction = DetailActions::Action;

} // namespace tarvo
