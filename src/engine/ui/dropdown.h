#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"

namespace Engine {

class Image;
class Label;
class Sprite;

struct DropdownOption {
    std::string text;
    std::shared_ptr<Sprite> sprite = nullptr;
};

/// A choice of one option. A tap opens a list of them above everything else.
class Dropdown : public Selectable {
public:
    /// After editing them, call `RefreshShownValue`.
    std::vector<DropdownOption> options;
    Handle<Label> captionLabel;
    Handle<Image> captionImage;
    /// An object below this one that is active only while the dropdown is open.
    Handle<SceneObject> list;
    /// A button inside the list that is cloned for each option. Its first label gets the text; its descendants named
    /// "Icon" and "Check", if any, show the option's sprite and mark the chosen option.
    Handle<Button> item;

    /// The chosen index. One without an option is kept, and shows an empty caption.
    int value() const { return _value; }
    void SetValue(int index);
    Rx::Observable<int> onValueChanged() const { return _onValueChanged; }
    void RefreshShownValue();

    bool isOpen() const { return _isOpen; }
    void Open();
    void Close();

    void OnPointerClick(const PointerEvent& event) override;
    void OnDeselected() override { Close(); }

protected:
    void OnEnabled() override;

private:
    friend struct UiTypes;

    void AddItem(int index);
    void KeepListOnScreen();

    int _value = 0;
    bool _isOpen = false;
    Vector2 _listPosition;
    std::vector<Handle<SceneObject>> _items;
    Rx::Subject<int> _onValueChanged;
};

}  // namespace Engine
