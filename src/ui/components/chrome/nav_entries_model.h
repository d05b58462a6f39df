#pragma once

#include "ui/components/chrome/nav_entries.h"
#include "util/models/record_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The entries of a navigation bar. A change reports only the entries that
// moved, so a bar keeps the buttons of the others (a libraries entry that
// comes with the libraries adds one button).
class NavEntriesModel : public RecordListModel<NavEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a bar state")

public:
    explicit NavEntriesModel(QObject *parent = nullptr);

    void setEntries(const QList<NavEntry> &entries) { setRows(entries); }
    const QList<NavEntry> &entries() const { return rows(); }
    Q_INVOKABLE int indexOf(const QString &key) const;
};

} // namespace tarvo
