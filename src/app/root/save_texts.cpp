/*
 * Turns notices about saved games and about commands kept on the device into dialog texts. One
 * group of functions only picks localization ids, by kind and count; the other looks up the text
 * for such an id and fills its placeholders. Bodies of one family get the same arguments in the
 * same order, so a translation may use or skip any of them, but a changed order would break the
 * existing texts. A kind outside the enumeration throws.
 */
#include "app/root/save_texts.h"

#include "backend/device/device_commands.h"
#include "base/errors.h"
#include "base/format.h"

namespace Qev::Qaz::SaveTexts {
namespace {

using Vyx::Localization::LocalizedStringId;

std::string TextOf(const ILocalization& texts, std::string_view id) {
    return texts.GetStringSafe(LocalizedStringId(std::string(id)));
}

}  // namespace

// The header's id comes first, the body's second. Several kinds share a header and differ in the
// body alone, as Damaged, Missing, CutShort and Older do.
std::pair<const char*, const char*> TextsOf(Protocol::SaveNotice::Kind kind) {
    using enum Protocol::SaveNotice::Kind;
    // There is no default case, so a compiler can warn of a new kind that has no texts yet. The
    // throw after the switch catches values that are no enumerator.
    switch (kind) {
        case Damaged: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_RESUMED_BODY"};
        case Missing: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_MISSING_BODY"};
        case CutShort: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_CUT_SHORT_BODY"};
        case Older: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_OLDER_BODY"};
        case Unchecked: return {"LID_SAVE_UNCHECKED_HEADER", "LID_SAVE_UNCHECKED_BODY"};
        case SetAside: return {"LID_SAVE_SET_ASIDE_HEADER", "LID_SAVE_SET_ASIDE_BODY"};
        case Gone: return {"LID_SAVE_SET_ASIDE_HEADER", "LID_SAVE_GONE_BODY"};
        case Other: return {"LID_OTHER_SAVE_HEADER", "LID_OTHER_SAVE_BODY"};
        case Chosen: return {"LID_CHOSEN_SAVE_HEADER", "LID_CHOSEN_SAVE_BODY"};
        case TakenUp: return {"LID_TAKEN_UP_SAVE_HEADER", "LID_TAKEN_UP_SAVE_BODY"};
        case OtherUnreadable: return {"LID_OTHER_SAVE_HEADER", "LID_OTHER_SAVE_UNREADABLE_BODY"};
        case KeptAside: return {"LID_KEPT_SAVE_HEADER", "LID_KEPT_SAVE_BODY"};
        case LeftBehind: return {"LID_LEFT_SAVE_HEADER", "LID_LEFT_SAVE_BODY"};
    }
    throw Base::ArgumentOutOfRangeException("No such notice");
}

namespace {

// The placeholders are {0} time, {1} wins, {2} and {3} the same of the other save, {4} its storage
// key: an otherId of 7 gives the key's name followed by _7. A notice without a time puts a default
// date into {0}, so a text for such a notice has to leave {0} out.
std::string NoticeBodyOf(const ILocalization& texts, const Protocol::SaveNotice& notice, std::string_view id) {
    return Base::Format(TextOf(texts, id), notice.at.value_or(Base::DateTime()).ToLocalTime(), notice.wins,
                        notice.otherAt.ToLocalTime(), notice.otherWins,
                        Base::Format("{0}_{1}", Protocol::OfflineSaveStorage::GameStateIDKey, notice.otherId));
}

}  // namespace

std::string BodyOf(const ILocalization& texts, const Protocol::SaveNotice& notice) {
    return NoticeBodyOf(texts, notice, TextsOf(notice.kind).second);
}

// Takes its id directly, because no kind in TextsOf leads to this body.
std::string LeftGoneBodyOf(const ILocalization& texts, const Protocol::SaveNotice& notice) {
    return NoticeBodyOf(texts, notice, "LID_LEFT_SAVE_GONE_BODY");
}

namespace {

/// Every body of several saves takes the same arguments, those of the one shown where there is one, so that each text
/// may name any of them.
std::string OthersBodyOf(const ILocalization& texts, const Others& others, std::string_view id) {
    const Protocol::SaveNotice none;
    // With no save shown, an empty notice fills {0} to {3}, and the text may then use only the
    // counts. The notice must outlive this reference, so it is a named local.
    const Protocol::SaveNotice& shown = others.shown ? *others.shown : none;
    // Said of the count, where some of those counted cannot be played.
    const std::string unreadable =
        others.playable > 0 && others.count > others.playable
            ? " " + Base::Format(TextOf(texts, "LID_OTHER_SAVES_SOME_UNREADABLE"), others.count - others.playable)
            : std::string();
    // The last argument, {7}, is a whole sentence or nothing. With 5 saves counted and 3 playable
    // it speaks of 2, after a leading space so that it can follow another sentence; with none or
    // all playable it is empty.
    return Base::Format(TextOf(texts, id), shown.at.value_or(Base::DateTime()).ToLocalTime(), shown.wins,
                        shown.otherAt.ToLocalTime(), shown.otherWins, others.count, others.number, others.playable,
                        unreadable);
}

}  // namespace

// Goes by whether a save is shown, while ListBodyOf goes by the counts alone.
std::string BodyOf(const ILocalization& texts, const Others& others) {
    return OthersBodyOf(texts, others, others.shown ? "LID_OTHER_SAVES_BODY" : "LID_OTHER_SAVES_UNREADABLE_BODY");
}

// The order of the tests matters: a single save that cannot be played (count 1, playable 0) gets
// the unreadable text, and the singular one is reached only if that save is playable.
std::string ListBodyOf(const ILocalization& texts, const Others& others) {
    // Every other save in the folder is counted, also where none of them can be played.
    const char* body = others.count == 0      ? "LID_SAVED_GAMES_NONE_BODY"
                       : others.playable == 0 ? "LID_SAVED_GAMES_UNREADABLE_BODY"
                       : others.count == 1    ? "LID_SAVED_GAMES_ONE_BODY"
                                              : "LID_SAVED_GAMES_BODY";
    return OthersBodyOf(texts, others, body);
}

const char* BodyOf(Protocol::SwitchRefusal::Kind kind) {
    using enum Protocol::SwitchRefusal::Kind;
    switch (kind) {
        case Newer: return "LID_SWITCH_NEWER_BODY";
        case Forbidden: return "LID_SWITCH_FORBIDDEN_BODY";
        case Unreadable: return "LID_SWITCH_UNREADABLE_BODY";
        case Calendar: return "LID_SWITCH_CALENDAR_BODY";
        case Gone: return "LID_SWITCH_GONE_BODY";
    }
    throw Base::ArgumentOutOfRangeException("No such refusal");
}

// The reason is passed as {0} for each kind, whether or not its text uses it.
std::string BodyOf(const ILocalization& texts, const Protocol::SwitchRefusal& refusal) {
    return Base::Format(TextOf(texts, BodyOf(refusal.kind)), refusal.why);
}

std::pair<const char*, const char*> TextsOf(const Protocol::DeviceNotice& notice) {
    using enum Protocol::DeviceNotice::Kind;
    // A count of one is said in the singular.
    const bool isOne = notice.count == 1;
    switch (notice.kind) {
        case Waiting: return {"LID_DEVICE_WAITING_HEADER", "LID_DEVICE_WAITING_BODY"};
        // A named command needs no singular here, as BodyOf works the count into the command's
        // name.
        case Dropped:
            // Of all that the device kept, which names no one command.
            if (!notice.command.empty()) return {"LID_DEVICE_DROPPED_HEADER", "LID_DEVICE_DROPPED_BODY"};
            return {"LID_DEVICE_DROPPED_HEADER",
                    isOne ? "LID_DEVICE_DROPPED_ALL_ONE_BODY" : "LID_DEVICE_DROPPED_ALL_BODY"};
        // Here and for SteppedBack a count of 0 does not mean that nothing happened: it selects
        // the text for all, or for an unknown number.
        case Unreadable:
            return {"LID_DEVICE_UNREADABLE_HEADER", notice.count == 0 ? "LID_DEVICE_UNREADABLE_ALL_BODY"
                                                    : isOne           ? "LID_DEVICE_UNREADABLE_ONE_BODY"
                                                                      : "LID_DEVICE_UNREADABLE_BODY"};
        case SteppedBack:
            return {"LID_DEVICE_STEPPED_BACK_HEADER", notice.count == 0 ? "LID_DEVICE_STEPPED_BACK_UNKNOWN_BODY"
                                                      : isOne           ? "LID_DEVICE_STEPPED_BACK_ONE_BODY"
                                                                        : "LID_DEVICE_STEPPED_BACK_BODY"};
    }
    throw Base::ArgumentOutOfRangeException("No such notice");
}

std::string BodyOf(const ILocalization& texts, const Protocol::DeviceNotice& notice) {
    std::string what;
    // With no command found, as for a notice about everything that was dropped, the name stays
    // empty and {0} with it.
    if (const Protocol::KeptCommand* command = Protocol::KeptCommands::Find(notice.command)) {
        what = TextOf(texts, command->lidWhat);
        // For 3 commands the name and the 3 are first put into a text of their own, and the result
        // becomes {0}; for a count of 1 or 0 the bare name is used.
        if (notice.count > 1) what = Base::Format(TextOf(texts, "LID_DEVICE_MANY"), what, notice.count);
    }
    // The arguments are {0} what, {1} why, {2} count, {3} file. A missing reason is passed as
    // empty text, without looking up an empty id.
    return Base::Format(TextOf(texts, TextsOf(notice).second), what,
                        notice.lidWhy.empty() ? "" : TextOf(texts, notice.lidWhy), notice.count, notice.file);
}

}  // namespace Qev::Qaz::SaveTexts
