#pragma once

#include <QObject>

namespace tarvo {

// Scales mouse-wheel scrolling for the whole application by the user's
// sensitivity. Trackpad and touch scrolling pass unchanged.
class ScrollSensitivityBinding : public QObject {
    Q_OBJECT
public:
    // Installs the binding on the application once and returns it.
    static ScrollSensitivityBinding &ensureInitialized();
    // The installed binding's multiplier; 1.0 when none is installed.
    static double current();

    double multiplier() const { return m_multiplier; }
    // Values not above zero are ignored.
    void setMultiplier(double multiplier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollSensitivityBinding(QObject *parent = nullptr);
    double m_multiplier = 1.0;
    bool m_forwarding = false;
};

} // namespace tarvo
