@tag ShadowMap Caster
@include shadow_caster.glsl

@fragment
void main() { outColor = vec4(0.0); }
