// Fades a graphic toward grey.
@tag RenderType Transparent
@tag Batching On
@keywords _UI_SATURATION_CONTROL
@default _Saturation 1
@include sprite_surface.glsl

@vertex
void main() { PlaceSurface(); }

@fragment
uniform float _Saturation;

void main() {
    outColor = Surface();
#ifdef _UI_SATURATION_CONTROL
    outColor.rgb = mix(vec3(dot(outColor.rgb, vec3(0.3, 0.59, 0.11))), outColor.rgb, _Saturation);
#endif
}
