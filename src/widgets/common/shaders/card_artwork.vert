#version 440

// CardArtwork: the position over the card in pixels; the effect reaches `margin` past the card on
// every side, for its glow.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0; // given with every vertex, not needed here

layout(location = 0) out vec2 boxPosition;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source; // where the picture sits in its texture (the atlas, say)
    vec4 glowColor; // premultiplied
    vec2 boxSize; // the card, in pixels
    vec2 pictureOrigin; // the picture's top left over the card (negative where it overflows)
    vec2 pictureSize; // the picture scaled to cover the card
    float margin;
    float radius; // of the card's corners
    float glowRadius; // how far past the card the glow reaches, at most `margin`
    float spread; // the part of that reach kept at full strength, 0 to 1
    float shade; // the darkness of the shade at the card's foot, 0 to 1
    vec4 bandColor; // premultiplied
    float band; // the title band's height at the card's foot, in pixels
    vec4 core; // left, top, right, bottom over the card of what the core draws instead (none if empty)
};

void main()
{
    boxPosition = qt_Vertex.xy - vec2(margin);
    gl_Position = qt_Matrix * qt_Vertex;
}
