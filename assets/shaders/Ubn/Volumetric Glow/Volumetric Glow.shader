// Outer vertices name the edges that they belong to, in the tangent and the normal, and are moved away from those.
@keywords DYNAMIC_COLORS_ON
@blend One One
@depthTest LEqual
VARYING vec4 vColor;

@vertex
uniform mat4 _InverseViewProjection;
uniform vec4 _InnerColor, _OuterColor;

vec3 Away(vec3 edge, vec3 facing) {
    vec3 away = cross(edge, facing);
    return away / max(length(away), 0.00001);
}

vec3 ToEye() {
    vec4 clip = uModelViewProjection * inPosition;
    vec4 onNearPlane = _InverseViewProjection * vec4(clip.xy / clip.w, -1.0, 1.0);
    return onNearPlane.xyz / onNearPlane.w - inPosition.xyz;
}

void main() {
    vec3 facing = vec3(inUv0.xy, inUv1.x);
    if (inUv1.y == 0.0) facing = ToEye() * (dot(ToEye(), facing) < 0.0 ? -1.0 : 1.0);
    vec3 away = Away(inTangent.xyz, facing) + Away(inNormal, facing);
    gl_Position = uModelViewProjection * vec4(inPosition.xyz + away / max(length(away), 0.00001) * inTangent.w, 1.0);
#ifdef DYNAMIC_COLORS_ON
    vColor = _OuterColor * inColor.r + _InnerColor * inColor.g;
#else
    vColor = inColor;
#endif
}

@fragment
void main() { outColor = vec4(vColor.rgb * vColor.a, 0.0); }
