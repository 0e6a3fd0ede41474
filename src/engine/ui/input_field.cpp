/*
 * Edits a line or block of UTF-8 text while the field is selected. Each frame it reads typed
 * characters or shortcuts, then the editing keys, and then places the caret and selection bars
 * over the label. Typing and pasting both pass through Type, which validates one character at a
 * time, and edits end in Replace, which updates text, caret and label before it notifies
 * subscribers. Caret and anchor are byte offsets that should lie on character boundaries; the
 * selection is the span between them.
 */
#include "engine/ui/input_field.h"

#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/text/font.h"
#include "engine/text/font_face.h"
#include "engine/ui/label.h"

namespace Engine {
namespace {

constexpr float CaretWidth = 3;
constexpr float SelectionAlpha = .25f;
constexpr double BlinkPeriod = 1;

// UTF-8 continuation bytes have the form 10xxxxxx: in é, the bytes C3 A9, just A9 matches.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

size_t PreviousCharacter(const std::string& text, size_t offset) {
    // The test itself steps back. From offset 3 in "aé" it passes A9 at 2 and stops at C3, so the
    // result is 1; offset 0 stays 0.
    while (offset > 0 && ContinuesCharacter(text[--offset])) {
    }
    return offset;
}

size_t NextCharacter(const std::string& text, size_t offset) {
    if (offset < text.size()) Base::NextCodePoint(text, offset);
    return offset;
}

int CharacterCount(const std::string& text) {
    return static_cast<int>(text.size()) - static_cast<int>(std::ranges::count_if(text, &ContinuesCharacter));
}

bool BelongsInNumber(InputContent content, const std::string& text, size_t offset, char32_t character) {
    // Nothing may go in front of a minus sign.
    if (offset == 0 && text.starts_with('-')) return false;
    if (character == '-') return offset == 0;
    if (character == '.') return content == InputContent::Decimal && text.find('.') == std::string::npos;
    return character >= '0' && character <= '9';
}

}  // namespace

void InputField::SetText(std::string text) {
    if (text == _text) return;
    const bool wasAtEnd = _caret == _text.size();
    _text = std::move(text);
    // A caret at the end stays at the end: after "ab" becomes "abcd" it moves from 2 to 4.
    // Elsewhere it keeps its offset, unless that is now past the end or inside a character.
    MoveCaret(wasAtEnd || _caret > _text.size() || ContinuesCharacter(_text[_caret]) ? _text.size() : _caret);
    ShowText();
    _onValueChanged.OnNext(std::string(_text));
}

void InputField::OnSelected() {
    _isFocused = true;
    MoveCaret(_text.size());
}

void InputField::OnDeselected() {
    _isFocused = false;
    _anchor = _caret;
    // The fields are emptied as the bars go, so the next focus creates new ones.
    if (_caretBar) Destroy(&std::exchange(_caretBar, nullptr)->sceneObject());
    if (_selectionBar) Destroy(&std::exchange(_selectionBar, nullptr)->sceneObject());
    _onEndEdit.OnNext(std::string(_text));
}

std::string_view InputField::selectedText() const {
    return std::string_view(_text).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void InputField::SelectAll() {
    MoveCaret(_text.size());
    // Set after MoveCaret, which moves the anchor along with the caret.
    _anchor = 0;
}

void InputField::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    Select();
    // Selecting has already put the caret at the end, and a password leaves it there, because
    // offsets among its asterisks are not byte offsets of the text.
    if (!_isFocused || !label || content == InputContent::Password) return;
    const auto point = RectUtility::ScreenToLocalPoint(label->transform(), event.position, event.pressCamera);
    if (point) MoveCaret(static_cast<size_t>(label->textLayout().OffsetAt(*point)));
}

void InputField::OnEnabled() {
    Selectable::OnEnabled();
    const std::vector<Label*> labels = GetComponentsInChildren<Label>(true);
    if (!label && !labels.empty()) label = labels.back();
    ShowText();
}

void InputField::OnUpdate() {
    if (!_isFocused) return;
    // Subscribers called from the steps below may destroy or deselect the field. Without the
    // checks, ShowCaret could create a bar again just after OnDeselected removed it.
    const Handle self(this);
    Input::GetKey(Key::Control) ? ReadShortcuts() : Type(Input::inputString());
    if (self) ReadEditingKeys();
    if (self && _isFocused) ShowCaret();
    if (self && _isFocused) ShowSelection();
}

void InputField::Type(std::string_view typed) {
    const Handle self(this);
    for (size_t position = 0; position < typed.size() && self;) {
        const char32_t character = Validate(Base::NextCodePoint(typed, position));
        // The selection is about to be replaced, so it does not count: with a limit of 5 and 2
        // characters of "hello" selected, 3 are kept and one more fits.
        const int kept = CharacterCount(_text) - CharacterCount(std::string(selectedText()));
        if (character == 0 || (characterLimit > 0 && kept >= characterLimit)) continue;
        std::string encoded;
        Base::AppendCodePoint(encoded, character);
        Replace(SelectionStart(), SelectionEnd(), encoded);
    }
}

char32_t InputField::Validate(char32_t character) {
    const bool breaksLines = lineType == InputLineType::MultiLineNewline;
    // Zero means that the character is refused. Of the control characters just a line break gets
    // through, and that in a multi-line field.
    if (Base::IsControl(character) && !(breaksLines && character == '\n')) return 0;
    const bool isNumber = content == InputContent::Integer || content == InputContent::Decimal;
    if (isNumber && !BelongsInNumber(content, _text, _caret, character)) return 0;
    char32_t answer = character;
    for (const Validator& validator : _validators) answer = validator(std::string(_text), caretOffset(), character);
    // What no face of the font has would show as an empty box.
    if (answer != 0 && label) {
        const std::shared_ptr<Font> font = label->font() ? label->font() : Font::Default();
        if (!font->FaceFor(answer, label->bold()).Has(answer)) return 0;
    }
    return answer;
}

void InputField::ReadEditingKeys() {
    if (Input::GetKeyRepeat(Key::LeftArrow)) MoveCaret(PreviousCharacter(_text, _caret));
    if (Input::GetKeyRepeat(Key::RightArrow)) MoveCaret(NextCharacter(_text, _caret));
    if (Input::GetKeyDown(Key::Home)) MoveCaret(0);
    if (Input::GetKeyDown(Key::End)) MoveCaret(_text.size());

    // Read after the arrow keys, which drop the selection, so Backspace in the same frame then
    // removes a single character.
    const bool hasSelection = _anchor != _caret;
    if (hasSelection && (Input::GetKeyRepeat(Key::Backspace) || Input::GetKeyRepeat(Key::Delete))) {
        Replace(SelectionStart(), SelectionEnd(), {});
    } else if (Input::GetKeyRepeat(Key::Backspace)) {
        Replace(PreviousCharacter(_text, _caret), _caret, {});
    } else if (Input::GetKeyRepeat(Key::Delete)) {
        Replace(_caret, NextCharacter(_text, _caret), {});
    } else if (Input::GetKeyDown(Key::Return) && lineType == InputLineType::MultiLineNewline) {
        // Goes through Type, so that the limit and the validators apply to line breaks as well.
        Type("\n");
    } else if (Input::GetKeyDown(Key::Return)) {
        const Handle self(this);
        _onSubmit.OnNext(std::string(_text));
        // A subscriber may have moved the selection elsewhere, and that choice is left alone.
        if (self && EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
    }
}

void InputField::ReadShortcuts() {
    if (Input::GetKeyDown(Key::A)) SelectAll();
    if (Input::GetKeyDown(Key::C) && content != InputContent::Password)
        Clipboard::SetText(_anchor != _caret ? std::string(selectedText()) : _text);
    // Pasted text is checked like typed text: "a\nb" arrives in a single-line field as "ab".
    if (Input::GetKeyRepeat(Key::V)) Type(Clipboard::GetText());
}

void InputField::Replace(size_t from, size_t to, std::string_view replacement) {
    // Covers Backspace at the start and Delete at the end, where nothing changes and no one should
    // be notified.
    if (from == to && replacement.empty()) return;
    _text.replace(from, to - from, replacement);
    // Comes after the text has changed, because MoveCaret limits the offset to the current length.
    MoveCaret(from + replacement.size());
    ShowText();
    // Subscribers come last and get a copy, since they may change the text or destroy the field.
    _onValueChanged.OnNext(std::string(_text));
}

void InputField::MoveCaret(size_t offset) {
    _caret = _anchor = std::min(offset, _text.size());
    // Restarts the blinking, so a caret that has just moved is visible at once.
    _caretMovedAt = Base::FrameLoop::Current().unscaledTime();
}

void InputField::ShowText() {
    if (placeholder) placeholder->SetEnabled(_text.empty());
    if (!label) return;
    // Typed markup has to show as it is, and offsets in the label have to match those in the text.
    label->SetRichText(false);
    label->SetWrap(lineType != InputLineType::SingleLine);
    // One asterisk for each character, not for each byte, so "aé" shows two.
    label->SetText(content == InputContent::Password ? std::string(static_cast<size_t>(CharacterCount(_text)), '*')
                                                     : _text);
}

void InputField::ShowCaret() {
    if (!label) return;
    if (!_caretBar) {
        _caretBar = &SceneObject::Create("Caret", &label->transform()).AddComponent<Graphic>();
        _caretBar->SetRaycastTarget(false);
        _caretBar->SetColor(label->color());
    }
    // Turns the byte offset into a count of asterisks: after "aé" the caret is at byte 3 but at
    // asterisk 2.
    const int shownOffset = content == InputContent::Password ? CharacterCount(_text.substr(0, _caret)) : caretOffset();
    const Rect caret = label->textLayout().CaretAt(shownOffset);
    // Anchoring the bar at the label's pivot, the origin of its local space, lets the caret
    // rectangle be used as a position unchanged.
    const Vector2 origin = label->transform().pivot();
    _caretBar->transform().SetPlacement({origin, origin, {.5f, .5f}, caret.center(), {CaretWidth, caret.height}});
    const double shownFor = Base::FrameLoop::Current().unscaledTime() - _caretMovedAt;
    // Visible for the first half of each period: at .3 s it shows, at .7 s it is hidden, at 1.2 s
    // it shows again.
    _caretBar->SetEnabled(std::fmod(shownFor, BlinkPeriod) < BlinkPeriod / 2);
}

void InputField::ShowSelection() {
    const bool hasSelection = _anchor != _caret && content != InputContent::Password;
    // The bar is first made when something is selected; from then on it must be updated without a
    // selection too, so that it gets hidden.
    if (!label || (!hasSelection && !_selectionBar)) return;
    if (!_selectionBar) {
        _selectionBar = &SceneObject::Create("Selection", &label->transform()).AddComponent<Graphic>();
        _selectionBar->SetRaycastTarget(false);
        // The first sibling is drawn beneath the others, so the caret stays on top.
        _selectionBar->transform().SetAsFirstSibling();
    }
    _selectionBar->SetEnabled(hasSelection);
    if (!hasSelection) return;
    const Rect from = label->textLayout().CaretAt(static_cast<int>(SelectionStart()));
    const Rect to = label->textLayout().CaretAt(static_cast<int>(SelectionEnd()));
    const Vector2 origin = label->transform().pivot();
    // Carets at x 10 and 50 give a bar centred on 30 and 40 wide.
    const Vector2 middle{(from.center().x + to.center().x) / 2, from.center().y};
    _selectionBar->SetColor(label->color() * Color{1, 1, 1, SelectionAlpha});
    _selectionBar->transform().SetPlacement(
        {origin, origin, {.5f, .5f}, middle, {to.center().x - from.center().x, from.height}});
}

}  // namespace Engine
