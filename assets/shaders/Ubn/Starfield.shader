// Stars on the inside of a cube: one in some cells of a grid on the sphere of directions.
@default _Color 1 1 1 1
@default _Density 0.25
VARYING vec3 vDirection;

@vertex
void main() {
    gl_Position = uModelViewProjection * inPosition;
    vDirection = inPosition.xyz;
}

@fragment
uniform vec4 _Color;
uniform float _Density;
void main() {
    vec3 at = normalize(vDirection) * 24.0;
    float luck = fract(sin(dot(floor(at), vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    outColor = _Color * step(luck, _Density) * (1.0 - smoothstep(0.0, 0.35, length(fract(at) - 0.5)));
}
