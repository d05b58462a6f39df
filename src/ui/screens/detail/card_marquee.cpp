/*
 * Keeps a title's overflow, announces changes to it, and works out the sweep time anew at each
 * read.
 */
#include "ui/screens/detail/card_marquee.h"

#include "ui/screens/detail/detail_card_texts.h"

namespace tarvo {

void CardMarqueeTiming::setOverflow(double overflow)
{
    if (overflow == m_overflow)
        return;
    m_overflow = overflow;
    emit overflowChanged();
}

int CardMarqueeTiming::sweepMs() const { return cardMarqueeSweepMs(m_overflow); }

} // namespace tarvo
