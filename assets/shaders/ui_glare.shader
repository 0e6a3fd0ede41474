// A slanted band of light that sweeps across the screen, and shows on the graphics that it passes.
// _LinearGlareSecondaryParams: the band's half width in half screens, the seconds between sweeps, the clock, the strength.
@tag RenderType Transparent
@tag Batching On
VARYING float vAcross;
@include sprite_surface.glsl

@vertex
void main() {
    PlaceSurface();
    vAcross = (gl_Position.x - 0.5 * gl_Position.y) / gl_Position.w;
}

@fragment
uniform vec4 _LinearGlareSecondaryParams;

void main() {
    vec4 glare = _LinearGlareSecondaryParams;
    float centre = mix(-2.0, 2.0, fract(glare.z / max(glare.y, 0.001)));
    float light = glare.w * (1.0 - smoothstep(0.0, max(glare.x, 0.001), abs(vAcross - centre)));
    outColor = Surface();
    outColor.rgb = mix(outColor.rgb, outColor.aaa, light);
}
