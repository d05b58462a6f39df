#include "ui/screens/detail/detail_hero_texts.h"

namespace tarvo {

DetailHeroTexts::DetailHeroTexts(QObject *parent)
    : QObject(parent)
{
    m_notifier.start();
}

} // namespace tarvo
