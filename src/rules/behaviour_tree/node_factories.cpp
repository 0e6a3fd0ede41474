#include "rules/behaviour_tree/node_factories.h"

#include "base/numeric.h"
#include "base/text.h"
#include "content/records/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree::Model::Nodes {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Value;

/// Drops a currency sign at either end, and moves a sign written as parentheses or at the end to the front. The
/// parser takes the group separators, which belong in the integer digits alone.
std::string PlainNumber(const std::string& text) {
    constexpr std::string_view currency = "¤";
    std::string number = Base::Trim(text);
    if (number.starts_with(currency)) number = Base::Trim(number.substr(currency.size()));
    if (number.ends_with(currency)) number = Base::Trim(number.substr(0, number.size() - currency.size()));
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

}  // namespace

template <class T>
bool BehaviourTreeStringConverter<T>::CanConvert(const Base::Type& to) const {
    return to.IsAssignableFrom(Base::TypeOf<T>());
}

template <class T>
std::optional<Value> BehaviourTreeStringConverter<T>::TryConvert(const std::string& input, const Base::Type& to) const {
    const std::optional<T> parsed = CanConvert(to) ? ParseAs<T>(input) : std::nullopt;
    if (!parsed) return std::nullopt;
    return Value::From(*parsed);
}

template class BehaviourTreeStringConverter<bool>;
template class BehaviourTreeStringConverter<double>;
template class BehaviourTreeStringConverter<EntityRefId>;
template class BehaviourTreeStringConverter<float>;
template class BehaviourTreeStringConverter<int32_t>;
template class BehaviourTreeStringConverter<int64_t>;
template class BehaviourTreeStringConverter<std::string>;

template <class Record, class Node>
std::shared_ptr<INode> StructuralFactory<Record, Node>::TryCreate(IBehaviourTreeModel& treeModel,
                                                                  const Portable::IConfigNode& configNode) const {
    const auto* record = dynamic_cast<const Record*>(&configNode);
    if (!record) return nullptr;
    const std::string& id = record->nodeId();
    const int order = record->order();
    if constexpr (std::is_same_v<Node, Parallel>) {
        return std::make_shared<Node>(id, order, record->successedChildrenCount, record->failedChildrenCount);
    } else if constexpr (std::is_same_v<Node, Reset>) {
        return std::make_shared<Node>(id, order, Base::Deref(record->resetNodeRef).nodeId(), treeModel);
    } else if constexpr (std::is_same_v<Node, UntilSuccessed>) {
        return std::make_shared<Node>(id, order, record->isSavable(), treeModel);
    } else {
        return std::make_shared<Node>(id, order);
    }
}

template class StructuralFactory<BehaviourTreeAlwaysSuccessNodeRef, AlwaysSuccess>;
template class StructuralFactory<BehaviourTreeInverterNodeRef, Inverter>;
template class StructuralFactory<BehaviourTreeParallelNodeRef, Parallel>;
template class StructuralFactory<BehaviourTreeResetNodeRef, Reset>;
template class StructuralFactory<BehaviourTreeSelectorNodeRef, Selector>;
template class StructuralFactory<BehaviourTreeSequenceNodeRef, Sequence>;
template class StructuralFactory<BehaviourTreeUntilSuccessedNodeRef, UntilSuccessed>;

BindFactoryBase::BindFactoryBase(std::string name, DataConverters dataConverters,
                                 std::vector<Value> reflectiveDataSources)
    : _name(std::move(name)),
      _dataConverters(std::move(dataConverters)),
      _reflectiveDataSources(std::move(reflectiveDataSources)) {}

BindFactoryBase::Target BindFactoryBase::DeepReflect(const std::string& fullPath) const {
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

const IBehaviourTreeDataConverter* BindFactoryBase::TryGetConverter(const Base::Type& to) const {
    for (const auto& converter : _dataConverters) {
        if (converter->CanConvert(to)) return converter.get();
    }
    return nullptr;
}

std::optional<std::vector<Value>> BindFactoryBase::TryConvertParameters(const Base::Member* method,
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

Value BindFactoryBase::FindDataSource(const std::string& className, const std::string& fullPath) const {
    for (const Value& source : _reflectiveDataSources) {
        if (source.type().name() == className) return source;
    }
    throw Base::Exception(Base::Format("{0}.DeepReflect() >> failed to find dataSource with typeof '{1}' (path:'{2}')",
                                       _name, className, fullPath));
}

std::optional<Value> BindFactoryBase::TryConvert(const std::string& text, const Base::Type& to) const {
    for (const auto& converter : _dataConverters) {
        if (std::optional<Value> value = converter->TryConvert(text, to)) return value;
    }
    return std::nullopt;
}

MethodBindFactory::MethodBindFactory(DataConverters dataConverters, std::vector<Value> reflectiveDataSources)
    : BindFactoryBase("MethodBindFactory", std::move(dataConverters), std::move(reflectiveDataSources)) {}

std::shared_ptr<INode> MethodBindFactory::TryCreate(IBehaviourTreeModel&,
                                                    const Portable::IConfigNode& configNode) const {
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

ObservableBindFactory::ObservableBindFactory(DataConverters dataConverters, std::vector<Value> reflectiveDataSources)
    : BindFactoryBase("ObservableBindFactory", std::move(dataConverters), std::move(reflectiveDataSources)) {}

std::shared_ptr<INode> ObservableBindFactory::TryCreate(IBehaviourTreeModel&,
                                                        const Portable::IConfigNode& configNode) const {
    const auto* record = dynamic_cast<const BehaviourTreeObservableBindNodeRef*>(&configNode);
    if (!record) return nullptr;
    const Value source = Resolve(record->methodOrPropertyName, record->methodInvokeParameters);
    const auto* stream = source.TryGet<Rx::Observable<>>();
    if (!stream || stream->IsNull()) return nullptr;
    return std::make_shared<ObservableBind>(record->nodeId(), record->order(), *stream);
}

Value ObservableBindFactory::Resolve(const std::string& path, const std::vector<std::string>& parameters) const {
    const auto [object, method] = DeepReflect(path);
    if (!method) return object;
    if (!Base::TypeOf<Rx::Observable<>>().IsAssignableFrom(method->type())) return {};
    const auto arguments = TryConvertParameters(method, parameters);
    return arguments ? method->Invoke(object, *arguments) : Value();
}

DataConverters MakeDataConverters() {
    return {
        std::make_shared<BehaviourTreeStringToBoolConverter>(),
        std::make_shared<BehaviourTreeStringToDoubleConverter>(),
        std::make_shared<BehaviourTreeStringToEntityRefIdConverter>(),
        std::make_shared<BehaviourTreeStringToFloatConverter>(),
        std::make_shared<BehaviourTreeStringToIntConverter>(),
        std::make_shared<BehaviourTreeStringToLongConverter>(),
        std::make_shared<BehaviourTreeStringToStringConverter>(),
    };
}

NodeFactories MakeNodeFactories(const std::vector<Value>& reflectiveDataSources, const DataConverters& dataConverters) {
    return {
        std::make_shared<AlwaysSuccessFactory>(),
        std::make_shared<InverterFactory>(),
        std::make_shared<ParallelFactory>(),
        std::make_shared<MethodBindFactory>(dataConverters, reflectiveDataSources),
        std::make_shared<ObservableBindFactory>(dataConverters, reflectiveDataSources),
        std::make_shared<ResetFactory>(),
        std::make_shared<SelectorFactory>(),
        std::make_shared<SequenceFactory>(),
        std::make_shared<UntilSuccessedFactory>(),
    };
}

}  // namespace Qev::BehaviourTree::Model::Nodes
