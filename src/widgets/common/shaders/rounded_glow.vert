#version 440

// RoundedGlow: the position over the glowing box in pixels; the effect reaches glowRadius past
// the box on every side.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0; // given with every vertex, not needed here

layout(location = 0) out vec2 boxPosition;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color; // premultiplied
    vec2 boxSize; // in pixels
    float glowRadius; // how far past the box the glow reaches, in pixels
    float spread; // the part of that reach kept at full strength, 0 to 1
    float radius; // of the box's corners, in pixels
};

void main()
{
    boxPosition = qt_Vertex.xy - vec2(glowRadius);
    gl_Position = qt_Matrix * qt_Vertex;
}
