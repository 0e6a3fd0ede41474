// Keeps what is brighter than the threshold.
@keywords BLOOM_ALPHA_MASK_ON
@include screen_pass.glsl

@fragment
uniform vec4 _BloomSaturation;
uniform float _BloomBlackThreshold;
void main() {
    vec4 color = Source(vUv);
    vec3 bright = max(color.rgb - _BloomBlackThreshold, 0.0) / max(1.0 - _BloomBlackThreshold, 0.001);
#ifdef BLOOM_ALPHA_MASK_ON
    bright *= color.a;
#endif
    outColor = vec4(mix(vec3(dot(bright, _BloomSaturation.rgb)), bright, _BloomSaturation.w), 1.0);
}
