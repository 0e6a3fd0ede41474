// Casters are black on the white map. Those that do not move leave their depth in a map of their own.
@include shadow_caster.glsl

@fragment
void main() { outColor = vec4(0.0); }

@pass
@tag ShadowMap Caster

@pass
@tag ShadowMapWithStatics Caster
