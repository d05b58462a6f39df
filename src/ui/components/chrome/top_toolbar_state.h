#pragma once

#include "ui/components/chrome/nav_bar_state.h"

namespace tarvo {

// The top toolbar's state: its heights and the focus rules toward the page.
class TopToolbarState : public NavBarState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double baseHeight READ baseHeight NOTIFY layoutChanged)
    Q_PROPERTY(double height READ height NOTIFY layoutChanged)
    Q_PROPERTY(double musicBarExtraHeight READ musicBarExtraHeight NOTIFY layoutChanged)

public:
    // QML: the services and chrome of the engine that makes it.
    explicit TopToolbarState(QObject *parent = nullptr);
    TopToolbarState(ChromeServices &services, NavigationChrome &chrome, QObject *parent = nullptr);
    ~TopToolbarState() override;

    // 95 on TV, 60 on a phone, 80 otherwise.
    static double baseHeightFor(int formFactor);
    // With the music bar while a track is current.
    double heightFor(int formFactor) const;
    double baseHeight() const;
    double height() const;
    double musicBarExtraHeight() const;

    // The toolbar scope's focus changed.
    Q_INVOKABLE void setScopeFocused(bool focused);
    // Left/right between the toolbar's buttons by screen position within the
    // same part (music bar or not); false at either end.
    Q_INVOKABLE bool moveWithinToolbar(bool right, QQuickItem *from = nullptr);
    // Leaving the toolbar downwards: the detail page's button, the home rows'
    // entry, the remembered focus, then the first focusable node below.
    Q_INVOKABLE void restoreFocusBelowToolbar();

signals:
    void layoutChanged();

private:
    void attached() override;
    bool tvLayout() const override;
    void moveFocusDown(int attempt);
    bool usableOutside(QQuickItem *item) const;
};

} // namespace tarvo
