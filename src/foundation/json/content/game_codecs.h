#pragma once

#include <memory>

#include "content/database/reference.h"
#include "foundation/json/model.h"

namespace Qev::JSON {

/// The codec of the application root: record ids, dates, fixed point, and members marked `Serialized`.
std::shared_ptr<IJSON> MakeRootCodec();
/// The root codec's, leaving out of each object the fields that hold nothing: for records kept line by line, as the
/// device's changes, whose unused fields would cost a line more than what it uses.
std::shared_ptr<IJSON> MakeKeptLinesCodec();
/// The codec of the meta game and of a match: record ids, dates, fixed point, and records as their ids.
std::shared_ptr<IJSON> MakeContentCodec(std::shared_ptr<const Reference::IReference> reference);

/// A content record as its id. Reading an id that the database lacks fails.
class EntityRefConverter final : public Converter {
public:
    explicit EntityRefConverter(std::shared_ptr<const Reference::IReference> reference);
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;

private:
    std::shared_ptr<const Reference::IReference> _reference;
};

/// A record id as its text, or null if it has none.
class EntityRefIdConverter final : public Converter {
public:
    EntityRefIdConverter();
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;
};

/// Keeps null apart from empty in the text, list and dictionary types of records.
class NullMarkConverter final : public Converter {
public:
    NullMarkConverter();
    void ReadInto(Translator& translator, const Base::Type& type, void* object) const override;
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;
};

}  // namespace Qev::JSON
