#pragma once

// How cheats are declared. See docs/services.md.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "base/errors.h"
#include "base/reflection/object.h"
#include "base/reflection/value.h"

namespace Qev::Cheats {

/// An entry of the cheat tree.
class ICheatItem : public Base::Object {
public:
    virtual const std::string& name() const = 0;
    /// Dotted; empty for an item right under the root.
    virtual const std::string& path() const = 0;
};

using CheatItems = std::vector<std::shared_ptr<ICheatItem>>;

/// A declared parameter of a command.
struct CheatCommandParam {
    std::string name;
    /// Of a pointer to a record, the record's class.
    const Base::Type* type = nullptr;
    Base::Value defaultValue;
    std::vector<Base::Value> options;

    template <class T>
    static CheatCommandParam Create(std::string name, const T& defaultValue, const std::vector<T>& options = {}) {
        CheatCommandParam param{std::move(name), &Base::TypeOf<T>().pointeeOrSelf(), Base::Value::From(defaultValue)};
        for (const T& option : options) param.options.push_back(Base::Value::From(option));
        return param;
    }
};

/// One value for each parameter, in their order.
using CheatArguments = std::span<const Base::Value>;

/// A cheat that can be run. Arguments that do not fit its parameters are an argument error.
class ICheatCommand : public ICheatItem {
public:
    virtual const std::vector<CheatCommandParam>& parameters() const = 0;
    /// A line of live information, or the empty text.
    virtual std::string GetUserInfo(CheatArguments args) const = 0;
    virtual void Execute(CheatArguments args) const = 0;
};

class CheatCommand final : public ICheatCommand {
public:
    CheatCommand(std::string name, std::string path, std::vector<CheatCommandParam> parameters,
                 std::function<void(CheatArguments)> action, std::function<std::string(CheatArguments)> userInfo)
        : _name(std::move(name)),
          _path(std::move(path)),
          _parameters(std::move(parameters)),
          _action(std::move(action)),
          _userInfo(std::move(userInfo)) {}

    const std::string& name() const override { return _name; }
    const std::string& path() const override { return _path; }
    const std::vector<CheatCommandParam>& parameters() const override { return _parameters; }
    std::string GetUserInfo(CheatArguments args) const override { return _userInfo(args); }
    void Execute(CheatArguments args) const override { _action(args); }

private:
    std::string _name;
    std::string _path;
    std::vector<CheatCommandParam> _parameters;
    std::function<void(CheatArguments)> _action;
    std::function<std::string(CheatArguments)> _userInfo;
};

/// A command under declaration, whose parameters so far have the types `Ts`.
template <class... Ts>
class CheatConfigurator {
public:
    CheatConfigurator(std::string name, std::string path, std::vector<CheatCommandParam> parameters = {})
        : _name(std::move(name)), _path(std::move(path)), _parameters(std::move(parameters)) {}

    /// The result has no user info yet.
    template <class T>
    CheatConfigurator<Ts..., T> AddParam(std::string name, const T& defaultValue,
                                         const std::vector<T>& options = {}) const {
        std::vector<CheatCommandParam> parameters = _parameters;
        parameters.push_back(CheatCommandParam::Create(std::move(name), defaultValue, options));
        return {_name, _path, std::move(parameters)};
    }

    CheatConfigurator& WithUserInfo(std::function<std::string(Ts...)> userInfo) {
        _userInfo = std::move(userInfo);
        return *this;
    }

    std::shared_ptr<ICheatCommand> BuildCommand(std::function<void(Ts...)> execute) const {
        return std::make_shared<CheatCommand>(
            _name, _path, _parameters, [execute](CheatArguments args) { std::apply(execute, Typed(args)); },
            [userInfo = _userInfo](CheatArguments args) { return userInfo ? std::apply(userInfo, Typed(args)) : ""; });
    }

private:
    static std::tuple<Ts...> Typed(CheatArguments args) {
        if (args.size() != sizeof...(Ts)) throw Base::ArgumentException("Parameter count mismatch.", "args");
        try {
            [[maybe_unused]] auto next = args.begin();
            return {(next++)->As<Ts>()...};
        } catch (const Base::Exception& mismatch) {
            throw Base::ArgumentException(mismatch.message(), "args");
        }
    }

    std::string _name;
    std::string _path;
    std::vector<CheatCommandParam> _parameters;
    std::function<std::string(Ts...)> _userInfo;
};

/// Where a declaration starts.
struct CheatBuilder {
    CheatConfigurator<> Configure(std::string name, std::string path) const {
        return {std::move(name), std::move(path)};
    }
};

}  // namespace Qev::Cheats
