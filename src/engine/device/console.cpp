/*
 * Prints developer messages to standard error, then passes each to the subscribed handlers on the
 * calling thread. LogException folds an error and its causes into one entry for Write. One mutex
 * guards the handler list, and it is released before a handler runs.
 */
#include "engine/device/console.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "base/errors.h"

namespace Engine {
namespace {

using Handler = std::shared_ptr<std::function<void(const ConsoleEntry&)>>;

struct Listeners {
    std::mutex mutex;
    std::vector<Handler> handlers;
};

// Never destroyed, because static objects may hold a subscription.
Listeners& Shared() {
    static auto* const listeners = new Listeners();
    return *listeners;
}

// A copy, so a handler may log, subscribe or unsubscribe without deadlock; it may also still be
// called just after its removal.
std::vector<Handler> CurrentHandlers() {
    const std::lock_guard lock(Shared().mutex);
    return Shared().handlers;
}

/// The type and message of the error, and of each error that caused it: the first seldom tells enough.
std::string DescribeWithCauses(const std::exception_ptr& error) {
    std::string text = Base::TypeNameOf(error) + ": " + Base::MessageOf(error);
    // A cause of another type is still described, but ends the chain.
    for (const auto* known = Base::ErrorAs<Base::Exception>(error); known && known->inner();
         known = Base::ErrorAs<Base::Exception>(known->inner())) {
        text += "\n ---> " + Base::TypeNameOf(known->inner()) + ": " + Base::MessageOf(known->inner());
    }
    return text;
}

}  // namespace

void Console::LogException(const std::exception_ptr& error) {
    Write({ConsoleEntryKind::Exception, DescribeWithCauses(error), Base::OriginOf(error)});
}

void Console::Write(const ConsoleEntry& entry) {
    // Indexed by ConsoleEntryKind, so the order must match.
    constexpr const char* kPrefixes[] = {"", "warning: ", "error: ", "exception: "};
    std::fprintf(stderr, "%s%s%s%s\n", kPrefixes[static_cast<int>(entry.kind)], entry.message.c_str(),
                 entry.stackTrace.empty() ? "" : "\n", entry.stackTrace.c_str());
    for (const Handler& handler : CurrentHandlers()) (*handler)(entry);
}

Base::Disposable Console::OnEntry(std::function<void(const ConsoleEntry&)> handler) {
    const std::lock_guard lock(Shared().mutex);
    const std::weak_ptr token =
        Shared().handlers.emplace_back(std::make_shared<Handler::element_type>(std::move(handler)));
    return Base::Disposable::CreateSubscription([token] {
        // Declared before the lock, so the handler is destroyed after the mutex is released and
        // its destructor may use the console.
        const Handler removed = token.lock();
        const std::lock_guard removing(Shared().mutex);
        std::erase(Shared().handlers, removed);
    });
}

}  // namespace Engine
