/*
 * Decides whether the keyring warning is due and turns showing it into something a coroutine can
 * wait for.
 */
#include "ui/screens/auth/secure_storage_notice.h"

#include "auth/store/credential_store.h"
#include "ui/screens/auth/auth_screen_services.h"

#include "signal_wait/await_signal_once.h"

namespace tarvo {

bool SecureStorageNotice::due(const AuthScreenServices &services)
{
    // The mark is consumed before the flag is read, so it is gone even when the warning was
    // already shown. Without a flag, nothing limits the repeats.
    if (!services.credentials || !services.credentials->consumeSecureStorageUnavailable())
        return false;
    if (services.secureStorageWarned) {
        if (*services.secureStorageWarned)
            return false;
        *services.secureStorageWarned = true;
    }
    return true;
}

QCoro::Task<> SecureStorageNotice::shown()
{
    // Connected before the request: a view that closes at once is heard.
    QCoro::Task<bool> closing = awaitSignalOnce(this, &SecureStorageNotice::closed);
    emit requested();
    co_await std::move(closing);
}

} // namespace tarvo
