#pragma once

#include <string>

#include "base/async/task.h"
#include "base/rx/rx.h"
#include "engine/scene/asset.h"
#include "foundation/di/with_composite_disposable.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz {

/// Where the consent dialog's links lead. A link with an empty address does nothing.
class GDPRSettings final : public Engine::Asset {
public:
    std::string urlTermOfUse;
    std::string urlPrivacyPolicy;
};

/// The consent dialog. It has no way to refuse: the back key quits the game instead.
class GDPRViewModel final : public WithCompositeDisposable {
public:
    explicit GDPRViewModel(const Async::CompletionSource<bool>& accepted);

    const Rx::Command<> close;
    const Rx::Subject<> closed;
    const Rx::Command<> ok;
    const Rx::Command<> buttonPrivacyPolicy;
    const Rx::Command<> buttonTermOfUse;
    const Vyx::Localization::LocalizedStringId textOk = "LID_GDPR_OK";
    const Vyx::Localization::LocalizedStringId textTermOfUse = "LID_GDPR_TERM_OF_USE";
    const Vyx::Localization::LocalizedStringId textPrivacyPolicy = "LID_GDPR_PRIVACY_POLICY";
    const Vyx::Localization::LocalizedStringId textTitle = "LID_GDPR_TITLE";
    const Vyx::Localization::LocalizedStringId textBody = "LID_GDPR_BODY";

private:
    void Link(const Rx::Command<>& button, std::string url);
};

}  // namespace Qev::Qaz
