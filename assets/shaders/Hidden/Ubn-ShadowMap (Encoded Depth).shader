// The depth, coarsely in red and finely in green.
@tag ShadowMap Caster
@include shadow_caster.glsl

@fragment
void main() {
    float steps = gl_FragCoord.z * 255.0;
    outColor = vec4(floor(steps) / 255.0, fract(steps), 0.0, 1.0);
}
