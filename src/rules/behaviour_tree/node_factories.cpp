/*
 * Turns the records of a behaviour tree into live nodes. Each factory casts the record to its own
 * class and answers null when the cast fails. Structural nodes take their values straight from the
 * record, while the two bind factories follow a dotted path through the data sources by reflection
 * and convert the authored texts to the types that the found method declares. Paths and texts are
 * resolved once, at creation; a method bind then calls its method again at each tick. Texts that
 * do not fit end in a null node, but a path that names nothing throws.
 */
#include "rules/behaviour_tree/node_factories.h"

#include "base/numeric.h"
#include "base/text.h"
#include "content/records/behaviour_tree/nodes.h"

namespace Qev::BehaviourTree::Model::Nodes {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Value;

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Bytes
// of multi-byte characters fall outside it, whether char is signed or not.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// What surrounds the digits of a number: a sign or parentheses, one currency sign, blanks.
class NumberFrame {
public:
    /// Before the digits: blanks, a sign or an opening parenthesis, and the currency sign, in any order; a sign
    /// takes no blank after it until the currency sign has come.
    void ReadLeading(std::string_view text, size_t& at) {
        while (at < text.size()) {
            if (IsBlank(text[at]) && !(_hasSign && !_hasCurrency)) {
                ++at;
            } else if (!TakeSign(text, at) && !TakeOpening(text, at) && !TakeCurrency(text, at)) {
                return;
            }
        }
    }

    /// After the digits: blanks, a sign, the closing parenthesis and the currency sign, in any order. False unless
    /// the text ends there and an opening parenthesis was closed.
    bool ReadTrailing(std::string_view text, size_t& at) {
        while (at < text.size()) {
            if (IsBlank(text[at])) {
                ++at;
            } else if (!TakeSign(text, at) && !TakeClosing(text, at) && !TakeCurrency(text, at)) {
                break;
            }
        }
        // Trailing NUL characters are tolerated, but anything else left over rejects the whole
        // text, as the second sign does in "-5-".
        return !_isInParentheses && text.find_first_not_of('\0', at) == std::string_view::npos;
    }

    bool isNegative() const { return _isNegative; }

private:
    static constexpr std::string_view Currency = "\u00a4";

    bool TakeSign(std::string_view text, size_t& at) {
        // One flag serves both ends of the number, so a sign is taken before the digits or after
        // them, not twice.
        if (_hasSign || (text[at] != '+' && text[at] != '-')) return false;
        _hasSign = true;
        _isNegative = text[at++] == '-';
        return true;
    }
    bool TakeOpening(std::string_view text, size_t& at) {
        if (_hasSign || text[at] != '(') return false;
        // The parenthesis uses up the sign and makes the number negative at once: "(5)" gives
        // "-5", and "(-5)" is rejected. The negative flag stays set when TakeClosing clears the
        // parenthesis.
        _hasSign = _isInParentheses = _isNegative = true;
        ++at;
        return true;
    }
    bool TakeClosing(std::string_view text, size_t& at) {
        // Each closing parenthesis needs an open one, so "5)" and "(5))" both leave a character
        // over and fail.
        if (!_isInParentheses || text[at] != ')') return false;
        _isInParentheses = false;
        ++at;
        return true;
    }
    bool TakeCurrency(std::string_view text, size_t& at) {
        if (_hasCurrency || !text.substr(at).starts_with(Currency)) return false;
        _hasCurrency = true;
        // The currency sign is longer than one byte in UTF-8, so the position moves by its size.
        at += Currency.size();
        return true;
    }

    bool _hasSign = false;
    bool _isInParentheses = false;
    bool _isNegative = false;
    bool _hasCurrency = false;
};

/// The digits of a number: group separators after a digit and before the point, one point, an exponent with digits.
/// Gives them without the separators, or nothing when there is no digit.
std::optional<std::string> ReadDigits(std::string_view text, size_t& at) {
    std::string digits;
    bool hasDigit = false;
    bool hasPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // The size of the groups is not checked: "1,200" and "1,2,00" both give "1200". A comma
        // before the first digit or after the point ends the digits instead.
        if (c == ',' && hasDigit && !hasPoint) continue;
        if (c == '.' && !hasPoint) {
            hasPoint = true;
        } else if (IsDigit(c)) {
            hasDigit = true;
        } else {
            break;
        }
        digits += c;
    }
    // A lone "." gets this far with a point but no digit.
    if (!hasDigit) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        // Looks ahead with its own index, so that `at` moves only when the exponent has a digit.
        // For "5e+" it stays on the "e", where ReadTrailing then fails; "12e-3" is copied whole.
        size_t end = at + 1;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
        if (end < text.size() && IsDigit(text[end])) {
            while (end < text.size() && IsDigit(text[end])) ++end;
            digits += text.substr(at, end - at);
            at = end;
        }
    }
    return digits;
}

/// A number in any form that the invariant culture reads, as the plain parser takes it: "-1200.5" for "(1,200.5)",
/// "-5" for "5\u00a4-". The words for the infinities and for not-a-number stand alone, with blanks around.
std::optional<std::string> PlainNumber(std::string_view text) {
    NumberFrame frame;
    size_t at = 0;
    frame.ReadLeading(text, at);
    const std::optional<std::string> digits = ReadDigits(text, at);
    if (digits && frame.ReadTrailing(text, at)) return (frame.isNegative() ? "-" : "") + *digits;
    // The words are compared with the whole trimmed text, whatever the frame has already taken, so
    // the minus of "-Infinity" still counts and "(Infinity)" is refused.
    std::string word = Base::Trim(text);
    if (word == "NaN" || word == "Infinity" || word == "-Infinity") return word;
    return std::nullopt;
}

template <class T>
std::optional<T> ParseAs(const std::string& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<T, EntityRefId>) {
        return text.empty() ? std::nullopt : std::optional<T>(text);
    } else if constexpr (std::is_floating_point_v<T>) {
        // Only the floating-point types go through PlainNumber; integers and bool hand the raw
        // text to the parser. Whether the value is in range is left to Base::TryParse.
        const std::optional<std::string> number = PlainNumber(text);
        return number ? Base::TryParse<T>(*number) : std::nullopt;
    } else {
        return Base::TryParse<T>(text);
    }
}

const Base::Member* FindPublic(const Value& object, const std::string& name, Base::MemberKind kind) {
    const Base::Member* member = object.type().FindMember(name, kind);
    // A member that is not public counts as absent, so callers need only one null check.
    return member && member->isPublic() ? member : nullptr;
}

Value ReadPropertyOrField(const Value& object, const std::string& name) {
    for (const Base::MemberKind kind : {Base::MemberKind::Property, Base::MemberKind::Field}) {
        const Base::Member* member = FindPublic(object, name, kind);
        // The property comes first, and a null one falls through to a field of the same name. The
        // caller cannot tell a missing member from one that holds null.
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
    // The type is checked before the text is parsed, so a text that would parse still gives
    // nothing for a type that cannot hold a `T`.
    const std::optional<T> parsed = CanConvert(to) ? ParseAs<T>(input) : std::nullopt;
    if (!parsed) return std::nullopt;
    return Value::From(*parsed);
}

// The template bodies are in this file and the header declares these instantiations extern, so a
// converter for a new type needs a line in both places, and a branch in ParseAs if Base::TryParse
// does not read it.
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
        // The node gets only the id of its target, and looks it up through the model at each tick.
        // Reset and UntilSuccessed keep a reference to the model, which must therefore outlive
        // them.
        return std::make_shared<Node>(id, order, Base::Deref(record->resetNodeRef).nodeId(), treeModel);
    } else if constexpr (std::is_same_v<Node, UntilSuccessed>) {
        return std::make_shared<Node>(id, order, record->isSavable(), treeModel);
    } else {
        return std::make_shared<Node>(id, order);
    }
}

// As with the converters, each record and node pair must be listed both here and in the header.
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
    // Part 0 was the data source, so the members start at 1. For "MetaNavigator.store.Open",
    // "store" is read as a value at index 1 and becomes the object; "Open" at index 2 is the last
    // part and may be a method.
    for (int index = 1;; ++index) {
        const std::string& name = Base::At(parts, index);
        const bool isLast = index + 1 == Base::Count(parts);
        // A value that is not null wins over a method of the same name. A last part that holds
        // null is then looked up as a method, and throws if there is none.
        if (Value value = ReadPropertyOrField(object, name); !value.isNull()) {
            if (isLast) return {value};
            // Values are read now, so a bind stays with the object found here even if the property
            // later returns another.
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
    // The counts must match exactly, as there are no default arguments. A method without
    // parameters and no texts gives an empty list, which is a success, unlike an empty optional.
    if (!method || method->parameters().size() != texts.size()) return std::nullopt;
    std::vector<Value> arguments;
    for (const Base::Type* parameter : method->parameters()) {
        // The number of arguments made so far is also the index of the next text.
        const std::optional<Value> argument = TryConvert(texts[arguments.size()], *parameter);
        if (!argument) return std::nullopt;
        arguments.push_back(*argument);
    }
    return arguments;
}

Value BindFactoryBase::FindDataSource(const std::string& className, const std::string& fullPath) const {
    for (const Value& source : _reflectiveDataSources) {
        // The name must match exactly, and of two sources of the same class the first is taken.
        if (source.type().name() == className) return source;
    }
    throw Base::Exception(Base::Format("{0}.DeepReflect() >> failed to find dataSource with typeof '{1}' (path:'{2}')",
                                       _name, className, fullPath));
}

std::optional<Value> BindFactoryBase::TryConvert(const std::string& text, const Base::Type& to) const {
    for (const auto& converter : _dataConverters) {
        // A converter that fits the type but cannot read the text passes the turn to the next one,
        // whereas TryGetConverter settles on the first that fits the type.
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
    const auto& texts = record->invokeParameters;
    const auto arguments = TryConvertParameters(target.method, {texts.begin(), texts.end()});
    // This also catches a path that ends in a plain value, because TryConvertParameters gives
    // nothing without a method. Below this line `target.method` is not null.
    if (!arguments) return nullptr;

    std::optional<Value> expected;
    // Without a return parameter there is nothing to compare, and the node succeeds whenever the
    // call does not throw.
    if (!record->returnParameter.empty()) {
        const Base::Type& resultType = target.method->type();
        if (const auto* converter = TryGetConverter(resultType)) {
            expected = converter->TryConvert(record->returnParameter, resultType);
        }
        if (!expected) return nullptr;
    }
    // The job holds its own copies of the target, arguments and expected value, since it runs long
    // after the record has been read.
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
    const auto& texts = record->methodInvokeParameters;
    const Value source = Resolve(record->methodOrPropertyName, {texts.begin(), texts.end()});
    const auto* stream = source.TryGet<Rx::Observable<>>();
    if (!stream || stream->IsNull()) return nullptr;
    return std::make_shared<ObservableBind>(record->nodeId(), record->order(), *stream);
}

Value ObservableBindFactory::Resolve(const std::string& path, const std::vector<std::string>& parameters) const {
    const auto [object, method] = DeepReflect(path);
    // The path led to a value, so the authored parameters are ignored.
    if (!method) return object;
    // The return type is checked before the call, so a method that does not return a stream is
    // never run. One that does is called once, while the tree is built, and not at the ticks.
    if (!Base::TypeOf<Rx::Observable<>>().IsAssignableFrom(method->type())) return {};
    const auto arguments = TryConvertParameters(method, parameters);
    return arguments ? method->Invoke(object, *arguments) : Value();
}

// The order matters for a type that several converters fit. If all of them did, TryConvert would
// read "5" as a double, "abc" as a record id and the empty text as text.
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

// Each factory refuses records that are not of its class, so the order matters only for a record
// whose class derives from those of two factories.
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
