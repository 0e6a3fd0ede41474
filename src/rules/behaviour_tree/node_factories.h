#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/reflection/value.h"
#include "content/records/behaviour_tree/config_node.h"
#include "rules/behaviour_tree/nodes.h"

namespace Qev::Reference {
class EntityRefId;
}  // namespace Qev::Reference

namespace Vyx::Portable::Reference {
struct BehaviourTreeAlwaysSuccessNodeRef;
struct BehaviourTreeInverterNodeRef;
struct BehaviourTreeParallelNodeRef;
struct BehaviourTreeResetNodeRef;
struct BehaviourTreeSelectorNodeRef;
struct BehaviourTreeSequenceNodeRef;
struct BehaviourTreeUntilSuccessedNodeRef;
}  // namespace Vyx::Portable::Reference

namespace Qev::BehaviourTree::Model {

/// Makes live nodes of one kind from their records.
class INodeFactory {
public:
    virtual ~INodeFactory() = default;
    /// Null for a record of another kind, and for one whose parameters do not fit.
    virtual std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& treeModel,
                                             const Portable::IConfigNode& configNode) const = 0;
};

using NodeFactories = std::vector<std::shared_ptr<const INodeFactory>>;

namespace Nodes {

/// Reads an authored text as one type.
class IBehaviourTreeDataConverter {
public:
    virtual ~IBehaviourTreeDataConverter() = default;
    /// Whether a value of the converter's type can be stored in `to`, which is that type or a base of it.
    virtual bool CanConvert(const Base::Type& to) const = 0;
    /// Nothing when `to` is the wrong type or the text does not parse.
    virtual std::optional<Base::Value> TryConvert(const std::string& input, const Base::Type& to) const = 0;
};

/// In order of priority.
using DataConverters = std::vector<std::shared_ptr<const IBehaviourTreeDataConverter>>;

/// Reads a text as a `T`. Only the text converter takes the empty text.
template <class T>
class BehaviourTreeStringConverter final : public IBehaviourTreeDataConverter {
public:
    bool CanConvert(const Base::Type& to) const override;
    std::optional<Base::Value> TryConvert(const std::string& input, const Base::Type& to) const override;
};

/// "true" or "false" in any case, with blanks around.
using BehaviourTreeStringToBoolConverter = BehaviourTreeStringConverter<bool>;
/// A number as the invariant culture writes it, also with group separators, an exponent, the currency sign, or in
/// parentheses for a negative one.
using BehaviourTreeStringToDoubleConverter = BehaviourTreeStringConverter<double>;
/// Any text but the empty one, as a record id.
using BehaviourTreeStringToEntityRefIdConverter = BehaviourTreeStringConverter<Reference::EntityRefId>;
using BehaviourTreeStringToFloatConverter = BehaviourTreeStringConverter<float>;
/// A decimal integer with an optional sign, with blanks around, in range.
using BehaviourTreeStringToIntConverter = BehaviourTreeStringConverter<int32_t>;
using BehaviourTreeStringToLongConverter = BehaviourTreeStringConverter<int64_t>;
using BehaviourTreeStringToStringConverter = BehaviourTreeStringConverter<std::string>;

extern template class BehaviourTreeStringConverter<bool>;
extern template class BehaviourTreeStringConverter<double>;
extern template class BehaviourTreeStringConverter<Reference::EntityRefId>;
extern template class BehaviourTreeStringConverter<float>;
extern template class BehaviourTreeStringConverter<int32_t>;
extern template class BehaviourTreeStringConverter<int64_t>;
extern template class BehaviourTreeStringConverter<std::string>;

/// To bool, double, record id, float, int, long and text.
DataConverters MakeDataConverters();

/// Makes the node of a record that needs nothing but the record itself and the tree's model. It takes records of
/// `Record`'s class and of its subclasses.
template <class Record, class Node>
class StructuralFactory final : public INodeFactory {
public:
    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& treeModel,
                                     const Portable::IConfigNode& configNode) const override;
};

using AlwaysSuccessFactory =
    StructuralFactory<Vyx::Portable::Reference::BehaviourTreeAlwaysSuccessNodeRef, AlwaysSuccess>;
using InverterFactory = StructuralFactory<Vyx::Portable::Reference::BehaviourTreeInverterNodeRef, Inverter>;
using ParallelFactory = StructuralFactory<Vyx::Portable::Reference::BehaviourTreeParallelNodeRef, Parallel>;
using ResetFactory = StructuralFactory<Vyx::Portable::Reference::BehaviourTreeResetNodeRef, Reset>;
using SelectorFactory = StructuralFactory<Vyx::Portable::Reference::BehaviourTreeSelectorNodeRef, Selector>;
using SequenceFactory = StructuralFactory<Vyx::Portable::Reference::BehaviourTreeSequenceNodeRef, Sequence>;
using UntilSuccessedFactory =
    StructuralFactory<Vyx::Portable::Reference::BehaviourTreeUntilSuccessedNodeRef, UntilSuccessed>;

extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeAlwaysSuccessNodeRef, AlwaysSuccess>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeInverterNodeRef, Inverter>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeParallelNodeRef, Parallel>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeResetNodeRef, Reset>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeSelectorNodeRef, Selector>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeSequenceNodeRef, Sequence>;
extern template class StructuralFactory<Vyx::Portable::Reference::BehaviourTreeUntilSuccessedNodeRef, UntilSuccessed>;

/// Resolves the paths and the parameters of binds, once, when the tree is built. A path starts with the class name
/// of one of the data sources and goes on through their described public members, as in "MetaNavigator.store.Open".
class BindFactoryBase : public INodeFactory {
public:
    /// A method with the object to call it on, or a plain value.
    struct Target {
        Base::Value object;
        const Base::Member* method = nullptr;
    };

    /// Throws when a part of the path names nothing.
    Target DeepReflect(const std::string& fullPath) const;
    /// The first converter that can make a value for `to`.
    const IBehaviourTreeDataConverter* TryGetConverter(const Base::Type& to) const;
    /// Nothing without a method, and when the texts do not fit its parameters.
    std::optional<std::vector<Base::Value>> TryConvertParameters(const Base::Member* method,
                                                                 const std::vector<std::string>& texts) const;

protected:
    BindFactoryBase(std::string name, DataConverters dataConverters, std::vector<Base::Value> reflectiveDataSources);

private:
    Base::Value FindDataSource(const std::string& className, const std::string& fullPath) const;
    std::optional<Base::Value> TryConvert(const std::string& text, const Base::Type& to) const;

    std::string _name;
    DataConverters _dataConverters;
    std::vector<Base::Value> _reflectiveDataSources;
};

/// Makes a node that calls a method at each tick, and compares its result with the record's when that has one.
class MethodBindFactory final : public BindFactoryBase {
public:
    MethodBindFactory(DataConverters dataConverters, std::vector<Base::Value> reflectiveDataSources);
    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& treeModel,
                                     const Portable::IConfigNode& configNode) const override;
};

/// Makes a node that waits for a stream: a member that is one, or a method that returns one.
class ObservableBindFactory final : public BindFactoryBase {
public:
    ObservableBindFactory(DataConverters dataConverters, std::vector<Base::Value> reflectiveDataSources);
    std::shared_ptr<INode> TryCreate(IBehaviourTreeModel& treeModel,
                                     const Portable::IConfigNode& configNode) const override;

private:
    Base::Value Resolve(const std::string& path, const std::vector<std::string>& parameters) const;
};

/// A factory for every kind of node, in the order in which they are tried.
NodeFactories MakeNodeFactories(const std::vector<Base::Value>& reflectiveDataSources,
                                const DataConverters& dataConverters = MakeDataConverters());

}  // namespace Nodes
}  // namespace Qev::BehaviourTree::Model
