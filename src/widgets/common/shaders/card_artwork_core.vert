#version 440

// CardArtwork's core: the position over the card in pixels; the core is the part of the card clear
// of its rounded corners and of the half pixel along its edges that is drawn smoothed.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0; // given with every vertex, not needed here

layout(location = 0) out vec2 boxPosition;
layout(location = 1) out vec2 pictureCoord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 qt_SubRect_source; // where the picture sits in its texture (the atlas, say)
    vec4 glowColor; // premultiplied
    vec2 boxSize; // the card, in pixels
    vec2 pictureOrigin; // the picture's top left over the card (negative where it overflows)
    vec2 pictureSize; // the picture scaled to cover the card
    vec2 offset; // the core's top left over the card, in pixels
    float shade; // the darkness of the shade at the card's foot, 0 to 1
    vec4 bandColor; // premultiplied
    float band; // the title band's height at the card's foot, in pixels
};

void main()
{
    boxPosition = qt_Vertex.xy + offset;
    // The picture covers the card, so it is read in a straight line between the corners' points.
    vec2 uv = clamp((boxPosition - pictureOrigin) / pictureSize, 0.0, 1.0);
    pictureCoord = qt_SubRect_source.xy + uv * qt_SubRect_source.zw;
    gl_Position = qt_Matrix * qt_Vertex;
}
