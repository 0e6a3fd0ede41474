// Draws an object's own motion in place of its look.
@keywords MOTION_BLUR_STRETCH_GEOMETRY_ON MOTION_BLUR_PERSPECTIVE_CORRECT_VELOCITY_ON
@blend Off
@depthTest LEqual
@depthWrite On
@include velocity.glsl
VARYING vec4 vNow;
VARYING vec4 vBefore;

@vertex
uniform mat4 _PREV_MV;
uniform mat4 _PREV_MVP;
void Capture(vec4 previousPosition) {
    vNow = uModelViewProjection * inPosition;
    vBefore = _PREV_MVP * previousPosition;
    gl_Position = vNow;
#ifdef MOTION_BLUR_STRETCH_GEOMETRY_ON
    // The side that faces backwards stays where it was.
    vec3 motion = (uView * uModel * inPosition - _PREV_MV * previousPosition).xyz;
    if (dot(motion, mat3(uView * uModel) * inNormal.xyz) < 0.0) gl_Position = vBefore;
#endif
#ifndef MOTION_BLUR_PERSPECTIVE_CORRECT_VELOCITY_ON
    vNow /= vNow.w;
    vBefore /= vBefore.w;
#endif
}

@fragment
void main() { outColor = EncodeVelocity(0.5 * (vNow.xy / vNow.w - vBefore.xy / vBefore.w)); }

@pass
@tag RenderType MotionBlur
@vertex
void main() { Capture(inPosition); }

@pass
@tag RenderType MotionBlurSkinned
@vertex
void main() { Capture(inTangent); }
