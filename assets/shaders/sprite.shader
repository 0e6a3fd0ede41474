// Sprites, lines, UI and text.
@tag RenderType Transparent
@tag Batching On
@include sprite_surface.glsl

@vertex
void main() { PlaceSurface(); }

@fragment
void main() { outColor = Surface(); }
