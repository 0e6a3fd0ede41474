@include screen_pass.glsl

// The colour, with how far it is out of focus as its alpha.
@pass
@fragment
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 _CameraDepthTexture_ST;
uniform vec4 _DoFParams;
uniform mat4 _InverseProjection;
void main() {
    float depth = SampleCell(_CameraDepthTexture, _CameraDepthTexture_ST, vUv).r;
    vec4 inView = _InverseProjection * vec4(0.0, 0.0, depth * 2.0 - 1.0, 1.0);
    float fromFocus = -inView.z / inView.w - _DoFParams.x;
    float range = max(fromFocus < 0.0 ? -_DoFParams.z : _DoFParams.w, 0.001);
    outColor = vec4(Source(vUv).rgb, min(abs(fromFocus) / range, 1.0));
}

// Without depth everything is in focus.
@pass
@fragment
void main() { outColor = vec4(Source(vUv).rgb, 0.0); }
