#version 440

// RoundedGlow: the colour at full strength over the box and the first part (spread) of the glow,
// then fading smoothly to nothing at glowRadius past the box's rounded edge.

layout(location = 0) in vec2 boxPosition;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    vec2 boxSize;
    float glowRadius;
    float spread;
    float radius;
};

void main()
{
    // Distance to the rounded box's edge, negative inside.
    vec2 halfSize = boxSize * 0.5;
    vec2 q = abs(boxPosition - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;

    float reach = clamp(distance / max(glowRadius, 0.001), 0.0, 1.0);
    float fade = clamp((reach - spread) / max(1.0 - spread, 0.001), 0.0, 1.0);
    float strength = 1.0 - smoothstep(0.0, 1.0, fade);
    fragColor = color * (strength * strength * qt_Opacity);
}
