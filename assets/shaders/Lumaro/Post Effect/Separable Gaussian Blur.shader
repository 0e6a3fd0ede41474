@include screen_pass.glsl

// Blurs along "offsets".
@pass
@fragment
uniform vec4 offsets;
void main() { outColor = GaussianBlur(offsets.xy); }

// Halves the size: one filtered tap between four texels is their average.
@pass
@fragment
void main() { outColor = Source(vUv); }

// Halves the size, keeping the brightest of four.
@pass
@fragment
void main() {
    vec2 d = 0.5 * SourceTexel();
    outColor = max(max(Source(vUv + d), Source(vUv - d)), max(Source(vUv + vec2(d.x, -d.y)), Source(vUv + vec2(-d.x, d.y))));
}
