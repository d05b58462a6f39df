/*
 * set() only replaces what the getters read; the page calls publish() afterwards for QML to hear
 * of the change.
 */
#include "ui/screens/detail/modern/modern_up_next_card.h"

namespace tarvo {

ModernUpNextCard::ModernUpNextCard(QObject *parent)
    : QObject(parent)
{
    m_notifier.start();
}

void ModernUpNextCard::set(std::optional<UpNextChoice> choice, QString overview, QString imageUrl)
{
    m_choice = std::move(choice);
    m_overview = std::move(overview);
    m_imageUrl = std::move(imageUrl);
}

} // namespace tarvo
