// A velocity is the way across the viewport since the last frame, from -1 to 1. Each axis takes two channels, a coarse
// and a fine one; (127/255, 0.5) is standing still.
vec4 EncodeVelocity(vec2 velocity) {
    vec2 steps = (clamp(velocity, -0.99, 0.99) * 0.5 + 0.5) * 255.0;
    return vec4(floor(steps.x) / 255.0, fract(steps.x), floor(steps.y) / 255.0, fract(steps.y));
}

vec2 DecodeVelocity(vec4 encoded) { return (encoded.rb + encoded.ga / 255.0) * 2.0 - 1.0; }
