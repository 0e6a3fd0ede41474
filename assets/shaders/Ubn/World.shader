// A solid surface under the scene's global light, shadow map and fog.
@keywords GLOBAL_SHADER_SETTINGS FOG_LINEAR_GRADIENT
@keywords SHADOW_MAP_TECHNIQUE_PLAIN SHADOW_MAP_TECHNIQUE_PLAIN_WITH_STATICS
@keywords SHADOW_MAP_TECHNIQUE_ENCODED_DEPTH SHADOW_MAP_TECHNIQUE_TRUE_DEPTH
@tag RenderType Opaque
@tag ShadowMap Caster
@tag ShadowMapWithStatics Caster
@queue 2000
@blend Off
@depthTest LEqual
@depthWrite On
@default _Color 1 1 1 1
@default _ReceiveShadows 1
VARYING vec2 vUv;
VARYING vec3 vWorld;
VARYING vec3 vNormal;
VARYING vec3 vToEye;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vUv = inUv0.xy;
    vWorld = (uModel * inPosition).xyz;
    vNormal = transpose(inverse(mat3(uModel))) * inNormal;
    vToEye = inverse(uView)[3].xyz - vWorld;
}

@fragment
uniform sampler2D _MainTex, _FogGradient;
uniform highp sampler2D _GlobalShadowMap, _GlobalStaticsShadowMap;
uniform mat4 _GlobalShadowMatrix, _GlobalStaticsShadowMatrix;
uniform vec4 _Color, _GlobalShadowColorAndStrength, _GlobalShadowDepthBiasAndSizeFudge;
uniform vec4 _AmbientLightColor, _DirectionalLightColor0, _DirectionalLightDir0, _GlobalIntensities;
uniform vec4 _FogColor, _FogParams, _FogGradientParams;
uniform float _ReceiveShadows, _Shininess;

vec3 InMap(mat4 toMap) {
    vec4 at = toMap * vec4(vWorld, 1.0);
    return at.xyz / at.w;
}

float IsNearest(vec3 at, float nearest) { return step(min(at.z, 1.0) - _GlobalShadowDepthBiasAndSizeFudge.x, nearest); }

float Unshadowed() {
    vec3 at = InMap(_GlobalShadowMatrix);
#if defined(SHADOW_MAP_TECHNIQUE_PLAIN)
    return texture(_GlobalShadowMap, at.xy).r;
#elif defined(SHADOW_MAP_TECHNIQUE_PLAIN_WITH_STATICS)
    vec3 inStatics = InMap(_GlobalStaticsShadowMatrix);
    return texture(_GlobalShadowMap, at.xy).r * IsNearest(inStatics, texture(_GlobalStaticsShadowMap, inStatics.xy).r);
#elif defined(SHADOW_MAP_TECHNIQUE_TRUE_DEPTH)
    return IsNearest(at, texture(_GlobalShadowMap, at.xy).r);
#elif defined(SHADOW_MAP_TECHNIQUE_ENCODED_DEPTH)
    return IsNearest(at, dot(texture(_GlobalShadowMap, at.xy).rg, vec2(1.0, 1.0 / 255.0)));
#else
    return 1.0;
#endif
}

vec3 Lit(vec3 color) {
#ifdef GLOBAL_SHADER_SETTINGS
    vec3 normal = normalize(vNormal), toLight = _DirectionalLightDir0.xyz;
    color *= _AmbientLightColor.rgb + _DirectionalLightColor0.rgb * max(dot(normal, toLight), 0.0);
    color += _Shininess * _GlobalIntensities.w * pow(max(dot(normal, normalize(toLight + normalize(vToEye))), 0.0), 32.0);
#endif
    float shadow = (1.0 - Unshadowed()) * (1.0 - _GlobalShadowColorAndStrength.a) * _ReceiveShadows;
    return color * mix(vec3(1.0), _GlobalShadowColorAndStrength.rgb, shadow);
}

// "_FogParams" is the mode (off, linear, exponential, squared), the density, the start and the end.
vec3 Fogged(vec3 color) {
    float distance = length(vToEye);
#ifdef FOG_LINEAR_GRADIENT
    vec2 ramps = clamp(vec2(distance, vWorld.y) * _FogGradientParams.xz + _FogGradientParams.yw, 0.0, 1.0);
    vec4 fog = texture(_FogGradient, vec2(ramps.x, 0.5)) * ramps.x * ramps.y;
    return color * (1.0 - fog.a) + fog.rgb;
#else
    float thickness = _FogParams.y * distance, clear = 1.0;
    if (_FogParams.x == 1.0) clear = (_FogParams.w - distance) / max(_FogParams.w - _FogParams.z, 0.0001);
    if (_FogParams.x == 2.0) clear = exp(-thickness);
    if (_FogParams.x == 3.0) clear = exp(-thickness * thickness);
    return mix(_FogColor.rgb, color, clamp(clear, 0.0, 1.0));
#endif
}

void main() { outColor = vec4(Fogged(Lit(texture(_MainTex, vUv).rgb * _Color.rgb)), 1.0); }
