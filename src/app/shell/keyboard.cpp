/*
 * Asks the player for a text, through the platform's keyboard where it is supported and through a
 * field of the game's own elsewhere. Both ways read the settings when they open and end in the
 * same kind of result, with cancelling as an ordinary answer. The platform's keyboard is polled
 * until it closes, while the game's field answers from whichever signal comes first. Small
 * components for focus, dragging and persistence follow.
 */
#include "app/shell/keyboard.h"

#include "base/errors.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/input_field.h"

namespace Qev::Qaz::Keyboard {
namespace {

// A keyboard that closes may be noticed this much later.
const Base::TimeSpan PollingPeriod = Base::TimeSpan::FromMilliseconds(100);

/// Destroys an object when the scope ends, unless it is gone already.
struct Destroying {
    ~Destroying() { Engine::Destroy(object); }
    Engine::Handle<Engine::SceneObject> object;
};

}  // namespace

void KeyboardWrap::SetCharacterLimit(int limit) {
    // The check comes before the assignment, so a refused limit leaves the earlier one in force.
    if (limit < 1) throw Base::ArgumentException("Character limit must be great or equal 1");
    _characterLimit = limit;
}

Async::Task<KeyboardResult> KeyboardWrap::Open(Async::CancellationToken token) {
    return Engine::TouchScreenKeyboard::isSupported() ? OpenSystemKeyboard(std::move(token))
                                                      : OpenInternalKeyboard(std::move(token));
}

Async::Task<KeyboardResult> KeyboardWrap::OpenSystemKeyboard(Async::CancellationToken token) const {
    const std::shared_ptr<Engine::TouchScreenKeyboard> keyboard = Engine::TouchScreenKeyboard::Open({
        .text = _defaultText,
        .type = _type,
        .autocorrection = false,
        .multiline = _multilineMode,
        .secure = _securityMode,
        .characterLimit = _characterLimit,
    });
    {
        // The inner block ends the overlay's life before the result is read, and also when an
        // exception leaves the loop.
        const Destroying blocker{&Engine::Resources::Instantiate("InputBlocker")};
        const Base::Disposable closing =
            Base::Deref(blocker.object->GetComponentInChildren<Engine::Button>()).onClick().Subscribe([keyboard] {
                // Only closes the keyboard; the loop below notices it at its next check and goes
                // on to the result.
                keyboard->SetActive(false);
            });
        keyboard->SetActive(true);
        while (keyboard->active()) {
            try {
                co_await Async::DelayRealTime(PollingPeriod, token);
            } catch (const Base::OperationCanceledException&) {
                // Cancelling takes the same way out as a tap beside the keyboard, so the caller
                // gets a result and no exception.
                keyboard->SetActive(false);
            }
        }
        closing.Dispose();
    }
    // Every ending but `Done` counts as `Cancel`, though the text is passed on in both cases.
    const bool isDone = keyboard->status() == Engine::TouchScreenKeyboard::Status::Done;
    co_return KeyboardResult{keyboard->text(), isDone ? KeyboardStatus::Done : KeyboardStatus::Cancel};
}

Async::Task<KeyboardResult> KeyboardWrap::OpenInternalKeyboard(Async::CancellationToken token) const {
    // The handlers below share this source. The first to set a result wins, and later attempts
    // change nothing, such as the cancel raised when the overlay is destroyed after a
    // confirmation.
    const Async::CompletionSource<KeyboardResult> answer;
    try {
        Engine::SceneObject& overlay = Engine::Resources::Instantiate("EditorInput");
        // Tied to the answer before the field is looked up, so that the overlay does not depend on
        // the rest of the setup succeeding.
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
        // The overlay's own destruction counts as cancelling; otherwise the caller would wait
        // forever for a field that is gone.
        Rx::MergeSignals(backKey, tapBeside, overlay.onDestroyed()).Subscribe(cancel).AddTo(answer);
        token.Register(cancel).AddTo(answer);
    } catch (...) {
        // This method is no coroutine, so without the catch a failed setup would throw out of
        // `Open` itself and not reach the caller through the task.
        answer.TrySetException(std::current_exception());
    }
    return answer.task();
}

void KeyboardWrap::SetUp(Engine::InputField& field) const {
    field.characterLimit = _characterLimit;
    // The layout type is the platform keyboard's alone: the game's own field takes any text.
    field.content = _securityMode ? Engine::InputContent::Password : Engine::InputContent::Any;
    field.lineType = _multilineMode ? Engine::InputLineType::MultiLineSubmit : Engine::InputLineType::SingleLine;
    field.SetText(_defaultText);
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
    // Rounded up to whole pixels: 96 dots per inch at .1 inch give 9.6, hence 10. A density of
    // zero or less takes the fallback.
    Engine::EventSystem::SetDragThreshold(dpi > 0 ? static_cast<int>(std::ceil(dpi * dragThresholdInInches))
                                                  : fallbackDragThresholdInPixels);
}

}  // namespace Qev::Qaz::UI

void QjTools::KeyboardHelper::OnCreated() { Engine::Stage::Current().MakePersistent(sceneObject()); }
