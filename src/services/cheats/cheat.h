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

/// A parameter of a command, without options.
struct CheatParamAOTTest {
    template <class T>
    static CheatCommandParam Create(std::string name, const T& defaultValue) {
        return CheatCommandParam::Create(std::move(name), defaultValue);
    }
};

struct CheatConfigurationUtility {
    /// A command whose action and user info take the arguments as the types `Ts`. Without `userInfoProvider` the
    /// user info is the empty text.
    template <class... Ts>
    static std::shared_ptr<ICheatCommand> BuildCommand(std::string name, std::string path,
                                                       std::vector<CheatCommandParam> parameters,
                                                       std::function<void(Ts...)> execute,
                                                       std::function<std::string(Ts...)> userInfoProvider = nullptr) {
        return std::make_shared<CheatCommand>(
            std::move(name), std::move(path), std::move(parameters),
            [execute = std::move(execute)](CheatArguments args) { std::apply(execute, Typed<Ts...>(args)); },
            [userInfo = std::move(userInfoProvider)](CheatArguments args) {
                return userInfo ? std::apply(userInfo, Typed<Ts...>(args)) : "";
            });
    }

private:
    template <class... Ts>
    static std::tuple<Ts...> Typed(CheatArguments args) {
        if (args.size() != sizeof...(Ts)) throw Base::ArgumentException("Parameter count mismatch.", "args");
        try {
            [[maybe_unused]] auto next = args.begin();
            return {(next++)->As<Ts>()...};
        } catch (const Base::Exception& mismatch) {
            throw Base::ArgumentException(mismatch.message(), "args");
        }
    }
};

/// What every configurator is, named after itself.
template <class Self>
class CheatConfiguratorBase {};

/// The most parameters that a command can declare.
constexpr size_t MaxCheatParameters = 7;

/// A command under declaration, whose parameters so far have the types `Ts`. A command of one parameter is finished
/// with `Build`, any other with `BuildCommand`.
template <class... Ts>
class CheatConfigurator : public CheatConfiguratorBase<CheatConfigurator<Ts...>> {
    static_assert(sizeof...(Ts) <= MaxCheatParameters);

public:
    CheatConfigurator(std::string name, std::string path, std::vector<CheatCommandParam> parameters = {})
        : _name(std::move(name)), _path(std::move(path)), _parameters(std::move(parameters)) {}

    /// The result has no user info yet.
    template <class T>
        requires(sizeof...(Ts) < MaxCheatParameters)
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

    std::shared_ptr<ICheatCommand> Build(std::function<void(Ts...)> execute) const
        requires(sizeof...(Ts) == 1)
    {
        return Finish(std::move(execute));
    }

    std::shared_ptr<ICheatCommand> BuildCommand(std::function<void(Ts...)> execute) const
        requires(sizeof...(Ts) != 1)
    {
        return Finish(std::move(execute));
    }

private:
    std::shared_ptr<ICheatCommand> Finish(std::function<void(Ts...)> execute) const {
        return CheatConfigurationUtility::BuildCommand<Ts...>(_name, _path, _parameters, std::move(execute), _userInfo);
    }

    std::string _name;
    std::string _path;
    std::vector<CheatCommandParam> _parameters;
    std::function<std::string(Ts...)> _userInfo;
};

/// Where a declaration starts.
class ICheatBuilder {
public:
    virtual ~ICheatBuilder() = default;
    virtual CheatConfigurator<> Configure(std::string name, std::string path) const = 0;
};

/// Starts a new declaration on every call.
class CheatBuilder final : public ICheatBuilder {
public:
    CheatConfigurator<> Configure(std::string name, std::string path) const override {
        return {std::move(name), std::move(path)};
    }
};

namespace CheatExtensions {

/// Collects a declared item, and gives it back.
template <class Item>
std::shared_ptr<Item> AddTo(std::shared_ptr<Item> item, CheatItems& collection) {
    collection.push_back(item);
    return item;
}

}  // namespace CheatExtensions

}  // namespace Qev::Cheats
