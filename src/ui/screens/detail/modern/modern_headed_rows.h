#pragma once

// The headed rows of a tab body on the modern detail page (body kinds
// "collectionRows", "peopleSections" and the request-service tab's rows):
// each row with its cards. A box set's cast (0) and crew (1) tabs show one
// row per title with people; a title opens and closes, the first shown one
// opens once, and which are open is kept for the life of the page's item.

#include "ui/screens/detail/classic_detail_page.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

// A headed row of a tab body: one collection of the item's (several
// collections), or one title of a collection with its people (a box set's
// cast and crew tabs, which open and close per title).
struct ModernCardSection {
    QString id;
    QString title;
    int count = 0;
    bool expanded = true;
    bool operator==(const ModernCardSection &) const = default;
};

class ModernHeadedRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of ModernDetailPage")
    Q_PROPERTY(QObject *rows READ rowsObject CONSTANT FINAL)

public:
    explicit ModernHeadedRows(QObject *parent);
    ~ModernHeadedRows() override;

    QObject *rowsObject() const;
    const RecordListModel<ModernCardSection> &rows() const { return *m_rows; }
    // The cards of row `index` (null past the end).
    Q_INVOKABLE QObject *cards(int index) const;
    // A box set's cast or crew title opens or closes; the page rebuilds.
    Q_INVOKABLE void toggle(int index);

    // A rebuild of the page's body for `itemId`: another item forgets which
    // titles were open; no titles are shown until showTitles.
    void begin(const QString &itemId);
    // The body shows the titles of the cast (0) or crew (1) tab.
    void showTitles(int which) { m_titlesTab = which; }
    // Whether title `id` of the shown tab is open; the first one asked opens.
    bool titleOpen(const QString &id);
    void setRows(const QList<ModernCardSection> &rows, const QList<QList<DetailCard>> &cards);
    // No tab is open: no rows.
    void clear() { m_rows->setRows({}); }

signals:
    void rebuildRequested();

private:
    std::unique_ptr<RecordListModel<ModernCardSection>> m_rows;
    std::vector<std::unique_ptr<RecordListModel<DetailCard>>> m_cards;
    QString m_itemId;
    QSet<QString> m_openTitles[2];
    bool m_titlesInitialised[2] = {false, false};
    int m_titlesTab = -1; // which of the two the rows show
};

} // namespace tarvo
