#include "foundation/platform/skip_constants.h"

#include "base/file.h"
#include "engine/device/folders.h"

namespace Qev::Qaz {

bool SkipConstants::IsFileExist(std::string_view file) {
    return Base::File::Exists(Engine::Folders::persistentData() / file);
}

void SkipConstants::WriteText(std::string_view fileName, const std::string& text) {
    Base::File::WriteAllText(Engine::Folders::persistentData() / fileName, text);
}

}  // namespace Qev::Qaz
