#include "rules/behaviour_tree/node_factories.h"

#include "base/numeric.h"
#include "base/text.h"
#include "content/records/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree::Model::Nodes {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Value;

/// Drops group separators and the currency sign, and moves a sign written as parentheses or at the end to the front.
std::string PlainNumber(const std::string& text) {
    const std::string number = Base::Trim(Base::Replace(Base::Replace(text, "¤", ""), ",", ""));
    if (number.size() < 2) return number;
    if (number.front() == '(' && number.back() == ')') return "-" + Base::Trim(number.substr(1, number.size() - 2));
    if (number.back() == '-' || number.back() == '+') return number.back() + number.substr(0, number.size() - 1);
    return number;
}

template <class T>
std::optional<T> ParseAs(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<T, EntityRefId>) {
        return text.empty() ? std::nullopt : std::optional<T>(text);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Base::TryParse<T>(PlainNumber(text));
    } else {
        return Base::TryParse<T>(text);
    }
}

template <class T>
class BehaviourTreeStringConverter final : public IBehaviourTreeDataConverter {
public:
    bool CanConvert(const Base::Type& to) const override { return to.IsAssignableFrom(Base::TypeOf<T>()); }

    std::optional<Value> TryConvert(const std::string& input, const Base::Type& to) const override {
        const std::optional<T> parsed = CanConvert(to) ? ParseAs<T>(input) : std::nullopt;
        if (!parsed) return std::nullopt;
        return Value::From(*parsed);
    }
};

template <class... Targets>
DataConverters ConvertersTo() {
    return {std::make_shared<BehaviourTreeStringConverter<Targets>>()...};
}

/// The factory of a node that needs nothing but its record and its model.
template <class Record, class Node>
class StructuralFactory final : public INodeFactory {
public:
    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& model,
                                     const Portable::IConfigNode& configNode) const override {
        const auto* record = dynamic_cast<const Record*>(&configNode);
        if (!record) return nullptr;
        const std::string& id = record->nodeId();
        const int order = record->order();
        if constexpr (std::is_same_v<Node, Parallel>) {
            return std::make_shared<Node>(id, order, record->successedChildrenCount, record->failedChildrenCount);
        } else if constexpr (std::is_same_v<Node, Reset>) {
            return std::make_shared<Node>(id, order, Base::Deref(record->resetNodeRef).nodeId(), model);
        } else if constexpr (std::is_same_v<Node, UntilSuccessed>) {
            return std::make_shared<Node>(id, order, record->isSavable(), model);
        } else {
            return std::make_shared<Node>(id, order);
        }
    }
};

const Base::Member* FindPublic(const Value& object, const std::string& name, Base::MemberKind kind) {
    const Base::Member* member = object.type().FindMember(name, kind);
    return member && member->isPublic() ? member : nullptr;
}

Value ReadPropertyOrField(const Value& object, const std::string& name) {
    for (const Base::MemberKind kind : {Base::MemberKind::Property, Base::MemberKind::Field}) {
        const Base::Member* member = FindPublic(object, name, kind);
        if (Value value = member ? member->Get(object) : Value(); !value.isNull()) return value;
    }
    return {};
}

/// Resolves the paths and the parameters of binds, once, when the tree is built.
class BindFactoryBase : public INodeFactory {
public:
    BindFactoryBase(std::string name, DataConverters dataConverters, std::vector<Value> reflectiveDataSources)
        : _name(std::move(name)),
          _dataConverters(std::move(dataConverters)),
          _reflectiveDataSources(std::move(reflectiveDataSources)) {}

protected:
    /// A method with its object, or a plain value.
    struct Target {
        Value object;
        const Base::Member* method = nullptr;
    };

    Target DeepReflect(const std::string& fullPath) const {
        const std::vector<std::string> parts = Base::Split(fullPath, ".");
        Value object = FindDataSource(Base::At(parts, 0), fullPath);
        for (int index = 1;; ++index) {
            const std::string& name = Base::At(parts, index);
            const bool isLast = index + 1 == Base::Count(parts);
            if (Value value = ReadPropertyOrField(object, name); !value.isNull()) {
                if (isLast) return {value};
                object = value;
            } else if (const auto* method = isLast ? FindPublic(object, name, Base::MemberKind::Method) : nullptr) {
                return {object, method};
            } else {
                throw Base::Exception(Base::Format("{0}.DeepReflect() >> failed to find {1} by path:'{2}' at index {3}",
                                                   _name, isLast ? "method" : "dataSource", fullPath, index));
            }
        }
    }

    const IBehaviourTreeDataConverter* TryGetConverter(const Base::Type& to) const {
        for (const auto& converter : _dataConverters) {
            if (converter->CanConvert(to)) return converter.get();
        }
        return nullptr;
    }

    std::optional<std::vector<Value>> TryConvertParameters(const Base::Member* method,
                                                           const std::vector<std::string>& texts) const {
        if (!method || method->parameters().size() != texts.size()) return std::nullopt;
        std::vector<Value> arguments;
        for (const Base::Type* parameter : method->parameters()) {
            const std::optional<Value> argument = TryConvert(texts[arguments.size()], *parameter);
            if (!argument) return std::nullopt;
            arguments.push_back(*argument);
        }
        return arguments;
    }

private:
    Value FindDataSource(const std::string& className, const std::string& fullPath) const {
        for (const Value& source : _reflectiveDataSources) {
            if (source.type().name() == className) return source;
        }
        throw Base::Exception(
            Base::Format("{0}.DeepReflect() >> failed to find dataSource with typeof '{1}' (path:'{2}')", _name,
                         className, fullPath));
    }

    std::optional<Value> TryConvert(const std::string& text, const Base::Type& to) const {
        for (const auto& converter : _dataConverters) {
            if (std::optional<Value> value = converter->TryConvert(text, to)) return value;
        }
        return std::nullopt;
    }

    std::string _name;
    DataConverters _dataConverters;
    std::vector<Value> _reflectiveDataSources;
};

class MethodBindFactory final : public BindFactoryBase {
public:
    MethodBindFactory(const DataConverters& converters, const std::vector<Value>& sources)
        : BindFactoryBase("MethodBindFactory", converters, sources) {}

    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel&, const Portable::IConfigNode& configNode) const override {
        const auto* record = dynamic_cast<const BehaviourTreeMethodBindNodeRef*>(&configNode);
        if (!record) return nullptr;
        const Target target = DeepReflect(record->methodName);
        const auto arguments = TryConvertParameters(target.method, record->invokeParameters);
        if (!arguments) return nullptr;

        std::optional<Value> expected;
        if (!record->returnParameter.empty()) {
            const Base::Type& resultType = target.method->type();
            if (const auto* converter = TryGetConverter(resultType)) {
                expected = converter->TryConvert(record->returnParameter, resultType);
            }
            if (!expected) return nullptr;
        }
        return std::make_shared<MethodBind>(record->nodeId(), record->order(), [target, arguments, expected] {
            const Value result = target.method->Invoke(target.object, *arguments);
            return !expected || result.Equals(*expected);
        });
    }
};

class ObservableBindFactory final : public BindFactoryBase {
public:
    ObservableBindFactory(const DataConverters& converters, const std::vector<Value>& sources)
        : BindFactoryBase("ObservableBindFactory", converters, sources) {}

    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel&, const Portable::IConfigNode& configNode) const override {
        const auto* record = dynamic_cast<const BehaviourTreeObservableBindNodeRef*>(&configNode);
        if (!record) return nullptr;
        const Value source = Resolve(*record);
        const auto* stream = source.TryGet<Rx::Observable<>>();
        if (!stream || stream->IsNull()) return nullptr;
        return std::make_shared<ObservableBind>(record->nodeId(), record->order(), *stream);
    }

private:
    Value Resolve(const BehaviourTreeObservableBindNodeRef& record) const {
        const auto [object, method] = DeepReflect(record.methodOrPropertyName);
        if (!method) return object;
        if (!Base::TypeOf<Rx::Observable<>>().IsAssignableFrom(method->type())) return {};
        const auto arguments = TryConvertParameters(method, record.methodInvokeParameters);
        return arguments ? method->Invoke(object, *arguments) : Value();
    }
};

}  // namespace

DataConverters MakeDataConverters() {
    return ConvertersTo<bool, double, EntityRefId, float, int32_t, int64_t, std::string>();
}

NodeFactories MakeNodeFactories(const std::vector<Value>& reflectiveDataSources, const DataConverters& dataConverters) {
    return {
        std::make_shared<StructuralFactory<BehaviourTreeAlwaysSuccessNodeRef, AlwaysSuccess>>(),
        std::make_shared<StructuralFactory<BehaviourTreeInverterNodeRef, Inverter>>(),
        std::make_shared<StructuralFactory<BehaviourTreeParallelNodeRef, Parallel>>(),
        std::make_shared<MethodBindFactory>(dataConverters, reflectiveDataSources),
        std::make_shared<ObservableBindFactory>(dataConverters, reflectiveDataSources),
        std::make_shared<StructuralFactory<BehaviourTreeResetNodeRef, Reset>>(),
        std::make_shared<StructuralFactory<BehaviourTreeSelectorNodeRef, Selector>>(),
        std::make_shared<StructuralFactory<BehaviourTreeSequenceNodeRef, Sequence>>(),
        std::make_shared<StructuralFactory<BehaviourTreeUntilSuccessedNodeRef, UntilSuccessed>>(),
    };
}

}  // namespace Qev::BehaviourTree::Model::Nodes
