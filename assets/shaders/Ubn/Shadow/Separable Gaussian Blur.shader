@default _MainTex_ST 1 1 0 0
@include screen_pass.glsl

@fragment
uniform vec4 offsets;
void main() { outColor = GaussianBlur(4.0 * offsets.xy); }
