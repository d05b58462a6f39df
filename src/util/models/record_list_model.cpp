/*
 * Builds a row's map by walking roleNames() and asking data() for each role, so the map follows
 * whatever roles the model declares.
 */
#include "util/models/record_list_model.h"

namespace tarvo {

QVariantMap RecordListModelBase::get(int row) const
{
    QVariantMap values;
    if (row < 0 || row >= rowCount())
        return values;
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        values.insert(QString::fromUtf8(it.value()), data(at, it.key()));
    return values;
}

} // namespace tarvo
