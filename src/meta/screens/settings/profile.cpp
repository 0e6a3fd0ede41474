/*
 * Lets the player change their nickname and shows the name on a profile. Text typed into the view
 * goes to the dialog's name property; Apply checks it, sends it and either closes the dialog or
 * sets a refusal, which the next edit clears. The profile model turns a loaded profile into a
 * nickname stream, with the player's own stored profile ahead of it.
 */
#include "meta/screens/settings/profile.h"

#include <map>

#include "base/async/streams.h"
#include "base/random.h"
#include "engine/ui/input_field.h"

namespace Qev::Qaz::UI::Meta {
namespace {

constexpr int MaxNicknameLength = 15;

}  // namespace

// The later initialisers read _meta and _hasChangedNameBefore, so those two must stay declared
// ahead of _newName.
ChangeNamePopupViewModel::ChangeNamePopupViewModel(MetaPtr meta)
    : _meta(std::move(meta)),
      _hasChangedNameBefore(_meta->player().totalNicknameChangeCount() > 0),
      _newName(_hasChangedNameBefore ? _meta->player().nickname() : GenerateRandomNickname()) {
    _apply.Subscribe([this] { Apply().Forget(); }).AddTo(*this);
    _discard.Subscribe([close = close()] { close.Execute(); }).AddTo(*this);
    // The reason stays only as long as the name that it was given for.
    _newName.Changes().Subscribe([refusal = _refusal] { refusal.Set({}); }).AddTo(*this);
}

int ChangeNamePopupViewModel::changesLeft() const {
    const IPlayerModel& player = _meta->player();
    // The first change comes on top of the remaining ones: with 2 remaining and none made yet this
    // gives 3.
    return player.nicknameChangesRemaining() + (player.totalNicknameChangeCount() == 0 ? 1 : 0);
}

Rx::Observable<bool> ChangeNamePopupViewModel::isRefused() const {
    return _refusal.Select([](const LocalizedStringId& reason) { return !reason.id().empty(); });
}

std::string ChangeNamePopupViewModel::GenerateRandomNickname() {
    // The offset keeps even a draw of 0 at five digits, well within MaxNicknameLength.
    return std::to_string(10000 + Base::Random().Next(989999));
}

LocalizedStringId ChangeNamePopupViewModel::ReasonOf(NicknameChangeError refusal) {
    using enum NicknameChangeError;
    static const std::map<NicknameChangeError, const char*> reasons = {
        {TooShort, "LID_CHANGE_NAME_TOO_SHORT"},
        {TooLong, "LID_CHANGE_NAME_TOO_LONG"},
        {ProhibitedWords, "LID_CHANGE_NAME_PROHIBITED_WORDS"},
        {ProhibitedSymbols, "LID_CHANGE_NAME_PROHIBITED_SYMBOLS"},
        {Whitespaces, "LID_CHANGE_NAME_WHITESPACES"},
        {AlreadyChanged, "LID_CHANGE_NAME_ALREADY_CHANGED"},
        {TheSame, "LID_CHANGE_NAME_THE_SAME"},
        {TooLowLevel, "LID_CHANGE_NAME_TOO_LOW_LEVEL"},
    };
    // Throws for a value without a row, None included, so a new kind of refusal needs a row above.
    return LocalizedStringId(reasons.at(refusal));
}

Async::Task<> ChangeNamePopupViewModel::Apply() {
    // A name refused here is never sent, and _hasResult is left alone.
    if (const auto refusal = _meta->player().CheckNicknameChange(_newName.value());
        refusal != NicknameChangeError::None) {
        ShowError(refusal);
        co_return;
    }

    _hasResult.Set(false);
    const NicknameChangeError refusal =
        co_await Async::WithCancellation(_meta->player().ChangeNicknameTask(_newName.value()), _lifetime);
    // Set before the refusal is looked at, so the wait ends on either outcome.
    _hasResult.Set(true);
    if (refusal != NicknameChangeError::None) {
        ShowError(refusal);
        co_return;
    }

    // Set before closing, so whoever reacts to the close finds it already true.
    _nameChanged = true;
    close().Execute();
}

void ChangeNamePopupViewModel::ShowError(NicknameChangeError refusal) const { _refusal.Set(ReasonOf(refusal)); }

void ChangeNamePopupView::Bind(const std::shared_ptr<ChangeNamePopupViewModel>& dialog, ITypedBinder&,
                               Bindings& container) {
    const Rx::Property<std::string> name = dialog->newName();
    // Filled before subscribing, so this first text does not come back as an edit.
    inputField->SetText(name.value());
    inputField->onValueChanged().Subscribe([name](const std::string& text) { name.Set(text); }).AddTo(container);
    inputField->characterLimit = MaxNicknameLength;
    // Players who still have the generated name get no focus on the field.
    if (!dialog->hasChangedNameBefore()) return;

    const auto focus = [field = inputField] {
        // The field may have gone by the end of the frame.
        if (field) field->Select();
    };
    Rx::EveryEndOfFrame().Take(1).Subscribe(focus).AddTo(container);
}

PlayerProfileViewModel::PlayerProfileViewModel(std::string playerId, const MetaPtr& meta)
    : _playerId(std::move(playerId)), _isSelf(meta->players().IsSelf(_playerId)) {
    Rx::Observable<PlayerProfile> profiles = Async::ToObservable(meta->players().LoadProfile(_playerId));
    // The player's own name shows at once and is replaced when the load completes; another
    // player's has to wait for it.
    if (_isSelf) profiles = profiles.StartWith(meta->players().GetSelfProfile());
    _nickname = profiles.Select(&PlayerProfile::nickname).ToProperty().AddTo(*this);
}

Rx::Observable<bool> PlayerProfileViewModel::isLoaded() const {
    // Starts true for the player's own profile, otherwise false until a nickname arrives.
    return _nickname.Select([] { return true; }).StartWith(_isSelf);
}

}  // namespace Qev::Qaz::UI::Meta
