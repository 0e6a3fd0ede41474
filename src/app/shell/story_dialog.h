#pragma once

#include <functional>
#include <string>

#include "app/shell/dialog.h"
#include "content/records/records_fwd.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz::UI {

/// Which element of a story dialog has finished hiding.
enum class StoryDialogAnimatorCallbackTypes {
    LeftIconHidden,
    LeftTitleHidden,
    RightIconHidden,
    RightTitleHidden,
    TextHidden
};

/// A conversation, page by page. An element whose value changes is hidden, changed once its view reports that, and
/// shown again. A dialog without pages is empty, and closes on `next`.
class StoryDialogViewModel final : public RootDialogViewModel {
public:
    using Key = Vyx::Localization::LocalizedStringId;

    StoryDialogViewModel(const Vyx::Portable::Reference::DialogRef& dialogRef,
                         std::shared_ptr<Vyx::Localization::ILocalization> localization);

    const Rx::Property<Key> leftTitle, rightTitle, text;
    const Rx::Property<std::string> leftIcon, rightIcon;
    const Rx::Property<bool> isLeftTitleVisible, isLeftIconVisible, isLeftInFocus;
    const Rx::Property<bool> isRightTitleVisible, isRightIconVisible, isRightInFocus;
    const Rx::Property<bool> isTextVisible;
    const Rx::Command<StoryDialogAnimatorCallbackTypes> onAnimatorCallback;
    /// Turns the page, or closes after the last.
    const Rx::Command<> next;

private:
    template <class T>
    class AnimatedUpdate;

    void OnNextStep();
    void UpdateFocus() const;

    const Vyx::Portable::Reference::DialogRef& _dialogRef;
    int _page = 0;
    std::shared_ptr<AnimatedUpdate<std::string>> _leftIconUpdater, _rightIconUpdater;
    std::shared_ptr<AnimatedUpdate<Key>> _leftTitleUpdater, _rightTitleUpdater, _textUpdater;
};

struct StoryDialogViewModelFactoryDelegate
    : std::function<std::shared_ptr<StoryDialogViewModel>(const Vyx::Portable::Reference::DialogRef&)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI
