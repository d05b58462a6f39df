#include "custom_tv_text_field/tv_keyboard_theme.h"

#include <QJSEngine>

namespace tarvo {

TvKeyboardTheme *TvKeyboardTheme::instance()
{
    static TvKeyboardTheme *theme = new TvKeyboardTheme;
    return theme;
}

TvKeyboardTheme *TvKeyboardTheme::create(QQmlEngine *, QJSEngine *)
{
    auto *theme = instance();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

} // namespace tarvo
