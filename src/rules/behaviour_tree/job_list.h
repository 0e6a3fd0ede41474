#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/collections.h"
#include "base/disposable.h"

namespace Qev::BehaviourTree::Model {

/// Callbacks run by index, so one that is added during a run is called in that same run.
template <class... Args>
class JobList {
public:
    using Job = std::function<void(Args...)>;

    /// The token removes the job, and throws if it is disposed twice.
    Base::Disposable Add(Job job) {
        auto token = std::make_shared<Token>(std::move(job), _tokens);
        _tokens->push_back(token);
        return token;
    }

    void Run(Args... args) const {
        for (size_t index = 0; index < _tokens->size(); ++index) {
            const std::shared_ptr<Token> running = (*_tokens)[index];
            running->job(args...);
        }
    }

    void Clear() { _tokens->clear(); }

private:
    struct Token;
    using Tokens = std::vector<std::shared_ptr<Token>>;

    struct Token final : Base::ISubscription {
        Token(Job job, std::weak_ptr<Tokens> list) : job(std::move(job)), list(std::move(list)) {}

        void Dispose() override {
            if (std::exchange(isDisposed, true)) throw Base::Exception("Already disposed");
            if (const auto tokens = list.lock())
                std::erase_if(*tokens, [this](const auto& each) { return each.get() == this; });
        }

        Job job;
        std::weak_ptr<Tokens> list;
        bool isDisposed = false;
    };

    std::shared_ptr<Tokens> _tokens = std::make_shared<Tokens>();
};

}  // namespace Qev::BehaviourTree::Model
