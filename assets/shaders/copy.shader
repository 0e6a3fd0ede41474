// Replaces the target's pixels with the texture's.
@blend Off
VARYING vec2 vUv;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vUv = inUv0.xy;
}

@fragment
uniform sampler2D _MainTex;
void main() { outColor = texture(_MainTex, vUv); }
