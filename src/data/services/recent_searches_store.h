#pragma once

// The user's last twelve search texts, newest first, kept in the preference
// store under "recent_searches_v1" for every server and user alike.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace tarvo {

class PreferenceStore;

class RecentSearchesStore {
public:
    static constexpr int kMaxEntries = 12;
    static QString preferenceKey() { return QStringLiteral("recent_searches_v1"); }

    explicit RecentSearchesStore(PreferenceStore &store);

    // Trimmed, without empty texts and without repeats ignoring case; read anew on every call.
    QStringList recent() const;
    // Puts the trimmed text first and drops an older spelling of it; a blank text changes nothing.
    QCoro::Task<void> add(QString text);

private:
    PreferenceStore &m_store;
};

} // namespace tarvo
