#version 440

// RoundedArtwork: the picture inside the box, its corners cut round with a one-pixel soft edge;
// nothing outside the box.

layout(location = 0) in vec2 texCoord;
layout(location = 1) in vec2 boxPosition;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize;
    vec2 pictureOrigin;
    float radius;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    // Distance to the rounded box's edge, negative inside.
    vec2 halfSize = boxSize * 0.5;
    vec2 q = abs(boxPosition - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, texCoord) * (coverage * qt_Opacity);
}
