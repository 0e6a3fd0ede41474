// How each pixel has moved because the camera has.
@include velocity.glsl
@include screen_pass.glsl

@fragment
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _CameraDepthTexture_ST;
uniform mat4 _ToPrevViewProjCombined;
void main() {
    vec3 now = vec3(vUv, SampleCell(_CameraDepthTexture, _CameraDepthTexture_ST, vUv).r) * 2.0 - 1.0;
    vec4 before = _ToPrevViewProjCombined * vec4(now, 1.0);
    outColor = EncodeVelocity(0.5 * (now.xy - before.xy / before.w));
}
