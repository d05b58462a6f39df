/*
 * Turns a stored rating into an editable draft and submits the user's choice through one of three
 * supplied operations. Edits change the draft and then announce it through edited(), so the shown
 * stars, text and button states follow. Submissions all pass through submit(), which holds the
 * busy flag while the operation runs; edits and further submissions are refused meanwhile. Success
 * asks the view to close, while failure sends a message and leaves the draft as it was.
 */
#include "ui/components/dialogs/personal_rating_dialog.h"

#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPersonalRating, "tarvotv.ui.rating")

namespace tarvo {

namespace {

double bounded(double value) { return std::clamp(value, 0.0, 10.0); }

} // namespace

double PersonalRatingDraft::normalized(std::optional<double> rating)
{
    // Clamping cannot repair NaN, and infinity would turn into a full 10, so both count as 0 here.
    if (!rating || !std::isfinite(*rating))
        return 0;
    return bounded(*rating);
}

PersonalRatingDraft PersonalRatingDraft::start(std::optional<double> rating)
{
    // No rating gives {0, changed}, a stored 7 gives {7, unchanged}. A stored NaN also starts at 0
    // but unchanged, because the flag looks only at whether a rating exists.
    return {normalized(rating), !rating.has_value()};
}

PersonalRatingDraft::Star PersonalRatingDraft::star(int index) const
{
    // How much of this star is filled, below 0 or above 1 for stars away from the edge. A rating
    // of 7 is 3.5 stars: star 2 gets 1.5 and is full, star 3 gets 0.5 and is half, star 4 gets
    // -0.5 and is empty.
    const double d = value / 2 - index;
    if (d >= 0.75)
        return Star::full;
    return d >= 0.25 ? Star::half : Star::empty;
}

void PersonalRatingDraft::tapStar(int index, bool leftHalf)
{
    value = bounded(leftHalf ? (index + 0.5) * 2 : (index + 1) * 2.0);
    changed = true;
}

bool PersonalRatingDraft::stepStars(int direction)
{
    // Steps keep an off-grid rating off the grid until an end is reached: 9.8 goes to 10 by
    // clamping, then 9.5. At an end nothing changes, and the draft is not marked as changed.
    if (direction < 0 && value > 0)
        value = bounded(value - 0.5);
    else if (direction > 0 && value < 10)
        value = bounded(value + 0.5);
    else
        return false;
    changed = true;
    return true;
}

void PersonalRatingDraft::decrease()
{
    // Ceil before subtracting makes a fraction drop only to the whole number below it: 7.5 gives
    // 7, and 7 gives 6. increase() mirrors this with floor, so 7.5 gives 8.
    value = bounded(std::ceil(value) - 1);
    changed = true;
}

void PersonalRatingDraft::increase()
{
    value = bounded(std::floor(value) + 1);
    changed = true;
}

std::optional<bool> displayedLike(std::optional<double> rating, std::optional<bool> likes)
{
    // An explicit flag wins even against the number: a dislike stays a dislike beside a rating of
    // 9.
    if (likes)
        return likes;
    if (!rating)
        return std::nullopt;
    return *rating >= 6.5;
}

QString formatPersonalRating(double value, const AppLocalizations &l10n)
{
    // A decimal pattern: up to three decimals, none when whole.
    const double rounded = std::round(value * 1000) / 1000;
    QLocale locale(l10n.localeName());
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form drops trailing zeros, so 7.0 prints as "7" and 6.66666, rounded above, as
    // "6.667".
    return locale.toString(rounded, 'g', QLocale::FloatingPointShortest);
}

PersonalRatingDialogModel::PersonalRatingDialogModel(Style style, std::optional<double> rating,
                                                     std::optional<bool> likes, PersonalRatingOperations operations,
                                                     QObject *parent)
    : QObject(parent)
    , m_style(style)
    , m_rating(rating)
    , m_like(displayedLike(rating, likes))
    , m_operations(std::move(operations))
    , m_draft(PersonalRatingDraft::start(rating))
{
    // Checks the member, since the parameter has already been moved from. Later calls can then run
    // any of the three without testing it.
    if (!m_operations.setThumb || !m_operations.setNumeric || !m_operations.clear)
        throw std::invalid_argument("the personal rating dialog needs its three operations");
}

// Closing the generation tells a submit() still waiting that the model is gone.
PersonalRatingDialogModel::~PersonalRatingDialogModel() { m_lifetime.close(); }

PersonalRatingDialogModel::Style PersonalRatingDialogModel::styleNamed(const QString &name)
{
    if (name == u"stars")
        return Stars;
    return name == u"numeric" ? Numeric : Thumbs;
}

QList<int> PersonalRatingDialogModel::stars() const
{
    QList<int> out;
    for (int i = 0; i < 5; ++i) {
        switch (m_draft.star(i)) {
        case PersonalRatingDraft::Star::full: out.append(FullStar); break;
        case PersonalRatingDraft::Star::half: out.append(HalfStar); break;
        case PersonalRatingDraft::Star::empty: out.append(EmptyStar); break;
        }
    }
    return out;
}

QString PersonalRatingDialogModel::draftText() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    // The draft stays on the ten-point scale in every style; only the text halves it, so 7 reads
    // as 3.5 out of five.
    if (m_style == Stars)
        return l10n.personalRatingOutOfFive(formatPersonalRating(m_draft.value / 2, l10n));
    return l10n.personalRatingOutOfTen(formatPersonalRating(m_draft.value, l10n));
}

void PersonalRatingDialogModel::edited()
{
    // Two signals are needed because the value properties notify through one and the button states
    // through the other.
    emit draftChanged();
    emit stateChanged();
}

void PersonalRatingDialogModel::tapStar(int index, bool leftHalf)
{
    if (m_busy || index < 0 || index > 4)
        return;
    m_draft.tapStar(index, leftHalf);
    edited();
}

bool PersonalRatingDialogModel::starKey(int direction)
{
    if (m_busy || !m_draft.stepStars(direction))
        return false;
    edited();
    return true;
}

void PersonalRatingDialogModel::decrease()
{
    if (!canDecrease())
        return;
    m_draft.decrease();
    edited();
}

void PersonalRatingDialogModel::increase()
{
    if (!canIncrease())
        return;
    m_draft.increase();
    edited();
}

void PersonalRatingDialogModel::submitThumb(bool likes)
{
    if (m_busy)
        return;
    // The lambda copies the operation and its argument, so the running task does not depend on
    // this model's members.
    runDetached(submit([set = m_operations.setThumb, likes] { return set(likes); }), lcPersonalRating,
                "a personal rating");
}

void PersonalRatingDialogModel::save()
{
    if (!canSave() || m_style == Thumbs)
        return;
    runDetached(submit([set = m_operations.setNumeric, value = m_draft.value] { return set(value); }),
                lcPersonalRating, "a personal rating");
}

void PersonalRatingDialogModel::clear()
{
    if (m_busy || !hasClear())
        return;
    runDetached(submit(m_operations.clear), lcPersonalRating, "clearing a personal rating");
}

void PersonalRatingDialogModel::dismissed()
{
    m_open = false;
}

void PersonalRatingDialogModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit stateChanged();
}

QCoro::Task<void> PersonalRatingDialogModel::submit(std::function<QCoro::Task<void>()> operation)
{
    if (m_busy)
        co_return;
    // Set before the first suspension, so a second press finds the model busy.
    setBusy(true);
    const FlowTicket alive = m_lifetime.join(this);
    bool saved = true;
    try {
        co_await operation();
    } catch (const std::exception &error) {
        qCWarning(lcPersonalRating) << "a personal rating was not saved:" << error.what();
        saved = false;
    }
    // The ticket must be tested first: m_open cannot be read once the model is destroyed. After a
    // dismissal the result is dropped without a message.
    if (!alive || !m_open)
        co_return;
    if (saved) {
        // Marked closed before the signal, so handlers already see isOpen() as false.
        m_open = false;
        emit closeRequested();
        setBusy(false);
        co_return;
    }
    emit message(currentAppLocalizations().personalRatingSaveFailed());
    setBusy(false);
}

} // namespace tarvo
