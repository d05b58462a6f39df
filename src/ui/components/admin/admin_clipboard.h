#pragma once

#include <QString>

#include <memory>

namespace tarvo {

// Where the API key and log pages put plain text: the system clipboard, or a
// test's stand-in.
class AdminClipboard {
public:
    virtual ~AdminClipboard() = default;
    virtual void setText(const QString &text) = 0;

    static std::shared_ptr<AdminClipboard> system();
};

} // namespace tarvo
