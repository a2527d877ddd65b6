#version 440

// RoundedArtwork: the shown part of the picture, its corners cut round with a one-pixel soft edge.

layout(location = 0) in vec2 coord;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    vec4 crop;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    // Distance to the rounded rectangle's edge, negative inside.
    vec2 halfSize = itemSize * 0.5;
    vec2 q = abs(coord * itemSize - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, crop.xy + coord * crop.zw) * (coverage * qt_Opacity);
}
