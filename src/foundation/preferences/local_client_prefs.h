#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/json/json.h"

namespace Qev::Qaz {

/// Tells the log that a stored setting does not parse, so that its default is used.
void WarnOfUnreadablePreference(std::string_view keyName, std::string_view text);

/// Small settings of one player on this device. A key may hold ASCII letters, digits, "_" and "-". Reading a missing
/// key stores its default.
class ILocalClientPrefs {
public:
    virtual ~ILocalClientPrefs() = default;

    virtual std::string GetString(std::string_view keyName, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view keyName, std::string_view value) = 0;
    /// Only the exact text "true" is true.
    virtual bool GetBool(std::string_view keyName, bool defaultValue = false) = 0;
    virtual void SetBool(std::string_view keyName, bool value) = 0;
    virtual int64_t GetLong(std::string_view keyName, int64_t defaultValue = 0) = 0;
    virtual void SetLong(std::string_view keyName, int64_t value) = 0;
    /// A stored text that is not a number, or one beyond 32 bits, gives the default, and the log names the key.
    virtual int64_t GetInt(std::string_view keyName, int64_t defaultValue = 0) = 0;
    virtual void SetInt(std::string_view keyName, int64_t value) = 0;

    /// A value stored as JSON. A text that is empty or no longer decodes as a `T` gives the default.
    template <class T>
    T GetValue(std::string_view keyName, T defaultValue = T{}) {
        if constexpr (std::is_same_v<T, bool>) {
            return GetBool(keyName, defaultValue);
        } else {
            T stored{};
            return TryGetValueAt(keyName, Base::TypeOf<T>(), &stored) ? std::move(stored) : std::move(defaultValue);
        }
    }
    /// Null is stored as the empty text.
    template <class T>
    void SetValue(std::string_view keyName, const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            SetBool(keyName, value);
        } else {
            SetValueAt(keyName, Base::TypeOf<T>(), &value);
        }
    }

    /// Unlike the setters, this does not save the store.
    virtual void DeleteKey(std::string_view keyName) = 0;
    virtual bool HasKey(std::string_view keyName) const = 0;
    virtual void Save() = 0;

protected:
    virtual bool TryGetValueAt(std::string_view keyName, const Base::Type& type, void* object) = 0;
    virtual void SetValueAt(std::string_view keyName, const Base::Type& type, const void* object) = 0;
};

/// Keeps a player's settings in the engine's store, each under its key name, "_" and the player id.
class LocalClientPrefs final : public ILocalClientPrefs {
public:
    LocalClientPrefs(std::string playerId, std::shared_ptr<JSON::IJSON> json)
        : _playerId(std::move(playerId)), _json(std::move(json)) {}

    std::string GetString(std::string_view keyName, std::string_view defaultValue = {}) override;
    void SetString(std::string_view keyName, std::string_view value) override;
    bool GetBool(std::string_view keyName, bool defaultValue = false) override;
    void SetBool(std::string_view keyName, bool value) override;
    int64_t GetLong(std::string_view keyName, int64_t defaultValue = 0) override;
    void SetLong(std::string_view keyName, int64_t value) override;
    int64_t GetInt(std::string_view keyName, int64_t defaultValue = 0) override;
    void SetInt(std::string_view keyName, int64_t value) override;
    void DeleteKey(std::string_view keyName) override;
    bool HasKey(std::string_view keyName) const override;
    void Save() override;

    static bool IsValidKeyName(std::string_view keyName);

private:
    bool TryGetValueAt(std::string_view keyName, const Base::Type& type, void* object) override;
    void SetValueAt(std::string_view keyName, const Base::Type& type, const void* object) override;
    std::string TransformKey(std::string_view keyName) const;

    std::string _playerId;
    std::shared_ptr<JSON::IJSON> _json;
};

/// One typed setting, held in memory.
template <class T>
class ICachedLocalClientPrefs {
public:
    virtual ~ICachedLocalClientPrefs() = default;
    virtual const T& GetValue() const = 0;
    /// Stores the value even if it has not changed.
    virtual void SetForceValue(T value) = 0;
};

/// Reads its setting once, and does not notice writes made through other objects.
template <class T>
class CachedLocalClientPrefs final : public ICachedLocalClientPrefs<T> {
public:
    CachedLocalClientPrefs(std::shared_ptr<ILocalClientPrefs> prefs, std::string keyName, T defaultValue = T{})
        : _prefs(std::move(prefs)),
          _keyName(std::move(keyName)),
          _cache(Base::Deref(_prefs).template GetValue<T>(_keyName, std::move(defaultValue))) {}

    const T& GetValue() const override { return _cache; }
    void SetForceValue(T value) override {
        _cache = std::move(value);
        _prefs->SetValue(_keyName, _cache);
    }

private:
    std::shared_ptr<ILocalClientPrefs> _prefs;
    std::string _keyName;
    T _cache;
};

}  // namespace Qev::Qaz
