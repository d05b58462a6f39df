/*
 * Holds which settings panel is open and computes the sizes, slider values, picker choices and row
 * lookups that settings pages need. The panel state is the only state, and its two properties
 * share one change signal. Everything else is static and works from its arguments, the item tree
 * or font metrics. The sizing functions build on each other: the screen gives the widest bubble,
 * the label's width fits it, and the title beside it may narrow it further.
 */
#include "ui/components/settings/settings_tiles.h"

#include "util/focus/dpad_keys.h"

#include <qml_singletons/qml_singletons.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tarvo {

SettingsTiles *SettingsTiles::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<SettingsTiles>(engine, [] { return new SettingsTiles(nullptr); });
}

void SettingsTiles::setPanelOpen(bool open)
{
    // Returning on an unchanged value keeps bindings from being re-evaluated for nothing.
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    emit panelOpenChanged();
}

void SettingsTiles::setActivePanel(QObject *panel)
{
    if (panel == m_activePanel)
        return;
    // The pointer is a QPointer, so it reads as null once the panel is destroyed, even if nobody
    // clears it here.
    m_activePanel = panel;
    emit panelOpenChanged();
}

QString SettingsTiles::fontFamily()
{
    return QStringLiteral("Noto Sans");
}

QQuickItem *SettingsTiles::rowFor(QQuickItem *page, const QString &key)
{
    if (!page || key.isEmpty())
        return nullptr;
    const auto matches = [&key](const QQuickItem *item) {
        const QVariant searchKey = item->property("searchKey");
        // A non-empty "searchKey" decides alone: when it differs from the wanted key, the item's
        // "key" is not tried.
        if (searchKey.isValid() && !searchKey.toString().isEmpty())
            return searchKey.toString() == key;
        const QVariant own = item->property("key");
        return own.isValid() && own.toString() == key;
    };
    // Depth first in child order: the page's order from the top.
    QList<QQuickItem *> todo = page->childItems();
    // The list is used as a stack and taken from its end, so children go in reversed. With
    // children a and b, a is popped first, and its own children are then pushed above b and
    // visited before it.
    std::reverse(todo.begin(), todo.end());
    while (!todo.isEmpty()) {
        QQuickItem *item = todo.takeLast();
        // Skipping here also drops everything below the hidden item, as its children are never
        // pushed.
        if (!item->isVisible())
            continue;
        if (item->activeFocusOnTab() && matches(item))
            return item;
        QList<QQuickItem *> children = item->childItems();
        std::reverse(children.begin(), children.end());
        todo.append(children);
    }
    return nullptr;
}

QFont SettingsTiles::inheritedFont(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        // Controls (and the items of popups) carry the font their children inherit.
        if (p->inherits("QQuickControl")) {
            // The class is matched by name and the font read as a property, which needs no private
            // Qt Quick Controls header.
            const QVariant font = p->property("font");
            if (font.canConvert<QFont>())
                return font.value<QFont>();
        }
    }
    // A plain QQuickWindow has no "font" property; the variant is then invalid, cannot convert,
    // and the application's font is used.
    if (item && item->window()) {
        const QVariant font = item->window()->property("font");
        if (font.canConvert<QFont>())
            return font.value<QFont>();
    }
    return QGuiApplication::font();
}

bool SettingsTiles::lightensPageBackground(const QString &idiom)
{
    return idiom == QLatin1String("iosMobile") || idiom == QLatin1String("macDesktop");
}

int SettingsTiles::sliderStep(double minimum, double maximum, int divisions)
{
    if (divisions < 1)
        return 1;
    // 0 to 100 in 8 divisions is 12.5, rounded to 13. 0 to 1 in 10 divisions rounds to 0 and is
    // raised to 1, so a key press still moves the value.
    return std::max(1, int(std::lround((maximum - minimum) / divisions)));
}

int SettingsTiles::sliderKeyValue(int current, double minimum, double maximum, int divisions, int direction)
{
    const int step = sliderStep(minimum, maximum, divisions);
    const int next = current + (direction < 0 ? -step : step);
    // With bounds 0 to 100 and a step of 10, a press up from 95 stops at 100. The minimum must not
    // exceed the maximum, as std::clamp requires.
    return std::clamp(next, int(std::lround(minimum)), int(std::lround(maximum)));
}

int SettingsTiles::sliderKeyDirection(int key, bool mirrored)
{
    const int towardRight = DpadKeys::isRightKey(key) ? 1 : DpadKeys::isLeftKey(key) ? -1 : 0;
    return mirrored ? -towardRight : towardRight;
}

int SettingsTiles::initialIndex(const QVariantList &values, const QVariant &current)
{
    const qsizetype index = values.indexOf(current);
    return index < 0 ? 0 : int(index);
}

QVariant SettingsTiles::shownValue(const QVariant &stored, const QVariantList &offered)
{
    // The empty test also protects first() below, which must not be called on an empty list.
    if (offered.isEmpty() || offered.contains(stored))
        return stored;
    return offered.first();
}

double SettingsTiles::selectionBubbleWidth(double screenWidth)
{
    return std::clamp(screenWidth * 0.42, 120.0, 280.0);
}

namespace {

constexpr double kBubblePadding = 24; // 10 on each side of the label, and a little air
constexpr double kBubbleLabelInset = 20;
constexpr double kPillWidth = 72;
constexpr double kTitleGap = 12;

} // namespace

double SettingsTiles::fittedSelectionBubbleWidth(double screenWidth, double labelWidth, double maxWidth)
{
    const double widest = std::min(selectionBubbleWidth(screenWidth), maxWidth);
    // On a 500 wide screen with ample room the limit is 210: a label of 150 gives 174, and one of
    // 30 gives 54, raised to 72. The outer minimum wins, so a tile that leaves only 60 gets 60.
    return std::min(widest, std::max(kPillWidth, std::ceil(labelWidth) + kBubblePadding));
}

int SettingsTiles::wrappedLineCount(const QString &text, const QFont &font, double width)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line needs a width before the next one is created. The floor of 1 lets a zero or
        // negative width still place text, giving a high line count instead of an invalid layout.
        line.setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    return lines;
}

double SettingsTiles::selectionBubbleWidthBesideTitle(double screenWidth, const QString &label, const QFont &labelFont,
                                                      double maxWidth, const QString &title, const QFont &titleFont,
                                                      double sharedRoom)
{
    const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
    double width = fittedSelectionBubbleWidth(screenWidth, labelWidth, maxWidth);
    // Without shared room or a title there is nothing to make way for, so the fitted width stands.
    if (sharedRoom <= 0 || title.isEmpty())
        return width;
    // A pixel of slack: the view lays text out with its own metrics.
    const auto titleFits = [&](double bubble) {
        return wrappedLineCount(title, titleFont, sharedRoom - kTitleGap - bubble - 1) <= 2;
    };
    const auto labelFits = [&](double bubble) {
        return wrappedLineCount(label, labelFont, bubble - kBubbleLabelInset - 1) <= 3;
    };
    constexpr double step = 4;
    // The next width is tested before it is taken, so narrowing never breaks the label's limit or
    // goes below 72. From 174 the bubble can shrink to 74 at the least, since 70 would be too
    // narrow.
    while (!titleFits(width) && width - step >= kPillWidth && labelFits(width - step))
        width -= step;
    return width;
}

bool SettingsTiles::panelTakesFullWidth(double screenWidth, bool wide, bool phoneLayout)
{
    return phoneLayout || (wide && screenWidth < 720);
}

double SettingsTiles::panelWidth(double screenWidth, bool wide, bool phoneLayout)
{
    if (panelTakesFullWidth(screenWidth, wide, phoneLayout))
        return screenWidth;
    // A wide panel that gets here has a screen of at least 720, so 720 - 48 = 672 is already
    // capped to 560. A narrow one on a 400 wide screen gets 384.
    return wide ? std::clamp(screenWidth - 48, 480.0, 560.0) : std::clamp(screenWidth - 16, 320.0, 420.0);
}

double SettingsTiles::panelCornerRadius(double screenWidth, bool wide, bool phoneLayout)
{
    return panelTakesFullWidth(screenWidth, wide, phoneLayout) ? 0 : 16;
}

} // namespace tarvo
