// A sprite that lights up as _Ratio falls from 1 to 0.
@tag RenderType Transparent
@tag Batching On
@default _Ratio 1
@include sprite_surface.glsl

@vertex
void main() { PlaceSurface(); }

@fragment
uniform float _Ratio;
void main() {
    vec4 surface = Surface();
    outColor = vec4(mix(vec3(1.0, 0.93, 0.8) * surface.a, surface.rgb, _Ratio), surface.a);
}
