#pragma once

#include "engine/render/gl.h"
#include "engine/render/shader_values.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One pass of a shader file, with whatever stood before the first "@pass" already in it.
struct ShaderPassSource {
    std::map<std::string, std::string, std::less<>> tags;
    bool blends = true;
    GLenum sourceFactor = GL_ONE;
    GLenum destinationFactor = GL_ONE_MINUS_SRC_ALPHA;
    GLenum depthTest = GL_ALWAYS;
    bool writesDepth = false;
    /// GL_NONE, GL_BACK or GL_FRONT.
    GLenum culledFace = GL_NONE;
    std::string colorMask = "RGBA";
    std::string commonCode;
    std::string vertexCode;
    std::string fragmentCode;
};

/// A parsed shader file.
struct ShaderSource {
    /// What stands before the first "@pass".
    ShaderPassSource shared;
    std::vector<ShaderPassSource> passes;
    std::vector<PropertyId> keywords;
    ShaderValues defaults;
    int renderQueue = 3000;

    /// Throws `InvalidDataException` with the origin and the line.
    static ShaderSource Parse(std::string_view text, const std::string& origin);
};

}  // namespace Engine
