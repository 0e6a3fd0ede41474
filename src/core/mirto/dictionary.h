#pragma once

#include <utility>
#include <vector>

namespace Vyx::Portable::Utils {

/// Merging and defaulting over `Base::Map` and `OrderedDictionary`.
struct MirtoDictionary {
    /// Resolves every shared key in place with `collisionHandler(key, inTo, inFrom)`, then appends the other keys of
    /// `from` in its order with `cloneHandler(inFrom)`.
    template <class To, class From>
        requires requires { typename From::mapped_type; }
    static void Merge(To& to, const From& from, auto cloneHandler, auto collisionHandler) {
        const auto present = KeysOf(to);
        std::vector<typename From::key_type> added;
        for (const auto& key : KeysOf(from)) {
            if (!to.ContainsKey(key)) added.push_back(key);
        }
        for (const auto& key : present) {
            if (from.ContainsKey(key)) to.Set(key, collisionHandler(key, to.At(key), from.At(key)));
        }
        for (const auto& key : added) to.Set(key, cloneHandler(from.At(key)));
    }

    template <class Map>
    static void Merge(Map& to, const typename Map::key_type& key, const typename Map::mapped_type& value,
                      auto collisionHandler) {
        to.Set(key, to.ContainsKey(key) ? collisionHandler(key, to.At(key), value) : value);
    }

    template <class Map>
    static typename Map::mapped_type TryGetValue(const Map& source, const typename Map::key_type& key,
                                                 typename Map::mapped_type defaultValue) {
        return source.GetValueOrDefault(key, std::move(defaultValue));
    }

    /// The stored value; a missing one is first made by `valueSelector(key)`.
    template <class Map>
    static typename Map::mapped_type& GetValue(Map& source, const typename Map::key_type& key, auto valueSelector) {
        if (!source.ContainsKey(key)) source.Set(key, valueSelector(key));
        return *source.Find(key);
    }
    template <class Map>
    static typename Map::mapped_type& GetValue(Map& source, const typename Map::key_type& key, const auto& state,
                                               auto valueSelector) {
        return GetValue(source, key, [&](const auto& missing) { return valueSelector(missing, state); });
    }

    /// Throws at the first key that `to` has; the entries before it stay.
    static void AddRange(auto& to, const auto& from) {
        for (const auto& [key, value] : from) to.Add(key, value);
    }

private:
    template <class Map>
    static std::vector<typename Map::key_type> KeysOf(const Map& map) {
        std::vector<typename Map::key_type> keys;
        for (const auto& entry : map) keys.push_back(entry.first);
        return keys;
    }
};

}  // namespace Vyx::Portable::Utils
