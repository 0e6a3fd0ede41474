/*
 * Cuts authored addresses into an object's path and a component's name, and finds what each half
 * names. The splitters return views into the caller's text, so that text must outlive them.
 * `FindBelow` follows a path one name at a time by calling itself, and both searches answer null
 * when nothing fits.
 */
#include "engine/assets/addressing.h"

#include "base/numeric.h"

namespace Engine {

std::pair<std::string_view, std::string_view> SplitAddress(std::string_view address) {
    const size_t colon = address.find(':');
    return {address.substr(0, colon), colon == address.npos ? "" : address.substr(colon + 1)};
}

std::pair<std::string_view, std::string_view> SplitMemberAddress(std::string_view address) {
    if (address.find(':') == address.npos) return {"", address};
    return SplitAddress(address);
}

SceneObject* FindBelow(const SceneObject& from, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const RectTransform& start = from.transform();
    const RectTransform* next = first.empty() || first == "." ? &start
                                : first == ".."               ? start.parent()
                                                              : start.FindDescendant(first);
    if (!next) return nullptr;
    // The first match for a name is final: for "Panel/Icon" no second "Panel" is tried when the
    // nearest one lacks an "Icon".
    return slash == path.npos ? &next->sceneObject() : FindBelow(next->sceneObject(), path.substr(slash + 1));
}

Component* FindComponent(const SceneObject& object, std::string_view name) {
    const size_t mark = name.find('#');
    const std::string_view typeName = name.substr(0, mark);
    // "Image#2" starts at 2, and the second fitting component brings it to 0. A number that does
    // not parse starts at 0, drops below it at once and so finds nothing.
    int remaining = mark == name.npos ? 1 : Base::TryParse<int>(name.substr(mark + 1)).value_or(0);
    const auto hasName = [&](const Base::Type* type) {
        return type->name() == typeName || type->fullName() == typeName;
    };
    for (Component* component : object.components()) {
        if (std::ranges::any_of(component->GetType().lineage(), hasName) && --remaining == 0) return component;
    }
    return nullptr;
}

}  // namespace Engine
