/*
 * Keeps the rows of a tab body, a card model for each, and which titles stand open. A rebuild runs
 * begin, then showTitles for a cast or crew tab, titleOpen per title and lastly setRows; toggle
 * only changes the open set and asks for such a rebuild through its signal.
 */
#include "ui/screens/detail/modern/modern_headed_rows.h"

namespace tarvo {

namespace {

QList<RecordListModel<ModernCardSection>::Role> modernSectionRoles()
{
    using M = RecordListModel<ModernCardSection>;
    return {M::field("sectionId", &ModernCardSection::id), M::field("title", &ModernCardSection::title),
            M::field("count", &ModernCardSection::count), M::field("expanded", &ModernCardSection::expanded)};
}

} // namespace

ModernHeadedRows::ModernHeadedRows(QObject *parent)
    : QObject(parent), m_rows(std::make_unique<RecordListModel<ModernCardSection>>(modernSectionRoles()))
{
}

ModernHeadedRows::~ModernHeadedRows() = default;

QObject *ModernHeadedRows::rowsObject() const { return m_rows.get(); }

QObject *ModernHeadedRows::cards(int index) const
{
    return index >= 0 && size_t(index) < m_cards.size() ? m_cards[size_t(index)].get() : nullptr;
}

void ModernHeadedRows::toggle(int index)
{
    if (m_titlesTab < 0 || index < 0 || index >= m_rows->rowCount())
        return;
    const QString id = m_rows->at(index).id;
    QSet<QString> &open = m_openTitles[m_titlesTab];
    // remove() returns false when the id was not in the set: the title was closed and now opens.
    if (!open.remove(id))
        open.insert(id);
    emit rebuildRequested();
}

void ModernHeadedRows::begin(const QString &itemId)
{
    m_titlesTab = -1;
    if (m_itemId == itemId)
        return;
    m_itemId = itemId;
    for (int i = 0; i < 2; ++i) {
        m_openTitles[i].clear();
        m_titlesInitialised[i] = false;
    }
}

bool ModernHeadedRows::titleOpen(const QString &id)
{
    // A flag, not an empty set, marks the first call; otherwise closing the sole open title would
    // open one again on the next rebuild. showTitles must have run, as m_titlesTab is the array
    // index.
    if (!m_titlesInitialised[m_titlesTab]) {
        m_titlesInitialised[m_titlesTab] = true;
        m_openTitles[m_titlesTab].insert(id);
    }
    return m_openTitles[m_titlesTab].contains(id);
}

void ModernHeadedRows::setRows(const QList<ModernCardSection> &rows, const QList<QList<DetailCard>> &cards)
{
    m_cards.resize(size_t(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        std::unique_ptr<RecordListModel<DetailCard>> &model = m_cards[size_t(i)];
        if (!model)
            model = std::make_unique<RecordListModel<DetailCard>>(detailCardRoles());
        model->setRows(cards.at(i));
    }
    // Last, so that a delegate made for a new row finds its card model already filled.
    m_rows->setRows(rows);
}

} // namespace tarvo
