#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "base/errors.h"
#include "base/reflection/value.h"

namespace Qev::JSON {

/// Text that is no JSON, or that does not fit the type it is read as.
BASE_DECLARE_EXCEPTION(JSONException, Base::Exception, "The JSON text is not valid.");

/// Marks a member that is written and read under another name: `.With(JSONPropertyAttribute{"id"})`.
struct JSONPropertyAttribute {
    std::string Name;
};

/// How a number is read into an integer field that cannot hold it, such as one past its largest value or a fraction.
enum class NumberFit {
    /// It fails the read, as it would become another number.
    Exact,
    /// It becomes the nearest the field holds: the largest or smallest value, or the whole part of a fraction. For text
    /// that the program wrote itself and would rather keep than lose for one field.
    Nearest,
};

/// A number with a point, as an untyped read gives it: a 96-bit mantissa and up to 28 decimal places.
class Decimal {
public:
    /// A sign, digits and one point. Throws `FormatException` or `OverflowException`.
    static Decimal Parse(std::string_view text);

    double ToDouble() const;
    /// Keeps the trailing zeros that were read.
    std::string ToString() const;
    bool operator==(const Decimal& other) const;

private:
    unsigned __int128 _mantissa = 0;
    int _scale = 0;
    bool _isNegative = false;
};

/// An untyped read gives null, `bool`, `int64_t`, `Decimal`, `std::string`, one of these two, or a tagged object.
using UntypedList = std::vector<Base::Value>;
using UntypedMap = Base::Map<Base::Value, Base::Value>;

/// Turns described types into JSON text and back. See docs/foundation.md.
class IJSON {
public:
    virtual ~IJSON() = default;

    /// An object whose class is not `baseType` is tagged with its class name; without a base type it is not.
    /// Null data is an `ArgumentException`.
    template <class T>
    std::string Encode(const T& data, const Base::Type* baseType) {
        return EncodeAt(Base::TypeOf<T>(), &data, baseType);
    }
    template <class T>
    std::string Encode(const T& data) {
        return Encode(data, &Base::TypeOf<T>());
    }

    /// The text "null" gives a default `T`: read into an optional or a pointer to tell it apart. A view of no text at
    /// all is an `ArgumentException`.
    template <class T = Base::Value>
    T Decode(std::string_view data) {
        T instance{};
        Decode(data, instance);
        return instance;
    }
    /// Members that the text does not name keep their values. After a failure the instance may be partly filled.
    template <class T>
    T& Decode(std::string_view data, T& instance, NumberFit fit = NumberFit::Exact) {
        DecodeAt(Base::TypeOf<T>(), &instance, data, fit);
        return instance;
    }
    template <class T>
    T Decode(std::string_view data, NumberFit fit) {
        T instance{};
        Decode(data, instance, fit);
        return instance;
    }
    virtual Base::Value Decode(const Base::Type& type, std::string_view data) = 0;

    /// The erased forms: `object` is of exactly `type`.
    virtual std::string EncodeAt(const Base::Type& type, const void* object, const Base::Type* baseType) = 0;
    void DecodeAt(const Base::Type& type, void* object, std::string_view data) {
        DecodeAt(type, object, data, NumberFit::Exact);
    }
    virtual void DecodeAt(const Base::Type& type, void* object, std::string_view data, NumberFit fit) = 0;
};

/// Fills objects from maps of values, without any conversion.
struct DictionaryExtensions {
    using Dictionary = Base::Map<std::string, Base::Value>;

    template <class T>
    static T ToObject(const Dictionary& dictionary, T instance = T{}) {
        Fill(dictionary, Base::Value::Borrow(instance));
        return instance;
    }

private:
    static void Fill(const Dictionary& dictionary, const Base::Value& instance);
};

}  // namespace Qev::JSON
