/*
 * Cross-fades between two layer slots by moving an index, not by copying sources. setSource()
 * starts a fade or parks the source in m_pending; when the animation ends, fadeFinished() swaps
 * the roles and starts the parked source if one is due.
 */
#include "ui/components/images/backdrop_switcher.h"

namespace tarvo {

BackdropSwitcher::BackdropSwitcher(QObject *parent)
    : QObject(parent)
{
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(m_fadeDuration);
    // Values reported while no fade runs are ignored, so they cannot disturb the progress set by
    // hand.
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (fading())
            setProgress(value.toReal());
    });
    connect(&m_fade, &QAbstractAnimation::finished, this, &BackdropSwitcher::fadeFinished);
}

void BackdropSwitcher::setFadeDuration(int ms)
{
    ms = std::max(0, ms);
    if (ms == m_fadeDuration)
        return;
    m_fadeDuration = ms;
    m_fade.setDuration(ms);
    emit fadeDurationChanged();
}

void BackdropSwitcher::setSource(const QString &source)
{
    const bool first = !m_started;
    m_started = true;
    if (source != m_source) {
        m_source = source;
        emit sourceChanged();
    }
    if (first) {
        // The first image shows at once.
        m_layers[m_current] = source;
        emit layersChanged();
        return;
    }
    // With A shown and B fading in, the target is B: setting C parks C, and setting B again
    // forgets it.
    const QString target = fading() ? incoming() : current();
    if (source == target) {
        m_pending.clear(); // back to the image that is already coming
        return;
    }
    if (!m_pending.isEmpty() && source == m_pending)
        return;
    // Clearing does not fade: both layers and the parked source go at once.
    if (source.isEmpty()) {
        m_fade.stop();
        m_layers[0].clear();
        m_layers[1].clear();
        m_pending.clear();
        setProgress(0);
        emit layersChanged();
        return;
    }
    if (fading())
        m_pending = source;
    else
        startFade(source);
}

void BackdropSwitcher::startFade(const QString &source)
{
    m_layers[1 - m_current] = source;
    setProgress(0);
    m_fade.stop();
    m_fade.start();
    // Emitted after the start, because fading is announced by this signal and must already read
    // true.
    emit layersChanged();
}

void BackdropSwitcher::completeFade()
{
    if (!fading())
        return;
    m_fade.stop(); // a stopped animation does not report finished
    fadeFinished();
}

void BackdropSwitcher::fadeFinished()
{
    const QString next = m_pending;
    // Compared before the index moves, while incoming() still names the layer that has just faded
    // in.
    const bool due = !next.isEmpty() && next != incoming();
    // The faded-in layer becomes the current one; the old layer is dropped.
    m_layers[m_current].clear();
    m_current = 1 - m_current;
    m_pending.clear();
    setProgress(0);
    if (due) {
        startFade(next);
        return;
    }
    emit layersChanged();
}

void BackdropSwitcher::setProgress(qreal progress)
{
    // qFuzzyCompare is of no use against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    emit fadeProgressChanged();
}

} // namespace tarvo
