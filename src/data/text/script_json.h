#pragma once

// Text that crosses into and out of a web page's script: a string written
// as a script literal, and the messages the embedded video player posts.

#include <QString>

#include <optional>

namespace tarvo {

// The text as a JSON string literal (quotes included) that is also safe
// inside an HTML script element: "<", ">" and "&" are escaped.
QString scriptJsonText(const QString &text);

// One message of the embedded player: its event, its data read as a whole
// number (-1 when it is none), and the video it is about (empty when it names
// none).
struct EmbeddedPlayerMessage {
    QString event;
    int data = -1;
    QString videoId;
    bool operator==(const EmbeddedPlayerMessage &) const = default;
};
// None unless the text is a JSON object.
std::optional<EmbeddedPlayerMessage> embeddedPlayerMessageOf(const QString &message);

} // namespace tarvo
