#include "ui/screens/home/mediabar/media_bar_text_fit.h"

#include "ui/components/media/media_bar_rules.h"

#include <QFont>
#include <QFontMetricsF>

namespace tarvo {

QString MediaBarTextFit::spineTitle(const QString &title, double maxWidth, const QFont &font) const
{
    const QFontMetricsF metrics(font);
    return mediabar::truncateTitleToLastWord(title.toUpper(), maxWidth,
                                             [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
}

} // namespace tarvo
