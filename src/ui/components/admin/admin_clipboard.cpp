/*
 * Puts text on the system clipboard through Qt, behind the interface that callers hold; when Qt
 * has no clipboard to give, the call does nothing.
 */
#include "ui/components/admin/admin_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarvo {

namespace {

class SystemAdminClipboard final : public AdminClipboard {
public:
    void setText(const QString &text) override
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

} // namespace

std::shared_ptr<AdminClipboard> AdminClipboard::system() { return std::make_shared<SystemAdminClipboard>(); }

} // namespace tarvo
