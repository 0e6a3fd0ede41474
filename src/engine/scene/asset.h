#pragma once

#include <string>

#include "base/reflection/object.h"

namespace Engine {

/// Shared data that components refer to: a sprite, a material, a sound, a clip, a settings file.
///
/// A field refers to one as `std::shared_ptr<T>`. It is authored as a resource path or, for a type with reflected
/// fields, in place as a map. Clones share it.
class Asset : public Base::Object {
public:
    /// The last segment of the resource path, unless it was given another.
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// Called once the authored fields have been read. May throw to refuse them.
    virtual void OnLoaded() {}

    /// The name, then the type in parentheses.
    std::string ToString() const override;

private:
    std::string _name;
};

}  // namespace Engine
