/*
 * Drives a paged conversation in which icons, titles and text each pass through their own
 * AnimatedUpdate. A page turn hands new values to the updaters; an updater hides its element,
 * waits for the matching onAnimatorCallback or a timeout, and then sets value and visibility. The
 * updaters do not wait for one another, so a title may change while an icon is still hiding. Focus
 * follows once an icon has changed.
 */
#include "app/shell/story_dialog.h"

#include "base/async/streams.h"
#include "content/records/tutorials/dialogs.h"

namespace Qev::Qaz::UI {
namespace {

using Callback = StoryDialogAnimatorCallbackTypes;
using Key = StoryDialogViewModel::Key;

/// The icon that leaves its side without a speaker.
constexpr std::string_view ClearIconKeyword = "clear";
/// How long a hide animation may take to report its end.
constexpr auto HideTimeout = std::chrono::seconds(3);

// False for an empty icon, which leaves its side as it is, and for the clear icon, which empties
// it.
bool NamesSpeaker(const std::string& icon) { return !icon.empty() && icon != ClearIconKeyword; }

}  // namespace

/// Takes one element through hiding, changing and showing. Of the values that come meanwhile, the last one is shown.
template <class T>
class StoryDialogViewModel::AnimatedUpdate final : public virtual Base::IDisposable,
                                                   public std::enable_shared_from_this<AnimatedUpdate<T>> {
public:
    struct Element {
        Rx::Property<T> value;
        Rx::Property<bool> isVisible;
        Rx::Observable<> hidden;
        std::function<bool(const T&, const T&)> looksAlike;
        std::function<bool(const T&)> isHideOnly;
    };

    explicit AnimatedUpdate(Element element) : _element(std::move(element)) {}

    // While the element is hiding, a call only replaces _pending, which the waiting cycle reads
    // when it goes on. The finallyAction of such a call is dropped; the one that began the cycle
    // runs.
    void Update(T newValue, std::function<void()> finallyAction = nullptr) {
        _pending = std::move(newValue);
        if (!_isUpdating) Cycle(std::move(finallyAction)).Forget();
    }

    void Dispose() override { _lifetime.Cancel(); }

private:
    Async::Task<> Cycle(std::function<void()> finallyAction) {
        // A value set in the current frame has not been seen yet, so it is replaced without a
        // hide. OnNextStep can update a hidden left title twice in one step: the first call shows
        // it, the second hides it at once.
        const bool hasBeenSeen = _element.isVisible.value() && _shownInFrame != Base::FrameLoop::Current().frameCount();
        if (hasBeenSeen && !_element.looksAlike(_pending, _element.value.value())) co_await Hide();
        // Disposal also ends the wait in Hide, so this check keeps a disposed updater from
        // touching the properties.
        if (_lifetime.IsCancellationRequested()) co_return;
        const bool shows = !_element.isHideOnly(_pending);
        // A hide-only value is not stored, so the element keeps its old content while it is
        // invisible.
        if (shows) _element.value.Set(_pending);
        if (shows) _shownInFrame = Base::FrameLoop::Current().frameCount();
        _element.isVisible.Set(shows);
        if (finallyAction) finallyAction();
    }

    Async::Task<> Hide() {
        const auto waits = Async::CancellationTokenSource::Linked({_lifetime.token()});
        // Both waits start before isVisible changes, since a report that came at once would
        // otherwise be missed and cost the full three seconds.
        const Async::Task<> hidden = Async::FirstValue(_element.hidden, waits.token());
        const Async::Task<> timedOut = Async::DelayRealTime(HideTimeout, waits.token());
        _isUpdating = true;
        _element.isVisible.Set(false);
        co_await Async::WhenAny({hidden, timedOut});
        waits.Cancel();
        _isUpdating = false;
    }

    Element _element;
    T _pending;
    bool _isUpdating = false;
    int64_t _shownInFrame = -1;
    Async::CancellationTokenSource _lifetime;
};

StoryDialogViewModel::StoryDialogViewModel(const Vyx::Portable::Reference::DialogRef& dialogRef,
                                           std::shared_ptr<Vyx::Localization::ILocalization> localization)
    : _dialogRef(dialogRef) {
    const auto updater = [this]<class T>(const Rx::Property<T>& value, const Rx::Property<bool>& isVisible,
                                         Callback hidden, auto looksAlike, auto isHideOnly) {
        const auto signals = onAnimatorCallback.Where([hidden](Callback type) { return type == hidden; }).AsUnit();
        using Element = typename AnimatedUpdate<T>::Element;
        return Add(std::make_shared<AnimatedUpdate<T>>(Element{value, isVisible, signals, looksAlike, isHideOnly}));
    };
    // Two ids with the same translated text count as alike, so the value changes without an
    // animation. An empty id is not looked up.
    const auto readsAlike = [localization = std::move(localization)](const Key& a, const Key& b) {
        return a == b ||
               (!a.id().empty() && !b.id().empty() && localization->GetString(a) == localization->GetString(b));
    };
    const auto isClear = [](const std::string& icon) { return icon == ClearIconKeyword; };
    const auto isAbsent = [](const Key& key) { return key.id().empty(); };
    _leftIconUpdater = updater(leftIcon, isLeftIconVisible, Callback::LeftIconHidden, std::equal_to(), isClear);
    _leftTitleUpdater = updater(leftTitle, isLeftTitleVisible, Callback::LeftTitleHidden, readsAlike, isAbsent);
    _rightIconUpdater = updater(rightIcon, isRightIconVisible, Callback::RightIconHidden, std::equal_to(), isClear);
    _rightTitleUpdater = updater(rightTitle, isRightTitleVisible, Callback::RightTitleHidden, readsAlike, isAbsent);
    _textUpdater = updater(text, isTextVisible, Callback::TextHidden, readsAlike, [](const Key&) { return false; });

    const auto turnPage = [this] {
        // Closes instead of moving _page past the end: with 3 steps, page 2 gives 3 >= 3.
        if (_page + 1 >= Base::Count(_dialogRef.stepRefs)) return void(close().Execute());
        ++_page;
        OnNextStep();
    };
    next.Subscribe(turnPage).AddTo(*this);
    if (!dialogRef.stepRefs.empty()) OnNextStep();
}

void StoryDialogViewModel::OnNextStep() {
    const auto& step = Base::Deref(_dialogRef.stepRefs[_page]);
    const auto titleFor = [&](const std::string& icon) { return NamesSpeaker(icon) ? Key(step.title) : Key(); };
    const auto updateFocus = [this] { UpdateFocus(); };
    // With both icons set, the right block runs last and its title calls win: the left title goes,
    // and the right one shows if that icon names a speaker. With neither set, only the text is
    // updated.
    if (!step.leftIcon.empty()) {
        _leftIconUpdater->Update(step.leftIcon, updateFocus);
        _leftTitleUpdater->Update(titleFor(step.leftIcon));
        _rightTitleUpdater->Update({});
    }
    if (!step.rightIcon.empty()) {
        _rightIconUpdater->Update(step.rightIcon, updateFocus);
        _leftTitleUpdater->Update({});
        _rightTitleUpdater->Update(titleFor(step.rightIcon));
    }
    _textUpdater->Update(Key(step.description));
}

void StoryDialogViewModel::UpdateFocus() const {
    const auto& step = Base::Deref(_dialogRef.stepRefs[_page]);
    isLeftInFocus.Set(NamesSpeaker(step.leftIcon));
    isRightInFocus.Set(NamesSpeaker(step.rightIcon));
}

}  // namespace Qev::Qaz::UI
