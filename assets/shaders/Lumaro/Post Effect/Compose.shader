// Puts the frame together from the screen texture and the effects whose keywords are on.
@keywords ANTIALIASING_ENABLED BLOOM_ENABLED BLUR_ENABLED CHROMATIC_ABERRATION_ENABLED COLOR_CORRECTION_ENABLED
@keywords DEPTH_OF_FIELD_ENABLED DEPTH_OF_FIELD_DEBUG_ENABLED DESATURATION_ENABLED DISTORTION_ENABLED
@keywords MOTION_BLUR_ENABLED RADIAL_BLUR_ENABLED SINEWAVE_DISTORTION_ENABLED VIGNETTING_ENABLED
@include velocity.glsl
@include screen_pass.glsl

@fragment
uniform sampler2D _BloomTexture, _BlurTexture, _DoFBlurTexture, _ColorCorrectionTex, _DistortionTex, _MotionBlurVelocityTex;
uniform vec4 _BloomTexture_ST, _BlurTexture_ST, _DoFBlurTexture_ST;
uniform vec4 _Desaturation, _RadialBlurCenterAndSpread, _SineDistortionParams, _VignetteColor;
uniform float _BloomScale, _ChromaticAberration, _DistortionFactor, _MotionBlurScale, _SineDistortionSpeed, _SineDistortionTime;

vec2 DisplacedUv() {
    vec2 uv = vUv;
#ifdef SINEWAVE_DISTORTION_ENABLED
    uv += _SineDistortionParams.xy * sin(vUv.yx * _SineDistortionParams.zw + _SineDistortionTime * _SineDistortionSpeed);
#endif
#ifdef DISTORTION_ENABLED
    uv += (texture(_DistortionTex, vUv).rg - 128.0 / 255.0) * 2.0 * _DistortionFactor;
#endif
    return uv;
}

// Blurs along an edge, which runs across the slope of the brightness.
vec3 Antialiased(vec2 uv) {
    vec2 texel = SourceTexel();
    vec3 luma = vec3(0.299, 0.587, 0.114);
    vec2 slope = vec2(dot(Source(uv + vec2(texel.x, 0.0)).rgb - Source(uv - vec2(texel.x, 0.0)).rgb, luma),
                      dot(Source(uv + vec2(0.0, texel.y)).rgb - Source(uv - vec2(0.0, texel.y)).rgb, luma));
    vec2 along = vec2(-slope.y, slope.x) / max(length(slope), 0.1) * texel;
    return (Source(uv).rgb + Source(uv + along).rgb + Source(uv - along).rgb) / 3.0;
}

vec3 Frame(vec2 uv) {
#if defined(BLUR_ENABLED)
    return SampleCell(_BlurTexture, _BlurTexture_ST, uv).rgb;
#elif defined(ANTIALIASING_ENABLED)
    return Antialiased(uv);
#else
    return Source(uv).rgb;
#endif
}

vec3 Smeared(vec2 uv) {
#if defined(RADIAL_BLUR_ENABLED) || defined(MOTION_BLUR_ENABLED)
    vec2 smear = vec2(0.0);
#ifdef RADIAL_BLUR_ENABLED
    smear += (uv - _RadialBlurCenterAndSpread.xy) * 2.0 * _RadialBlurCenterAndSpread.z * SourceTexel();
#endif
#ifdef MOTION_BLUR_ENABLED
    smear -= DecodeVelocity(texture(_MotionBlurVelocityTex, uv)) * _MotionBlurScale;
#endif
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) sum += Frame(uv + smear * float(i) / 8.0);
    return sum / 8.0;
#else
    return Frame(uv);
#endif
}

vec3 Graded(vec3 color) {
#ifdef DESATURATION_ENABLED
    color = mix(color, vec3(dot(color, _Desaturation.rgb)), _Desaturation.w);
#endif
#ifdef COLOR_CORRECTION_ENABLED
    float size = float(textureSize(_ColorCorrectionTex, 0).x);
    vec3 at = (clamp(color, 0.0, 1.0) * (size - 1.0) + 0.5) / size;
    for (int i = 0; i < 3; ++i) color[i] = texture(_ColorCorrectionTex, vec2(at[i], 0.5))[i];
#endif
#ifdef VIGNETTING_ENABLED
    vec2 fromCentre = vUv - 0.5;
    color *= 1.0 - _VignetteColor.rgb * (1.0 - _VignetteColor.a) * 2.0 * dot(fromCentre, fromCentre);
#endif
    return color;
}

void main() {
    vec2 uv = DisplacedUv();
    vec3 color = Smeared(uv);
#ifdef CHROMATIC_ABERRATION_ENABLED
    vec2 split = (uv - 0.5) * 2.0 * _ChromaticAberration * SourceTexel();
    color.rb = vec2(Smeared(uv + split).r, Smeared(uv - split).b);
#endif
#if defined(DEPTH_OF_FIELD_ENABLED)
    vec4 defocused = SampleCell(_DoFBlurTexture, _DoFBlurTexture_ST, uv);
    color = mix(color, defocused.rgb, defocused.a);
#elif defined(DEPTH_OF_FIELD_DEBUG_ENABLED)
    color = SampleCell(_DoFBlurTexture, _DoFBlurTexture_ST, uv).aaa;
#endif
#ifdef BLOOM_ENABLED
    color += _BloomScale * SampleCell(_BloomTexture, _BloomTexture_ST, uv).rgb;
#endif
    outColor = vec4(Graded(color), 1.0);
}
