#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/button.h"

namespace Engine {

class Label;

enum class InputContent { Any, Integer, Decimal, Password };

/// One line; several that the text wraps onto, where Return still submits; or several that Return breaks.
enum class InputLineType { SingleLine, MultiLineSubmit, MultiLineNewline };

/// A text that the player edits with the keyboard once it has been tapped or selected.
class InputField : public Selectable {
public:
    /// Gets the text, the caret's byte offset and a typed character; returns what to insert, or 0 for nothing.
    using Validator = std::function<char32_t(const std::string& text, int offset, char32_t character)>;

    InputField() { pressedColor = normalColor; }

    /// By default the last label below. It never reads tags.
    Handle<Label> label;
    /// Shown while the text is empty.
    Handle<Graphic> placeholder;
    /// In characters; 0 is no limit.
    int characterLimit = 0;
    InputContent content = InputContent::Any;
    InputLineType lineType = InputLineType::SingleLine;

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    bool isFocused() const { return _isFocused; }
    /// A byte offset into the text.
    int caretOffset() const { return static_cast<int>(_caret); }
    /// The selected part of the text, which typing replaces; empty when nothing is selected.
    std::string_view selectedText() const;
    /// Selects the whole text, as Control and A do.
    void SelectAll();

    /// All validators see each typed or pasted character, in order of addition; the last one's answer holds.
    void AddValidator(Validator validator) { _validators.push_back(std::move(validator)); }

    Rx::Observable<std::string> onValueChanged() const { return _onValueChanged; }
    /// The player pressed Return.
    Rx::Observable<std::string> onSubmit() const { return _onSubmit; }
    /// The field lost the focus, for whatever reason.
    Rx::Observable<std::string> onEndEdit() const { return _onEndEdit; }

    void OnSelected() override;
    void OnDeselected() override;
    void OnPointerDown(const PointerEvent& event) override;

protected:
    void OnEnabled() override;
    void OnUpdate() override;

private:
    friend struct UiTypes;

    void Type(std::string_view typed);
    char32_t Validate(char32_t character);
    void ReadEditingKeys();
    void ReadShortcuts();
    void Replace(size_t from, size_t to, std::string_view replacement);
    /// Also ends the selection.
    void MoveCaret(size_t offset);
    void ShowText();
    void ShowCaret();
    void ShowSelection();
    size_t SelectionStart() const { return std::min(_anchor, _caret); }
    size_t SelectionEnd() const { return std::max(_anchor, _caret); }

    std::string _text;
    size_t _caret = 0;
    /// The other end of the selection; the caret's own offset when nothing is selected.
    size_t _anchor = 0;
    bool _isFocused = false;
    double _caretMovedAt = 0;
    Handle<Graphic> _caretBar;
    Handle<Graphic> _selectionBar;
    std::vector<Validator> _validators;
    Rx::Subject<std::string> _onValueChanged;
    Rx::Subject<std::string> _onSubmit;
    Rx::Subject<std::string> _onEndEdit;
};

/// The input field of templates whose labels are rich ones. What the player types is still shown as it stands.
class RichInputField : public InputField {};

}  // namespace Engine
