// Runs a graphic's colours through a matrix, then changes their contrast and brightness.
@tag RenderType Transparent
@tag Batching On
@default _Row1 1 0 0 0
@default _Row2 0 1 0 0
@default _Row3 0 0 1 0
@default _Contrast 1
@default _Factor 1
@include sprite_surface.glsl

@vertex
void main() { PlaceSurface(); }

@fragment
uniform vec4 _Row1;
uniform vec4 _Row2;
uniform vec4 _Row3;
uniform float _Contrast;
uniform float _Brightness;
uniform float _Factor;

void main() {
    vec4 surface = Surface();
    vec3 changed = surface.rgb * mat3(_Row1.xyz, _Row2.xyz, _Row3.xyz);
    changed = (changed - 0.5 * surface.a) * _Contrast + (0.5 + _Brightness) * surface.a;
    outColor = vec4(mix(surface.rgb, clamp(changed, 0.0, surface.a), _Factor), surface.a);
}
