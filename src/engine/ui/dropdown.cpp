/*
 * Shows the chosen option in a caption and, while open, a list with one cloned button per option.
 * Open fills the list, activates it and shifts it onto the screen; Close undoes all three. A click
 * on a clone closes the list and then sets the value, which refreshes the caption before
 * subscribers hear of it.
 */
#include "engine/ui/dropdown.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace Engine {
namespace {

constexpr int ListSortingOrder = 30000;

// An image without a sprite would draw a plain rectangle, so it is disabled instead.
void ShowSprite(Image* image, const std::shared_ptr<Sprite>& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->SetEnabled(sprite != nullptr);
}

}  // namespace

void Dropdown::SetValue(int index) {
    if (!Assign(_value, index)) return;
    RefreshShownValue();
    _onValueChanged.OnNext(index);
}

void Dropdown::RefreshShownValue() {
    const bool hasOption = _value >= 0 && _value < static_cast<int>(options.size());
    const DropdownOption shown = hasOption ? options[static_cast<size_t>(_value)] : DropdownOption();
    if (captionLabel) captionLabel->SetText(shown.text);
    ShowSprite(captionImage, shown.sprite);
}

void Dropdown::Open() {
    if (_isOpen || !IsInteractable()) return;
    item->sceneObject().SetActive(false);
    Canvas& listCanvas = list->GetOrAddComponent<Canvas>();
    listCanvas.SetOverrideSorting(true);
    listCanvas.SetSortingOrder(ListSortingOrder);
    // Once this is selected, a later deselection closes the list through OnDeselected.
    Select();
    _isOpen = true;
    for (int index = 0; index < static_cast<int>(options.size()); ++index) AddItem(index);
    // Layout skips inactive objects, so the list must be active before KeepListOnScreen measures
    // it.
    list->SetActive(true);
    KeepListOnScreen();
}

void Dropdown::Close() {
    // The flag is cleared first, so a repeated or nested call returns here.
    if (!std::exchange(_isOpen, false) || !list) return;
    list->SetActive(false);
    // Undoes the shift of KeepListOnScreen, which would otherwise add up from one opening to the
    // next.
    list->transform().SetAnchoredPosition(_listPosition);
    for (SceneObject* clone : std::exchange(_items, {})) {
        if (clone) clone->SetActive(false);
        Destroy(clone);
    }
}

void Dropdown::OnPointerClick(const PointerEvent&) {
    if (pressBeganInteractable()) _isOpen ? Close() : Open();
}

void Dropdown::OnEnabled() {
    Selectable::OnEnabled();
    if (list) list->SetActive(false);
    RefreshShownValue();
}

void Dropdown::AddItem(int index) {
    const DropdownOption& option = options[static_cast<size_t>(index)];
    Button& button = Instantiate(*item, item->transform().parent());
    _items.emplace_back(&button.sceneObject());
    button.sceneObject().SetName("Option " + std::to_string(index));
    if (Label* label = button.GetComponentInChildren<Label>(true)) label->SetText(option.text);
    if (const RectTransform* icon = button.transform().FindDescendant("Icon")) {
        ShowSprite(icon->GetComponent<Image>(), option.sprite);
    }
    if (const RectTransform* check = button.transform().FindDescendant("Check")) {
        check->sceneObject().SetActive(index == _value);
    }
    const auto choose = [self = Handle(this), index] {
        self->Close();
        self->SetValue(index);
    };
    button.onClick().Subscribe(choose).AddTo(button);
    button.sceneObject().SetActive(true);
}

void Dropdown::KeepListOnScreen() {
    RectTransform& rect = list->transform();
    _listPosition = rect.anchoredPosition();
    Canvas::ForceUpdateCanvases();
    const RectTransform& space = *rect.parent();
    const Rect screen = RectUtility::RelativeRect(list->GetComponent<Canvas>()->rootCanvas().transform(), space);
    const Rect shown = RectUtility::RelativeRect(rect, space);
    // If the screen spans 0 to 1080 and the list -200 to 300, the first term gives 200 and the
    // second 0, so the list moves up by 200.
    const Vector2 shift = Vector2::Max(screen.min() - shown.min(), {}) + Vector2::Min(screen.max() - shown.max(), {});
    rect.SetAnchoredPosition(_listPosition + shift);
}

}  // namespace Engine
