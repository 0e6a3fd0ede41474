@include screen_pass.glsl

@fragment
uniform vec4 _Color;
void main() { outColor = _Color; }
