/*
 * Opens a person page in steps: begin stores the id, init waits for the repository and makes the
 * view model, and load asks it for the person. Each change of the view model runs rebuild, which
 * turns the credits into cards for the two list models and keeps the same rows for activate and
 * the counts. The text getters read the view model's state directly and give empty values until
 * hasPerson holds. The date helpers in seerr_person keep no state and take today's date as an
 * argument.
 */
#include "ui/screens/seerr/seerr_person_screen_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "data/viewmodels/seerr_collection_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/seerr/seerr_discover_layout.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QStringList>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrPerson, "tarvotv.seerr.person")

namespace seerr_person {

namespace {
std::optional<QDate> parsedDate(const QString &text)
{
    // The first ten characters are the date part, so "1970-01-05T00:00:00Z" is read as 1970-01-05.
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
} // namespace

std::optional<QString> formatDate(const QString &date)
{
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    const std::optional<QDate> d = parsedDate(date);
    if (!d)
        return std::nullopt;
    // QDate counts months from 1 and the array from 0, hence the - 1.
    return QString::fromLatin1(months[d->month() - 1]) + QLatin1Char(' ') + QString::number(d->day())
           + QStringLiteral(", ") + QString::number(d->year());
}

std::optional<int> age(const QString &birthday, const QDate &today)
{
    const std::optional<QDate> born = parsedDate(birthday);
    if (!born)
        return std::nullopt;
    int years = today.year() - born->year();
    // Takes a year off while this year's birthday is still ahead: born 1970-06-15, the age on
    // 2024-06-14 is 54 - 1 = 53, and a day later 54. Someone born on February 29 gains the year on
    // March 1 in a common year.
    if (today.month() < born->month() || (today.month() == born->month() && today.day() < born->day()))
        --years;
    return years;
}

QString birthInfo(const SeerrPersonDetails &person, const QDate &today, const AppLocalizations &l10n)
{
    QStringList lines;
    if (person.birthday && !person.birthday->isEmpty()) {
        // An unreadable birthday drops the whole line, the day of death included, but the place of
        // birth is still added below.
        if (const std::optional<QString> born = formatDate(*person.birthday)) {
            if (person.deathday && !person.deathday->isEmpty()) {
                // An unreadable day of death is shown as it came. With a day of death no age is
                // given, since age() counts up to today.
                lines << *born + QStringLiteral(" — ") + formatDate(*person.deathday).value_or(*person.deathday);
            } else if (const std::optional<int> years = age(*person.birthday, today)) {
                lines << *born + QStringLiteral(" (") + l10n.ageValue(*years) + QLatin1Char(')');
            } else {
                lines << *born;
            }
        }
    }
    if (person.placeOfBirth && !person.placeOfBirth->isEmpty())
        lines << *person.placeOfBirth;
    return lines.join(QLatin1Char('\n'));
}

} // namespace seerr_person

// Both list models are made once and owned through their parent. The cast and crew properties are
// CONSTANT, so later changes replace the rows and not the models.
SeerrPersonScreenModel::SeerrPersonScreenModel(QObject *parent)
    : SeerrScreenModel(parent)
    , m_cast(new RecordListModel<SeerrBrowseCard>(seerrCardRoles(), this))
    , m_crew(new RecordListModel<SeerrBrowseCard>(seerrCardRoles(), this))
{
}

SeerrPersonScreenModel::~SeerrPersonScreenModel()
{
    // Closed first, so that an init still waiting for the repository stops when it resumes.
    m_lifetime.close();
    if (m_vm) {
        // Disconnected before dispose, so that a change signalled during disposal cannot call
        // rebuild on an object being destroyed.
        disconnect(m_vm.get(), nullptr, this, nullptr);
        m_vm->dispose();
    }
}

void SeerrPersonScreenModel::begin(const QVariantMap &args)
{
    // Stored before init starts, because init may get as far as load without suspending.
    m_personId = args.value(QStringLiteral("personId")).toString();
    runDetached(init(), lcSeerrPerson, "opening a person");
}

QCoro::Task<void> SeerrPersonScreenModel::init()
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository =
        co_await seerrRepositoryOrNone(m_services, lcSeerrPerson(), "no person for this session:");
    // Nothing of this object may be touched after the wait until the ticket has been checked.
    if (!ticket)
        co_return;
    // Cleared before rebuild emits changed, or the view would read showSkeleton as still
    // initialising.
    m_initialising = false;
    if (!repository) {
        emit changed();
        co_return;
    }
    m_vm = std::make_shared<SeerrPersonViewModel>(repository);
    // Connected before the load starts, so that none of its changes is missed; the direct rebuild
    // shows the state as it is before loading.
    connect(m_vm.get(), &SeerrPersonViewModel::changed, this, &SeerrPersonScreenModel::rebuild);
    rebuild();
    load();
}

// Shared by init and retry. An id that is not a whole number leads to no load, and neither does a
// retry made before the view model exists.
void SeerrPersonScreenModel::load()
{
    bool ok = false;
    const qint64 id = m_personId.toLongLong(&ok);
    if (m_vm && ok)
        runDetached(m_vm->load(id), lcSeerrPerson, "loading a person");
}

// Rebuilds both rows in full from the view model's state at each change; without a view model they
// become empty.
void SeerrPersonScreenModel::rebuild()
{
    const QString root = m_services ? m_services->movieDatabaseImageRoot : QString();
    const auto cards = [&root](const std::vector<SeerrDiscoverItem> &credits, bool castRow) {
        QList<SeerrBrowseCard> rows;
        for (const SeerrDiscoverItem &credit : credits) {
            SeerrBrowseCard card;
            card.key = QString::number(credit.id);
            card.title = credit.title ? *credit.title : credit.name.value_or(QString());
            // An appearance shows the character. Crew work shows the job, or the department when
            // the job is missing or empty.
            card.subtitle = castRow ? credit.character.value_or(QString())
                                    : (credit.job && !credit.job->isEmpty() ? *credit.job : credit.department.value_or(QString()));
            card.imageUrl = seerr_discover::movieDatabaseImage(root, QStringLiteral("/t/p/w342"), credit.posterPath)
                                .value_or(QString());
            // activate passes this type on to the destination, so a credit without one is treated
            // as a movie.
            card.mediaType = credit.mediaType && !credit.mediaType->isEmpty() ? *credit.mediaType : QStringLiteral("movie");
            // -1 marks a credit without a known status, which keeps it apart from a status of 0.
            card.status = credit.mediaInfo && credit.mediaInfo->status ? int(*credit.mediaInfo->status) : -1;
            rows << card;
        }
        return rows;
    };
    m_castRows = m_vm ? cards(m_vm->state().cast, true) : QList<SeerrBrowseCard>();
    m_crewRows = m_vm ? cards(m_vm->state().crew, false) : QList<SeerrBrowseCard>();
    // The models get the same rows that activate reads, so an index from the view names the same
    // card in both. changed comes last, when both rows and counts agree.
    m_cast->setRows(m_castRows);
    m_crew->setRows(m_crewRows);
    emit changed();
}

// Also true while there is no view model. The getters below test this first and may therefore use
// m_vm without a null check of their own.
bool SeerrPersonScreenModel::showSkeleton() const
{
    return m_initialising || !m_vm || m_vm->state().isLoading;
}

QString SeerrPersonScreenModel::errorText() const
{
    if (showSkeleton() || !m_vm->state().error)
        return {};
    return describeError(m_vm->state().error, currentAppLocalizations());
}

// An error outranks a person already in the state, so errorText and the person's details are not
// shown together.
bool SeerrPersonScreenModel::hasPerson() const
{
    return !showSkeleton() && !m_vm->state().error && m_vm->state().person.has_value();
}

// hasPerson guarantees that the optional holds a value before it is read; the getters below depend
// on the same test.
QString SeerrPersonScreenModel::name() const { return hasPerson() ? m_vm->state().person->name : QString(); }

QString SeerrPersonScreenModel::department() const
{
    return hasPerson() ? m_vm->state().person->knownForDepartment.value_or(QString()) : QString();
}

QString SeerrPersonScreenModel::birthInfo() const
{
    return hasPerson() ? seerr_person::birthInfo(*m_vm->state().person, QDate::currentDate(), currentAppLocalizations())
                       : QString();
}

QString SeerrPersonScreenModel::biography() const
{
    return hasPerson() ? m_vm->state().person->biography.value_or(QString()) : QString();
}

QString SeerrPersonScreenModel::profileUrl() const
{
    // The image root comes from the services, so without them there is no address to build.
    if (!hasPerson() || !m_services)
        return {};
    return seerr_discover::movieDatabaseImage(m_services->movieDatabaseImageRoot, QStringLiteral("/t/p/w500"),
                                              m_vm->state().person->profilePath)
        .value_or(QString());
}

QColor SeerrPersonScreenModel::focusColor() const { return seerrFocusColor(m_services); }

QString SeerrPersonScreenModel::activate(int row, int index) const
{
    // Row 0 is the cast and any other number the crew. An index outside the row gives an empty
    // string in place of a destination.
    const QList<SeerrBrowseCard> &cards = row == 0 ? m_castRows : m_crewRows;
    if (index < 0 || index >= cards.size())
        return {};
    return Destinations::seerrMedia(cards.at(index).key, cards.at(index).mediaType);
}

// Loads again on the existing view model, which keeps its connection to rebuild.
void SeerrPersonScreenModel::retry() { load(); }

} // namespace tarvo
