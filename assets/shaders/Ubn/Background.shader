// Shows the cubemap in the direction in which the camera looks at the surface.
@queue 1000
VARYING vec3 vFromEye;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vFromEye = (uModel * inPosition).xyz - inverse(uView)[3].xyz;
}

@fragment
uniform samplerCube _BgTex;
void main() { outColor = texture(_BgTex, vFromEye); }
