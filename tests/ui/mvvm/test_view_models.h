/*
 * Supplies the view models and the fixture that the binding tests share. A view reaches the
 * stall's members through the reflection set up in the constructor of StallTest, while a test
 * changes or reads the same members directly. SignalCount turns a stream into a number that a test
 * can compare, counting from the moment it is made.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/render/texture.h"
#include "foundation/di/with_composite_disposable.h"
#include "support/views/view_fixture.h"
#include "ui/collections/selection_model.h"
#include "ui/mvvm/tooltips/tooltips.h"

namespace Testing {

using namespace std::chrono_literals;
using namespace Vyx::RxMvvm;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Vyx::Localization::LocalizedStringId;

enum class Oven { Cold, Warm, Hot };

class IStall {
public:
    virtual ~IStall() = default;
    virtual Rx::Observable<int> coins() const = 0;
};

/// A view model with a member of every kind that a bind takes.
class StallViewModel : public Qev::Qaz::WithCompositeDisposable, public IStall {
public:
    explicit StallViewModel(std::string name = "Bakery") : name(std::move(name)) {}

    Rx::Observable<int> coins() const override { return purse; }
    void Ring() { ++rings; }
    int Count() { return rings; }
    void Slide(float value) { slidTo = value; }
    void Pull(Engine::Vector2 delta) { pulled += delta; }

    std::string name;
    int64_t goal = 200;
    bool isFresh = true;
    // Kept as a writable property here and handed out by coins() as a plain observable, so that a
    // view bound to the interface follows each change.
    Rx::Property<int> purse{50};
    Rx::Property<bool> isOpen{true};
    Rx::Property<bool> canBuy{true};
    Rx::Property<Oven> oven;
    Rx::Property<std::string> icon;
    Rx::Property<std::string> motto;
    Rx::Property<std::shared_ptr<Engine::Texture>> picture;
    Rx::Property<std::shared_ptr<Engine::Texture2D>> photo;
    Rx::Property<float> share{1};
    Rx::Property<std::optional<int>> bonus;
    Rx::Property<LocalizedStringId> ware{"BREAD"};
    Rx::Property<int> choice{1};
    std::shared_ptr<SelectionCollectionModel<LocalizedStringId>> wares =
        std::make_shared<SelectionCollectionModel<LocalizedStringId>>();
    Rx::Property<std::shared_ptr<Base::Object>> child;
    // Takes canBuy as its source, so canBuy must stay declared above it: members are initialised
    // in the order of their declaration.
    Rx::Command<> buy = Rx::Command<>(canBuy).AddTo(*this);
    // Deliberately null, the case of a described command that does not exist.
    Rx::Command<> absent = nullptr;
    Rx::Command<int> pay;
    Rx::Subject<> close;
    Rx::Subject<> closed;
    Rx::Subject<> bump;
    Rx::Subject<VFXParticleEvt> burst;
    Rx::Observable<TooltipPtr> tooltip;

    int rings = 0;
    // Lies below zero so that a test can tell an untouched slider from one moved to 0.
    float slidTo = -1;
    Engine::Vector2 pulled;
};

// Adds no members, so that a test can have a second type that differs from its base by type alone.
class CartViewModel final : public StallViewModel {
public:
    using StallViewModel::StallViewModel;
};

/// Counts the signals of a stream for as long as it lives.
class SignalCount {
public:
    explicit SignalCount(const Rx::Observable<>& signals) {
        signals.Subscribe([this] { ++_count; }).AddTo(_listening);
    }
    int operator()() const { return _count; }

private:
    int _count = 0;
    // Declared after the count, so it is destroyed first and the subscription ends before the
    // number it writes to is gone.
    Base::CompositeDisposable _listening;
};

/// A view test with a stall, and with texts in English and German.
class StallTest : public ViewTest {
protected:
    StallTest();
    void Speak(const std::string& language);

    std::shared_ptr<StallViewModel> stall = std::make_shared<StallViewModel>();
};

}  // namespace Testing
