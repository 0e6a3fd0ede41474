// Marks the opaque part of a sprite in the stencil buffer. The alpha cut-off comes in the texture coordinate's z.
@colorMask -
VARYING vec3 vUv;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vUv = inUv0.xyz;
}

@fragment
uniform sampler2D _MainTex;
void main() {
    if (texture(_MainTex, vUv.xy).a < vUv.z) discard;
    outColor = vec4(0.0);
}
