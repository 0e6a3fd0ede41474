#pragma once

#include "match/hud/names.h"
#include "ui/collections/selection_model.h"

namespace Qev::Qaz::UI::Game {

/// A line of the log browser.
class ILoggerRecord : public virtual Base::IDisposable {
public:
    virtual Rx::Observable<std::string> text() const = 0;
};

using LoggerRecordPtr = std::shared_ptr<ILoggerRecord>;

class LoggerRecordViewModel final : public ILoggerRecord {
public:
    explicit LoggerRecordViewModel(std::string text, std::function<void()> click = nullptr)
        : _text(std::move(text)), _click(std::move(click)) {}

    Rx::Observable<std::string> text() const override { return Rx::Return(_text); }
    void OnClick() const {
        if (_click) _click();
    }
    void Dispose() override {}

private:
    std::string _text;
    std::function<void()> _click;
};

/// A developer's log browser. It lists either the categories, each a record that opens its lines, or those lines.
class LoggerCollectionViewModel final : public WithCompositeDisposable {
public:
    std::vector<LoggerRecordPtr> categories;

    SelectionListPtr<LoggerRecordPtr> logs() const { return _logs; }

    /// New lines keep being added until the result is disposed, whatever is listed by then.
    Base::Disposable SwitchToCategory(const Rx::IReadOnlyList<LoggerRecordPtr>& collection) {
        _logs->Clear();
        for (int index = 0; index < collection.Count(); ++index) _logs->Add(collection.At(index));
        return collection.ObserveAdd().Subscribe(
            [logs = _logs](const Rx::ItemEvent<LoggerRecordPtr>& added) { logs->Add(added.value); });
    }

    void HistoryBack() {
        _logs->Clear();
        for (const LoggerRecordPtr& category : categories) _logs->Add(category);
    }

private:
    using Records = SelectionCollectionModel<LoggerRecordPtr>;

    std::shared_ptr<Records> _logs = Add(std::make_shared<Records>());
};

}  // namespace Qev::Qaz::UI::Game
