// Darkens the ground. The normal carries the texture coordinates and the fade.
@queue 2500
@depthTest LEqual
VARYING vec3 vUvAndFade;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    // Just above the ground that it lies in.
    gl_Position.z -= 0.0005 * gl_Position.w;
    vUvAndFade = inNormal;
}

@pass
@blend DstColor Zero
@fragment
uniform sampler2D _MainTex;
uniform vec4 _ShadowParams;
void main() {
    float shadow = texture(_MainTex, vUvAndFade.xy).a * vUvAndFade.z * _ShadowParams.w;
    outColor = vec4(1.0 - shadow * _ShadowParams.rgb, 1.0);
}
