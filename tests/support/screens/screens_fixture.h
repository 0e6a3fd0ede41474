#pragma once

#include <gmock/gmock.h>

#include "backend/offline/offline_save_storage.h"
#include "content/records/records.h"
#include "foundation/di/factories.h"
#include "meta/screens/items/names.h"
#include "rules/play_rules.h"
#include "support/views/view_fixture.h"

namespace Testing {

/// A meta scope over the shipped content and the offline backend, with the root's layers on the screen.
class ScreensTest : public ViewTest {
protected:
    using ItemMap = Qev::Qaz::Portable::ItemMap;

    ~ScreensTest() override;

    /// Adds the screens under test. The shell's services, the model and the item screens are there already.
    virtual void Compose(Vyx::DI::IScopeConfiguration&) {}
    /// Starts the game, or starts it again from its save. `prepare` first changes the saved state.
    void Open(const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& prepare = nullptr);
    /// Starts with these amounts given or, if negative, taken.
    void OpenWith(const ItemMap& items);

    template <class T>
    Vyx::DI::Instance<T> Resolve() const {
        return scope->Resolve<T>();
    }
    template <class T>
    const T& Get(const char* id) const {
        return meta->reference().Get<T>(id);
    }
    /// How much of a currency, or how many lives, the save holds.
    int64_t Saved(const char* id) const;
    /// Lets dialogs finish opening or closing.
    void Settle();
    /// Saves a picture of the screen if TILLHOUSE_SCREENSHOTS names a folder.
    void Shot(const std::string& name);

    /// The content that `Open` starts with; the shipped content when it is not set.
    std::shared_ptr<Qev::Reference::IReference> content;
    std::shared_ptr<Vyx::DI::IConfigurableScope> scope;
    std::shared_ptr<Qev::Qaz::UI::Root::RootViewModel> root;
    std::shared_ptr<Qev::Qaz::Portable::IPlayRules> rules;
    Qev::Qaz::UI::Meta::MetaPtr meta;
    Qev::Qaz::UI::Meta::UIModelPtr ui;
    /// The ids of the hints that were asked for.
    std::vector<std::string> hints;

private:
    void Close();
    void ComposeServices(Vyx::DI::IScopeConfiguration& configuration);

    std::shared_ptr<Qev::Jub::Meta::Protocol::OfflineSaveStorage> _storage;
    std::shared_ptr<Vyx::RxMvvm::ISceneObjectView> _rootView;
};

}  // namespace Testing
