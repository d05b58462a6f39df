#include "custom_tv_text_field/tv_keyboard_theme.h"

#include <qml_singletons/qml_singletons.h>

namespace tarvo {

TvKeyboardTheme *TvKeyboardTheme::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<TvKeyboardTheme>(engine, [] { return new TvKeyboardTheme(nullptr); });
}

} // namespace tarvo
