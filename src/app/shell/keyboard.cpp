#include "app/shell/keyboard.h"

#include "base/errors.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/input_field.h"

namespace Qev::Qaz::Keyboard {
namespace {

constexpr float LinesOfATallField = 3;

Engine::InputContent ContentFor(KeyboardType type) {
    if (type == KeyboardType::NumberPad) return Engine::InputContent::Integer;
    return type == KeyboardType::DecimalPad ? Engine::InputContent::Decimal : Engine::InputContent::Any;
}

}  // namespace

void KeyboardWrap::SetCharacterLimit(int limit) {
    if (limit < 1) throw Base::ArgumentException("Character limit must be great or equal 1");
    _characterLimit = limit;
}

Async::Task<KeyboardResult> KeyboardWrap::Open(Async::CancellationToken token) {
    const Async::CompletionSource<KeyboardResult> answer;
    try {
        Engine::SceneObject& overlay = Engine::Resources::Instantiate("EditorInput");
        answer.Add(Base::Disposable::Create([shown = Engine::Handle(&overlay)] { Engine::Destroy(shown); }));
        Engine::InputField& field = Base::Deref(overlay.GetComponentInChildren<Engine::InputField>());
        SetUp(field);

        const auto confirm = [answer](const std::string& text) {
            answer.TrySetResult(KeyboardResult{text, KeyboardStatus::Done});
        };
        const auto cancel = [answer] { answer.TrySetResult(KeyboardResult()); };
        const auto backKey = Rx::EveryUpdate().Where([] { return Engine::Input::GetKeyDown(Engine::Key::Escape); });
        const auto tapBeside = Base::Deref(overlay.GetComponentInChildren<Engine::Button>()).onClick();
        field.onSubmit().Subscribe(confirm).AddTo(answer);
        Rx::MergeSignals(backKey, tapBeside, overlay.onDestroyed()).Subscribe(cancel).AddTo(answer);
        token.Register(cancel).AddTo(answer);
    } catch (...) {
        answer.TrySetException(std::current_exception());
    }
    return answer.task();
}

void KeyboardWrap::SetUp(Engine::InputField& field) const {
    field.characterLimit = _characterLimit;
    field.content = _securityMode ? Engine::InputContent::Password : ContentFor(_type);
    field.SetText(_defaultText);
    if (_multilineMode)
        field.transform().SetSizeDelta(field.transform().sizeDelta() * Engine::Vector2{1, LinesOfATallField});
    field.Select();
}

}  // namespace Qev::Qaz::Keyboard

namespace Qev::Qaz::UI {

Engine::Routine InputFieldFocusOnStart::SelectAtEndOfFrame() const {
    co_yield Engine::EndOfFrame{};
    inputField->Select();
}

void Components::DragTresholdSetter::OnStart() {
    const float dpi = Engine::Screen::dpi();
    Engine::EventSystem::SetDragThreshold(dpi > 0 ? static_cast<int>(std::ceil(dpi * dragThresholdInInches))
                                                  : fallbackDragThresholdInPixels);
}

}  // namespace Qev::Qaz::UI

void QjTools::KeyboardHelper::OnCreated() { Engine::Stage::Current().MakePersistent(sceneObject()); }
