#pragma once

#include <filesystem>

#include "engine/assets/resources.h"
#include "support/loop/virtual_loop.h"

namespace Testing {

/// A temporary asset root, mounted in front of the game's own, that a test writes its files into.
class TemporaryAssets {
public:
    TemporaryAssets();
    ~TemporaryAssets();

    /// `file` is relative to the root and has its extension: "templates/Card.yaml".
    void Write(const std::string& file, std::string_view content);
    const std::filesystem::path& root() const { return _root; }

private:
    std::filesystem::path _root;
    Base::Disposable _mount;
};

/// A fixture with a virtual loop, a stage and temporary assets. It needs no display.
class StageTest : public LoopTest {
protected:
    /// Builds a template from text and clones it into the scene.
    Engine::SceneObject& Spawn(std::string_view yaml, Engine::Transform* parent = nullptr);

    TemporaryAssets assets;
    Engine::Stage stage;
};

}  // namespace Testing
