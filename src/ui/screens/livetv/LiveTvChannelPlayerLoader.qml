import QtQuick

// "/live-tv/player?channelId=…": the channel player, which first finds the
// channel in the lineup (a black page with a spinner meanwhile).
LiveTvPlayerScreen {
    objectName: "liveTvChannelPlayerLoader"
}
