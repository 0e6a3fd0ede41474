#pragma once

#include "backend/protocol/server_protocol.h"

namespace Qev::Jub::Meta::Protocol {

struct GeneralConstants {
    static constexpr auto partner = "android";
    /// The preference that holds the login id, which is the account's only credential.
    static constexpr auto LoginIdString = "TarvoLoginId";
};

/// The identity of the device, as a login reports it.
class IAdvertismentIdentifier {
public:
    virtual ~IAdvertismentIdentifier() = default;
    /// The advertising id if one is known, else the device's own id.
    virtual std::string value() const = 0;
    virtual std::string idfa() const = 0;
    virtual std::string idfv() const = 0;
};

class AdvertismentIdentifier final : public IAdvertismentIdentifier {
public:
    using Answer = std::function<void(const std::string& advertisingId, bool isTrackingEnabled)>;

    /// Asks the platform, which may answer later; a desktop has no such id, and never answers.
    AdvertismentIdentifier();
    explicit AdvertismentIdentifier(const std::function<void(Answer)>& requestAdvertisingId);

    std::string value() const override { return _idfa->empty() ? idfv() : *_idfa; }
    std::string idfa() const override { return *_idfa; }
    std::string idfv() const override;

private:
    std::shared_ptr<std::string> _idfa = std::make_shared<std::string>();
};

/// The source of the player's id on a social platform; the id is empty when there is none.
class ISocialId {
public:
    virtual ~ISocialId() = default;
    virtual Async::Task<std::string> StartOnce(bool ignoreFailCounter) = 0;
    virtual Async::Task<std::string> TryLoginToSocialPlatform() = 0;
};

/// For a game without a social platform.
class MockSocialId final : public ISocialId {
public:
    Async::Task<std::string> StartOnce(bool) override { return Async::FromResult(std::string()); }
    Async::Task<std::string> TryLoginToSocialPlatform() override { return Async::FromResult(std::string()); }
};

/// For a game without a chat server: no room is ever joined.
class ChatProtocolMock final : public IChatProtocol {
public:
    bool IsJoined(const std::string&) override { return false; }
    void JoinRoom(const std::string&) override {}
    void LeaveRoom(const std::string&) override {}
    void SendMessage(const std::string&, std::shared_ptr<IChatMessageBody>) override {}
    Rx::Observable<ChatRoomMessage> ObserveRoomMessages(const std::string&) override {
        return Rx::Empty<ChatRoomMessage>();
    }
    Rx::Observable<> ObserveRoomStateChanged(const std::string&) override { return Rx::Empty(); }
};

/// The text of "custom_login.txt" if there is such a file; else the stored id, which the first call makes.
std::string ChooseLoginId();

}  // namespace Qev::Jub::Meta::Protocol
