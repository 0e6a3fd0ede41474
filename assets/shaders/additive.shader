// Adds a sprite's light to what lies behind it.
@tag RenderType Transparent
@tag Batching On
@include sprite_surface.glsl

@vertex
void main() { PlaceSurface(); }

@fragment
void main() { outColor = vec4(Surface().rgb, 0.0); }
