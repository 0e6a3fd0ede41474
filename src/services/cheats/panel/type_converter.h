#pragma once

#include <memory>
#include <string>

#include "base/reflection/value.h"

namespace Qev::Reference {
class IReference;
}

namespace Qev::Cheats {

/// Converts parameter values to the texts that are edited and stored, and back. Every text written reads back the same.
class ICheatTypeConverter {
public:
    virtual ~ICheatTypeConverter() = default;
    /// Both throw `NotSupportedException` for a type that they do not know.
    virtual std::string ConvertToString(const Base::Type& type, const Base::Value& value) const = 0;
    virtual Base::Value ConvertFromString(const Base::Type& type, const std::string& text) const = 0;
};

/// Knows numbers, characters, texts, booleans, dates, time spans, and content records by their ids.
class CheatTypeConverter final : public ICheatTypeConverter {
public:
    explicit CheatTypeConverter(std::shared_ptr<const Reference::IReference> reference)
        : _reference(std::move(reference)) {}

    std::string ConvertToString(const Base::Type& type, const Base::Value& value) const override;
    Base::Value ConvertFromString(const Base::Type& type, const std::string& text) const override;

private:
    std::shared_ptr<const Reference::IReference> _reference;
};

bool IsRecordType(const Base::Type& type);

}  // namespace Qev::Cheats
