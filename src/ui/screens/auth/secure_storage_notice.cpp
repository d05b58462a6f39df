#include "ui/screens/auth/secure_storage_notice.h"

#include "auth/store/credential_store.h"

#include "signal_wait/await_signal_once.h"

namespace tarvo {

bool SecureStorageNotice::due(CredentialStore *credentials)
{
    return credentials && credentials->consumeSecureStorageUnavailable();
}

QCoro::Task<> SecureStorageNotice::shown()
{
    // Connected before the request: a view that closes at once is heard.
    QCoro::Task<bool> closing = awaitSignalOnce(this, &SecureStorageNotice::closed);
    emit requested();
    co_await std::move(closing);
}

} // namespace tarvo
