#pragma once

#include <filesystem>
#include <system_error>

#include "base/encoding.h"

namespace Testing {

/// A new, empty folder of its own, removed with all that it holds when it goes. Nothing of the device's is touched.
class TemporaryFolder {
public:
    TemporaryFolder() : _path(std::filesystem::temp_directory_path() / ("tillhouse-" + Base::NewGuid())) {
        std::filesystem::create_directories(_path);
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace Testing
