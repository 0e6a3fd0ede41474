// The last blur of a bloom, in which the dirt on the lens catches the light.
@include screen_pass.glsl

@fragment
uniform vec4 offsets;
uniform sampler2D _DirtyLensGlareTexture;
uniform float _DirtyLensGlareIntensity;
void main() { outColor = GaussianBlur(offsets.xy) * (1.0 + _DirtyLensGlareIntensity * texture(_DirtyLensGlareTexture, vUv)); }
