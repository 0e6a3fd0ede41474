#pragma once

#include <gmock/gmock.h>

#include <numeric>

#include "engine/ui/label.h"
#include "support/stage/stage_fixture.h"
#include "support/views/view_fixture.h"
#include "ui/collections/selection_lists.h"

namespace Vyx::RxMvvm {

/// One row of the lists under test.
struct WareViewModel : ISelectable {
    explicit WareViewModel(int number) : title(std::to_string(number)) {}

    Rx::Command<> select() const override { return pick; }
    Rx::Property<bool> isSelected() const override { return selected; }

    std::string title;
    Rx::Command<> pick;
    Rx::Property<bool> selected;
};

/// A row whose view, the first time that it reads `grab`, runs `onBind`. Its template is "GreedyWare".
struct GreedyWare : WareViewModel {
    using WareViewModel::WareViewModel;
    std::string grab() const {
        if (const auto change = std::exchange(onBind, nullptr)) change();
        return title;
    }
    mutable std::function<void()> onBind;
};

/// A list of wares that follows a stream of their numbers.
struct ShelfViewModel {
    Rx::ReadOnlyProperty<int> selectedIndex() const { return wares->selectionIndex(); }

    Rx::Property<std::vector<int>> numbers;
    DisposableSelectionListPtr<std::shared_ptr<WareViewModel>> wares =
        ToDisposableSelectionCollection(numbers, [](int number) { return std::make_shared<WareViewModel>(number); });
    Rx::Subject<Engine::Vector2> scrollTo;
    Rx::Property<bool> canScroll{true};
};

/// Shows a shelf in a list control named "List". The template "Ware" is 100 high and shows its number.
class ListTest : public Testing::ViewTest {
protected:
    ListTest();

    static std::vector<int> UpTo(int count) {
        std::vector<int> numbers(static_cast<size_t>(count));
        std::iota(numbers.begin(), numbers.end(), 0);
        return numbers;
    }

    /// The labels that are on show in the list, in drawing order.
    static std::string Titles();
    static Engine::SceneObject& RowOf(int number);
    /// Has the view of the ware numbered 2, while it binds, change the list to 1 9 2 4.
    void MakeWaresGreedy();

    Testing::TemporaryAssets assets;
    std::shared_ptr<ShelfViewModel> shelf = std::make_shared<ShelfViewModel>();
};

}  // namespace Vyx::RxMvvm
