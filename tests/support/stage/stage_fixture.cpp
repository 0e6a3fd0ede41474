/*
 * Gives each test its own asset folder and builds scene objects from text. The new GUID in the
 * folder's name keeps tests that run at the same time apart.
 */
#include "support/stage/stage_fixture.h"

#include "base/encoding.h"
#include "base/file.h"

namespace Testing {

TemporaryAssets::TemporaryAssets()
    : _root(std::filesystem::temp_directory_path() / ("tillhouse-assets-" + Base::NewGuid())),
      _mount(Engine::Resources::Mount(_root)) {}

// Unmounts before the files go. The error code keeps a failed removal from throwing out of the
// destructor.
TemporaryAssets::~TemporaryAssets() {
    _mount.Dispose();
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
}

void TemporaryAssets::Write(const std::string& file, std::string_view content) {
    Base::File::CreateDirectory((_root / file).parent_path());
    Base::File::WriteAllText(_root / file, content);
}

Engine::SceneObject& StageTest::Spawn(std::string_view yaml, Engine::Transform* parent) {
    return Engine::Instantiate(*Engine::ParseTemplate(yaml), parent);
}

}  // namespace Testing
