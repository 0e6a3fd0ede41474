#pragma once

#include "meta/models/models_fwd.h"

namespace Qev::Jub::Meta::Model {

/// A clock that can run actions later.
class IScheduler {
public:
    virtual ~IScheduler() = default;

    virtual Base::DateTime Now() const = 0;
    virtual Base::Disposable Schedule(Base::TimeSpan dueTime, std::function<void()> action) const = 0;
};

/// Reads the rules' clock, and waits in real time.
class TimeContextScheduler final : public IScheduler {
public:
    explicit TimeContextScheduler(std::shared_ptr<IPlayRules> rules) : _rules(std::move(rules)) {}

    Base::DateTime Now() const override;
    Base::Disposable Schedule(Base::TimeSpan dueTime, std::function<void()> action) const override {
        return Rx::Timer(dueTime, Base::TimeBase::Real).Subscribe(std::move(action));
    }

private:
    std::shared_ptr<IPlayRules> _rules;
};

}  // namespace Qev::Jub::Meta::Model
