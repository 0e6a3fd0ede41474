#pragma once

#include <string>
#include <string_view>

#include "foundation/json/model.h"

namespace Qev::JSON {

/// The encoding half of a codec. A declared type is that of the surrounding member or element, or null for none; an
/// object of another class is tagged.
class Writer {
public:
    explicit Writer(Model& model) : _model(model) {}

    /// The text of the object of `type` at that address.
    std::string Write(const Base::Type& type, const void* object, const Base::Type* baseType);

    // The pieces that converters write with.
    void WriteValue(const Base::Value& value, const Base::Type* declaredType = nullptr);
    /// Writes a value that is not null as if it had no converter.
    void WriteDefaultValue(const Base::Value& value, const Base::Type* declaredType = nullptr);
    void WriteString(std::string_view text);
    void WriteKeyValuePair(const Base::Value& key, const Base::Value& value, const Base::Type* declaredType = nullptr);
    void WriteObjectStart() { Open('{'); }
    void WriteObjectEnd() { Close('}'); }
    void WriteArrayStart() { Open('['); }
    void WriteArrayEnd() { Close(']'); }
    void WriteComma();

private:
    void WriteAt(const Base::Type& type, const void* object, const Base::Type* declaredType);
    void WriteByKind(const Base::Type& type, const void* object, const Base::Type* declaredType);
    void WriteCollection(const Base::Type& type, const void* container);
    void WriteObject(const Base::Value& instance, const Base::Type* declaredType);
    void WriteObjectBody(const Base::Value& instance, const TypePlan& plan, const Base::Type* declaredType);

    void Open(char bracket);
    void Close(char bracket);
    void BreakLine();
    void WriteColon();

    Model& _model;
    std::string _buffer;
    int _indentSize = 0;
};

}  // namespace Qev::JSON
