// What every shader for sprites, UI and text starts with. The fragment stage gets Surface(): the premultiplied colour of
// the picture or the glyph, tinted by the vertex colour and _Color.
@default _Color 1 1 1 1
uniform sampler2D _MainTex;
VARYING vec4 vColor;
#ifdef DISTANCE_FIELD
VARYING vec4 vUv;
#else
VARYING vec2 vUv;
#endif

@vertex
uniform vec4 _Color;
uniform vec4 _MainTex_TexelSize;

void PlaceSurface() {
    gl_Position = uModelViewProjection * inPosition;
    vec4 color = inColor * _Color;
    vColor = vec4(color.rgb * color.a, color.a);
#ifdef DISTANCE_FIELD
    // Glyphs are addressed in texels, because their texture grows. z is the edge, and w the field's range in texels.
    vUv = vec4(inUv0.xy * _MainTex_TexelSize.xy, inUv0.z, inUv0.w * _MainTex_TexelSize.x);
#else
    vUv = inUv0.xy;
#endif
}

@fragment
vec4 Surface() {
#ifdef DISTANCE_FIELD
    float rangeInPixels = vUv.w * inversesqrt(dFdx(vUv.x) * dFdx(vUv.x) + dFdy(vUv.x) * dFdy(vUv.x));
    return vColor * clamp((texture(_MainTex, vUv.xy).r - vUv.z) * rangeInPixels + 0.5, 0.0, 1.0);
#elif defined(UNTEXTURED)
    return vColor;
#else
    // The bias keeps the larger level until it is nearly halved, so that no level is ever magnified.
    return vColor * texture(_MainTex, vUv, -0.45);
#endif
}
