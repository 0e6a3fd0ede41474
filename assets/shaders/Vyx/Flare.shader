// A sprite around a source whose position and tint are looked up. It fades as the source goes behind the scene.
@blend One One
VARYING vec2 vUv;
VARYING vec4 vTint;

@vertex
uniform highp sampler2D _FlareCoordsTex;
uniform highp sampler2D _CameraDepthTexture;
uniform mat4 _ViewMatrix, _ProjectionMatrix;
uniform vec4 _UVConstOffset;
// The far distance over the falloff distance, and the far distance.
uniform vec4 _FalloffDistanceFactor;

float Visibility(vec4 source) {
    vec4 clip = _ProjectionMatrix * source;
    float depth = texture(_CameraDepthTexture, clip.xy / clip.w * 0.5 + 0.5).r;
    vec4 scene = inverse(_ProjectionMatrix) * vec4(0.0, 0.0, depth * 2.0 - 1.0, 1.0);
    float behind = (scene.z / scene.w - source.z) / _FalloffDistanceFactor.y;
    return clamp(1.0 - behind * _FalloffDistanceFactor.x, 0.0, 1.0);
}

void main() {
    vec4 source = _ViewMatrix * texture(_FlareCoordsTex, inUv1.xy + _UVConstOffset.xy);
    vec4 tint = texture(_FlareCoordsTex, inUv2.xy + _UVConstOffset.xy);
    gl_Position = _ProjectionMatrix * (source + vec4(inPosition.xy, 0.0, 0.0));
    vUv = inUv0.xy;
    vTint = vec4(tint.rgb * tint.a * Visibility(source), 0.0);
}

@fragment
uniform sampler2D _FlareTex;
void main() { outColor = texture(_FlareTex, vUv) * vTint; }
