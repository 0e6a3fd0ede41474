#pragma once

#include <array>

#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

struct ShowAboutPopupDialog : std::function<void(Async::CancellationToken)> {
    using function::function;
};
struct ShowCreditsPopupDialog : std::function<void(Async::CancellationToken)> {
    using function::function;
};
struct ShowLicensePopup : std::function<void(Async::CancellationToken)> {
    using function::function;
};
struct ShowNewsPopupViewModel : std::function<void(Async::CancellationToken)> {
    using function::function;
};
struct ShowSecretDialog : std::function<void(Async::CancellationToken)> {
    using function::function;
};

/// Shows the versions. Its four corners are invisible buttons, which in the right order open the diagnostics.
class AboutPopupViewModel final : public RootDialogViewModel {
public:
    enum class Corner { LeftUp, LeftDown, RightUp, RightDown };
    static constexpr std::array SecretCombination{Corner::LeftUp,   Corner::RightUp, Corner::RightDown,
                                                  Corner::LeftDown, Corner::LeftUp,  Corner::RightDown,
                                                  Corner::RightUp};

    /// The opener may be empty.
    explicit AboutPopupViewModel(ShowSecretDialog showSecretDialog);

    std::string version() const;
    std::string engineVersion() const;
    void SecretTap(Corner corner);

    const Rx::Property<bool> activeSecret{false};
    const Rx::Command<> secretLU;
    const Rx::Command<> secretLD;
    const Rx::Command<> secretRU;
    const Rx::Command<> secretRD;

private:
    ShowSecretDialog _showSecretDialog;
    size_t _secretIndex = 0;
};

// These two show only what their templates hold.
class CreditsPopupViewModel final : public RootDialogViewModel {};
class NewsPopupViewModel final : public RootDialogViewModel {};

/// Shows the licence text of the platform.
class LicensePopupViewModel final : public RootDialogViewModel {
public:
    static inline const LocalizedStringId LID_LICENCE_CONTENT_ANDROID{"LID_LICENCE_CONTENT_ANDROID"};
    static inline const LocalizedStringId LID_LICENCE_CONTENT_IOS{"LID_LICENCE_CONTENT_IOS"};

    explicit LicensePopupViewModel(const std::shared_ptr<ILocalization>& localization);

    /// Android has its own text; every other platform shows the iOS one.
    static const LocalizedStringId& ContentIdFor(std::string_view platformName);

    Rx::Observable<std::string> content() const { return Rx::Return(_content); }

private:
    std::string _content;
};

}  // namespace Qev::Qaz::UI::Meta
