#pragma once

// One request of an administration page to one of its repositories, with
// what it throws caught: the page checks its ticket after the await, then
// tells the failure or shows the value. A page that was given no repository
// gets a StateError as the failure and sends nothing; a page whose server
// offers no such administration (no repository for it) names
// UnsupportedOperationError instead: `adminRequest<UnsupportedOperationError>(…)`.
//
//     const AdminReply<QString> reply =
//         co_await adminRequest(m_services.maintenance, &AdminMaintenanceRepository::logContent, name);
//     if (!ticket)
//         co_return;
//
// The arguments are copied into the request, so a page may pass its members.

#include <server_core/errors.h>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace tarvo {

// What one request gave: its value (default-made when it failed) or what it threw.
template <class T>
struct AdminReply {
    T value{};
    std::exception_ptr failure;
};

template <>
struct AdminReply<void> {
    std::exception_ptr failure;
};

// The value type of the task `method` returns on a `Repository`.
template <class Repository, class Method, class... Args>
using AdminRequestResult = typename std::invoke_result_t<Method, Repository &, Args &...>::value_type;

template <class Missing>
[[noreturn]] void throwMissingRepository()
{
    if constexpr (std::is_same_v<Missing, UnsupportedOperationError>)
        throw Missing("Admin not supported on Emby yet");
    else
        throw Missing("The administration page has no repository");
}

template <class Missing = StateError, class Repository, class Method, class... Args>
QCoro::Task<AdminReply<AdminRequestResult<Repository, Method, Args...>>>
adminRequest(std::shared_ptr<Repository> repository, Method method, Args... args)
{
    using Result = AdminRequestResult<Repository, Method, Args...>;
    AdminReply<Result> reply;
    try {
        if (!repository)
            throwMissingRepository<Missing>();
        if constexpr (std::is_void_v<Result>)
            co_await std::invoke(method, *repository, args...);
        else
            reply.value = co_await std::invoke(method, *repository, args...);
    } catch (...) {
        reply.failure = std::current_exception(); // the page tells it
    }
    co_return reply;
}

} // namespace tarvo
