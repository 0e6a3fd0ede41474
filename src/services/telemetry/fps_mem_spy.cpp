/*
 * Builds records of the build, the device, the scene and the queued custom events, and hands them
 * to a Store, once at Start and then periodically until Stop. A Store is a plain function that
 * posts the record as a web form or logs it. The constructor may also start a lookup of the
 * device's address, whose answer lands later in a shared string; records made before that carry
 * its initial value. Custom events wait in a list that the next record empties.
 */
#include "services/telemetry/fps_mem_spy.h"

#include <pugixml.hpp>
#include <sstream>

#include "base/numeric.h"
#include "base/rx/observable.h"
#include "base/text.h"
#include "base/utf16.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/device/device.h"
#include "engine/net/web_request.h"

namespace Qev::FPSMemSpy {
namespace {

constexpr Base::TimeSpan CollectPeriod = std::chrono::milliseconds(5000);
/// Sent when the platform has no advertising identifier or the player does not allow tracking.
constexpr auto NoAdvertisingId = "0";

// Works byte by byte, so "a b" becomes "a%20b" and a UTF-8 letter of two bytes becomes two
// escapes. The cast to uint8_t keeps bytes above 127 from being formatted as negative numbers
// where char is signed.
std::string FormEncoded(std::string_view text) {
    constexpr std::string_view Plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    std::string encoded;
    for (const char character : text) {
        const bool isPlain = Plain.find(character) != std::string_view::npos;
        encoded += isPlain ? std::string(1, character) : Base::Format("%{0:X2}", static_cast<uint8_t>(character));
    }
    return encoded;
}

/// The body of the answer. Fails unless that is a success.
Async::Task<std::string> PostForm(std::string url, Record fields) {
    std::string body;
    // Key and value are both encoded, so an & or = inside a value cannot split a field. The
    // separator goes before each pair but the first, as in "fps=0&mem=0".
    for (const auto& [key, value] : fields)
        body += (body.empty() ? "" : "&") + FormEncoded(key) + "=" + FormEncoded(value);
    const auto request = Engine::WebRequest::Send({.url = std::move(url),
                                                   .method = "POST",
                                                   .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                                                   .body = std::move(body)});
    co_await request->done();
    if (request->isNetworkError() || request->isHttpError()) throw Base::IOException(request->error());
    co_return request->body();
}

// Shared by the records and the address lookup, so that both describe the device with the same
// fields.
void CollectDevice(Record& record) {
    record.Add("deviceModel", Engine::Device::model());
    record.Add("platform", std::string(Engine::Application::PlatformName));
    record.Add("OSVersion", Engine::Device::operatingSystem());
    record.Add("deviceName", Engine::Device::name());
}

// Takes its parameters by value because the coroutine suspends during the request and may resume
// when the caller's own strings are gone.
Async::Task<> PostLookup(std::string url, std::string advertisingId, std::shared_ptr<std::string> address) {
    Record device;
    CollectDevice(device);
    device.Add("idfa", std::move(advertisingId));
    *address = co_await PostForm(std::move(url), std::move(device));
}

/// Asks with the advertising identifier once the platform has given it, or at once where it has none. A failure
/// leaves the address as it was.
void LookUpAddress(const std::string& url, const std::shared_ptr<std::string>& address) {
    const auto post = [url, address](const std::string& advertisingId, bool isTrackingEnabled) {
        PostLookup(url, isTrackingEnabled ? advertisingId : NoAdvertisingId, address).Ignore();
    };
    if (!Engine::Device::RequestAdvertisingIdentifier(post)) post(NoAdvertisingId, false);
}

std::string ToXml(const std::vector<FPSMemSpyEvent>& events) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child("EventsRecord");
    for (const FPSMemSpyEvent& event : events) {
        pugi::xml_node node = root.append_child("FPSMemSpyEvent");
        const Record fields = {{"type", event.type}, {"name", event.name}, {"s1", event.s1},
                               {"s2", event.s2},     {"s3", event.s3},     {"value", event.value}};
        // pugixml escapes the attribute values, so quotes and ampersands in an event's texts leave
        // the document well formed.
        for (const auto& [name, value] : fields) node.append_attribute(name.c_str()) = value.c_str();
    }
    std::ostringstream text;
    document.save(text, "", pugi::format_raw);
    return text.str();
}

}  // namespace

Store StoreWeb(std::string address) {
    return [address = std::move(address)](const Record& record) {
        // Does not wait for the answer, so a slow post does not delay the next record and two
        // posts may overlap.
        if (!address.empty()) PostForm(address, record).Ignore();
    };
}

Store StoreConsole() {
    return [](const Record& record) {
        std::string line;
        // The pairs fps 0 and mem 0 come out as "fps: 0, mem: 0".
        for (const auto& [key, value] : record) line += (line.empty() ? "" : ", ") + key + ": " + value;
        Engine::Console::Log(line);
    };
}

FPSMemSpy::FPSMemSpy(const std::string& labHost)
    : FPSMemSpy(StoreWeb(labHost.empty() ? "" : labHost + std::string(StorePath)),
                labHost.empty() ? "" : labHost + std::string(AddressLookupPath)) {}

FPSMemSpy::FPSMemSpy(Store store, const std::string& addressLookupUrl)
    : _store(std::move(store)), _createdAt(Base::LocalNow()) {
    // Hands over the shared string and not this, so an answer that comes after the object is gone
    // still has a valid place to go.
    if (!addressLookupUrl.empty()) LookUpAddress(addressLookupUrl, _hardwareAddress);
}

IFPSMemSpy& FPSMemSpy::Instance() {
    // Created at the first call and shared by later ones. Without a host its records go nowhere,
    // yet Start and Stop keep their rules.
    static FPSMemSpy instance;
    return instance;
}

void FPSMemSpy::Start(std::function<std::string()> sceneName, std::string bundleId, std::string bundleVersion,
                      std::string buildTag) {
    if (active()) throw Base::Exception("FPSMemSpy is already started");
    _sceneName = std::move(sceneName);
    _bundleId = std::move(bundleId);
    _bundleVersion = std::move(bundleVersion);
    _buildTag = std::move(buildTag);
    // The interval first ticks after a full period, so the call below sends a record at once and
    // the next follow at about 5, 10 and 15 seconds. The loop is set first, so active() already
    // holds while that first record is collected.
    _loop.Set(Rx::Interval(CollectPeriod, Base::TimeBase::Real).Subscribe([this] { _store(Collect()); }));
    _store(Collect());
}

void FPSMemSpy::Stop() {
    RequireActive();
    // Events that no record has taken yet are dropped; otherwise they would go out with the first
    // record of the next Start.
    _events.clear();
    _loop.Clear();
}

void FPSMemSpy::SendEventFloat(std::string name, std::string s1, std::string s2, std::string s3, float value) {
    RequireActive();
    // The number becomes text here, so both kinds of event fit one struct, and the type field
    // keeps them apart.
    _events.push_back({"Single", std::move(name), std::move(s1), std::move(s2), std::move(s3), Base::ToText(value)});
}

void FPSMemSpy::SendEventString(std::string name, std::string s1, std::string s2, std::string s3, std::string value) {
    RequireActive();
    _events.push_back({"String", std::move(name), std::move(s1), std::move(s2), std::move(s3), std::move(value)});
}

void FPSMemSpy::RequireActive() const {
    // active() looks at the loop that Start sets and Stop clears, so there is no separate flag to
    // keep in step.
    if (!active()) throw Base::Exception("FPSMemSpy is not started");
}

Record FPSMemSpy::Collect() {
    using Meter = Morvaine::FPSMem::FPSMem;
    Record record = {{"fps", Base::ToText(Meter::FPS)}, {"mem", Base::ToText(Meter::Memory)},
                     {"bundleId", _bundleId},           {"bundleVersion", _bundleVersion},
                     {"buildTag", _buildTag},           {"sessionId", SessionId()}};
    CollectDevice(record);
    // Read anew for each record, since the lookup may have replaced the address in the meantime.
    record.Add("macAddress", *_hardwareAddress);
    CollectScene(record);
    record.Add("profilerData", "0");
    // The exchange empties the list while its events are written, so each event goes into one
    // record and is not repeated if the post fails. Without events the field is left out.
    if (!_events.empty()) record.Add("EventsData", ToXml(std::exchange(_events, {})));
    return record;
}

void FPSMemSpy::CollectScene(Record& record) {
    const std::string scene = _sceneName();
    const double now = Base::FrameLoop::Current().realTimeSinceStartup();
    // Stores the new name and compares the old one in one step. The optional is empty at first and
    // so differs from any name, which starts the clock. A change is noticed only when a record is
    // made: a scene first seen at 12.0 seconds reports 0, and at 17.2 seconds it reports 5.
    if (std::exchange(_previousScene, scene) != scene) _timeStartScene = now;
    record.Add("sceneName", scene);
    record.Add("timeInScene", Base::ToText(Base::RoundToInt(now - _timeStartScene)));
}

const std::string& FPSMemSpy::SessionId() const {
    // Computed at the first record and then kept for the life of the process, so the id stays the
    // same across Stop and Start. X8 pads with zeros: a hash of 0x1A2B gives "00001A2B".
    static const std::string id = Base::ToText(
        Base::Utf16Hash(_buildTag + Engine::Device::model() + Engine::Device::name() + _createdAt.ToString()), "X8");
    return id;
}

}  // namespace Qev::FPSMemSpy
