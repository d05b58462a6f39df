#pragma once

// "/seerr/person/:personId" (classic detail style): a person as the request
// service knows them, over a person view model the page makes when it opens:
// picture, name, department, the birth line with the age, the biography, and
// the titles they appeared in and worked on as two rows of cards.

#include "ui/screens/seerr/seerr_browse_screen_model.h"
#include "ui/components/seerr/seerr_services.h"
#include "ui/screens/seerr/seerr_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class SeerrPersonViewModel;
struct SeerrPersonDetails;

namespace seerr_person {
// "January 5, 1970" (English month names) from an ISO date; none when unreadable.
std::optional<QString> formatDate(const QString &date);
// Whole years from the birthday to `today`; none when unreadable.
std::optional<int> age(const QString &birthday, const QDate &today);
// The birthday with the age, or with the day of death; then the place of
// birth; one line each, empty when none.
QString birthInfo(const SeerrPersonDetails &person, const QDate &today, const AppLocalizations &l10n);
} // namespace seerr_person

class SeerrPersonScreenModel : public SeerrScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showSkeleton READ showSkeleton NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasPerson READ hasPerson NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString department READ department NOTIFY changed)
    Q_PROPERTY(QString birthInfo READ birthInfo NOTIFY changed)
    Q_PROPERTY(QString biography READ biography NOTIFY changed)
    Q_PROPERTY(QString profileUrl READ profileUrl NOTIFY changed)
    Q_PROPERTY(QObject *cast READ cast CONSTANT)
    Q_PROPERTY(QObject *crew READ crew CONSTANT)
    Q_PROPERTY(int castCount READ castCount NOTIFY changed)
    Q_PROPERTY(int crewCount READ crewCount NOTIFY changed)
    Q_PROPERTY(QColor focusColor READ focusColor NOTIFY changed)

public:
    explicit SeerrPersonScreenModel(QObject *parent = nullptr);
    ~SeerrPersonScreenModel() override;

    bool showSkeleton() const;
    QString errorText() const;
    bool hasPerson() const;
    QString name() const;
    QString department() const;
    QString birthInfo() const;
    QString biography() const;
    QString profileUrl() const;
    QObject *cast() const { return m_cast; }
    QObject *crew() const { return m_crew; }
    const QList<SeerrBrowseCard> &castCards() const { return m_castRows; }
    const QList<SeerrBrowseCard> &crewCards() const { return m_crewRows; }
    int castCount() const { return int(m_castRows.size()); }
    int crewCount() const { return int(m_crewRows.size()); }
    QColor focusColor() const;

    // Where a card of the appearances (0) or crew (1) row leads.
    Q_INVOKABLE QString activate(int row, int index) const;
    Q_INVOKABLE void retry();

signals:
    void changed();

protected:
    void begin(const QVariantMap &args) override;

private:
    QCoro::Task<void> init();
    void load();
    void rebuild();

    std::shared_ptr<SeerrPersonViewModel> m_vm;
    RecordListModel<SeerrBrowseCard> *m_cast;
    RecordListModel<SeerrBrowseCard> *m_crew;
    QList<SeerrBrowseCard> m_castRows;
    QList<SeerrBrowseCard> m_crewRows;
    QString m_personId;
    bool m_initialising = true;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
