#pragma once

#include "foundation/json/json.h"
#include "foundation/json/lexer.h"
#include "foundation/json/model.h"
#include "foundation/json/writer.h"

namespace Qev::JSON {

/// The JSON service over one set of options. It reuses its buffers, so it serves one call at a time.
class JSONCodec final : public IJSON {
public:
    explicit JSONCodec(CodecOptions options = {})
        : _model(std::move(options)), _writer(_model), _lexer(_model.options()) {}
    JSONCodec(const JSONCodec&) = delete;
    JSONCodec& operator=(const JSONCodec&) = delete;

    using IJSON::Decode;
    using IJSON::DecodeAt;
    Base::Value Decode(const Base::Type& type, std::string_view data) override;
    std::string EncodeAt(const Base::Type& type, const void* object, const Base::Type* baseType) override;
    void DecodeAt(const Base::Type& type, void* object, std::string_view data, NumberFit fit) override;

private:
    Model _model;
    Writer _writer;
    Lexer _lexer;
};

/// A date as the milliseconds from 1970 to its clock reading, whatever its kind.
class DateTimeConverter final : public Converter {
public:
    DateTimeConverter();
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;
};

/// A fixed-point number as a double of 15 digits, which may not give back every bit.
class FixedPointConverter final : public Converter {
public:
    FixedPointConverter();
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;
};

/// A pair as an object with that one entry.
class KeyValueConverter final : public Converter {
public:
    KeyValueConverter();
    Base::Value Read(Translator& translator, const Base::Type& type) const override;
    void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const override;
};

}  // namespace Qev::JSON
