/*
 * Holds copies of two stored preferences for the page to read. They are filled by read() when a
 * store is given or replaced; an accepted tap changes the copy, announces it and then starts a
 * detached write, so the display does not wait for storage. Both kinds of tap share one throttle.
 */
#include "ui/screens/detail/person_display_settings.h"

#include "data/viewmodels/item_detail_view_model.h"
#include "preference/user_preferences.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPersonDisplay, "tarvotv.detail.person")

namespace tarvo {

PersonDisplaySettings::PersonDisplaySettings(QObject *parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
}

PersonDisplaySettings::PersonDisplaySettings(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                                             QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
    , m_clock(std::move(clock))
{
    read();
}

PersonDisplaySettings::~PersonDisplaySettings() = default;

void PersonDisplaySettings::setViewModel(ItemDetailViewModel *viewModel)
{
    if (viewModel == m_viewModel)
        return;
    m_viewModel = viewModel;
    m_preferences = viewModel ? viewModel->preferences() : nullptr;
    // Without a view model this resets the copies to an empty option and false; its signal also
    // announces viewModel itself.
    read();
}

void PersonDisplaySettings::read()
{
    m_sortOption = m_preferences ? m_preferences->get(UserPreferences::personPageSortOption) : QString();
    m_groupItems = m_preferences && m_preferences->get(UserPreferences::personPageGroupItems);
    emit changed();
}

bool PersonDisplaySettings::throttled()
{
    const qint64 now = m_clock->elapsedMs();
    // Taps at 1000, 1200 and 1350 ms: the second is dropped, the third accepted, being measured
    // from 1000.
    if (m_lastTapAt && now - *m_lastTapAt < 300)
        return true;
    m_lastTapAt = now;
    return false;
}

void PersonDisplaySettings::chooseSort(const QString &option)
{
    // The store is tested first, so a tap without one does not start the throttle's window.
    if (!m_preferences || throttled())
        return;
    m_sortOption = option;
    emit changed();
    runDetached(m_preferences->set(UserPreferences::personPageSortOption, option), lcPersonDisplay, "sort option");
}

void PersonDisplaySettings::toggleGroup()
{
    if (!m_preferences || throttled())
        return;
    m_groupItems = !m_groupItems;
    emit changed();
    runDetached(m_preferences->set(UserPreferences::personPageGroupItems, m_groupItems), lcPersonDisplay, "grouping");
}

} // namespace tarvo
