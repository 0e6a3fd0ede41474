@include screen_pass.glsl

@pass
@fragment
void main() { outColor = vec4(Source(vUv).rgb, 1.0); }

@pass
@fragment
void main() { outColor = vec4(Source(vUv).aaa, 1.0); }
