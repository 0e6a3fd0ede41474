// Never drawn: its tag chooses a pass of the shader that captures velocity.
@tag RenderType MotionBlurSkinned

@vertex
void main() { gl_Position = vec4(0.0); }

@fragment
void main() { outColor = vec4(0.0); }
