#pragma once

#include <string>

namespace Qev::Qaz {

/// What identifies this build of the game.
struct BuildInfo {
    /// The text of the resource "build_tag", read once; "NOT_TAGGED" without one.
    static const std::string& buildTag();
    static std::string bundleId();
    static std::string bundleVersion();
    static std::string bundleShortVersionString() { return bundleVersion(); }
};

/// Marks this device as one of the studio's test devices. A desktop has no plugin to tell, so only the flag is kept.
class TolvaneDevice {
public:
    static bool isMarked() { return _isMarked; }
    static void Mark() { _isMarked = true; }

private:
    static inline bool _isMarked = false;
};

struct AdNetworkUtils {
    /// Only a platform that asks for tracking authorization has this switch; on ours there is nothing to set.
    static void SetAdvertiserTrackingEnabled(bool) {}
};

}  // namespace Qev::Qaz
