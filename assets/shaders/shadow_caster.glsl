@blend Off
@depthTest LEqual
@depthWrite On

@vertex
void main() { gl_Position = uModelViewProjection * inPosition; }
