// A solid colour under the light of the models that screens show.
@queue 2000
@blend Off
@depthTest LEqual
@depthWrite On
@default _Color 1 1 1 1
VARYING vec3 vNormal;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vNormal = transpose(inverse(mat3(uModel))) * inNormal;
}

@fragment
uniform vec4 _Color, _ModelLightColor, _ModelLightDirection;

void main() {
    float lit = max(dot(normalize(vNormal), _ModelLightDirection.xyz), 0.0);
    outColor = vec4(_Color.rgb * (0.6 + 0.6 * lit * _ModelLightColor.rgb), 1.0);
}
