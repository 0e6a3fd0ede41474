/*
 * Compiles shader files into GL programs on demand and feeds them their values. A `Shader` holds
 * the parsed source. `Use` turns keywords and main texture into a set of bits, fetches or compiles
 * the variant for them, makes it current, and sets the pass state and uniforms through a
 * `PropertyLookup`. `SetMatrices` has to follow `Use`, because it writes to the locations that
 * `Use` left in `currentMatrices`. Those locations and the global values are shared by all
 * shaders.
 */
#include "engine/render/shader.h"

#include "base/errors.h"
#include "engine/assets/resources.h"
#include "engine/render/graphics.h"
#include "engine/render/shader_source.h"

#include <cstring>

namespace Engine {
namespace {

// The two keywords that follow from the main texture.
constexpr uint64_t DistanceFieldBit = uint64_t{1} << 63;
// Bits 0 to 61 belong to the keywords of the source, so these two do not clash with them.
constexpr uint64_t UntexturedBit = uint64_t{1} << 62;

// GLSL ES wants the version on the very first line, so the keyword defines are added behind this
// text.
constexpr const char* Prelude = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uModelViewProjection;
)";

// `VARYING` lets the common code declare a variable once for both stages: as an output here, as an
// input in the fragment stage. The fixed locations give every program the same vertex layout.
constexpr const char* VertexPrelude = R"(#define VARYING out
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inUv0;
layout(location = 3) in vec4 inUv1;
layout(location = 4) in vec4 inUv2;
layout(location = 5) in vec3 inNormal;
layout(location = 6) in vec4 inTangent;
#line 1
)";

constexpr const char* FragmentPrelude = R"(#define VARYING in
out vec4 outColor;
#line 1
)";

// `Program::matrices`, `currentMatrices` and the array in `SetMatrices` follow this order and must
// change with it.
constexpr std::array<const char*, 4> MatrixNames = {"uModel", "uView", "uProjection", "uModelViewProjection"};

struct Uniform {
    PropertyId id;
    GLint location;
    GLenum type;
    GLint length;
    /// For "<texture>_TexelSize", the texture.
    std::optional<PropertyId> measuredTexture;
    // Used when no source has a value and the uniform does not measure a texture.
    Vector4 fallback;
};

struct Program {
    GLuint id = 0;
    std::array<GLint, MatrixNames.size()> matrices{};
    std::vector<Uniform> uniforms;
};

/// The matrix uniforms of the program in use.
std::array<GLint, MatrixNames.size()> currentMatrices{-1, -1, -1, -1};

/// Looks a property up through all its sources in turn.
class PropertyLookup {
public:
    // Earlier sources win: the renderer's values, then the material's, the global ones and the
    // shader's defaults. The first two may be null. Only pointers are kept, so the lookup must not
    // outlive its sources.
    PropertyLookup(const ShaderInputs& inputs, const ShaderValues& defaults)
        : _mainTexture(inputs.mainTexture),
          _sources{inputs.rendererValues, inputs.materialValues, &Shader::globals(), &defaults} {}

    static PropertyId MainTextureId() {
        static const PropertyId id("_MainTex");
        return id;
    }

    template <class T>
    const T* Find(PropertyId id) const {
        // The first source that knows the id decides, even if its value has another type. When the
        // renderer holds a vector where a texture is sought, the result is null, although the
        // material may hold a texture.
        for (const ShaderValues* source : _sources) {
            if (const auto* value = source ? source->Find(id) : nullptr) return std::get_if<T>(value);
        }
        return nullptr;
    }

    Texture& TextureOf(PropertyId id) const {
        if (_mainTexture && id == MainTextureId()) return *_mainTexture;
        const auto* texture = Find<std::shared_ptr<Texture>>(id);
        // A missing texture and an empty pointer both yield the white one, so the sampler still
        // has something to bind.
        return texture && *texture ? **texture : *Texture::White();
    }

    Vector4 VectorOf(const Uniform& uniform) const {
        if (const auto* vector = Find<Vector4>(uniform.id)) return *vector;
        // A value set under the uniform's own name has already won. Otherwise a texture of 256 by
        // 128 gives 1/256, 1/128, 256, 128.
        if (!uniform.measuredTexture) return uniform.fallback;
        const Texture& texture = TextureOf(*uniform.measuredTexture);
        const auto width = static_cast<float>(texture.width()), height = static_cast<float>(texture.height());
        return {1 / width, 1 / height, width, height};
    }

private:
    Texture* _mainTexture;
    std::array<const ShaderValues*, 4> _sources;
};

void SetNumericUniform(const Uniform& uniform, const PropertyLookup& lookup) {
    const Vector4 value = lookup.VectorOf(uniform);
    switch (uniform.type) {
        case GL_FLOAT: return glUniform1f(uniform.location, value.x);
        case GL_FLOAT_VEC2: return glUniform2f(uniform.location, value.x, value.y);
        case GL_FLOAT_VEC3: return glUniform3f(uniform.location, value.x, value.y, value.z);
        case GL_FLOAT_VEC4: return glUniform4f(uniform.location, value.x, value.y, value.z, value.w);
        // Integers and booleans arrive as floats too. The cast drops the fraction, so 2.9 becomes
        // 2.
        default: return glUniform1i(uniform.location, static_cast<GLint>(value.x));
    }
}

void SetUniforms(const Program& program, const PropertyLookup& lookup) {
    // Units are counted from 0 on each call, so the second sampler reads unit 1 whatever was bound
    // there before.
    GLint textureUnit = 0;
    for (const Uniform& uniform : program.uniforms) {
        if (uniform.type == GL_SAMPLER_2D || uniform.type == GL_SAMPLER_CUBE) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(textureUnit));
            lookup.TextureOf(uniform.id).Bind();
            glUniform1i(uniform.location, textureUnit++);
        } else if (uniform.type == GL_FLOAT_MAT4) {
            const auto* matrix = lookup.Find<Matrix4>(uniform.id);
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, (matrix ? *matrix : Matrix4::identity).m);
        } else if (uniform.length > 1) {
            const auto* array = lookup.Find<std::vector<Vector4>>(uniform.id);
            // Without values the uniform keeps what this program was last given. Of 20 values for
            // an array of 16 the last 4 are dropped, while 10 values replace just the first 10
            // elements. The elements must be vec4, as glUniform4fv demands.
            if (!array || array->empty()) continue;
            glUniform4fv(uniform.location, std::min(uniform.length, static_cast<GLint>(array->size())),
                         &array->front().x);
        } else {
            SetNumericUniform(uniform, lookup);
        }
    }
}

uint64_t KeywordBitOf(const Texture& mainTexture) {
    if (mainTexture.isDistanceField) return DistanceFieldBit;
    // White also stands in for a missing texture, so drawing without a main texture selects the
    // untextured variant.
    return &mainTexture == Texture::White().get() ? UntexturedBit : 0;
}

void SetCapability(GLenum capability, bool enabled) { enabled ? glEnable(capability) : glDisable(capability); }

void SetPassState(const ShaderPassSource& pass) {
    SetCapability(GL_BLEND, pass.blends);
    glBlendFunc(pass.sourceFactor, pass.destinationFactor);
    // GL writes no depth while the depth test is disabled. A pass that writes without testing
    // therefore keeps it enabled, with GL_ALWAYS.
    SetCapability(GL_DEPTH_TEST, pass.depthTest != GL_ALWAYS || pass.writesDepth);
    glDepthFunc(pass.depthTest);
    glDepthMask(pass.writesDepth);
    SetCapability(GL_CULL_FACE, pass.culledFace != GL_NONE);
    if (pass.culledFace != GL_NONE) glCullFace(pass.culledFace);
    const auto writes = [&](char channel) { return pass.colorMask.find(channel) != std::string::npos; };
    glColorMask(writes('R'), writes('G'), writes('B'), writes('A'));
}

std::string InfoLog(GLuint object, decltype(glGetShaderInfoLog) read) {
    char log[4096] = {};
    read(object, sizeof log, nullptr, log);
    return log;
}

/// Gives the compiler's complaints when the code does not compile.
std::string AttachStage(GLuint program, GLenum stage, const std::string& code) {
    const GLuint shader = glCreateShader(stage);
    const char* text = code.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    std::string log = compiled ? "" : InfoLog(shader, glGetShaderInfoLog);
    glAttachShader(program, shader);
    // While the shader is attached, GL only marks it for deletion; `DetachStages` then lets it go.
    glDeleteShader(shader);
    return log;
}

/// A linked program needs its stages no longer; detached, they are deleted, and so is what the compiler kept of them.
void DetachStages(GLuint program) {
    GLuint stages[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, stages);
    for (GLsizei i = 0; i < count; ++i) glDetachShader(program, stages[i]);
}

Uniform DescribeUniform(GLuint program, GLuint index) {
    constexpr std::string_view TexelSize = "_TexelSize";
    char fullName[256] = {};
    GLint length = 0;
    GLenum type = 0;
    glGetActiveUniform(program, index, sizeof fullName, nullptr, &length, &type, fullName);
    // GL reports an array as "name[0]", but properties go by the part before the bracket.
    const std::string_view name(fullName, std::strcspn(fullName, "["));
    Uniform uniform{name, glGetUniformLocation(program, fullName), type, length};
    // "_MainTex_TexelSize" measures "_MainTex".
    if (name.ends_with(TexelSize)) uniform.measuredTexture = name.substr(0, name.size() - TexelSize.size());
    if (name.ends_with("_ST")) uniform.fallback = {1, 1, 0, 0};
    return uniform;
}

void FindUniforms(Program& program) {
    for (size_t i = 0; i < MatrixNames.size(); ++i)
        program.matrices[i] = glGetUniformLocation(program.id, MatrixNames[i]);
    GLint count = 0;
    glGetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index) {
        const Uniform uniform = DescribeUniform(program.id, static_cast<GLuint>(index));
        // `SetMatrices` supplies these. In the list they would be looked up as properties and set
        // to the identity when none is found.
        const bool isMatrix = std::count(program.matrices.begin(), program.matrices.end(), uniform.location) > 0;
        if (!isMatrix) program.uniforms.push_back(uniform);
    }
}

Program Compile(const ShaderPassSource& pass, const std::string& defines, const std::string& origin) {
    Program program{glCreateProgram()};
    const std::string head = Prelude + defines;
    std::string log =
        AttachStage(program.id, GL_VERTEX_SHADER, head + VertexPrelude + pass.commonCode + pass.vertexCode);
    log += AttachStage(program.id, GL_FRAGMENT_SHADER, head + FragmentPrelude + pass.commonCode + pass.fragmentCode);
    glLinkProgram(program.id);
    DetachStages(program.id);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    // A stage that did not compile makes the link fail, so this one check covers both stages and
    // the message can carry all three logs. The program is deleted before the throw, since its id
    // would be lost.
    if (!linked) {
        log += InfoLog(program.id, glGetProgramInfoLog);
        glDeleteProgram(program.id);
        throw Base::InvalidDataException(origin + ": " + log);
    }
    FindUniforms(program);
    return program;
}

}  // namespace

struct Shader::State {
    std::string origin;
    ShaderSource source;
    /// By pass and by the bits of the enabled keywords.
    std::map<std::pair<int, uint64_t>, Program> variants;

    // Bit `i` stands for the keyword at index `i`: with A, B and C declared, and A and C enabled,
    // the result is 5. Enabled keywords that the source does not declare are ignored and cause no
    // extra variants.
    uint64_t KeywordBits(const ShaderKeywords* own) const {
        uint64_t bits = 0;
        for (size_t i = 0; i < source.keywords.size(); ++i) {
            const PropertyId keyword = source.keywords[i];
            if (globals().IsKeywordEnabled(keyword) || (own && own->IsKeywordEnabled(keyword)))
                bits |= uint64_t{1} << i;
        }
        return bits;
    }

    // A failed compilation throws before anything is stored, so the next draw tries again. The
    // reference stays valid as variants are added, because a map does not move its nodes.
    const Program& Variant(int pass, uint64_t bits) {
        if (const auto known = variants.find({pass, bits}); known != variants.end()) return known->second;
        std::string defines = bits & DistanceFieldBit ? "#define DISTANCE_FIELD 1\n" : "";
        if (bits & UntexturedBit) defines += "#define UNTEXTURED 1\n";
        for (size_t i = 0; i < source.keywords.size(); ++i) {
            if (bits >> i & 1) defines += "#define " + source.keywords[i].name() + " 1\n";
        }
        Program program = Compile(source.passes[static_cast<size_t>(pass)], defines, origin);
        return variants[{pass, bits}] = std::move(program);
    }
};

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // Kept for the whole run, since compiling is slow.
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    if (const auto known = shaders.find(name); known != shaders.end()) return known->second;
    const auto file = Resources::Locate("shaders/" + std::string(name), {".shader"});
    if (!file) return nullptr;
    auto shader = std::make_shared<Shader>(file->ReadAll(), file->file.string());
    shader->SetName(std::string(name));
    return shaders[std::string(name)] = shader;
}

std::shared_ptr<Shader> Shader::Load(std::string_view name) {
    auto shader = Find(name);
    if (!shader) Resources::ThrowMissing("shaders/" + std::string(name));
    return shader;
}

GlobalShaderState& Shader::globals() {
    static GlobalShaderState state;
    return state;
}

Shader::Shader(std::string_view source, std::string origin) : _state(std::make_unique<State>()) {
    // The parser needs `origin` before it is moved away. No GL call is made here, so errors in the
    // GLSL code only surface in `Use`.
    _state->source = ShaderSource::Parse(source, origin);
    _state->origin = std::move(origin);
}

Shader::~Shader() {
    // `Find` keeps its shaders until the program exits, when the device may already be gone.
    if (!Graphics::hasDevice()) return;
    for (const auto& [key, program] : _state->variants) glDeleteProgram(program.id);
}

int Shader::passCount() const { return static_cast<int>(_state->source.passes.size()); }
int Shader::renderQueue() const { return _state->source.renderQueue; }
const ShaderValues& Shader::defaults() const { return _state->source.defaults; }

std::string_view Shader::GetTag(std::string_view tag) const {
    // The parser delivers at least one pass, so `front` is valid. The result points into this
    // shader's source and must not outlive it.
    const auto& tags = _state->source.passes.front().tags;
    const auto found = tags.find(tag);
    return found == tags.end() ? std::string_view() : found->second;
}

int Shader::FindPassByTag(std::string_view tag, std::string_view value) const {
    for (int pass = 0; pass < passCount(); ++pass) {
        const auto& tags = _state->source.passes[static_cast<size_t>(pass)].tags;
        // A pass without the tag does not match an empty value either, which is what `GetTag`
        // gives for a missing tag.
        if (const auto found = tags.find(tag); found != tags.end() && found->second == value) return pass;
    }
    return -1;
}

void Shader::Use(int pass, const ShaderInputs& inputs) {
    if (pass < 0 || pass >= passCount()) throw Base::ArgumentOutOfRangeException("pass");
    const PropertyLookup lookup(inputs, defaults());
    // The main texture is resolved first because it helps to choose the variant. The program must
    // be in use before `SetUniforms`, since glUniform calls write to the current one.
    const Texture& mainTexture = lookup.TextureOf(PropertyLookup::MainTextureId());
    const Program& program = _state->Variant(pass, _state->KeywordBits(inputs.keywords) | KeywordBitOf(mainTexture));
    glUseProgram(program.id);
    currentMatrices = program.matrices;
    SetPassState(_state->source.passes[static_cast<size_t>(pass)]);
    SetUniforms(program, lookup);
}

void Shader::SetMatrices(const Matrix4& model, const Matrix4& view, const Matrix4& projection) {
    // Matrices apply from right to left, so a point goes through model, view and projection in
    // turn.
    const Matrix4 matrices[] = {model, view, projection, projection * view * model};
    for (size_t i = 0; i < currentMatrices.size(); ++i) {
        if (currentMatrices[i] >= 0) glUniformMatrix4fv(currentMatrices[i], 1, GL_FALSE, matrices[i].m);
    }
}

}  // namespace Engine
