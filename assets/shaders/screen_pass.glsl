// A pass that replaces its target with something made from "_MainTex", which may be one cell of a larger texture.
@blend Off
VARYING vec2 vUv;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vUv = inUv0.xy;
}

@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;

// Stays half a texel inside the cell, so that filtering never reaches a neighbour.
vec4 SampleCell(sampler2D cells, vec4 scaleOffset, vec2 uv) {
    vec2 margin = 0.5 / vec2(textureSize(cells, 0));
    return texture(cells, scaleOffset.zw + clamp(uv * scaleOffset.xy, margin, scaleOffset.xy - margin));
}

vec4 Source(vec2 uv) { return SampleCell(_MainTex, _MainTex_ST, uv); }
vec2 SourceTexel() { return 1.0 / (vec2(textureSize(_MainTex, 0)) * _MainTex_ST.xy); }

vec4 GaussianBlur(vec2 step) {
    return 0.4 * Source(vUv) + 0.15 * (Source(vUv + step) + Source(vUv - step)) +
           0.1 * (Source(vUv + 2.0 * step) + Source(vUv - 2.0 * step)) +
           0.05 * (Source(vUv + 3.0 * step) + Source(vUv - 3.0 * step));
}
