#pragma once

// Fetches a test answers by hand, in the order it chooses, for the cached
// queries and the folder browser; the English texts the tables compare with.

#include "l10n/app_localizations.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace tarvo::test {

// The English catalogue, whatever the machine's language.
inline AppLocalizations englishTexts()
{
    return appLocalizationsForLocaleIndex(int(AppLocalizations::supportedLocales().indexOf(QStringLiteral("en"))));
}

template <class T>
class HeldFetches {
public:
    // One fetch: it waits until answered or failed.
    QCoro::Task<T> next()
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        m_pending.append(promise);
        ++m_running;
        m_maxRunning = std::max(m_maxRunning, m_running);
        QFuture<T> future = promise->future();
        try {
            T value = co_await future;
            --m_running;
            co_return value;
        } catch (...) {
            --m_running;
            throw;
        }
    }
    int asked() const { return int(m_pending.size()); }
    int running() const { return m_running; }
    int maxRunning() const { return m_maxRunning; }
    void answer(int index, T value)
    {
        m_pending.at(index)->addResult(std::move(value));
        m_pending.at(index)->finish();
    }
    void fail(int index, const char *why = "refused")
    {
        m_pending.at(index)->setException(std::make_exception_ptr(std::runtime_error(why)));
        m_pending.at(index)->finish();
    }

private:
    QList<std::shared_ptr<QPromise<T>>> m_pending;
    int m_running = 0;
    int m_maxRunning = 0;
};

} // namespace tarvo::test
